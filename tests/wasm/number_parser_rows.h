#pragma once
// The number reader's cases, shared by its QtTest suite and the plain runner
// that also runs in the browser's engine. Texts use ',' for the separator
// under test.

#include <cstddef>

namespace cm::rows {

struct ReadRow {
    const char* name;
    const char* text;
    long double value; // what one correctly rounded operation gives
};

// Each value is exactly what one correctly rounded operation gives, so a long
// double literal states it; a parse done in double misses most of them. (A
// build whose long double is wider holds the literal with more bits; the
// runner rounds it to the reader's 64 once.)
inline const ReadRow kReads[] = {
    {"time step", "0,025", 0.025L},
    {"one tenth, not the double", "0,1", 0.1L},
    {"masked digit then blank", "4 ", 4},
    {"masked blank then digit", " 4", 4},
    {"lone separator is zero", ",", 0},
    {"signed lone separator", "-,", 0},
    {"separator then digits", ",2", 0.2L},
    {"digits then separator", "1,", 1},
    {"spaces, sign and exponent", "  -1,5E1  ", -15},
    {"plus sign", "+7", 7},
    {"leading zeros", "00012", 12},
    {"E without digits", "5E", 5},
    {"e and sign without digits", "5e+", 5},
    {"negative exponent", "2,5e-3", 0.0025L},
    {"nineteen digits exact", "9223372036854775807", 9223372036854775807.0L},
    {"power of ten beyond 64 bits", "1E-27", 1e-27L},
    {"exponent reaching 500 with zeros", "1E0500", 1e500L},
    {"exponent reaching 500", "1E500", 1e500L},
    {"beyond double", "1E400", 1e400L},
    {"large power rounded once", "1E4000", 1e4000L},
    {"largest power of ten", "-1E4932", -1e4932L},
    {"zero with the largest exponent", "0E4999", 0},
    {"underflows to zero", "1E-4999", 0},
};

struct RejectRow {
    const char* name;
    const char* text;
};

inline const RejectRow kRejects[] = {
    {"empty", ""},
    {"two spaces (blank masked box)", "  "},
    {"minus alone", "-"},
    {"sign then space", "- 1"},
    {"two signs", "+-1"},
    {"tab before", "\t1"},
    {"tab after", "1\t"},
    {"space inside", "1 000"},
    {"space before separator", "1 ,5"},
    {"second separator", "1,000,5"},
    {"exponent without mantissa", "E5"},
    {"signed exponent without mantissa", "-e5"},
    {"exponent space digit", "1E 5"},
    {"exponent two signs", "1E+-5"},
    {"digit after the 500 cut", "1E5000"},
    {"negative digit after the cut", "1E-5000"},
    {"zero with a digit after the cut", "0E5000"},
    {"overflow of extended", "1E4999"},
    {"just beyond the largest", "2E4932"},
    {"trailing letter", "12a"},
    {"hexadecimal", "0x10"},
    {"infinity word", "inf"},
    {"nan word", "NAN"},
    {"no-break space", "1\xC2\xA0"},
    {"full-width digit", "\xEF\xBC\x91"},
};

// Texts of the message: control characters as their pictures.
struct ShownRow {
    const char* name;
    const char* text;
    std::size_t size; // the text may hold NULs
    const char* shown;
};

inline const ShownRow kShown[] = {
    {"NUL inside", "1\0"
                   "2",
     3, "1\xE2\x90\x80"
        "2"},
    {"NUL first and last", "\0"
                           "1\0",
     3, "\xE2\x90\x80"
        "1\xE2\x90\x80"},
    {"line feed and carriage return", "1\r\n", 3, "1\xE2\x90\x8D\xE2\x90\x8A"},
    {"escape", "\x1B[2J", 4, "\xE2\x90\x9B[2J"},
    {"unit separator", "1\x1F", 2, "1\xE2\x90\x9F"},
    {"delete", "1\x7F", 2, "1\xE2\x90\xA1"},
    // Only C0 and DEL: a space, a no-break space and letters stay as they are.
    {"others untouched", "- \xC2\xA0\xD1\x8F~", 7, "- \xC2\xA0\xD1\x8F~"},
    // Invisible and direction marks as escapes, each where a paste brings it.
    {"right-to-left override", "1\xE2\x80\xAE" "2", 5, "1<U+202E>2"},
    {"right-to-left mark", "\xE2\x80\x8F" "5", 4, "<U+200F>5"},
    {"zero width space", "0,\xE2\x80\x8B" "5", 6, "0,<U+200B>5"},
    {"word joiner", "4\xE2\x81\xA0", 4, "4<U+2060>"},
    {"byte order mark", "\xEF\xBB\xBF" "7", 4, "<U+FEFF>7"},
    {"isolates", "\xE2\x81\xA6" "1\xE2\x81\xA9", 7, "<U+2066>1<U+2069>"},
    {"soft hyphen", "1\xC2\xAD" "0", 4, "1<U+00AD>0"},
    {"tag character", "1\xF3\xA0\x80\x81", 5, "1<U+E0001>"},
    // Visible neighbours of the marks, and bytes that are no UTF-8, stay.
    {"visible neighbours", "\xE2\x80\x90\xE2\x81\xB0", 6, "\xE2\x80\x90\xE2\x81\xB0"},
    {"broken sequence", "1\xE2\x80", 3, "1\xE2\x80"},
    {"control picture and escape together", "\t\xE2\x80\xAE", 4, "\xE2\x90\x89<U+202E>"},
};

} // namespace cm::rows
