// Fuzzes the two-cell masked field's editing. The input is a script of edits,
// each applied to cm::MaskedCells and to a small model of the box written here
// from its rules; after every edit the two must agree, and the properties that
// hold whatever the model says are checked on the cells alone.
//
// Script: one byte per edit (its low 3 bits pick the edit), then the edit's
// arguments. A position is one byte read as -3..5, or after a byte >= 0xF0 any
// 32-bit int; a character is one byte (ASCII or Latin-1), or after a byte
// >= 0xF0 any 32-bit value.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "model/masked_cells.h"
#include "model/number_parser.h"

namespace {

using cm::MaskedCells;
using cm::fuzz::Bytes;

constexpr int kCells = MaskedCells::kCells;
constexpr char32_t kBlank = MaskedCells::kBlank;

bool IsDigit(char32_t ch) {
    return ch >= U'0' && ch <= U'9';
}

std::string Show(const std::u32string& s) {
    std::string out = "[";
    for (const char32_t ch : s) {
        if (ch >= 0x20 && ch < 0x7F) {
            out += static_cast<char>(ch);
        } else {
            out += "U+" + std::to_string(static_cast<unsigned long>(ch)) + " ";
        }
    }
    return out + "]";
}

// The box as its rules describe it.
struct Box {
    std::array<char32_t, kCells> cells{kBlank, kBlank};
    std::array<char32_t, kCells> loaded{kBlank, kBlank}; // what the layout text put there
    int caret = 0;
    int selStart = 0;
    int selLength = 0;

    void collapseTo(int pos) {
        caret = selStart = pos;
        selLength = 0;
    }
    // A selection is cleared before an edit uses the caret.
    void clearSelection() {
        if (selLength == 0) return;
        for (int i = selStart; i < selStart + selLength; ++i)
            cells[i] = kBlank;
        collapseTo(selStart);
    }

    void load(std::u32string_view text) {
        for (int i = 0; i < kCells; ++i) {
            const char32_t ch = i < static_cast<int>(text.size()) ? text[i] : U' ';
            cells[i] = ch == U' ' ? kBlank : ch;
        }
        loaded = cells;
        collapseTo(0);
    }
    void setCaret(int pos) { collapseTo(pos < 0 ? 0 : pos > kCells ? kCells : pos); }
    bool type(char32_t ch) {
        if (!IsDigit(ch)) return false;
        clearSelection();
        if (caret == kCells) return false;
        cells[caret] = ch;
        collapseTo(caret + 1);
        return true;
    }
    void paste(std::u32string_view text) {
        clearSelection();
        int at = caret;
        for (std::size_t i = 0; i < text.size() && at < kCells; ++i, ++at)
            cells[at] = IsDigit(text[i]) ? text[i] : kBlank;
        collapseTo(at);
    }
    void del() {
        if (selLength > 0) {
            clearSelection();
        } else if (caret < kCells) {
            cells[caret] = kBlank;
        }
    }
    void backspace() {
        if (selLength > 0) {
            clearSelection();
        } else if (caret > 0) {
            collapseTo(caret - 1);
            cells[caret] = kBlank;
        }
    }

    // Leading blank cells dropped, the other blanks as spaces, padded on the
    // left to two characters.
    std::u32string fieldText() const {
        std::u32string text(cells.begin(), cells.end());
        text.erase(0, text.find_first_not_of(kBlank) == std::u32string::npos
                          ? text.size()
                          : text.find_first_not_of(kBlank));
        for (char32_t& ch : text)
            if (ch == kBlank) ch = U' ';
        return std::u32string(kCells - text.size(), U' ') + text;
    }
};

struct Snapshot {
    std::array<char32_t, kCells> cells;
    int caret, selStart, selLength;
    explicit Snapshot(const MaskedCells& c)
        : cells{c.cell(0), c.cell(1)}, caret(c.caret()), selStart(c.selectionStart()),
          selLength(c.selectionLength()) {}
    bool operator==(const Snapshot&) const = default;
};

// One edit of the script, kept as data: its description is built only for a
// failure report.
struct Edit {
    int op = 0;
    int a = 0;
    int b = 0;
    char32_t ch = 0;
    std::u32string text;

    std::string name() const {
        switch (op) {
        case 0:
            return "setCaret(" + std::to_string(a) + ")";
        case 1:
            return "select(" + std::to_string(a) + ", " + std::to_string(b) + ")";
        case 2:
        case 7:
            return "type(" + Show(std::u32string(1, ch)) + ")";
        case 3:
            return "paste(" + Show(text) + ")";
        case 4:
            return "del()";
        case 5:
            return "backspace()";
        default:
            return "load(" + Show(text) + ")";
        }
    }
};

std::string Describe(const MaskedCells& c, const Box& box, const Edit& edit) {
    const auto cell = [](char32_t ch) {
        return ch == kBlank ? std::string("blank") : Show(std::u32string(1, ch));
    };
    return "after " + edit.name() + ": cells " + cell(c.cell(0)) + " " + cell(c.cell(1)) +
           ", caret " + std::to_string(c.caret()) + ", selection " +
           std::to_string(c.selectionStart()) + "+" + std::to_string(c.selectionLength()) +
           "; model cells " + cell(box.cells[0]) + " " + cell(box.cells[1]) + ", caret " +
           std::to_string(box.caret) + ", selection " + std::to_string(box.selStart) + "+" +
           std::to_string(box.selLength);
}

// What the program reads from a box of digits and blanks parses as those
// digits: a digit then a blank is that digit, not ten times it; two blanks fail
// with the message naming two spaces.
template <class Where> void CheckReading(const MaskedCells& cells, const Where& where) {
    std::string text;
    bool anyDigit = false;
    long long value = 0;
    for (const char32_t ch : cm::MaskedFieldText(cells)) {
        if (IsDigit(ch)) {
            anyDigit = true;
            value = value * 10 + (ch - U'0');
        } else if (ch != U' ') {
            return; // a character kept from the layout: its reading is the parser's business
        }
        text += static_cast<char>(ch);
    }
    try {
        const long double v = cm::ParseNumber(text, ",");
        CM_CHECK(anyDigit && v == static_cast<long double>(value),
                 where() + ": '" + text + "' read as " + std::to_string(static_cast<double>(v)));
    } catch (const cm::ConversionError& e) {
        CM_CHECK(!anyDigit &&
                     std::string_view(e.what()) == "'  ' is not a valid floating point value",
                 where() + ": '" + text + "' failed with " + e.what());
    }
}

void CheckAgainstModel(const MaskedCells& c, const Box& box, const Edit& edit) {
    const auto where = [&] { return Describe(c, box, edit); };

    CM_CHECK(c.caret() >= 0 && c.caret() <= kCells, where());
    CM_CHECK(c.selectionStart() >= 0 && c.selectionLength() >= 0 &&
                 c.selectionStart() + c.selectionLength() <= kCells,
             where());
    for (int i = 0; i < kCells; ++i) {
        // Only digits get in; a layout character never moves to another cell.
        CM_CHECK(c.cell(i) == kBlank || IsDigit(c.cell(i)) || c.cell(i) == box.loaded[i],
                 where() + ": foreign character in cell " + std::to_string(i));
        CM_CHECK(c.cell(i) == box.cells[i], where() + ": cell " + std::to_string(i));
    }
    CM_CHECK(c.caret() == box.caret, where());
    CM_CHECK(c.selectionLength() == box.selLength, where());
    if (box.selLength > 0) CM_CHECK(c.selectionStart() == box.selStart, where());

    const std::u32string shown = c.display();
    CM_CHECK(shown.size() == kCells, where() + ": display " + Show(shown));
    for (int i = 0; i < kCells; ++i)
        CM_CHECK(shown[i] == (c.cell(i) == kBlank ? U'_' : c.cell(i)),
                 where() + ": display " + Show(shown));

    const std::u32string read = cm::MaskedFieldText(c);
    CM_CHECK(read == box.fieldText(),
             where() + ": reads " + Show(read) + ", expected " + Show(box.fieldText()));
}

int Position(Bytes& in) {
    const std::uint8_t b = in.byte();
    if (b < 0xF0) return b % 9 - 3;
    return static_cast<int>(in.u32());
}

char32_t Character(Bytes& in) {
    const std::uint8_t b = in.byte();
    if (b < 0xF0) return b;
    return static_cast<char32_t>(in.u32());
}

std::u32string Text(Bytes& in, int longest) {
    const int length = in.byte() % (longest + 1);
    std::u32string text;
    for (int i = 0; i < length; ++i)
        text += Character(in);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    MaskedCells cells;
    Box box;
    Edit edit;
    while (!in.empty()) {
        const Snapshot before(cells);
        edit = Edit{};
        edit.op = in.byte() % 8;
        switch (edit.op) {
        case 0:
            edit.a = Position(in);
            cells.setCaret(edit.a);
            box.setCaret(edit.a);
            break;
        case 1: {
            edit.a = Position(in);
            edit.b = Position(in);
            cells.select(edit.a, edit.b);
            const long long from = edit.a;
            const long long to = from + edit.b;
            const long long lo = from < to ? from : to;
            const long long hi = from < to ? to : from;
            if (lo >= 0 && hi <= kCells) {
                // A backwards selection covers the same cells.
                box.selStart = static_cast<int>(lo);
                box.selLength = static_cast<int>(hi - lo);
                if (box.selLength == 0) {
                    box.caret = box.selStart;
                } else {
                    // Which end holds the caret is not observable once an edit
                    // clears the selection; it must be one of them.
                    CM_CHECK(cells.caret() == lo || cells.caret() == hi,
                             Describe(cells, box, edit));
                    box.caret = cells.caret();
                }
            } else {
                // Out of range only a selection inside the cells is promised
                // (checked below); the model takes the one chosen.
                box.selStart = cells.selectionStart();
                box.selLength = cells.selectionLength();
                box.caret = cells.caret();
            }
            CM_CHECK(Snapshot(cells).cells == before.cells, Describe(cells, box, edit));
            break;
        }
        case 2:
        case 7: {
            // Edit 7 types a digit, the common case, without waiting for the
            // fuzzer to come across one.
            edit.ch = edit.op == 2 ? Character(in) : U'0' + in.byte() % 10;
            const bool taken = cells.type(edit.ch);
            CM_CHECK(taken == box.type(edit.ch),
                     Describe(cells, box, edit) + ": taken " + std::to_string(taken));
            // A refused key changes nothing, the selection included.
            if (!taken) CM_CHECK(Snapshot(cells) == before, Describe(cells, box, edit));
            break;
        }
        case 3:
            edit.text = Text(in, 6);
            cells.paste(edit.text);
            box.paste(edit.text);
            break;
        case 4:
        case 5:
            if (edit.op == 4) {
                cells.del();
                box.del();
            } else {
                cells.backspace();
                box.backspace();
            }
            // Neither key closes the gap: the other cell keeps its character.
            for (int i = 0; i < kCells; ++i)
                CM_CHECK(cells.cell(i) == before.cells[i] || cells.cell(i) == kBlank,
                         Describe(cells, box, edit) + ": cell " + std::to_string(i) + " changed");
            break;
        case 6:
            edit.text = Text(in, 3);
            cells = MaskedCells(edit.text);
            box.load(edit.text);
            break;
        }
        CheckAgainstModel(cells, box, edit);
    }
    // Parsing throws on blank boxes, and exceptions are slow; once per script
    // is enough to cover every reachable box across the corpus.
    CheckReading(cells, [&] { return Describe(cells, box, edit); });
    return 0;
}
