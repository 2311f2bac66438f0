#pragma once
// The recording's ticks, the parameter reading order and the masked boxes'
// edits: cases shared by their QtTest suites and the plain runner that also
// runs in the browser's engine.

#include <initializer_list>

#include "model/clock_ticks.h"
#include "model/parameters.h"

namespace cm::rows {

// Ticks of 0.025 s between two times: the index of the first in a run from
// zero, and how many.
struct TicksRow {
    const char* name;
    double start, end;
    int first, count;
};

inline const TicksRow kTicks[] = {
    // 80 steps of 0.025 s; the 80th tick is 1.9999987 s, which stands
    // for 2 s and so is the first one not shown.
    {"0 to 2 s", 0.0, 2.0, 0, 80},
    // The 40th tick is 0.9999993 s: it is the one for 1 s.
    {"1 to 2 s", 1.0, 2.0, 40, 40},
    {"between two ticks", 0.51, 0.55, 20, 2},
    {"one step", 0.0, 0.025, 0, 1},
    {"less than half a step", 0.0, 0.012, 0, 0},
    {"start before zero", -5.0, 0.1, 0, 4},
    {"end before start", 2.0, 1.0, 0, 0},
    {"ten minutes", 0.0, 600.0, 0, 24000},
};

struct NeverEndsRow {
    const char* name;
    double end, dt;
    int limit;
    ClockTicks::Status status;
};

inline const NeverEndsRow kNeverEnds[] = {
    {"zero step", 1.0, 0.0, 1000, ClockTicks::Stuck},
    {"step back", 1.0, -0.025, 1000, ClockTicks::Stuck},
    // From 2^19 s on, 0.025 s is less than half the clock's spacing.
    {"clock stops moving", 1e6, 0.025, 100'000'000, ClockTicks::Stuck},
    {"over the limit", 10.0, 0.025, 399, ClockTicks::TooMany},
};

// The layout's thirteen texts with some edited ("<field index>=<text>"),
// read with a separator: the field that fails first and its text.
struct FailureRow {
    const char* name;
    const char* separator;
    std::initializer_list<const char*> edits;
    Field failing;
    const char* text;
};

inline const FailureRow kFailures[] = {
    {"layout under a point locale fails at dt", ".", {}, Field::dt, "0,025"},
    {"then at beta once dt is mended", ".", {"3=0.025"}, Field::beta, ",2"},
    {"blank fi0 stops the frame", ",", {"4=  "}, Field::fi0, "  "},
    {"blank k2 stops the frame", ",", {"6=  "}, Field::k2, "  "},
    {"two bad fields report the first", ",", {"5=a2?", "1=k1?"}, Field::k1, "k1?"},
    {"first field", ",", {"0=-"}, Field::a1, "-"},
    {"last field", ",", {"12=1 1"}, Field::gammaP, "1 1"},
};

// A masked box loaded with a layout text, a script of edits (type:c paste:text
// caret:n select:s,n del bs), then what the box shows, what the program reads,
// the caret, and which typed keys were taken ('y') or refused ('n'). UTF-8.
struct EditRow {
    const char* name;
    const char* layout;
    std::initializer_list<const char*> script;
    const char* display;
    const char* read;
    int caret;
    const char* taken;
};

inline const EditRow kEdits[] = {
    // Loading and reading.
    {"blank then digit", " 4", {}, "_4", " 4", 0, ""},
    {"digit then blank", "1 ", {}, "1_", "1 ", 0, ""},
    {"both blank read as two spaces", "  ", {}, "__", "  ", 0, ""},
    {"comma of the layout kept", ",2", {}, ",2", ",2", 0, ""},
    {"short layout", "5", {}, "5_", "5 ", 0, ""},
    {"long layout cut", "123", {}, "12", "12", 0, ""},
    // Typing.
    {"digit into a blank box", "  ", {"type:4"}, "4_", "4 ", 1, "y"},
    {"second digit", "  ", {"type:4", "type:2"}, "42", "42", 2, "yy"},
    {"typed digit replaces, no insert", "12", {"type:9"}, "92", "92", 1, "y"},
    {"no cell left", "12", {"caret:2", "type:3"}, "12", "12", 2, "n"},
    {"letter refused", " 4", {"type:a"}, "_4", " 4", 0, "n"},
    {"comma cannot be typed", "  ", {"type:,"}, "__", "  ", 0, "n"},
    {"digit types over the comma", ",2", {"type:0"}, "02", "02", 1, "y"},
    {"digit over a selection blanks it", "12", {"select:0,2", "type:5"}, "5_", "5 ", 1, "y"},
    {"selection of the second cell", "12", {"select:1,1", "type:7"}, "17", "17", 2, "y"},
    {"refused key keeps the selection", "12", {"select:0,2", "type:x", "type:3"}, "3_", "3 ", 1,
     "ny"},
    // Pasting and dropping.
    {"pasted non-digit leaves a blank", "12", {"paste:3x"}, "3_", "3 ", 2, ""},
    {"pasted leading non-digit", "12", {"paste:x3"}, "_3", " 3", 2, ""},
    {"paste past the last cell", "  ", {"paste:987"}, "98", "98", 2, ""},
    {"paste from the caret", "12", {"caret:1", "paste:5"}, "15", "15", 2, ""},
    {"paste over a selection", "12", {"select:0,2", "paste:7"}, "7_", "7 ", 1, ""},
    // Blanking never shifts the other cell.
    {"delete at caret", "12", {"del"}, "_2", " 2", 0, ""},
    {"delete the comma", ",2", {"del"}, "_2", " 2", 0, ""},
    {"delete past the end", "12", {"caret:2", "del"}, "12", "12", 2, ""},
    {"backspace", "12", {"caret:2", "bs"}, "1_", "1 ", 1, ""},
    {"backspace the first cell", "12", {"caret:1", "bs"}, "_2", " 2", 0, ""},
    {"backspace at the start", "12", {"bs"}, "12", "12", 0, ""},
    {"delete a selection", "12", {"select:0,2", "del"}, "__", "  ", 0, ""},
    {"backspace a selection", "12", {"select:1,1", "bs"}, "1_", "1 ", 1, ""},
};

} // namespace cm::rows
