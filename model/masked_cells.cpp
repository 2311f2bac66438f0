/*
 * Keeps two character cells and edits them in place, so no operation shifts a cell's content to
 * another position. The constructor loads the cells, the editing methods overwrite or blank them,
 * and display and MaskedFieldText turn the result into text. The editing methods share one caret
 * and one selection, both kept within 0..kCells, and clear a non-empty selection before anything
 * else is written.
 */
#include "model/masked_cells.h"

#include <algorithm>

namespace cm {

namespace {
bool IsDigit(char32_t ch) {
    return ch >= U'0' && ch <= U'9';
}
} // namespace

MaskedCells::MaskedCells(std::u32string_view text) {
    for (int i = 0; i < kCells && static_cast<size_t>(i) < text.size(); ++i) {
        const char32_t ch = text[static_cast<size_t>(i)];
        cells_[static_cast<size_t>(i)] = ch == U' ' ? kBlank : ch;
    }
}

void MaskedCells::setCaret(int pos) {
    caret_ = std::clamp(pos, 0, kCells);
    selStart_ = caret_;
    selLength_ = 0;
}

// A negative length selects leftwards from start: select(2, -1) gives from 1 and count 1, so cell
// 1 is selected and the caret ends at 2.
void MaskedCells::select(int start, int length) {
    // Widened: start + length and -length overflow int at its extremes.
    long long from = start;
    long long count = length;
    if (count < 0) {
        from += count;
        count = -count;
    }
    selStart_ = static_cast<int>(std::clamp<long long>(from, 0, kCells));
    // Limiting the count to the cells right of selStart_ keeps the loop in blankSelection inside
    // the array.
    selLength_ = static_cast<int>(std::clamp<long long>(count, 0, kCells - selStart_));
    caret_ = selStart_ + selLength_;
}

void MaskedCells::blankSelection() {
    if (selLength_ == 0) return;
    for (int i = selStart_; i < selStart_ + selLength_; ++i)
        cells_[static_cast<size_t>(i)] = kBlank;
    caret_ = selStart_;
    selLength_ = 0;
}

bool MaskedCells::type(char32_t ch) {
    // A refused character leaves everything as it was, selection included.
    if (!IsDigit(ch)) return false;
    blankSelection();
    // Reached only without a selection, since a non-empty one starts below kCells and has just
    // moved the caret there.
    if (caret_ >= kCells) return false;
    cells_[static_cast<size_t>(caret_)] = ch;
    setCaret(caret_ + 1);
    return true;
}

void MaskedCells::paste(std::u32string_view text) {
    blankSelection();
    for (const char32_t ch : text) {
        if (caret_ >= kCells) break;
        cells_[static_cast<size_t>(caret_)] = IsDigit(ch) ? ch : kBlank;
        ++caret_;
    }
    // The loop moves only caret_; this brings the empty selection's start along.
    setCaret(caret_);
}

// Neither key closes the gap: the other cell keeps its place.
void MaskedCells::del() {
    if (selLength_ > 0) {
        blankSelection();
        return;
    }
    if (caret_ < kCells) cells_[static_cast<size_t>(caret_)] = kBlank;
}

void MaskedCells::backspace() {
    if (selLength_ > 0) {
        blankSelection();
        return;
    }
    if (caret_ > 0) {
        // The caret moves first, so from 2, past the last cell, cell 1 is blanked.
        setCaret(caret_ - 1);
        cells_[static_cast<size_t>(caret_)] = kBlank;
    }
}

std::u32string MaskedCells::display() const {
    std::u32string shown;
    for (const char32_t ch : cells_)
        shown += ch == kBlank ? U'_' : ch;
    return shown;
}

std::u32string MaskedFieldText(const MaskedCells& cells) {
    std::u32string text;
    int i = 0;
    while (i < MaskedCells::kCells && cells.cell(i) == MaskedCells::kBlank)
        ++i;
    for (; i < MaskedCells::kCells; ++i)
        text += cells.cell(i) == MaskedCells::kBlank ? U' ' : cells.cell(i);
    // A blank then '5' gives "5", padded to " 5"; '5' then a blank is already "5 ".
    if (text.size() < static_cast<size_t>(MaskedCells::kCells))
        text.insert(0, static_cast<size_t>(MaskedCells::kCells) - text.size(), U' ');
    return text;
}

} // namespace cm
