#pragma once
// The relative law of the moving point, typed by the user as a formula in t:
// s(t) along the rim or r(t) along the radius. The reader is a small one of
// our own rather than a library: the browser edition builds the same model
// with Debian's emscripten 3.1.6 and its libc++ 13, and Debian's libmuparser
// is built for the system's libstdc++ and cannot be linked there.
//
// Grammar (blanks are spaces; nothing else between tokens):
//   sum     := product (("+" | "-") product)*
//   product := unary (("*" | "/") unary)*
//   unary   := ("-" | "+") unary | power
//   power   := primary ("^" unary)?          right-associative, above unary
//                                            minus: -t^2 = -(t^2), 2^-t works
//   primary := number | "t" | "pi" | name "(" sum ")" | "(" sum ")"
//   name    := sin cos tan asin acos atan sqrt exp ln abs
// A number is read as the fields read theirs (model/number_parser) with the
// decimal separator given: digits, the separator and digits, an exponent.
//
// The text is read once into a flat postfix program; each evaluation gives the
// value and its first and second derivatives with respect to t exactly (to
// rounding), by carrying them through every operation, never by differences.
// Every step is done in the program's extended precision (model/extended.h),
// the functions included, so the window and the page get the same bits.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cm {

// A quantity and its first two time derivatives.
struct Jet {
    long double value = 0, first = 0, second = 0;
};

// What went wrong, for a face that words the report in its own language; the
// Russian report is what().
enum class FormulaFault {
    Empty,                // nothing but blanks
    TooLong,              // more characters than kFormulaMaxLength
    TooDeep,              // nesting deeper than kFormulaMaxDepth
    BadByte,              // a byte that is not UTF-8
    BadCharacter,         // a character outside the grammar
    UnknownName,          // a word that is neither t, pi nor a function
    NumberOutOfRange,     // a numeral beyond the long double range
    WrongSeparator,       // "." or "," where the other is the decimal separator
    OperandExpected,      // after an operator, "(" or at the start
    OperatorExpected,     // after a complete operand
    ParenthesisExpected,  // a function name not followed by "("
    UnclosedParenthesis,  // the text ends before the ")"
    UnmatchedParenthesis, // a ")" with no "(" before it
};

// A formula that does not read. The message is one sentence:
//   Закон относительного движения: <what was expected or found>, позиция N
// N counts characters (not bytes) from 1. Control characters are shown as
// their pictures (a NUL as "␀"), invisible ones (direction marks, zero-width
// spaces, the byte-order mark, odd spaces) by their code, "U+202E", and any
// other character outside ASCII with its code beside it, "т (U+0442)", since a
// Cyrillic letter may look exactly like a Latin one.
class FormulaError : public std::exception {
  public:
    FormulaError(FormulaFault fault, std::size_t position, std::string subject, std::string message,
                 std::string other = {});
    const char* what() const noexcept override { return message_.c_str(); }
    FormulaFault fault() const { return fault_; }
    // 1-based character position the report points at (one past the last
    // character when the text ended too early).
    std::size_t position() const { return position_; }
    // The text the report quotes (shown visibly), or empty.
    const std::string& subject() const { return subject_; }
    // The one other fact some reports state, or empty: the function name
    // before a missing "(" (ParenthesisExpected), the position of the "(" left
    // open (UnclosedParenthesis), the separator typed instead of the right one
    // (WrongSeparator), ")" when the operator was expected inside parentheses
    // (OperatorExpected). With these, a face can word the report afresh.
    const std::string& other() const { return other_; }

  private:
    FormulaFault fault_;
    std::size_t position_;
    std::string subject_;
    std::string other_;
    std::string message_;
};

// Longer texts are refused before they are read; a law typed in a field never
// comes near it.
inline constexpr std::size_t kFormulaMaxLength = 1000;
// Parentheses, function calls, signs and powers nest at most this deep; the
// reader recurses once per level.
inline constexpr int kFormulaMaxDepth = 64;

class Formula {
  public:
    // The formula t.
    Formula();
    // Reads `text` (UTF-8) with `separator` (one character, UTF-8) as the
    // decimal separator. Throws FormulaError, and nothing else but
    // std::bad_alloc.
    static Formula Parse(std::string_view text, std::string_view separator);

    // The value and derivatives at t. Points where the law is undefined give
    // NaN or infinities, as the laws do (the floating-point exceptions are
    // masked); abs at a zero crossing has no derivative and gives NaN there.
    Jet Evaluate(long double t) const;

    // Whether t occurs at all: a formula without it is a constant law.
    bool dependsOnTime() const { return dependsOnTime_; }

    // The steps of the postfix program (named here for the reader's tables).
    enum class Op : unsigned char {
        Number,
        Time,
        Add,
        Sub,
        Mul,
        Div,
        Pow,
        Neg,
        Sin,
        Cos,
        Tan,
        Asin,
        Acos,
        Atan,
        Sqrt,
        Exp,
        Ln,
        Abs
    };

  private:
    struct Step {
        Op op;
        long double number;
    };
    friend class FormulaReader;
    std::vector<Step> program_;
    std::size_t stackSize_ = 1;
    bool dependsOnTime_ = true;
};

} // namespace cm
