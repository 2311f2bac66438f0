/*
 * Checks the formula reader from text to figures: laws in t are parsed with a chosen decimal
 * separator and evaluated to a value with its first and second derivative, and bad texts must give
 * an exact report. Good texts pass through a helper that marks the test failed when parsing
 * throws; texts meant to fail pass mainly through another that turns the exception into plain
 * data. Expected figures come from calculus done by hand, from central differences and from
 * written-out products, so the derivative rules are not checked against themselves. Other cases
 * cover undefined points, malformed bytes, the length and depth limits, and the wording of
 * translated reports. No state is shared between tests.
 */
#include <QtTest>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "model/formula.h"
#include "model/formula_report.h"

using namespace cm;

// The fault travels through QVariant as a column of the data tables, so its type must be known to
// the metatype system before the first addColumn and QFETCH that name it. The macro has to stand
// at global scope, outside the namespaces.
Q_DECLARE_METATYPE(cm::FormulaFault)

namespace {

using L = long double;

// 17 significant digits identify a double uniquely. Two long doubles that differ only beyond
// double precision still print alike in a failure message.
QString Show(L v) {
    return QString::number(static_cast<double>(v), 'g', 17);
}

// Relative to the larger magnitude, absolute near zero.
bool Close(L got, L want, L tolerance) {
    // NaN compares unequal even to itself, so an expected NaN needs its own branch; the comparison
    // at the end would be false for it.
    if (std::isnan(want)) return std::isnan(got);
    // Infinities must match in sign. Subtracting two equal ones would give NaN and refuse a
    // correct result.
    if (std::isinf(want)) return got == want;
    // The floor of 1 switches from relative to absolute: with tolerance 1e-6, figures near 1000
    // may differ by 1e-3, while figures near 0.001 may differ by 1e-6, not 1e-9.
    return std::fabs(got - want) <=
           tolerance * std::fmax(1, std::fmax(std::fabs(got), std::fabs(want)));
}

// A macro, so that the return inside QVERIFY2 leaves the test function itself and #got can quote
// the checked expression. The arguments appear more than once in the expansion, so they must have
// no side effects.
#define CHECK_CLOSE(got, want, tolerance)                                                          \
    QVERIFY2(Close((got), (want), (tolerance)),                                                    \
             qPrintable(QString("%1 = %2, expected %3").arg(#got, Show(got), Show(want))))

// Reads a formula that must read; a report fails the test with its text, and
// the formula given instead is NaN everywhere, so no later check passes on it.
Formula Read(const std::string& text, const std::string& separator) {
    try {
        return Formula::Parse(text, separator);
    } catch (const FormulaError& e) {
        // QFAIL would expand to a bare return, which a function returning a Formula cannot hold.
        // qFail records the failure and comes back, so a formula still has to be handed to the
        // caller.
        QTest::qFail(
            qPrintable(QString("'%1' did not read: %2")
                           .arg(QString::fromStdString(text), QString::fromUtf8(e.what()))),
            __FILE__, __LINE__);
        // The replacement text has no fractional part, so the separator given here has no bearing
        // on how it reads.
        return Formula::Parse("0/0", ".");
    }
}

// The report for a text that must not read; the test fails on anything else.
struct Report {
    // Both flags stay false when the text was read without complaint, so a caller tells three
    // outcomes apart: read, refused by the reader, or stopped by a foreign exception.
    bool refused = false;
    bool otherException = false;
    // Value-initialized, so it holds a valid enumerator's slot even when nothing was refused; it
    // says something only together with the refused flag.
    FormulaFault fault{};
    std::size_t position = 0;
    QString message;
};

// Turns the exception into data, so that a test can compare kind, position and wording one by one
// and name the one that differs.
Report Refuse(const std::string& text, const std::string& separator) {
    Report r;
    try {
        (void)Formula::Parse(text, separator);
    } catch (const FormulaError& e) {
        r.refused = true;
        r.fault = e.fault();
        r.position = e.position();
        r.message = QString::fromUtf8(e.what());
    } catch (...) {
        // A foreign exception is noted here instead of ending the test function, and the callers
        // that check this flag then fail with a clear statement.
        r.otherException = true;
    }
    return r;
}

// A message a label can show as it is: valid UTF-8, no control character, no
// mark that turns the text around it.
bool Showable(const char* message) {
    const QByteArray bytes(message);
    const QString text = QString::fromUtf8(bytes);
    // fromUtf8 puts U+FFFD in place of bad bytes, so encoding back gives different bytes. The
    // second condition matters for the callers here: Refuse has already decoded the message once,
    // so bad bytes from the reader arrive as replacement characters that survive the round trip.
    if (text.toUtf8() != bytes || text.contains(QChar::ReplacementCharacter)) return false;
    // Going by UTF-16 units is enough, since the refused marks all lie in the basic plane.
    // Surrogate halves fall outside the ranges, so characters beyond that plane pass.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // In order: control codes below the blank, DEL, the second control block, zero-width and
        // direction marks, embeddings and overrides, isolates, and the byte-order mark. A tab
        // (0x09) is refused, while its picture ␉ (U+2409), which the reader's report shows
        // instead, passes.
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || (u >= 0x200B && u <= 0x200F) ||
            (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0xFEFF)
            return false;
    }
    return true;
}

} // namespace

// Qt Test finds the tests through the private slots section and runs a slot X once per row of
// X_data, so a new test belongs in that section and a table must keep its function's name plus
// _data. The generated moc source is included at the end because the class is declared in a .cpp.
class TestFormula : public QObject {
    Q_OBJECT

  private slots:
    // Value, first and second derivative against the calculus done by hand.
    void derivativesByHand_data() {
        // Rows are streamed in column order and matched by type at run time, which is why long
        // double figures are cast to double in the rows. A plain literal goes into a QString
        // column.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        // The expected figures are worked at 0.3L, but the rows evaluate at the double 0.3, which
        // is about 1.1e-17 smaller where long double is wider. The tolerance in the test body has
        // to absorb that too.
        const L t = 0.3L;
        // Constants and the variable.
        QTest::newRow("number") << "2.5"
                                << "." << 0.3 << 2.5 << 0.0 << 0.0;
        QTest::newRow("comma numeral") << "2,5*t"
                                       << "," << 0.3 << double(2.5L * t) << 2.5 << 0.0;
        // The minus after e belongs to the numeral and is no subtraction: the slope is 0.1 and the
        // value at 0.3 is 0.03.
        QTest::newRow("exponent numeral") << "1e-1*t"
                                          << "." << 0.3 << double(0.1L * t) << 0.1 << 0.0;
        QTest::newRow("pi") << "pi*t"
                            << "." << 0.3 << double(3.14159265358979323846L * t)
                            << double(3.14159265358979323846L) << 0.0;
        // (2t + 1)^2: 4t^2 + 4t + 1 -> 8t + 4 -> 8.
        QTest::newRow("square of a sum")
            << "(2*t+1)^2"
            << "." << 0.3 << double(4 * t * t + 4 * t + 1) << double(8 * t + 4) << 8.0;
        // Precedence: 1 + 2*t^2 - t/4 -> 4t - 1/4 -> 4.
        QTest::newRow("precedence")
            << "1+2*t^2-t/4"
            << "." << 0.3 << double(1 + 2 * t * t - t / 4) << double(4 * t - 0.25L) << 4.0;
        // Unary minus binds below the power: -t^2 = -(t^2).
        QTest::newRow("minus below power")
            << "-t^2"
            << "." << 0.3 << double(-t * t) << double(-2 * t) << -2.0;
        // Right-associative power: 2^t^2 = 2^(t^2); d = 2^(t^2) ln2 2t,
        // d2 = 2^(t^2) ln2 (2 + 4 t^2 ln2).
        {
            // At t = 0.3 the right-associative reading gives 2^0.09, about 1.064. Grouping from
            // the left would give 2^0.6, about 1.516, so the row tells the two apart.
            const L f = std::pow(2.0L, t * t), ln2 = std::log(2.0L);
            QTest::newRow("power of a power") << "2^t^2"
                                              << "." << 0.3 << double(f) << double(f * ln2 * 2 * t)
                                              << double(f * ln2 * (2 + 4 * t * t * ln2));
        }
        // A negative exponent after the caret: t^-1 -> -t^-2 -> 2t^-3.
        QTest::newRow("negative exponent")
            << "t^-1"
            << "." << 0.3 << double(1 / t) << double(-1 / (t * t)) << double(2 / (t * t * t));
        // t^t: d = t^t (ln t + 1), d2 = t^t ((ln t + 1)^2 + 1/t).
        {
            // Written as exp(t ln t), the law has the rate f·g, and the 1/t in the second
            // derivative is the rate of g. This needs t > 0; at 0.3 g is about -0.204, so the
            // slope is negative.
            const L f = std::pow(t, t), g = std::log(t) + 1;
            QTest::newRow("varying exponent")
                << "t^t"
                << "." << 0.3 << double(f) << double(f * g) << double(f * (g * g + 1 / t));
        }
        // Quotient: t/(1+t) = 1 - 1/(1+t) -> (1+t)^-2 -> -2 (1+t)^-3.
        QTest::newRow("quotient") << "t/(1+t)"
                                  << "." << 0.3 << double(t / (1 + t))
                                  << double(1 / ((1 + t) * (1 + t)))
                                  << double(-2 / ((1 + t) * (1 + t) * (1 + t)));
        // The functions, each of 2t so that the chain rule shows.
        const L u = 2 * t;
        // With u = 0.6 the inner rate 2 appears once in the first derivative and squared, as 4, in
        // the second. A rule that dropped it would give cos 0.6, about 0.825, instead of 1.651.
        QTest::newRow("sin") << "sin(2*t)"
                             << "." << 0.3 << double(std::sin(u)) << double(2 * std::cos(u))
                             << double(-4 * std::sin(u));
        QTest::newRow("cos") << "cos(2*t)"
                             << "." << 0.3 << double(std::cos(u)) << double(-2 * std::sin(u))
                             << double(-4 * std::cos(u));
        {
            const L c = std::cos(u);
            // tan' = sec^2, tan'' = 2 sec^2 tan.
            QTest::newRow("tan") << "tan(2*t)"
                                 << "." << 0.3 << double(std::tan(u)) << double(2 / (c * c))
                                 << double(8 * std::tan(u) / (c * c));
        }
        // asin' = (1-u^2)^-1/2, asin'' = u (1-u^2)^-3/2.
        QTest::newRow("asin") << "asin(2*t)"
                              << "." << 0.3 << double(std::asin(u))
                              << double(2 / std::sqrt(1 - u * u))
                              << double(4 * u / std::pow(1 - u * u, 1.5L));
        // acos u is pi/2 - asin u, so both rates are those of the asin row with the sign turned.
        QTest::newRow("acos") << "acos(2*t)"
                              << "." << 0.3 << double(std::acos(u))
                              << double(-2 / std::sqrt(1 - u * u))
                              << double(-4 * u / std::pow(1 - u * u, 1.5L));
        // atan' = 1/(1+u^2), atan'' = -2u/(1+u^2)^2.
        QTest::newRow("atan") << "atan(2*t)"
                              << "." << 0.3 << double(std::atan(u)) << double(2 / (1 + u * u))
                              << double(-8 * u / ((1 + u * u) * (1 + u * u)));
        // sqrt' = 1/(2 sqrt u), sqrt'' = -1/(4 u^3/2).
        QTest::newRow("sqrt") << "sqrt(2*t)"
                              << "." << 0.3 << double(std::sqrt(u)) << double(1 / std::sqrt(u))
                              << double(-1 / std::pow(u, 1.5L));
        QTest::newRow("exp") << "exp(2*t)"
                             << "." << 0.3 << double(std::exp(u)) << double(2 * std::exp(u))
                             << double(4 * std::exp(u));
        // ln(2t) is ln 2 + ln t, so the inner factor cancels and the rates are simply 1/t and
        // -1/t^2.
        QTest::newRow("ln") << "ln(2*t)"
                            << "." << 0.3 << double(std::log(u)) << double(1 / t)
                            << double(-1 / (t * t));
        // Taken at 0.9 because the inside is negative there, 1 - 1.62 = -0.62, so value and rates
        // must change sign: 0.62, 3.6 and 4. At 0.3 the inside would be 0.82 and nothing would be
        // turned.
        QTest::newRow("abs of a negative")
            << "abs(1-2*t^2)"
            << "." << 0.9 << double(2 * 0.81L - 1) << double(4 * 0.9L) << 4.0;
        // |t^2| at 0 touches zero without crossing: smooth, second derivative 2.
        QTest::newRow("abs touching zero") << "abs(t^2)"
                                           << "." << 0.0 << 0.0 << 0.0 << 2.0;
        // The constant-exponent powers keep their derivatives at a zero base.
        QTest::newRow("square at zero") << "t^2"
                                        << "." << 0.0 << 0.0 << 0.0 << 2.0;
        // The textbook form n(n-1)t^(n-2) would be 0 times 0^-1 here, which is NaN in floating
        // point. The expected 0 requires the vanishing factor to win.
        QTest::newRow("first power at zero") << "t^1"
                                             << "." << 0.0 << 0.0 << 1.0 << 0.0;
        // 0^0 counts as 1, and the rate is 0, although n·t^(n-1) would again multiply 0 by an
        // infinity.
        QTest::newRow("zeroth power at zero") << "t^0"
                                              << "." << 0.0 << 1.0 << 0.0 << 0.0;
        // A constant stays constant where the function has no finite
        // derivative: sqrt'(0) is infinite, 0 times it is not a rate.
        QTest::newRow("constant at a singular point") << "t+sqrt(0)"
                                                      << "." << 1.0 << 1.0 << 1.0 << 0.0;
        // A negative base with an integer exponent stays real: (-t)^3 at 2.
        QTest::newRow("negative base") << "(-t)^3"
                                       << "." << 2.0 << -8.0 << -12.0 << -12.0;
        // Blanks anywhere between tokens, nested functions.
        QTest::newRow("blanks and nesting")
            << "  sin ( cos ( t ) )  "
            << "." << 0.3 << double(std::sin(std::cos(t)))
            << double(-std::cos(std::cos(t)) * std::sin(t))
            << double(-std::sin(std::cos(t)) * std::sin(t) * std::sin(t) -
                      std::cos(std::cos(t)) * std::cos(t));
        // A two-byte separator, as some locales have.
        QTest::newRow("two-byte separator")
            << "0\u066B5*t^2"
            << "\u066B" << 0.3 << double(0.5L * t * t) << double(t) << 1.0;
    }
    void derivativesByHand() {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(double, t);
        QFETCH(double, value);
        QFETCH(double, first);
        QFETCH(double, second);
        // If the text does not read, the row is already marked failed and the NaN formula then
        // stops at the first comparison below.
        const Formula f = Read(text.toStdString(), separator.toStdString());
        const Jet j = f.Evaluate(t);
        // The expected figures were rounded to double; the formula runs in
        // long double.
        CHECK_CLOSE(j.value, value, 4e-16L);
        // 4e-16 is less than two double epsilons (2.2e-16 each). Rounding the expected figure to
        // double takes up to about 1.1e-16 of its size, and the rest is left for the shift in t
        // and the arithmetic.
        CHECK_CLOSE(j.first, first, 4e-16L);
        CHECK_CLOSE(j.second, second, 4e-16L);
    }

    // Where a law has no derivative the result says so rather than a number.
    void undefinedDerivatives() {
        // The slope is -1 on the left of t = 1 and +1 on the right, so neither rate exists, while
        // the value 0 is still good. Compare the abs(t^2) row, where the inside touches zero
        // without changing sign.
        const Jet crossing = Read("abs(t-1)", ".").Evaluate(1);
        QCOMPARE(double(crossing.value), 0.0);
        QVERIFY(std::isnan(crossing.first) && std::isnan(crossing.second));
        // The slope 1/(2 sqrt t) grows without bound towards 0, so an infinity is expected and not
        // NaN.
        const Jet root = Read("sqrt(t)", ".").Evaluate(0);
        QVERIFY(std::isinf(root.first));
        const Jet outside = Read("asin(t)", ".").Evaluate(2);
        QVERIFY(std::isnan(outside.value));
    }

    // Independent of the rules above: the derivatives agree with central
    // differences of the value itself. With step h and smooth laws, the
    // truncation is about f''' h^2/6 (first) and f'''' h^2/12 (second), the
    // rounding about eps/h and 4 eps/h^2 with eps ~ 1e-19 |f|. These laws keep
    // their third and fourth derivatives below 100 near the moments taken, so
    // with h = 2^-14 the truncation stays below 100 h^2/6 ~ 6e-8 and the
    // rounding below 4e-19/h^2 ~ 1e-10: the tolerance 1e-6 has room, while a
    // wrong factor or sign in any rule is far beyond it.
    void derivativesAgreeWithDifferences_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("t");
        // The laws are smooth at the moments used, up to 2.3: t/3 stays below pi/2, t/5 and t/7
        // below 1, 3-t above 0, and sin(t)-2 never reaches zero, so abs has no corner. New laws or
        // moments must keep to this, or the differences mean nothing. The last law is 2t^2/(3-t)
        // and also covers a sign right after an operator.
        const char* formulas[] = {
            "0.4*sin(1.7*t+0.3)-0.1*t^3", "exp(-t/2)*cos(3*t)", "sqrt(1+t^2)/(2+sin(t))",
            "ln(1+t^2)*atan(t/3)",        "(1+t)^(1+t/4)",      "tan(t/3)-asin(t/5)+acos(t/7)",
            "abs(sin(t)-2)^1.5",          "-(-t)^2*-2/(3-t)",
        };
        const double moments[] = {0.1, 0.75, 1.6, 2.3};
        // Eight laws at four moments give 32 rows. The laws contain no percent sign, so the second
        // arg can put the moment only into %2.
        for (const char* f : formulas)
            for (const double t : moments)
                QTest::newRow(qPrintable(QString("%1 at %2").arg(f).arg(t))) << QString(f) << t;
    }
    void derivativesAgreeWithDifferences() {
        QFETCH(QString, text);
        QFETCH(double, t);
        const Formula f = Read(text.toStdString(), ".");
        // A power of two, about 6.1e-5: it adds to these moments without rounding, and dividing by
        // 2h or h*h brings in no rounding of its own.
        const L h = 0x1p-14L;
        const L at = t;
        const Jet mid = f.Evaluate(at);
        // Only the values at the neighbouring points are used, so a wrong derivative rule cannot
        // spoil both sides of the comparison.
        const L plus = f.Evaluate(at + h).value, minus = f.Evaluate(at - h).value;
        CHECK_CLOSE(mid.first, (plus - minus) / (2 * h), 1e-6L);
        // For t^2 the numerator is (t+h)^2 - 2t^2 + (t-h)^2 = 2h^2, which gives 2. The subtraction
        // cancels nearly all leading digits, which is why the rounding grows with 1/h^2.
        CHECK_CLOSE(mid.second, (plus - 2 * mid.value + minus) / (h * h), 1e-6L);
        QVERIFY(f.dependsOnTime());
    }

    void constantLaw() {
        QVERIFY(!Read("2*pi-sin(1)", ".").dependsOnTime());
        // The answer goes by whether t occurs, not by the result: 0*t is zero everywhere and still
        // counts as depending on time.
        QVERIFY(Read("0*t", ".").dependsOnTime());
        const Jet j = Read("3", ".").Evaluate(5);
        QCOMPARE(double(j.first), 0.0);
        QCOMPARE(double(j.second), 0.0);
    }

    // Each report: its exact text, the position it points at and its kind.
    void badFormulas_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("position");
        QTest::addColumn<FormulaFault>("fault");
        // The opening shared by the reports in this table. Positions count characters from 1, and
        // where the text ends too early they point one past its last character, as 4 for "sin".
        const QString p = QStringLiteral("Закон относительного движения: ");
        QTest::newRow("function at the end") << "sin"
                                             << "," << p + "после «sin» ожидается «(», позиция 4"
                                             << 4 << FormulaFault::ParenthesisExpected;
        // The blank is skipped, so the position is that of the t found in place of the
        // parenthesis, 5, and not the end of the name.
        QTest::newRow("function without parenthesis")
            << "sin t"
            << "," << p + "после «sin» ожидается «(», позиция 5" << 5
            << FormulaFault::ParenthesisExpected;
        // A run of letters is taken as one name before it is looked up, so "sint" is unknown and
        // is not read as sin followed by t.
        QTest::newRow("function glued to its argument")
            << "sint"
            << ","
            << p + "неизвестное имя «sint» (допустимы t, pi, sin, cos, tan, asin, acos, atan, "
                   "sqrt, exp, ln, abs), позиция 1"
            << 1 << FormulaFault::UnknownName;
        QTest::newRow("empty") << ""
                               << "," << p + "пустая формула, ожидается выражение от t, позиция 1"
                               << 1 << FormulaFault::Empty;
        QTest::newRow("blanks only")
            << "   "
            << "," << p + "пустая формула, ожидается выражение от t, позиция 1" << 1
            << FormulaFault::Empty;
        QTest::newRow("dangling operator")
            << "t+"
            << "," << p + "после «+» ожидается число, t, pi, функция или «(», позиция 3" << 3
            << FormulaFault::OperandExpected;
        // The report quotes the token before the gap and points at the token that cannot stand
        // there: the asterisk is quoted, the slash at 3 is pointed at.
        QTest::newRow("two operators")
            << "2*/t"
            << "," << p + "после «*» ожидается число, t, pi, функция или «(», позиция 3" << 3
            << FormulaFault::OperandExpected;
        // There is no earlier token to quote, so the wording changes to one for the start of the
        // text.
        QTest::newRow("starts with an operator")
            << "*t"
            << "," << p + "в начале ожидается число, t, pi, функция или «(», позиция 1" << 1
            << FormulaFault::OperandExpected;
        QTest::newRow("empty parentheses")
            << "()"
            << "," << p + "после «(» ожидается число, t, pi, функция или «(», позиция 2" << 2
            << FormulaFault::OperandExpected;
        QTest::newRow("implicit product")
            << "2t"
            << ","
            << p + "после «2» ожидается знак действия (+, -, *, /, ^) или конец формулы, позиция 2"
            << 2 << FormulaFault::OperatorExpected;
        // Inside parentheses the report offers a closing parenthesis where the previous row offers
        // the end of the formula. The numeral is quoted as typed, with its comma.
        QTest::newRow("implicit product inside")
            << "(2,5 t)"
            << "," << p + "после «2,5» ожидается знак действия (+, -, *, /, ^) или «)», позиция 6"
            << 6 << FormulaFault::OperatorExpected;
        QTest::newRow("unclosed") << "sin(t"
                                  << "," << p + "не закрыта скобка «(» из позиции 4, позиция 6" << 6
                                  << FormulaFault::UnclosedParenthesis;
        QTest::newRow("unmatched")
            << "t)"
            << "," << p + "лишняя скобка «)», позиция 2" << 2 << FormulaFault::UnmatchedParenthesis;
        // The position is that of the wrong mark itself, not the start of the numeral, and the
        // report names the separator in force as well as the one found.
        QTest::newRow("point under a comma locale")
            << "2.5*t"
            << "," << p + "дробная часть числа отделяется знаком «,», а не «.», позиция 2" << 2
            << FormulaFault::WrongSeparator;
        QTest::newRow("comma under a point locale")
            << "2,5*t"
            << "." << p + "дробная часть числа отделяется знаком «.», а не «,», позиция 2" << 2
            << FormulaFault::WrongSeparator;
        // Beyond even an 80-bit long double, whose largest value is near 1.2e4932. Here the whole
        // numeral is at fault, so the position is its first character.
        QTest::newRow("number out of range")
            << "1e5000*t"
            << "," << p + "число «1e5000» вне допустимого диапазона, позиция 1" << 1
            << FormulaFault::NumberOutOfRange;
        QTest::newRow("unknown name") << "x+1"
                                      << ","
                                      << p + "неизвестное имя «x» (допустимы t, pi, sin, cos, tan, "
                                             "asin, acos, atan, sqrt, exp, ln, abs), позиция 1"
                                      << 1 << FormulaFault::UnknownName;
        // A Cyrillic т looks like a Latin t: the code tells them apart.
        QTest::newRow("cyrillic te") << "2*т"
                                     << "," << p + "недопустимый знак «т (U+0442)», позиция 3" << 3
                                     << FormulaFault::BadCharacter;
        QTest::newRow("other character")
            << "t#2"
            << "," << p + "недопустимый знак «#», позиция 2" << 2 << FormulaFault::BadCharacter;
        // A tab is not accepted as a blank between tokens. It is quoted by its visible picture,
        // since the raw character would not pass Showable.
        QTest::newRow("tab") << "t\t+1"
                             << "," << p + "недопустимый знак «␉», позиция 2" << 2
                             << FormulaFault::BadCharacter;
        // Quoted by its code alone, because the character looks like an ordinary blank.
        QTest::newRow("no-break space") << "2*\u00A0t"
                                        << "," << p + "недопустимый знак «U+00A0», позиция 3" << 3
                                        << FormulaFault::BadCharacter;
        QTest::newRow("right-to-left override")
            << "t\u202E+1"
            << "," << p + "недопустимый знак «U+202E», позиция 2" << 2
            << FormulaFault::BadCharacter;
        QTest::newRow("byte-order mark") << "2*\uFEFFt"
                                         << "," << p + "недопустимый знак «U+FEFF», позиция 3" << 3
                                         << FormulaFault::BadCharacter;
        // The quoted operand is cut to 20 characters and an ellipsis, but the position still
        // counts the full text: 30 digits and a blank put the t at 32.
        QTest::newRow("long operand shortened")
            << "123456789012345678901234567890 t"
            << ","
            << p + "после «12345678901234567890…» ожидается знак действия (+, -, *, /, ^) или "
                   "конец формулы, позиция 32"
            << 32 << FormulaFault::OperatorExpected;
    }
    void badFormulas() {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, message);
        QFETCH(int, position);
        QFETCH(FormulaFault, fault);
        const Report r = Refuse(text.toStdString(), separator.toStdString());
        QVERIFY(!r.otherException);
        QVERIFY2(r.refused, qPrintable(text + " read"));
        QCOMPARE(r.message, message);
        // The cast matches the int column, since QCOMPARE wants both sides of one type.
        QCOMPARE(int(r.position), position);
        QCOMPARE(r.fault, fault);
        QVERIFY(Showable(r.message.toUtf8().constData()));
    }

    // The facts a face words its own report from: what the report quotes and
    // the one other thing it states.
    void reportFacts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("other");
        // What the two facts hold depends on the fault: here the subject is the sign that was
        // expected and the other fact is the function it should follow.
        QTest::newRow("function without (") << "2*sqrt t"
                                            << ","
                                            << "("
                                            << "sqrt";
        // The other fact is the position of the innermost parenthesis left open, the one at 6; the
        // outer one at 3 is not mentioned.
        QTest::newRow("( left open") << "2*(t+(1"
                                     << ","
                                     << "("
                                     << "6";
        QTest::newRow("point under a comma") << "1.5"
                                             << ","
                                             << ","
                                             << ".";
        QTest::newRow("comma under a point") << "1,5"
                                             << "."
                                             << "."
                                             << ",";
        // The other fact is what may stand there besides an operator: a closing parenthesis inside
        // a pair, and empty at the outer level, as in the next row.
        QTest::newRow("operator inside ( )") << "(t 1)"
                                             << ","
                                             << "t"
                                             << ")";
        QTest::newRow("operator at the end") << "t 1"
                                             << ","
                                             << "t"
                                             << "";
        QTest::newRow("Cyrillic letter") << "2*т"
                                         << ","
                                         << "т (U+0442)"
                                         << "";
    }
    void reportFacts() {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, subject);
        QFETCH(QString, other);
        try {
            Formula::Parse(text.toStdString(), separator.toStdString());
            // Leaves the function when no exception came; without it a text that reads would pass
            // with nothing compared.
            QFAIL("the formula read");
        } catch (const FormulaError& e) {
            QCOMPARE(QString::fromStdString(e.subject()), subject);
            QCOMPARE(QString::fromStdString(e.other()), other);
        }
    }

    // The places of a translated report are filled in one pass, by number,
    // whatever order the language puts them in.
    void fillPlaces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("filled");
        QTest::newRow("in order") << "a %1 b %2" << QStringList{"x", "y"} << "a x b y";
        QTest::newRow("turned round") << "%2 then %1" << QStringList{"x", "y"} << "y then x";
        QTest::newRow("a value holding a place")
            << "%1 at %2" << QStringList{"%2", "7"} << "%2 at 7";
        // A number beyond the values given leaves its place as it stands, so the gap shows in the
        // text.
        QTest::newRow("a place without a value") << "%1 %3" << QStringList{"x", "y"} << "x %3";
        QTest::newRow("not places") << "100% %0 %" << QStringList{"x"} << "100% %0 %";
        QTest::newRow("twice") << "%1%1" << QStringList{"ab"} << "abab";
        QTest::newRow("UTF-8 around")
            << QString::fromUtf8("«%1», позиция %2") << QStringList{QString::fromUtf8("т"), "3"}
            << QString::fromUtf8("«т», позиция 3");
    }
    void fillPlaces() {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QFETCH(QString, filled);
        std::vector<std::string> v;
        for (const QString& s : values)
            v.push_back(s.toStdString());
        const std::string t = text.toStdString();
        std::string got;
        // The values are passed as a braced list, whose length is fixed when compiled, so each
        // count needs its own call. Rows must therefore carry one or two values.
        if (v.size() == 1)
            got = FillPlaces(t, {v[0]});
        else
            got = FillPlaces(t, {v[0], v[1]});
        QCOMPARE(QString::fromStdString(got), filled);
    }

    // Worded through a catalogue, the report is the catalogue's text for the
    // reader's sentence with the facts put in its places; a text the
    // catalogue lacks stays the reader's own.
    void reportThroughACatalogue_data() {
        QTest::addColumn<QString>("law");
        QTest::addColumn<QString>("report");
        QTest::newRow("unknown name") << "2*x"
                                      << "[unknown x at 3]";
        // The first place takes the position of the open parenthesis (4) and not the quoted sign,
        // and the second takes the report's own position, one past the fifth character.
        QTest::newRow("( left open") << "(t+(1"
                                     << "[open 4 at 6]";
        QTest::newRow("not in the catalogue")
            << "t)"
            << QString::fromUtf8("Закон относительного движения: лишняя скобка «)», позиция 2");
    }
    void reportThroughACatalogue() {
        QFETCH(QString, law);
        QFETCH(QString, report);
        // Plays the catalogue: it finds a sentence by a fragment of the reader's own wording and
        // returns a text with places still to be filled. Returning the source unchanged is how it
        // says it has no entry.
        const auto translate = [](const char* context, const char* source) -> std::string {
            const std::string s = source;
            // A lookup under another context gets the source back, so the first two rows also pin
            // the context name.
            if (std::string_view(context) != "FormulaReport") return s;
            if (s.find("неизвестное имя") != std::string::npos) return "[unknown %1 at %2]";
            if (s.find("не закрыта скобка") != std::string::npos) return "[open %1 at %2]";
            return s;
        };
        try {
            Formula::Parse(law.toStdString(), ",");
            QFAIL("the law read");
        } catch (const FormulaError& e) {
            QCOMPARE(QString::fromStdString(FormulaReportText(e, translate)), report);
        }
    }

    // Texts made to break a reader: each is refused with a report that can be
    // shown, and nothing but the reader's own error escapes.
    void hostileInputs_data() {
        // Bytes and not a QString, because a QString cannot carry malformed UTF-8 to the reader.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<FormulaFault>("fault");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("shows");
        const auto nest = [](const char* open, int n, const char* inner, const char* close) {
            QByteArray s;
            for (int i = 0; i < n; ++i)
                s += open;
            s += inner;
            for (int i = 0; i < n; ++i)
                s += close;
            return s;
        };
        // TooLong and not TooDeep: the length limit wins before the nesting is followed, and the
        // position is the first character beyond the limit.
        QTest::newRow("a million parentheses")
            << QByteArray(1000000, '(') << FormulaFault::TooLong << 1001 << "длиннее 1000 знаков";
        // A flat sum with no nesting, so length is the only limit it breaks.
        QTest::newRow("a huge sum") << QByteArray("t+").repeated(500000) + "t"
                                    << FormulaFault::TooLong << 1001 << "длиннее 1000 знаков";
        // Within the length, past the depth: the 65th level is refused.
        QTest::newRow("65 parentheses")
            << nest("(", 65, "t", ")") << FormulaFault::TooDeep << 65 << "глубже 64 уровней";
        // The level is counted at the parenthesis: 64 functions of four characters take 256, and
        // the 65th has its parenthesis at 260.
        QTest::newRow("65 functions")
            << nest("sin(", 65, "t", ")") << FormulaFault::TooDeep << 260 << "глубже 64 уровней";
        QTest::newRow("65 signs") << QByteArray(65, '-') + "t" << FormulaFault::TooDeep << 65
                                  << "глубже 64 уровней";
        // A right-associative power nests to the right, so each caret opens a level; the 65th
        // stands at 2 * 65 = 130.
        QTest::newRow("65 powers") << QByteArray("t^").repeated(65) + "t" << FormulaFault::TooDeep
                                   << 130 << "глубже 64 уровней";
        // The length is given because the constructor would otherwise stop at the NUL. The literal
        // is split so that the digit does not become part of the octal escape.
        QTest::newRow("NUL") << QByteArray("t+\0"
                                           "1",
                                           4)
                             << FormulaFault::BadCharacter << 3 << "«␀»";
        QTest::newRow("left-to-right mark")
            << QByteArray("t\xE2\x80\x8E") << FormulaFault::BadCharacter << 2 << "«U+200E»";
        QTest::newRow("isolate") << QByteArray("\xE2\x81\xA7t") << FormulaFault::BadCharacter << 1
                                 << "«U+2067»";
        QTest::newRow("not UTF-8")
            << QByteArray("t+\xFF") << FormulaFault::BadByte << 3 << "байт 0xFF";
        // C0 AF is a two-byte spelling of the slash that UTF-8 forbids; a lenient decoder would
        // read t/2. The split keeps the 2 out of the hexadecimal escape.
        QTest::newRow("overlong slash") << QByteArray("t\xC0\xAF"
                                                      "2")
                                        << FormulaFault::BadByte << 2 << "байт 0xC0";
        // D1 opens a two-byte sequence that the text ends without completing.
        QTest::newRow("cut sequence")
            << QByteArray("t*\xD1") << FormulaFault::BadByte << 3 << "байт 0xD1";
        // These bytes would spell U+D800, a surrogate half, which UTF-8 does not allow.
        QTest::newRow("surrogate")
            << QByteArray("\xED\xA0\x80") << FormulaFault::BadByte << 1 << "байт 0xED";
        QTest::newRow("DEL") << QByteArray("t\x7F") << FormulaFault::BadCharacter << 2 << "«␡»";
    }
    void hostileInputs() {
        QFETCH(QByteArray, text);
        QFETCH(FormulaFault, fault);
        QFETCH(int, position);
        QFETCH(QString, shows);
        // toStdString keeps the length, so an embedded NUL and the bytes after it reach the
        // reader.
        const Report r = Refuse(text.toStdString(), ",");
        QVERIFY(!r.otherException);
        QVERIFY(r.refused);
        QCOMPARE(r.fault, fault);
        QCOMPARE(int(r.position), position);
        QVERIFY2(r.message.contains(shows), qPrintable(r.message));
        QVERIFY2(Showable(r.message.toUtf8().constData()), qPrintable(r.message));
    }

    // Where the law or its rates are undefined: NaN or an infinity of the
    // right sign, the finite rates that remain, and no rate made up (an
    // infinite slope times a zero u'' leaves the second rate NaN).
    void undefinedPoints_data() {
        // The expectations are words for kinds of number, since NaN cannot be compared for
        // equality and the finite figures are checked elsewhere.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("t");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The second rate is f''·u'^2 + f'·u'', here -inf·1 + inf·0, and the second product makes
        // it NaN.
        QTest::newRow("ln at zero") << "ln(t)" << 0.0 << "-inf" << "inf" << "nan";
        // The logarithm has no value at -1, but its rates 1/t and -1/t^2 are ordinary numbers
        // there, both -1.
        QTest::newRow("ln of a negative") << "ln(t)" << -1.0 << "nan" << "finite" << "finite";
        QTest::newRow("division by zero") << "1/t" << 0.0 << "inf" << "-inf" << "nan";
        QTest::newRow("root at zero") << "sqrt(t)" << 0.0 << "0" << "inf" << "nan";
        QTest::newRow("root of a negative") << "sqrt(t)" << -1.0 << "nan" << "nan" << "nan";
        QTest::newRow("half power of a negative") << "t^0.5" << -1.0 << "nan" << "nan" << "nan";
        QTest::newRow("reciprocal power at zero") << "t^-1" << 0.0 << "inf" << "-inf" << "nan";
        // The slope 1.5·sqrt(t) is 0 and finite, so its product with the zero u'' does no harm,
        // and 0.75/sqrt(t) remains as a true infinity.
        QTest::newRow("power 1.5 at zero") << "t^1.5" << 0.0 << "0" << "0" << "inf";
        // The exponent 1/3 is not an integer, so a negative base has no real power here and -2 is
        // not given. The term is constant, so the rates are those of t alone, 1 and 0.
        QTest::newRow("cube root of a negative constant") << "t+(-8)^(1/3)" << 1.0 << "nan" << "finite" << "0";
        QTest::newRow("t^t at zero") << "t^t" << 0.0 << "finite" << "nan" << "nan";
        // (-1)^(-1) is -1, but the rates need the logarithm of the base, which a negative number
        // does not have.
        QTest::newRow("t^t at -1") << "t^t" << -1.0 << "finite" << "nan" << "nan";
        QTest::newRow("exp past the range") << "exp(t)" << 12000.0 << "inf" << "inf" << "nan";
        QTest::newRow("exp below the range") << "exp(-t)" << 12000.0 << "0" << "0" << "0";
        // Unlike exp, the second rate stays infinite instead of turning into NaN: a constant base
        // follows another path from the general chain rule.
        QTest::newRow("2^t past the range") << "2^t" << 20000.0 << "inf" << "inf" << "inf";
        QTest::newRow("asin at its edge") << "asin(t)" << 1.0 << "finite" << "inf" << "nan";
        QTest::newRow("acos past its edge") << "acos(t)" << 1.5 << "nan" << "nan" << "nan";
    }
    void undefinedPoints() {
        QFETCH(QString, text);
        QFETCH(double, t);
        QFETCH(QString, value);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // NaN is asked for first, as it would fail the later tests and be called finite. Minus
        // zero equals zero, so the slope of exp(-t) after underflow counts as "0".
        const auto kind = [](L v) -> QString {
            if (std::isnan(v)) return "nan";
            if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
            return v == 0 ? "0" : "finite";
        };
        const Jet j = Read(text.toStdString(), ".").Evaluate(t);
        QCOMPARE(kind(j.value), value);
        QCOMPARE(kind(j.first), first);
        QCOMPARE(kind(j.second), second);
    }

    // Integer powers are the products a user would write out, bit for bit,
    // with their rates: t^2 is t*t, t^3 is t*t*t, t^-1 is 1/t.
    void integerPowersAreProducts() {
        for (int i = 0; i < 2000; ++i) {
            // The product wraps modulo 2^64 and the top bit is then set, giving integers from 2^63
            // up; scaling makes magnitudes from 1/64 to below 128, with every third one negative.
            // For i = 0 this is about -0.0193. The full-length mantissas make the products round,
            // which an exact comparison needs in order to mean anything.
            const L t = std::ldexp(static_cast<L>(0x9E3779B97F4A7C15ULL * static_cast<unsigned long long>(i + 1) |
                                                  (1ULL << 63)),
                                   -63 + i % 13 - 6) *
                        (i % 3 == 0 ? -1 : 1);
            const Jet square = Read("t^2", ".").Evaluate(t);
            const Jet cube = Read("t^3", ".").Evaluate(t);
            const Jet inverse = Read("t^-1", ".").Evaluate(t);
            QCOMPARE(square.value, t * t);
            QCOMPARE(square.first, 2 * t);
            QCOMPARE(square.second, L(2));
            QCOMPARE(cube.value, t * t * t);
            // The grouping counts: 3 * t * t would round in other places and could differ in the
            // last bit.
            QCOMPARE(cube.first, 3 * (t * t));
            QCOMPARE(cube.second, 6 * t);
            QCOMPARE(inverse.value, 1 / t);
        }
    }

    // The limits themselves still read.
    void atTheLimits() {
        // Exactly the permitted depth; the tables above refuse one level more.
        std::string deep;
        for (int i = 0; i < kFormulaMaxDepth; ++i)
            deep += "(";
        deep += "t";
        for (int i = 0; i < kFormulaMaxDepth; ++i)
            deep += ")";
        QCOMPARE(double(Read(deep, ",").Evaluate(2).value), 2.0);

        // 1000 characters: t+t+...+t, 500 t's.
        std::string longest = "t";
        // Grows by two from one character, so it stops at 999 with 500 t's; another pair would
        // make 1001.
        while (longest.size() + 2 <= kFormulaMaxLength)
            longest += "+t";
        // A trailing blank counts towards the length as well and brings the text to the exact
        // limit.
        longest += " ";
        QCOMPARE(longest.size(), kFormulaMaxLength);
        // 500 terms read although the depth limit is far lower, so a chain of sums must not count
        // as nesting.
        const Jet j = Read(longest, ",").Evaluate(1);
        QCOMPARE(double(j.value), 500.0);
        QCOMPARE(double(j.first), 500.0);

        // The length counts characters, not bytes: 999 Cyrillic letters are
        // under it and are reported as a character, not as too long.
        std::string cyrillic;
        // 999 letters take 1998 bytes, so a limit counted in bytes would report the text as too
        // long.
        for (int i = 0; i < 999; ++i)
            cyrillic += "т";
        QCOMPARE(Refuse(cyrillic, ",").fault, FormulaFault::BadCharacter);
    }
};

// The main function without an application object is enough, as nothing here needs a window or an
// event loop.
QTEST_APPLESS_MAIN(TestFormula)
#include "test_formula.moc"
