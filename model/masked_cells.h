#pragma once
// The editing logic of a two-cell masked digit field, kept apart from any
// widget so it can be tested without a window.
//
// Each cell holds one character or is blank. Only digits can be typed; a
// character that was loaded from the layout text (such as the comma of ",2")
// stays until it is typed over or blanked.

#include <array>
#include <string>

namespace cm {

class MaskedCells {
  public:
    static constexpr int kCells = 2;
    static constexpr char32_t kBlank = 0;

    MaskedCells() = default;
    // Loads a layout text: each space becomes a blank cell, anything else is
    // kept as it stands; missing cells are blank, extra characters dropped.
    explicit MaskedCells(std::u32string_view text);

    char32_t cell(int i) const { return cells_[static_cast<size_t>(i)]; }
    int caret() const { return caret_; }
    int selectionStart() const { return selStart_; }
    int selectionLength() const { return selLength_; }

    // Caret in 0..kCells. A selection covers [start, start+length).
    void setCaret(int pos);
    void select(int start, int length);

    // Typing one character. A digit replaces the cell at the caret (after
    // blanking a selection, starting at its first cell) and moves the caret on;
    // anything else, or a digit with no cell left, is refused: returns false.
    bool type(char32_t ch);
    // Pasting or dropping: fills cells from the caret (or selection start) on,
    // one per character; a non-digit leaves its cell blank. Characters past the
    // last cell are dropped.
    void paste(std::u32string_view text);
    // Delete blanks the selection, or the cell at the caret.
    void del();
    // Backspace blanks the selection, or the cell before the caret and moves back.
    void backspace();

    // What the box shows: blank cells as '_'.
    std::u32string display() const;

  private:
    void blankSelection();
    std::array<char32_t, kCells> cells_{kBlank, kBlank};
    int caret_ = 0;
    int selStart_ = 0;
    int selLength_ = 0;
};

// The text the program reads from a masked box: blank cells at the start are
// dropped, remaining blank cells become spaces, then the result is padded on
// the left with spaces to two characters.
std::u32string MaskedFieldText(const MaskedCells& cells);

} // namespace cm
