#pragma once
// What the teaching tools paint, given to screen readers: the readouts as a
// table with named rows and columns and the values as text, the plots as
// charts, the analysis window as a window. The interfaces are made only when
// an assistive technology asks for them, so without one they cost nothing.

namespace cm {

class ReadoutTable;

// Tells a listening screen reader that a readout's text changed. Cells it has
// never asked for are not made for this.
void NotifyReadoutChanged(ReadoutTable* table, int row, int column);

} // namespace cm
