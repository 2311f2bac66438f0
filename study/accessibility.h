#pragma once
// What the teaching tools paint, given to screen readers: the readouts as a
// table with named rows and columns and the values as text, the plots as
// charts, the analysis window as a window. The cells' interfaces are made only
// when an assistive technology asks for them, and none is told of new values
// unless one listens, so without one the readouts cost nothing more.

namespace cm {

class ReadoutTable;

// Tells a listening screen reader that a readout's text changed. Cells it has
// never asked for are not made for this.
void NotifyReadoutChanged(ReadoutTable* table, int row, int column);

} // namespace cm
