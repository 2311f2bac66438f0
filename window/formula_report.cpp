#include "window/formula_report.h"

#include <QCoreApplication>

#include <string>

namespace cm {

namespace {

// The text marked where it is written, translated here.
QString Tr(const char* source) {
    return QCoreApplication::translate("FormulaReport", source);
}

} // namespace

QString FormulaReport(const FormulaError& e) {
    const QString position = QString::number(e.position());
    const QString subject = QString::fromStdString(e.subject());
    const QString other = QString::fromStdString(e.other());
    // The multi-argument arg() fills every place in one pass, so a quoted
    // subject that holds "%1" is shown as typed.
    switch (e.fault()) {
    case FormulaFault::Empty:
        return Tr(QT_TRANSLATE_NOOP(
                      "FormulaReport",
                      "Закон относительного движения: пустая формула, ожидается выражение от t, "
                      "позиция %1"))
            .arg(position);
    case FormulaFault::TooLong:
        return Tr(QT_TRANSLATE_NOOP(
                      "FormulaReport",
                      "Закон относительного движения: формула длиннее %1 знаков, позиция %2"))
            .arg(QString::number(kFormulaMaxLength), position);
    case FormulaFault::TooDeep:
        return Tr(QT_TRANSLATE_NOOP(
                      "FormulaReport",
                      "Закон относительного движения: скобки, функции, знаки и степени вложены "
                      "глубже %1 уровней, позиция %2"))
            .arg(QString::number(kFormulaMaxDepth), position);
    case FormulaFault::BadByte:
        return Tr(QT_TRANSLATE_NOOP(
                      "FormulaReport",
                      "Закон относительного движения: байт %1 не является знаком текста в UTF-8, "
                      "позиция %2"))
            .arg(subject, position);
    case FormulaFault::BadCharacter:
        return Tr(QT_TRANSLATE_NOOP(
                      "FormulaReport",
                      "Закон относительного движения: недопустимый знак «%1», позиция %2"))
            .arg(subject, position);
    case FormulaFault::UnknownName:
        return Tr(QT_TRANSLATE_NOOP(
                      "FormulaReport",
                      "Закон относительного движения: неизвестное имя «%1» (допустимы t, pi, sin, "
                      "cos, tan, asin, acos, atan, sqrt, exp, ln, abs), позиция %2"))
            .arg(subject, position);
    case FormulaFault::NumberOutOfRange:
        return Tr(QT_TRANSLATE_NOOP(
                      "FormulaReport",
                      "Закон относительного движения: число «%1» вне допустимого диапазона, "
                      "позиция %2"))
            .arg(subject, position);
    case FormulaFault::WrongSeparator:
        return Tr(QT_TRANSLATE_NOOP(
                      "FormulaReport",
                      "Закон относительного движения: дробная часть числа отделяется знаком «%1», "
                      "а не «%2», позиция %3"))
            .arg(subject, other, position);
    case FormulaFault::OperandExpected:
        if (subject.isEmpty())
            return Tr(QT_TRANSLATE_NOOP(
                          "FormulaReport",
                          "Закон относительного движения: в начале ожидается число, t, pi, функция "
                          "или «(», позиция %1"))
                .arg(position);
        return Tr(QT_TRANSLATE_NOOP(
                      "FormulaReport",
                      "Закон относительного движения: после «%1» ожидается число, t, pi, функция "
                      "или «(», позиция %2"))
            .arg(subject, position);
    case FormulaFault::OperatorExpected:
        if (other.isEmpty())
            return Tr(QT_TRANSLATE_NOOP("FormulaReport", "Закон относительного движения: после "
                                                         "«%1» ожидается знак действия (+, -, "
                                                         "*, /, ^) или конец формулы, позиция %2"))
                .arg(subject, position);
        return Tr(QT_TRANSLATE_NOOP(
                      "FormulaReport",
                      "Закон относительного движения: после «%1» ожидается знак действия (+, -, *, "
                      "/, ^) или «)», позиция %2"))
            .arg(subject, position);
    case FormulaFault::ParenthesisExpected:
        return Tr(QT_TRANSLATE_NOOP(
                      "FormulaReport",
                      "Закон относительного движения: после «%1» ожидается «(», позиция %2"))
            .arg(other, position);
    case FormulaFault::UnclosedParenthesis:
        return Tr(QT_TRANSLATE_NOOP(
                      "FormulaReport",
                      "Закон относительного движения: не закрыта скобка «(» из позиции %1, "
                      "позиция %2"))
            .arg(other, position);
    case FormulaFault::UnmatchedParenthesis:
        return Tr(QT_TRANSLATE_NOOP("FormulaReport",
                                    "Закон относительного движения: лишняя скобка «)», позиция %1"))
            .arg(position);
    }
    // A kind added to the model and not yet worded here: its Russian report.
    return QString::fromUtf8(e.what());
}

} // namespace cm
