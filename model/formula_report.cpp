/*
 * Turns a FormulaError into one sentence in the interface's language. The fault kind picks a
 * Russian source sentence, the caller's translate function swaps it for its translation or hands
 * it back, and FillPlaces then puts the error's facts into the numbered places. Translation has to
 * come before filling, because the catalogue is looked up by the sentence with its places still
 * unfilled. Nothing is kept between calls.
 */
#include "model/formula_report.h"

#include <string>

// The translation gatherer finds the texts by this mark; here, below the
// toolkit, it is the text itself.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace cm {

std::string FillPlaces(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A place is exactly one digit from 1 to 9, so "%10" reads as place 1 followed by "0", and
        // "%0" or a "%" at the very end is ordinary text. The bound on i + 1 is tested before that
        // character is read.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            // n counts from zero, so "%3" with two values gives n = 2 and fails here; the "%" is
            // then copied below and the "3" on the next turn.
            if (n < values.size()) {
                out += *(values.begin() + n);
                // Steps over the digit; the loop's own increment steps over the "%".
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// `translate` must hold a callable, since an empty std::function throws when called.
std::string FormulaReportText(const FormulaError& e, const TranslateText& translate) {
    const std::string position = std::to_string(e.position());
    const std::string& subject = e.subject();
    const std::string& other = e.other();
    // The context here must match the one in each QT_TRANSLATE_NOOP mark below, or the lookup
    // misses the gathered text.
    const auto Tr = [&](const char* source) { return translate("FormulaReport", source); };
    // Every place is filled in one pass, so a quoted subject that holds "%1"
    // is shown as typed.
    switch (e.fault()) {
    case FormulaFault::Empty:
        return FillPlaces(
            Tr(QT_TRANSLATE_NOOP(
                "FormulaReport",
                "Закон относительного движения: пустая формула, ожидается выражение от t, "
                "позиция %1")),
            {position});
    case FormulaFault::TooLong:
        // The temporary strings in the braces outlive the call, and FillPlaces returns its own
        // copy, so the views into them never dangle.
        return FillPlaces(
            Tr(QT_TRANSLATE_NOOP(
                "FormulaReport",
                "Закон относительного движения: формула длиннее %1 знаков, позиция %2")),
            {std::to_string(kFormulaMaxLength), position});
    case FormulaFault::TooDeep:
        return FillPlaces(
            Tr(QT_TRANSLATE_NOOP(
                "FormulaReport",
                "Закон относительного движения: скобки, функции, знаки и степени вложены "
                "глубже %1 уровней, позиция %2")),
            {std::to_string(kFormulaMaxDepth), position});
    case FormulaFault::BadByte:
        return FillPlaces(
            Tr(QT_TRANSLATE_NOOP(
                "FormulaReport",
                "Закон относительного движения: байт %1 не является знаком текста в UTF-8, "
                "позиция %2")),
            {subject, position});
    case FormulaFault::BadCharacter:
        return FillPlaces(Tr(QT_TRANSLATE_NOOP(
                              "FormulaReport",
                              "Закон относительного движения: недопустимый знак «%1», позиция %2")),
                          {subject, position});
    // The names are spelled out in the sentence, so a function added to the grammar must be added
    // here and in the translations too.
    case FormulaFault::UnknownName:
        return FillPlaces(
            Tr(QT_TRANSLATE_NOOP(
                "FormulaReport",
                "Закон относительного движения: неизвестное имя «%1» (допустимы t, pi, sin, "
                "cos, tan, asin, acos, atan, sqrt, exp, ln, abs), позиция %2")),
            {subject, position});
    case FormulaFault::NumberOutOfRange:
        return FillPlaces(
            Tr(QT_TRANSLATE_NOOP(
                "FormulaReport",
                "Закон относительного движения: число «%1» вне допустимого диапазона, "
                "позиция %2")),
            {subject, position});
    // `subject` is the right separator and `other` the one typed.
    case FormulaFault::WrongSeparator:
        return FillPlaces(
            Tr(QT_TRANSLATE_NOOP(
                "FormulaReport",
                "Закон относительного движения: дробная часть числа отделяется знаком «%1», "
                "а не «%2», позиция %3")),
            {subject, other, position});
    case FormulaFault::OperandExpected:
        // An empty subject means nothing precedes the gap, so this wording quotes nothing and the
        // position moves from %2 to %1.
        if (subject.empty())
            return FillPlaces(
                Tr(QT_TRANSLATE_NOOP(
                    "FormulaReport",
                    "Закон относительного движения: в начале ожидается число, t, pi, функция "
                    "или «(», позиция %1")),
                {position});
        return FillPlaces(
            Tr(QT_TRANSLATE_NOOP(
                "FormulaReport",
                "Закон относительного движения: после «%1» ожидается число, t, pi, функция "
                "или «(», позиция %2")),
            {subject, position});
    case FormulaFault::OperatorExpected:
        // `other` serves only as a flag here: when set, the operator was expected inside
        // parentheses, and the second wording offers "»)«" in place of the end of the formula.
        if (other.empty())
            return FillPlaces(
                Tr(QT_TRANSLATE_NOOP("FormulaReport", "Закон относительного движения: после "
                                                      "«%1» ожидается знак действия (+, -, "
                                                      "*, /, ^) или конец формулы, позиция %2")),
                {subject, position});
        return FillPlaces(
            Tr(QT_TRANSLATE_NOOP(
                "FormulaReport",
                "Закон относительного движения: после «%1» ожидается знак действия (+, -, *, "
                "/, ^) или «)», позиция %2")),
            {subject, position});
    case FormulaFault::ParenthesisExpected:
        // The quoted function name comes from `other`, not `subject`.
        return FillPlaces(
            Tr(QT_TRANSLATE_NOOP(
                "FormulaReport",
                "Закон относительного движения: после «%1» ожидается «(», позиция %2")),
            {other, position});
    // Two positions are given: for "(t+1" the bracket left open is at 1 and the text ends at 5,
    // one past its last character.
    case FormulaFault::UnclosedParenthesis:
        return FillPlaces(Tr(QT_TRANSLATE_NOOP(
                              "FormulaReport",
                              "Закон относительного движения: не закрыта скобка «(» из позиции %1, "
                              "позиция %2")),
                          {other, position});
    case FormulaFault::UnmatchedParenthesis:
        return FillPlaces(
            Tr(QT_TRANSLATE_NOOP("FormulaReport",
                                 "Закон относительного движения: лишняя скобка «)», позиция %1")),
            {position});
    }
    // A kind added to the model and not yet worded here: its Russian report.
    return e.what();
}

} // namespace cm
