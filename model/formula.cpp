/*
 * Turns a formula text in t into a postfix program, then runs that program at a given time to get
 * the value and its first two time derivatives. The reader keeps one token of lookahead and
 * descends through sum, product, sign, power and primary, emitting each operator after its
 * operands while it counts how high the evaluation stack will rise. Evaluate allocates exactly
 * that many slots and carries a value with two rates through every step. A text that breaks the
 * grammar or a limit leaves by a thrown FormulaError, with a fault, a 1-based character position
 * and a message in Russian.
 */
#include "model/formula.h"
#include "model/utf8.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "model/extended.h"
#include "model/number_parser.h"
#include "model/simulation.h"

namespace cm {

FormulaError::FormulaError(FormulaFault fault, std::size_t position, std::string subject,
                           std::string message, std::string other)
    : fault_(fault), position_(position), subject_(std::move(subject)), other_(std::move(other)),
      message_(std::move(message)) {}

namespace {

// Fail puts this before each detail and the failing position after it, so the details are written
// as the middle of a sentence.
constexpr std::string_view kPrefix = "Закон относительного движения: ";

// Writes exactly `digits` nibbles, highest first and zero-padded: Hex(0xAD, 4) shifts by 12, 8, 4
// and 0 and gives 00AD.
std::string Hex(std::uint32_t code, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kDigits[(code >> shift) & 0xF];
    return out;
}

std::string CodeName(std::uint32_t code) {
    return "U+" + Hex(code, code > 0xFFFF ? 5 : 4);
}

// Characters that show nothing, or change how the text around them shows:
// C1 controls, odd spaces, joiners, direction marks and overrides, variation
// selectors, the byte-order mark, tags, combining marks.
bool IsInvisible(std::uint32_t c) {
    return (c >= 0x80 && c <= 0xA0) || c == 0xAD || (c >= 0x300 && c <= 0x36F) || c == 0x34F ||
           c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
           (c >= 0x180B && c <= 0x180F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x2000 && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) ||
           (c >= 0x20D0 && c <= 0x20FF) || c == 0x3000 || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0xFEFF ||
           c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0x1D173 && c <= 0x1D17A) ||
           (c >= 0xE0000 && c <= 0xE0FFF) || (c >= 0xD800 && c <= 0xDFFF);
}

// One character as the report quotes it.
std::string Visible(std::uint32_t c) {
    std::string out;
    if (c < 0x20) {
        // Control codes have pictures at the same offset from U+2400, so a tab (0x09) is quoted as
        // U+2409 and cannot disturb the message.
        AppendUtf8(out, 0x2400 + c);
    } else if (c == 0x7F) {
        // Delete needs its own case: its picture is U+2421, not 0x2400 + 0x7F.
        AppendUtf8(out, 0x2421);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (IsInvisible(c)) {
        out = CodeName(c);
    } else {
        // The code follows the character because it may look just like an accepted one: Cyrillic
        // U+0430 passes for a Latin a.
        AppendUtf8(out, c);
        out += " (" + CodeName(c) + ")";
    }
    return out;
}

// Decodes the character at `at`; nullopt for a byte that does not start a
// well-formed UTF-8 sequence (overlong forms and surrogates included).
std::optional<std::uint32_t> Decode(std::string_view s, std::size_t at, std::size_t& length) {
    // The caller must give `at` inside the text, since the lead byte is read before any check.
    // `length` is left untouched when that byte cannot start a sequence.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
    const unsigned char lead = b(0);
    std::uint32_t code = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        length = 1;
        // The lead bytes C0 and C1 could only begin overlong forms and F5 and above would pass
        // U+10FFFF, so the ranges below leave them out.
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // This has to come before the loop, which would otherwise read past the end of a text cut off
    // inside a character.
    if (at + length > s.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (b(i) & 0x3F);
    }
    // The lead byte alone does not exclude every bad form: E0 80 80 decodes to 0, below its
    // minimum of 0x800, and F4 90 80 80 to 0x110000.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return code;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so it needs no decoding and
// also works on malformed text. A two-byte letter followed by t is three bytes and counts as 2.
std::size_t CountCharacters(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII only, whatever the locale; the bytes of a longer UTF-8 character are neither letters nor
// digits and so end a word.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

using Op = Formula::Op;

struct Function {
    std::string_view name;
    Op op;
};
// Names match by exact case. A new function needs its entry here, its case in Evaluate and its
// name in the unknown-name message of ParsePrimary, which is written out by hand.
constexpr Function kFunctions[] = {
    {"sin", Op::Sin},   {"cos", Op::Cos},   {"tan", Op::Tan},   {"asin", Op::Asin},
    {"acos", Op::Acos}, {"atan", Op::Atan}, {"sqrt", Op::Sqrt}, {"exp", Op::Exp},
    {"ln", Op::Ln},     {"abs", Op::Abs},
};

enum class Kind { End, Number, Word, Plus, Minus, Star, Slash, Caret, Open, Close };

struct Token {
    // End is also the state before anything is read: ParsePrimary takes a previous token of this
    // kind to mean the start of the formula.
    Kind kind = Kind::End;
    std::size_t begin = 0, end = 0; // bytes
    long double number = 0;
};

} // namespace

// Recursive descent over the grammar in the header, emitting postfix steps.
class FormulaReader {
  public:
    // Both texts are borrowed as views and must outlive the reader.
    FormulaReader(std::string_view text, std::string_view separator)
        : text_(text), separator_(separator) {}

    // Good for one call, since it moves the program and the formula out of the reader.
    Formula Read() {
        // The limit counts characters, not bytes, and is tested before any parsing; the position
        // reported is that of the first character too many.
        if (CountCharacters(text_) > kFormulaMaxLength)
            Fail(FormulaFault::TooLong, kFormulaMaxLength + 1, "",
                 "формула длиннее " + std::to_string(kFormulaMaxLength) + " знаков");
        Advance();
        if (token_.kind == Kind::End)
            Fail(FormulaFault::Empty, 1, "", "пустая формула, ожидается выражение от t");
        ParseSum();
        // ParseSum stops at the first token it cannot use. Matched parentheses are consumed by
        // ParseParenthesized, so a closing one seen here has no partner.
        if (token_.kind == Kind::Close)
            Fail(FormulaFault::UnmatchedParenthesis, Position(token_.begin), ")",
                 "лишняя скобка «)»");
        // Anything else left over follows a complete expression, as the t does in "2 t" or "2t":
        // multiplication is never implied.
        if (token_.kind != Kind::End) ExpectedOperator(false);
        formula_.program_ = std::move(program_);
        formula_.stackSize_ = maxStack_;
        formula_.dependsOnTime_ = dependsOnTime_;
        // formula_ is a member, so without the move it would be copied.
        return std::move(formula_);
    }

  private:
    [[noreturn]] void Fail(FormulaFault fault, std::size_t position, const std::string& subject,
                           const std::string& detail, const std::string& other = {}) {
        std::string message(kPrefix);
        message += detail;
        message += ", позиция ";
        message += std::to_string(position);
        throw FormulaError(fault, position, subject, message, other);
    }

    // 1-based character position of a byte offset; every byte before it has
    // been read as well-formed UTF-8.
    std::size_t Position(std::size_t byte) const {
        return CountCharacters(text_.substr(0, byte)) + 1;
    }

    // Shortens long tokens for messages: up to 24 characters stay whole, and a longer token keeps
    // its first 20 and an ellipsis. The cut falls where the 21st character starts, so no UTF-8
    // sequence is split.
    std::string TokenText(const Token& t) const {
        const std::string_view s = text_.substr(t.begin, t.end - t.begin);
        if (CountCharacters(s) <= 24) return std::string(s);
        std::size_t cut = 0;
        for (std::size_t kept = 0; cut < s.size(); ++cut) {
            if ((static_cast<unsigned char>(s[cut]) & 0xC0) != 0x80 && ++kept > 20) break;
        }
        return std::string(s.substr(0, cut)) + "…";
    }

    // Reads the next token into token_, remembering the one before.
    void Advance() {
        previous_ = token_;
        std::size_t i = token_.end;
        // Only the plain space is skipped; a tab or a line break goes on to the bad-character
        // branch and is reported.
        while (i < text_.size() && text_[i] == ' ')
            ++i;
        Token t;
        t.begin = i;
        // One byte is the length of every operator token; words and numbers set their own end
        // below.
        t.end = i + 1;
        if (i >= text_.size()) {
            t.kind = Kind::End;
            // The end token is empty, so an error at it points one character past the text.
            t.end = i;
            token_ = t;
            return;
        }
        const char c = text_[i];
        // Every text starts with an empty separator, so that case has to be excluded.
        const bool startsSeparator = !separator_.empty() && text_.substr(i).starts_with(separator_);
        // A number may start with the separator if a digit follows: with "." as separator, ".5" is
        // a number and a lone "." is refused as a bad character.
        if (IsDigit(c) || (startsSeparator && i + separator_.size() < text_.size() &&
                           IsDigit(text_[i + separator_.size()]))) {
            ReadNumber(t);
        } else if (IsLetter(c)) {
            t.kind = Kind::Word;
            std::size_t j = i + 1;
            while (j < text_.size() && (IsLetter(text_[j]) || IsDigit(text_[j])))
                ++j;
            t.end = j;
        } else if (c == '+') {
            t.kind = Kind::Plus;
        } else if (c == '-') {
            t.kind = Kind::Minus;
        } else if (c == '*') {
            t.kind = Kind::Star;
        } else if (c == '/') {
            t.kind = Kind::Slash;
        } else if (c == '^') {
            t.kind = Kind::Caret;
        } else if (c == '(') {
            t.kind = Kind::Open;
        } else if (c == ')') {
            t.kind = Kind::Close;
        } else if ((c == '.' || c == ',') && !startsSeparator) {
            // With "," as separator, "1.5" reads 1 as a number and then fails here on the point,
            // which gives a clearer message than a bad character would.
            Fail(FormulaFault::WrongSeparator, Position(i), std::string(separator_),
                 "дробная часть числа отделяется знаком «" + std::string(separator_) + "», а не «" +
                     std::string(1, c) + "»",
                 std::string(1, c));
        } else {
            std::size_t length = 0;
            const std::optional<std::uint32_t> code = Decode(text_, i, length);
            if (!code) {
                const auto byte = static_cast<unsigned char>(c);
                Fail(FormulaFault::BadByte, Position(i), "0x" + Hex(byte, 2),
                     "байт 0x" + Hex(byte, 2) + " не является знаком текста в UTF-8");
            }
            const std::string shown = Visible(*code);
            Fail(FormulaFault::BadCharacter, Position(i), shown,
                 "недопустимый знак «" + shown + "»");
        }
        token_ = t;
    }

    // digits [separator digits] [(e|E) [sign] digits], the exponent only when
    // a digit follows; the value as the fields read it.
    void ReadNumber(Token& t) {
        // The first loop takes no digits when the number starts with the separator.
        std::size_t j = t.begin;
        while (j < text_.size() && IsDigit(text_[j]))
            ++j;
        if (!separator_.empty() && text_.substr(j).starts_with(separator_)) {
            j += separator_.size();
            while (j < text_.size() && IsDigit(text_[j]))
                ++j;
        }
        if (j < text_.size() && (text_[j] == 'e' || text_[j] == 'E')) {
            // k looks ahead while j stays put until a digit is found. "2e+3" is one number, but in
            // "2e+t" the number ends after 2 and e is left to be read as a word.
            std::size_t k = j + 1;
            if (k < text_.size() && (text_[k] == '+' || text_[k] == '-')) ++k;
            if (k < text_.size() && IsDigit(text_[k])) {
                while (k < text_.size() && IsDigit(text_[k]))
                    ++k;
                j = k;
            }
        }
        t.kind = Kind::Number;
        // The end must be set before a failure, because TokenText cuts the quoted number by it.
        t.end = j;
        const std::string_view lexeme = text_.substr(t.begin, j - t.begin);
        const std::optional<long double> value = TryParseNumber(lexeme, separator_);
        if (!value)
            Fail(FormulaFault::NumberOutOfRange, Position(t.begin), TokenText(t),
                 "число «" + TokenText(t) + "» вне допустимого диапазона");
        t.number = *value;
    }

    // Appends a step and follows its effect on the evaluation stack: a number or t adds a slot, a
    // binary operator turns two into one, the rest replace the top. "t*(2+t)" becomes t 2 t + *
    // and peaks at 3, the size Evaluate will allocate.
    void Emit(Op op, long double number = 0) {
        switch (op) {
        case Op::Number:
        case Op::Time:
            if (++stack_ > maxStack_) maxStack_ = stack_;
            break;
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
        case Op::Pow:
            --stack_;
            break;
        default:
            break;
        }
        if (op == Op::Time) dependsOnTime_ = true;
        program_.push_back({op, number});
    }

    // Every cycle of the recursion passes through here once.
    void Deeper() {
        // Bounds the recursion and so the use of the call stack. Callers count the level before
        // they advance, so the position is that of the token that opened it, and take it back once
        // the nested part is read.
        if (++depth_ > kFormulaMaxDepth)
            Fail(FormulaFault::TooDeep, Position(token_.begin), "",
                 "скобки, функции, знаки и степени вложены глубже " +
                     std::to_string(kFormulaMaxDepth) + " уровней");
    }

    // The loop emits each operator as soon as its right operand is done, which groups to the left:
    // "5-2-1" becomes 5 2 - 1 - and gives 2.
    void ParseSum() {
        ParseProduct();
        while (token_.kind == Kind::Plus || token_.kind == Kind::Minus) {
            const Op op = token_.kind == Kind::Plus ? Op::Add : Op::Sub;
            Advance();
            ParseProduct();
            Emit(op);
        }
    }

    // Groups to the left like a sum, so "8/4/2" is 1. The operands come from ParseUnary, which
    // admits "2*-t".
    void ParseProduct() {
        ParseUnary();
        while (token_.kind == Kind::Star || token_.kind == Kind::Slash) {
            const Op op = token_.kind == Kind::Star ? Op::Mul : Op::Div;
            Advance();
            ParseUnary();
            Emit(op);
        }
    }

    // A sign binds more loosely than a power: "-t^2" emits t, 2, the power and then the negation,
    // -9 at t = 3. A plus emits nothing but still counts as a level.
    void ParseUnary() {
        if (token_.kind == Kind::Plus || token_.kind == Kind::Minus) {
            const bool negate = token_.kind == Kind::Minus;
            Deeper();
            Advance();
            ParseUnary();
            --depth_;
            if (negate) Emit(Op::Neg);
            return;
        }
        ParsePower();
    }

    void ParsePower() {
        ParsePrimary();
        if (token_.kind == Kind::Caret) {
            Deeper();
            Advance();
            // Reading the exponent through ParseUnary makes powers group to the right, so "2^3^2"
            // is 2^9 = 512, and allows a signed exponent such as "2^-1".
            ParseUnary();
            --depth_;
            Emit(Op::Pow);
        }
    }

    // After "(" (its own or a function's): the sum and its ")".
    void ParseParenthesized(const Token open) {
        // `open` is a copy because a function call passes token_ itself, which Advance overwrites
        // while the message for an unclosed parenthesis still needs the old position.
        Deeper();
        Advance();
        ParseSum();
        // The error stands at the end of the text, and the position of the parenthesis left open
        // travels in `other`.
        if (token_.kind == Kind::End)
            Fail(FormulaFault::UnclosedParenthesis, Position(token_.begin), "(",
                 "не закрыта скобка «(» из позиции " + std::to_string(Position(open.begin)),
                 std::to_string(Position(open.begin)));
        if (token_.kind != Kind::Close) ExpectedOperator(true);
        --depth_;
        Advance();
    }

    void ParsePrimary() {
        // Copied because Advance replaces token_ and the errors below still need the original.
        const Token t = token_;
        switch (t.kind) {
        case Kind::Number:
            Emit(Op::Number, t.number);
            Advance();
            return;
        case Kind::Open:
            ParseParenthesized(t);
            return;
        case Kind::Word: {
            const std::string_view word = text_.substr(t.begin, t.end - t.begin);
            if (word == "t") {
                Emit(Op::Time);
                Advance();
                return;
            }
            if (word == "pi") {
                Emit(Op::Number, kPi);
                Advance();
                return;
            }
            for (const Function& f : kFunctions) {
                if (word != f.name) continue;
                Advance();
                // Parentheses are required, so "sin t" is refused at the t.
                if (token_.kind != Kind::Open)
                    Fail(FormulaFault::ParenthesisExpected, Position(token_.begin), "(",
                         "после «" + std::string(word) + "» ожидается «(»", std::string(word));
                ParseParenthesized(token_);
                // The argument has emitted its steps by now, so the function acts on the value
                // they leave on top.
                Emit(f.op);
                return;
            }
            Fail(FormulaFault::UnknownName, Position(t.begin), TokenText(t),
                 "неизвестное имя «" + TokenText(t) +
                     "» (допустимы t, pi, sin, cos, tan, asin, acos, atan, sqrt, exp, ln, abs)");
        }
        default:
            break;
        }
        const std::string what = "ожидается число, t, pi, функция или «(»";
        // Only the very first token has nothing before it; later on the message quotes the token
        // that lacks its operand.
        if (previous_.kind == Kind::End)
            Fail(FormulaFault::OperandExpected, Position(t.begin), "", "в начале " + what);
        const std::string after = TokenText(previous_);
        Fail(FormulaFault::OperandExpected, Position(t.begin), after,
             "после «" + after + "» " + what);
    }

    [[noreturn]] void ExpectedOperator(bool insideParentheses) {
        const std::string after = TokenText(previous_);
        Fail(FormulaFault::OperatorExpected, Position(token_.begin), after,
             "после «" + after + "» ожидается знак действия (+, -, *, /, ^) или " +
                 (insideParentheses ? "«)»" : "конец формулы"),
             insideParentheses ? ")" : "");
    }

    std::string_view text_;
    std::string_view separator_;
    // token_ is the next token not yet consumed; previous_ serves only the error messages.
    Token token_, previous_;
    std::vector<Formula::Step> program_;
    // The stack height after the steps emitted so far, and its peak.
    std::size_t stack_ = 0, maxStack_ = 0;
    int depth_ = 0;
    bool dependsOnTime_ = false;
    Formula formula_;
};

// The default formula is t itself, so the program is not empty and Evaluate has a result to read.
Formula::Formula() : program_{{Op::Time, 0}} {}

Formula Formula::Parse(std::string_view text, std::string_view separator) {
    return FormulaReader(text, separator).Read();
}

namespace {

// The jet inside: every step in the program's extended precision, so that
// each is rounded once to the same bits on every build.
struct XJet {
    // The value and its first and second derivatives by time, not by the function's argument.
    Extended value, first, second;
};

// The chain rule for f(u): f(u)' = f1 u', f(u)'' = f1 u'' + f2 u'^2, with f1
// and f2 the first two derivatives of f at u. A constant stays one even where
// f has no finite derivative (sqrt(0) is 0, not 0 with NaN rates).
XJet Chain(const XJet& u, const Extended& f0, const Extended& f1, const Extended& f2) {
    if (u.first == 0 && u.second == 0) return {f0, 0, 0};
    // For exp(2t) at t = 0, u is {0, 2, 0} and f0, f1, f2 are all 1, which gives {1, 2, 4}.
    return {f0, f1 * u.first, f1 * u.second + f2 * u.first * u.first};
}

XJet Multiply(const XJet& a, const XJet& b) {
    // The product rule taken twice: t*t at t = 3 gives {9, 6, 2}.
    return {a.value * b.value, a.first * b.value + a.value * b.first,
            a.second * b.value + Extended(2) * a.first * b.first + a.value * b.second};
}

XJet Divide(const XJet& a, const XJet& b) {
    // Differentiates a = q b twice and solves for the new rate each time, so q1 must come before
    // q2. For 1/t at t = 2 this gives 0.5, -0.25 and 0.25.
    const Extended q = a.value / b.value;
    const Extended q1 = (a.first - q * b.first) / b.value;
    const Extended q2 = (a.second - Extended(2) * q1 * b.first - q * b.second) / b.value;
    return {q, q1, q2};
}

XJet Power(const XJet& a, const XJet& b) {
    // The test is on the rates at this time, not on the text: an exponent t^3 at t = 0 also counts
    // as constant, rightly, since its rates drop out of the general formula too.
    if (b.first == 0 && b.second == 0) {
        // A constant exponent n: a negative base keeps its real powers, and
        // the terms whose factor vanishes are left out, so that t^2 and t^1
        // have their derivatives at t = 0 (0 * 0^-1 would be NaN).
        const Extended n = b.value;
        const Extended f0 = Pow(a.value, n);
        // At a zero base the line below would multiply 0 by an infinite 0^-1.
        if (n == 0) return {f0, 0, 0};
        const Extended f1 = n * Pow(a.value, n - Extended(1));
        // For t^2 at t = 0, f1 is 0 and f2 is 2 * 1 * 0^0 = 2, so the second derivative comes out
        // as 2.
        const Extended f2 = n == 1 ? Extended(0) : n * (n - Extended(1)) * Pow(a.value, n - Extended(2));
        return Chain(a, f0, f1, f2);
    }
    // a^b = exp(b ln a) for a varying exponent: g = b ln a, f' = f g',
    // f'' = f (g'' + g'^2).
    const Extended f = Pow(a.value, b.value);
    // The logarithm is needed for the rates only. With a negative base it is NaN and so are the
    // rates, though Pow may still give a real value for a whole exponent.
    const Extended ln = Ln(a.value);
    const Extended g1 = b.first * ln + b.value * a.first / a.value;
    const Extended g2 = b.second * ln + Extended(2) * b.first * a.first / a.value +
                        b.value * (a.second * a.value - a.first * a.first) / (a.value * a.value);
    // For t^t at t = 1, the logarithm is 0 and g1 and g2 are both 1, which gives {1, 1, 2}.
    return {f, f * g1, f * (g2 + g1 * g1)};
}

XJet Absolute(const XJet& a) {
    if (a.value > 0) return a;
    if (a.value < 0) return {-a.value, -a.first, -a.second};
    // At a zero: |a| is smooth only where a touches zero without crossing.
    if (a.first == 0) return {0, 0, Abs(a.second)};
    // At a crossing, as in abs(t) at t = 0, the slope jumps from -1 to 1: the value is 0, but
    // there are no rates to give.
    return {0, Extended::NaN(), Extended::NaN()};
}

} // namespace

Jet Formula::Evaluate(long double t) const {
    // Sized by the peak that Emit recorded, which is why the pushes below need no bounds check.
    std::vector<XJet> stack(stackSize_);
    std::size_t top = 0; // the number of values on the stack
    const Extended time(t);
    for (const Step& step : program_) {
        if (step.op == Op::Number) {
            stack[top++] = {Extended(step.number), 0, 0};
            continue;
        }
        if (step.op == Op::Time) {
            // Time has rate 1 by itself and no second derivative; all other rates grow from this.
            stack[top++] = {time, 1, 0};
            continue;
        }
        XJet& u = stack[top - 1];
        const Extended v = u.value;
        switch (step.op) {
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
        case Op::Pow: {
            // The left operand was pushed first and lies one lower; the result takes its slot, so
            // the order holds for subtraction, division and power.
            XJet& a = stack[top - 2];
            const XJet b = u;
            --top;
            if (step.op == Op::Add)
                a = {a.value + b.value, a.first + b.first, a.second + b.second};
            else if (step.op == Op::Sub)
                a = {a.value - b.value, a.first - b.first, a.second - b.second};
            else if (step.op == Op::Mul)
                a = Multiply(a, b);
            else if (step.op == Op::Div)
                a = Divide(a, b);
            else
                a = Power(a, b);
            break;
        }
        case Op::Neg:
            u = {-u.value, -u.first, -u.second};
            break;
        case Op::Sin: {
            const Extended sine = Sin(v);
            u = Chain(u, sine, Cos(v), -sine);
            break;
        }
        case Op::Cos: {
            const Extended cosine = Cos(v);
            u = Chain(u, cosine, -Sin(v), -cosine);
            break;
        }
        case Op::Tan: {
            const Extended tangent = Tan(v);
            // The derivative of the tangent is 1 + tan^2, which saves computing a cosine.
            const Extended secant2 = Extended(1) + tangent * tangent;
            u = Chain(u, tangent, secant2, Extended(2) * tangent * secant2);
            break;
        }
        case Op::Asin:
        case Op::Acos: {
            // d/du asin u = 1/sqrt(1 - u^2), d2 = u/(1 - u^2)^(3/2); acos is
            // pi/2 - asin.
            const Extended rest = Extended(1) - v * v;
            // At v = 1 or -1 this is infinite; Chain drops it for a constant argument, so asin(1)
            // keeps zero rates.
            const Extended d1 = Extended(1) / Sqrt(rest);
            const Extended d2 = v * d1 / rest;
            u = step.op == Op::Asin ? Chain(u, Asin(v), d1, d2) : Chain(u, Acos(v), -d1, -d2);
            break;
        }
        case Op::Atan: {
            const Extended d1 = Extended(1) / (Extended(1) + v * v);
            u = Chain(u, Atan(v), d1, Extended(-2) * v * d1 * d1);
            break;
        }
        case Op::Sqrt: {
            const Extended root = Sqrt(v);
            // The second derivative -1/(4 v^(3/2)) is written with root * v for the power: at v =
            // 4 the two are 1/4 and -1/32.
            u = Chain(u, root, Extended(1) / (Extended(2) * root), Extended(-1) / (Extended(4) * root * v));
            break;
        }
        case Op::Exp: {
            const Extended e = Exp(v);
            u = Chain(u, e, e, e);
            break;
        }
        case Op::Ln:
            u = Chain(u, Ln(v), Extended(1) / v, Extended(-1) / (v * v));
            break;
        case Op::Abs:
            u = Absolute(u);
            break;
        default:
            break;
        }
    }
    // A complete expression leaves exactly one value, in the lowest slot.
    const XJet& r = stack[0];
    // Each Extended value is exactly a long double, so nothing is rounded on the way out.
    return {r.value.ToLongDouble(), r.first.ToLongDouble(), r.second.ToLongDouble()};
}

} // namespace cm
