// The rule a solution is checked by, the class set's generator and the
// variant file's check: plain C++, no window.

#include "model/class_set.h"
#include "model/number_parser.h"
#include "model/solution_check.h"
#include "model/variant_format.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <set>

using namespace cm;

namespace {

// Texts of a whole variant as the fields would hold them, with a comma as the decimal separator.
// The padding belongs to the text: setHoldsTextsTheFieldsTake expects K1 to come back as " 2",
// space included. Beta's ",2" reads as 0.2. valuesAreTheKinematics and
// keyReadsTheVariantAsTheWindowDoes spell the same coefficients out as numbers, so a change here
// has to be made in the latter too.
VariantTexts BaseVariant() {
    VariantTexts v;
    const std::pair<FieldId, const char*> texts[] = {
        {FieldId::Duration, "200"}, {FieldId::TimeStep, "0,025"}, {FieldId::A1, " 4"},
        {FieldId::K1, " 2"},        {FieldId::B1, "1 "},         {FieldId::Fi0, "0 "},
        {FieldId::A2, " 5"},        {FieldId::K2, "3 "},         {FieldId::B2, "2 "},
        {FieldId::Alpha, " 0"},     {FieldId::Beta, ",2"},       {FieldId::Gamma, " 1"},
        {FieldId::Angle, "30"},     {FieldId::BetaP, "0"},       {FieldId::GammaP, " 1"},
    };
    for (const auto& [id, text] : texts)
        v.text(id) = text;
    return v;
}

// A plan that varies a1, b1, a2 and the moment; the other coefficient slots stay without a choice,
// so a made variant keeps the base text there. The parsed choices are dereferenced unchecked, so
// each text here must be one its parser accepts.
ClassSetPlan Plan(std::uint64_t seed, int count) {
    ClassSetPlan plan;
    ChoiceError e;
    // The slot index and the FieldId must mean the same coefficient: the field decides whether a
    // zero is refused. This range gives nine texts, a count setHoldsTextsTheFieldsTake relies on.
    plan.coefficients[0] = *ParseCoefficientChoice("1..9", FieldId::A1, ",", e);
    // A list, not a range: b1 can become " 2", " 5" or "12" and nothing between.
    plan.coefficients[2] = *ParseCoefficientChoice("2; 5; 12", FieldId::B1, ",", e);
    plan.coefficients[4] = *ParseCoefficientChoice("1..99", FieldId::A2, ",", e);
    // The range goes in tenths, 0,5 then 0,6 up to 3, which makes 26 possible moments.
    plan.moments = *ParseMomentChoice("0,5..3", ",", e);
    plan.seed = seed;
    plan.count = count;
    return plan;
}

} // namespace

// Qt Test runs each private slot as a test; one with a matching _data slot runs once per row of
// that table. The model's functions take std::string in UTF-8, so rows hold QString and are
// converted at the call. Marks, fields and faults travel as int, and in the choice tables a fault
// of -1 means the text must be accepted.
class TestSolutionCheck : public QObject {
    Q_OBJECT

  private slots:
    // Right within 1 % of the value or the readouts' last digit (0.01),
    // whichever is larger: each edge from both sides.
    void tolerance_data() {
        QTest::addColumn<double>("exact");
        QTest::addColumn<double>("entered");
        QTest::addColumn<bool>("right");
        QTest::newRow("exact") << 3.7 << 3.7 << true;
        // 1 % of 10 is 0.1, larger than 0.01, so the upper edge lies at 10.1 and this row and the
        // next stand 0.001 to either side of it.
        QTest::newRow("1 % above, inside") << 10.0 << 10.099 << true;
        QTest::newRow("1 % above, outside") << 10.0 << 10.101 << false;
        QTest::newRow("1 % below, inside") << 10.0 << 9.901 << true;
        QTest::newRow("1 % below, outside") << 10.0 << 9.899 << false;
        // The allowance comes from the size of the value, not its sign: 1 % of -200 gives 2, and
        // the edge is -202.
        QTest::newRow("negative, inside") << -200.0 << -201.99 << true;
        QTest::newRow("negative, outside") << -200.0 << -202.01 << false;
        // The magnitudes agree, but the difference is 4 against an allowance of 0.02.
        QTest::newRow("sign wrong") << -2.0 << 2.0 << false;
        // Below 1 the last digit is the larger: 1 % of 0.5 would be 0.005.
        QTest::newRow("last digit above, inside") << 0.5 << 0.5099 << true;
        // The allowance is 0.01 here, so the edges are 0.51 and 0.49.
        QTest::newRow("last digit above, outside") << 0.5 << 0.5101 << false;
        QTest::newRow("last digit below, inside") << 0.5 << 0.4901 << true;
        QTest::newRow("last digit below, outside") << 0.5 << 0.4899 << false;
        // 1 % of zero is zero; without the last-digit rule no entry but an exact 0 could be right.
        QTest::newRow("zero, inside") << 0.0 << -0.0099 << true;
        QTest::newRow("zero, outside") << 0.0 << 0.0101 << false;
        // A value that is NaN has no right answer, whatever is entered.
        QTest::newRow("undefined value") << std::nan("") << 0.0 << false;
        // 1 % of 1e300 is still finite, while the difference to an infinite entry is not.
        QTest::newRow("infinite entry") << 1e300 << std::numeric_limits<double>::infinity()
                                        << false;
    }
    void tolerance() {
        QFETCH(double, exact);
        QFETCH(double, entered);
        QFETCH(bool, right);
        // The entry goes first and the exact value second, and the order matters because the 1 %
        // is taken of the exact value. Swapped, 10.101 against 10 would pass: the difference 0.101
        // is less than 1 % of 10.101, which is 0.10101.
        QCOMPARE(IsRightAnswer(entered, exact), right);
    }

    // A typed answer as the check marks it: blank is no answer (every white
    // space a field trims), a number is read as the fields read theirs, with
    // the separator given, and a text that does not read gets the reader's
    // own message.
    void judgeTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<double>("exact");
        QTest::addColumn<int>("mark");
        QTest::addColumn<QString>("message");
        const int none = int(AnswerMark::None), right = int(AnswerMark::Right),
                  wrong = int(AnswerMark::Wrong), bad = int(AnswerMark::Unreadable);
        QTest::newRow("empty") << "" << "," << 1.0 << none << "";
        QTest::newRow("spaces and a tab") << "  \t " << "," << 1.0 << none << "";
        // These count as blank when nothing else is typed. Around a digit the no-break space is
        // not forgiven, as the last row shows.
        QTest::newRow("no-break and ideographic spaces")
            << QString::fromUtf8("\u00A0\u3000\u2009") << "," << 1.0 << none << "";
        // The difference is 0.01 and the allowance 1 % of 3.7, which is 0.037. The row marked
        // wrong, 3,8, is 0.1 away.
        QTest::newRow("right, comma") << "3,71" << "," << 3.7 << right << "";
        QTest::newRow("right, point") << "3.71" << "." << 3.7 << right << "";
        QTest::newRow("right, spaces around") << " 3,7 " << "," << 3.7 << right << "";
        QTest::newRow("right, exponent") << "-2,5E-1" << "," << -0.25 << right << "";
        QTest::newRow("wrong") << "3,8" << "," << 3.7 << wrong << "";
        QTest::newRow("wrong sign") << "-3,7" << "," << 3.7 << wrong << "";
        // The text reads as a number, so the mark is wrong and not unreadable, and there is no
        // message.
        QTest::newRow("no answer is right for NaN") << "0" << "," << std::nan("") << wrong << "";
        // Just the given separator is accepted; the other one makes the text unreadable instead of
        // being converted. The message quotes what was typed.
        QTest::newRow("point under a comma")
            << "3.7" << "," << 3.7 << bad << "'3.7' is not a valid floating point value";
        QTest::newRow("comma under a point")
            << "3,7" << "." << 3.7 << bad << "'3,7' is not a valid floating point value";
        QTest::newRow("letters") << "abc" << "," << 3.7 << bad
                                 << "'abc' is not a valid floating point value";
        QTest::newRow("a tab inside, shown as its picture")
            << "3\t7" << "," << 3.7 << bad
            << QString::fromUtf8("'3\u24097' is not a valid floating point value");
        // The number reader does not trim no-break spaces, so this is unreadable although the
        // blank test would skip them. The message keeps them inside the quotes.
        QTest::newRow("a digit between no-break spaces")
            << QString::fromUtf8("\u00A05\u00A0") << "," << 5.0 << bad
            << QString::fromUtf8("'\u00A05\u00A0' is not a valid floating point value");
    }
    void judgeTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, separator);
        QFETCH(double, exact);
        QFETCH(int, mark);
        QFETCH(QString, message);
        // The message is compared for all marks, so a blank, right or wrong answer must leave it
        // empty.
        const AnswerJudgement j = JudgeAnswer(typed.toStdString(), separator.toStdString(), exact);
        QCOMPARE(int(j.mark), mark);
        QCOMPARE(QString::fromStdString(j.message), message);
    }

    // A byte that is not UTF-8 is typed text, never blank.
    void brokenTextIsNoBlank() {
        // In turn: a byte UTF-8 never uses, a lead byte cut off after an ordinary space, the first
        // two of the three bytes of the ideographic space U+3000, and a five-byte form that UTF-8
        // does not allow. The second and third begin like white space, so a trimmer that does not
        // check for complete sequences could take them for blank.
        for (const char* typed : {"\xff", " \xc2", "\xe3\x80", "\xf8\x80\x80\x80\x80"})
            QCOMPARE(int(JudgeAnswer(typed, ",", 1).mark), int(AnswerMark::Unreadable));
    }

    // The check's numbers are the readouts' without their padding.
    void numberTexts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::newRow("last digit") << 0.01 << "," << "0,01";
        QTest::newRow("point") << 0.01 << "." << "0.01";
        QTest::newRow("negative") << -12.345 << "," << "-12,35";
        // Two decimals are always written, so a small value shows as zero rather than in exponent
        // form.
        QTest::newRow("tiny") << 0.001 << "," << "0,00";
        // Large values get no grouping of thousands and no exponent.
        QTest::newRow("long") << 123456.0 << "," << "123456,00";
        // NaN and the infinities are written as words in capitals; the separator plays no part.
        QTest::newRow("NaN") << std::nan("") << "," << "NAN";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << ","
                                        << "-INF";
    }
    void numberTexts() {
        QFETCH(double, value);
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(CheckNumberText(value, separator.toStdString())), text);
    }

    // The values a check asks: those named that the program knows, in the
    // readouts' order; all when it knows none of them.
    void askedValues_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("asked");
        QStringList all;
        // The expected full list is taken from CheckableValues itself, so a newly added value does
        // not break these rows.
        for (const CheckableValue& v : CheckableValues())
            all << QString::fromStdString(v.key);
        QTest::newRow("none named") << QStringList{} << all;
        QTest::newRow("one") << QStringList{"v.mod"} << QStringList{"v.mod"};
        QTest::newRow("in the readouts' order")
            << QStringList{"a.mod", "r.x", "ac.z"} << QStringList{"r.x", "ac.z", "a.mod"};
        QTest::newRow("unknown passed over")
            << QStringList{"w.mod", "v.x", "v.w"} << QStringList{"v.x"};
        // Keys are compared with their case, so "V.MOD" is as unknown as "w.mod". With no known
        // key left, the check asks for everything, as if none had been named.
        QTest::newRow("only unknown: any") << QStringList{"w.mod", "V.MOD"} << all;
        // The result is a mask over the known values, so naming one twice asks for it once.
        QTest::newRow("twice") << QStringList{"v.x", "v.x"} << QStringList{"v.x"};
    }
    void askedValues() {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, asked);
        std::vector<std::string> names;
        for (const QString& k : keys)
            names.push_back(k.toStdString());
        // One entry per CheckableValues() element, at the same index. The size is compared first
        // because the loop below uses the mask's index on that list.
        const std::vector<bool> mask = AskedValues(names);
        QCOMPARE(mask.size(), CheckableValues().size());
        QStringList got;
        for (std::size_t i = 0; i < mask.size(); ++i)
            if (mask[i]) got << QString::fromStdString(CheckableValues()[i].key);
        QCOMPARE(got, asked);
    }

    // Every readout is checkable, once, under a key a file can name.
    void everyReadoutHasOneKey() {
        const auto values = CheckableValues();
        // The full grid of vectors and components, with no combination left out.
        QCOMPARE(int(values.size()), kCheckedVectorCount * kCheckedComponentCount);
        std::set<std::string> keys;
        for (const CheckableValue& v : values) {
            // insert reports false for a key already in the set, so a duplicate fails here with
            // its name.
            QVERIFY2(keys.insert(v.key).second, v.key.c_str());
            QCOMPARE(CheckableValueOf(v.key)->key, v.key);
        }
        // An unknown key gives an empty result; the dereferences around this line are valid just
        // because those keys are known.
        QVERIFY(!CheckableValueOf("v.w"));
        QCOMPARE(int(CheckableValueOf("a.mod")->unit), int(QuantityUnit::MetrePerSecondSquared));
        QCOMPARE(int(CheckableValueOf("r.z")->unit), int(QuantityUnit::Metre));
        QCOMPARE(int(CheckableValueOf("vr.y")->unit), int(QuantityUnit::MetrePerSecond));
    }

    // The values are the kinematics' own, the modulus of the stored parts.
    void valuesAreTheKinematics() {
        // The initialisers go by position: a1, k1, b1, the time step, fi0, then a2, k2, b2.
        // Reordering the struct's fields would silently change the inputs.
        Coefficients c{4, 2, 1, 0.025, 0, 5, 3, 2};
        PointParameters p{0, 0.2L, 0, 1, 1};
        const KinematicsSample k = EvaluateKinematics(1.5f, c, p);
        const Vec3d a = k.absoluteAcceleration;
        // The modulus has no field in the sample to compare with, so it is computed here from the
        // three components. QCOMPARE on doubles allows a tiny relative difference.
        QCOMPARE(ValueOf(k, *CheckableValueOf("a.mod")), std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z));
        QCOMPARE(ValueOf(k, *CheckableValueOf("v.x")), k.absoluteVelocity.x);
        QCOMPARE(ValueOf(k, *CheckableValueOf("ar_n.z")), k.relativeNormalAcceleration.z);
        // The transport velocity's x is the first law's derivative, so it is compared with that
        // field and not with a vector's component.
        QCOMPARE(ValueOf(k, *CheckableValueOf("ve.x")), k.dF1);
    }

    // The published first outputs of SplitMix64 from seed 0: the generator
    // is the same on every build.
    void generatorIsSplitMix64() {
        // Each call moves the state on, so the three outputs have to be checked in this order.
        SplitMix64 g(0);
        QCOMPARE(g.next(), UINT64_C(0xe220a8397b1dcdaf));
        QCOMPARE(g.next(), UINT64_C(0x6e789e6aa1b965f4));
        QCOMPARE(g.next(), UINT64_C(0x06c45d188009454f));
    }

    // The bounds cover the trivial one (n = 1 can give 0 alone), a small one that is no power of
    // two, and one just above half the 64-bit range. The last fits into 2^64 once, with 2^63 - 1
    // values left over, so nearly half the raw outputs lie outside the one whole multiple.
    void boundedDrawsStayInRangeAndReachEveryValue() {
        SplitMix64 g(42);
        for (const std::uint64_t n : {UINT64_C(1), UINT64_C(7), UINT64_C(100),
                                      (UINT64_C(1) << 63) + 1}) {
            std::set<std::uint64_t> seen;
            // For n = 100 this means about 20 draws per value, ample to meet them all. The seed is
            // fixed, so the outcome is the same in each run.
            for (int i = 0; i < 2000; ++i) {
                const std::uint64_t x = g.below(n);
                QVERIFY(x < n);
                seen.insert(x);
            }
            // Full coverage can be asked of the small bounds alone; 2000 draws cannot exhaust the
            // large one.
            if (n <= 100) QCOMPARE(seen.size(), std::size_t(n));
        }
    }

    // The set depends on its inputs and the seed alone. The neighbouring seed 2025 must already
    // give a different set.
    void sameSeedSameSet() {
        const VariantTexts base = BaseVariant();
        const auto first = MakeClassSet(base, Plan(2024, 30), "Вариант %1", "t1 = %1", {"v.mod"});
        const auto again = MakeClassSet(base, Plan(2024, 30), "Вариант %1", "t1 = %1", {"v.mod"});
        const auto other = MakeClassSet(base, Plan(2025, 30), "Вариант %1", "t1 = %1", {"v.mod"});
        QCOMPARE(first.size(), std::size_t(30));
        QVERIFY(first == again);
        QVERIFY(first != other);
        // A shorter set is the start of the longer one.
        const auto shorter = MakeClassSet(base, Plan(2024, 5), "Вариант %1", "t1 = %1", {"v.mod"});
        // This holds as long as the count does not influence the draws: variant i may depend on
        // the seed and on the variants before it, never on how many follow. std::equal walks the
        // shorter set's length, so the longer one has to be the second range.
        QVERIFY(std::equal(shorter.begin(), shorter.end(), first.begin()));
    }

    // Every text made fits its box and reads; what has no choice stays.
    void setHoldsTextsTheFieldsTake() {
        const ClassSetPlan plan = Plan(7, 200);
        // The title's %1 becomes the variant's number counted from 1, the note's %1 the moment
        // drawn for that variant.
        const auto set = MakeClassSet(BaseVariant(), plan, "Вариант %1", "при t1 = %1 с", {"a.mod"});
        std::set<std::string> a1s, moments;
        for (std::size_t i = 0; i < set.size(); ++i) {
            const VariantTexts& v = set[i];
            for (const FieldInfo& f : kFieldTable) {
                // The fit is judged on the UTF-16 text, hence the conversion from the UTF-8 that a
                // variant holds.
                if (f.twoCell) QVERIFY(FitsTwoCellBox(Utf16FromUtf8(v.text(f.id))));
                // Fields that are not read as numbers are left out; the comma matches the
                // separator the plan was parsed with.
                if (f.readAs) QVERIFY(TryParseNumber(v.text(f.id), ","));
            }
            a1s.insert(v.text(FieldId::A1));
            // K1 and Beta have no choice in the plan, so their base texts must come through
            // untouched, padding included.
            QCOMPARE(v.text(FieldId::K1), std::string(" 2"));
            QCOMPARE(v.text(FieldId::Beta), std::string(",2"));
            const std::string b1 = v.text(FieldId::B1);
            // Single digits are padded on the left to two characters, while "12" already fills
            // both.
            QVERIFY(b1 == " 2" || b1 == " 5" || b1 == "12");
            QVERIFY(v.check);
            QCOMPARE(v.check->values, std::vector<std::string>{"a.mod"});
            // The moment is a text in the same notation as the fields, so it is read back before
            // its range is checked.
            const long double t1 = ParseNumber(v.check->moment, ",");
            QVERIFY(t1 >= 0.5L && t1 <= 3.0L);
            moments.insert(v.check->moment);
            QCOMPARE(v.title, "Вариант " + std::to_string(i + 1));
            QCOMPARE(v.note, "при t1 = " + v.check->moment + " с");
            // The written file reads back as the same variant.
            VariantTexts back;
            VariantReadFault fault;
            // Equality covers the title, the note and the check as well as the fields, and the
            // texts must survive with their spaces.
            QVERIFY(ReadVariantJson(WriteVariantJson(v), back, fault));
            QVERIFY(back == v);
        }
        // With 200 variants each of the nine a1 texts has to turn up. The moments have 26
        // candidates, and more than ten shows that they vary without tying the test to exact
        // draws.
        QCOMPARE(a1s.size(), std::size_t(9));
        QVERIFY(moments.size() > 10);
    }

    void coefficientChoices_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("fault"); // -1: read
        const int read = -1;
        const int a1 = int(FieldId::A1), b1 = int(FieldId::B1), a2 = int(FieldId::A2);
        // A blank choice is accepted and gives an empty list, meaning that the base text stays.
        // Blank moments, in contrast, are refused in momentChoices.
        QTest::newRow("empty keeps") << "  " << a1 << QStringList{} << read;
        QTest::newRow("range") << "8..11" << a1 << QStringList{" 8", " 9", "10", "11"} << read;
        QTest::newRow("range with spaces") << " 3 .. 4 " << a1 << QStringList{" 3", " 4"} << read;
        // Whether zero is allowed depends on the field: a1 takes it, while b1 and a2 refuse it in
        // the last two rows.
        QTest::newRow("zero where nothing divides") << "0..1" << a1 << QStringList{" 0", " 1"}
                                                    << read;
        // Items are trimmed and padded to two characters; ",5" already has two and stays as typed.
        QTest::newRow("list") << "5; 12; ,5" << a1 << QStringList{" 5", "12", ",5"} << read;
        // "1,5" is a valid number but three characters long, and one bad item refuses the whole
        // list.
        QTest::newRow("list item too long") << "5; 1,5" << a1 << QStringList{}
                                            << int(ChoiceFault::DoesNotFit);
        QTest::newRow("list item no number") << "5; x" << a1 << QStringList{}
                                             << int(ChoiceFault::NotNumber);
        // The end 100 needs three characters. A range reports this as NotWhole, not as DoesNotFit,
        // which is the list's fault.
        QTest::newRow("range past two cells") << "1..100" << a1 << QStringList{}
                                              << int(ChoiceFault::NotWhole);
        QTest::newRow("range of fractions") << "1,5..3" << a1 << QStringList{}
                                            << int(ChoiceFault::NotWhole);
        QTest::newRow("reversed") << "9..1" << a1 << QStringList{} << int(ChoiceFault::Reversed);
        // A zero anywhere in the range refuses all of it; it is not dropped to leave 1 to 3.
        QTest::newRow("b1 divides") << "0..3" << b1 << QStringList{} << int(ChoiceFault::Zero);
        QTest::newRow("a2 divides") << "4; 0" << a2 << QStringList{} << int(ChoiceFault::Zero);
    }
    void coefficientChoices() {
        QFETCH(QString, text);
        QFETCH(int, field);
        QFETCH(QStringList, texts);
        QFETCH(int, fault);
        ChoiceError error;
        const auto got =
            ParseCoefficientChoice(text.toStdString(), static_cast<FieldId>(field), ",", error);
        QCOMPARE(got.has_value(), fault < 0);
        // The error has a meaning just when nothing was returned, so it is read on this path
        // alone, and the return keeps *got from being used when empty.
        if (!got) {
            QCOMPARE(int(error.fault), fault);
            return;
        }
        QStringList shown;
        for (const std::string& t : *got)
            shown << QString::fromStdString(t);
        QCOMPARE(shown, texts);
    }

    void momentChoices_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("fault");
        // Whole moments are written without a decimal part: "1", not "1,0".
        QTest::newRow("tenths") << "1..1,3" << "," << QStringList{"1", "1,1", "1,2", "1,3"} << -1;
        // The start is rounded up to the next tenth: 0.95 lies between 0.9 and 1, so the first
        // moment is 1.
        QTest::newRow("point locale") << "0.95..1.1" << "." << QStringList{"1", "1.1"} << -1;
        // A list is not tied to tenths, so 0,75 is allowed here though a range would never produce
        // it.
        QTest::newRow("list kept as typed") << "2; 0,75" << "," << QStringList{"2", "0,75"} << -1;
        QTest::newRow("empty") << "" << "," << QStringList{} << int(ChoiceFault::NotNumber);
        QTest::newRow("negative") << "-1..2" << "," << QStringList{} << int(ChoiceFault::Negative);
        QTest::newRow("wrong separator") << "1.5" << "," << QStringList{}
                                         << int(ChoiceFault::NotNumber);
        // Rounded inwards to tenths, the bounds become 1,1 and 1,0. The start then lies above the
        // end, hence the same fault as for a reversed range.
        QTest::newRow("no tenth inside") << "1,01..1,09" << "," << QStringList{}
                                         << int(ChoiceFault::Reversed);
        // In tenths this would be 1 000 001 moments.
        QTest::newRow("too many") << "0..100000" << "," << QStringList{}
                                  << int(ChoiceFault::TooMany);
    }
    void momentChoices() {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, texts);
        QFETCH(int, fault);
        ChoiceError error;
        const auto got = ParseMomentChoice(text.toStdString(), separator.toStdString(), error);
        QCOMPARE(got.has_value(), fault < 0);
        if (!got) {
            QCOMPARE(int(error.fault), fault);
            return;
        }
        QStringList shown;
        for (const std::string& t : *got)
            shown << QString::fromStdString(t);
        QCOMPARE(shown, texts);
    }

    // The check a file asks for: kept through writing and reading, absent
    // from an older file, and a malformed one refused with where it is wrong.
    void checkInTheFile() {
        VariantTexts v = BaseVariant();
        VariantTexts back;
        VariantReadFault fault;
        QVERIFY(ReadVariantJson(WriteVariantJson(v), back, fault));
        // A variant without a check must read back with none, not with an empty one.
        QVERIFY(!back.check);
        // The keys come back as written and in their order. Passing over unknown ones is left to
        // AskedValues, so the file keeps them.
        v.check = VariantCheck{"1,5", {"v.mod", "later.key"}};
        const std::string bytes = WriteVariantJson(v);
        QVERIFY(ReadVariantJson(bytes, back, fault));
        QVERIFY(back == v);
        // Pins the spelling of the written file, which the round trip alone would not notice.
        QVERIFY(bytes.find("\"check\": {") != std::string::npos);
    }

    void malformedCheck_data() {
        QTest::addColumn<QString>("check");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("key");
        QTest::newRow("not an object") << "5" << int(VariantFault::CheckNotObject) << "";
        // The moment is required even where the list of values is present.
        QTest::newRow("no moment") << R"({"values": []})" << int(VariantFault::CheckNoMoment) << "";
        // The moment must be a text, as the fields are; a JSON number is refused although its
        // value would make sense.
        QTest::newRow("moment a number") << R"({"t1": 1.5})" << int(VariantFault::CheckPartWrong)
                                         << "t1";
        QTest::newRow("values a text") << R"({"t1": "1", "values": "v.mod"})"
                                       << int(VariantFault::CheckPartWrong) << "values";
        // The key points at the offending element, counted from 0: the 3 is values[1].
        QTest::newRow("a value a number") << R"({"t1": "1", "values": ["v.mod", 3]})"
                                          << int(VariantFault::CheckPartWrong) << "values[1]";
    }
    void malformedCheck() {
        QFETCH(QString, check);
        QFETCH(int, fault);
        QFETCH(QString, key);
        std::string bytes = WriteVariantJson(BaseVariant());
        // The broken check is spliced in before "fields" of a file that has none of its own.
        // Should the writer stop producing that name, find would return npos and insert would
        // throw.
        bytes.insert(bytes.find("\"fields\""), "\"check\": " + check.toStdString() + ",\n    ");
        // The target starts with a changed title so that it differs from what the file holds; the
        // last comparison then shows that a refused read leaves it exactly as it was.
        VariantTexts out = BaseVariant();
        out.title = "before";
        const VariantTexts kept = out;
        VariantReadFault why;
        QVERIFY(!ReadVariantJson(bytes, out, why));
        QCOMPARE(int(why.fault), fault);
        QCOMPARE(QString::fromStdString(why.key), key);
        QVERIFY(out == kept);
    }

    // The key's readings are the window's: the fields read as typed, the
    // moment as "Перейти к моменту" reads it, onto the clock's float.
    void keyReadsTheVariantAsTheWindowDoes() {
        VariantTexts v = BaseVariant();
        const KinematicsSample k = EvaluateVariantAt(v, "1,3", ",");
        // 1.3f is about 1.29999995, far enough from the double 1.3 for QCOMPARE to tell them
        // apart, so a moment that skipped the float would fail here.
        QCOMPARE(k.t, double(1.3f));
        Coefficients c{4, 2, 1, 0.025, 0, 5, 3, 2};
        PointParameters p{0, 0.2L, 0, 1, 1};
        const KinematicsSample want = EvaluateKinematics(1.3f, c, p);
        QCOMPARE(k.absoluteAcceleration.y, want.absoluteAcceleration.y);
        QCOMPARE(k.absoluteVelocity.z, want.absoluteVelocity.z);
        // A field that does not read raises the exception instead of giving a sample from the
        // remaining fields.
        v.text(FieldId::K2) = "x ";
        QVERIFY_THROWS_EXCEPTION(ConversionError, EvaluateVariantAt(v, "1", ","));
    }
};

// Runs without creating an application object, so nothing in this class may need an event loop or
// a window.
QTEST_APPLESS_MAIN(TestSolutionCheck)
#include "test_solution_check.moc"
