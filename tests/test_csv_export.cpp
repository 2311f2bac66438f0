/*
 * Holds the CSV export and import to their format: the text of header and rows, the separators,
 * the thinning of long runs and the refusal of malformed files. For the round trip, records built
 * by Defaults and AwkwardRecord go through WriteCsv into memory, then to a file in a temporary
 * directory, back through ReadCsv, and Same compares them cell by cell. FormattingRow and
 * FormattingRowText are a pair, a record and its text spelled out by hand, and must be changed
 * together. The slot helpers view a sample as a plain array of doubles, so they depend on its
 * layout.
 */
#include <QtTest>

#include <array>
#include <bit>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>

#include "model/csv_export.h"
#include "model/kinematics.h"
#include "tests/support/csv_reader.h"
#include "tests/support/layout_defaults.h"

using namespace cm;
using cm::test::DefaultCoefficients;
using cm::test::DefaultPoint;

namespace {

// The sample as its cells, in declaration order: every member is a double.
constexpr std::size_t kSlots = sizeof(KinematicsSample) / sizeof(double);
// The division above rounds down, so this fails when the sample's size is not a whole number of
// doubles.
static_assert(sizeof(KinematicsSample) == kSlots * sizeof(double));
using Slots = std::array<double, kSlots>;

// bit_cast copies the bytes, which keeps the sign of zero and of NaN, and does not compile unless
// the sizes match and the sample is trivially copyable.
Slots ToSlots(const KinematicsSample& s) {
    return std::bit_cast<Slots>(s);
}

KinematicsSample FromSlots(const Slots& cells) {
    return std::bit_cast<KinematicsSample>(cells);
}

// Takes doubles too, since widening them to long double is exact. It compares values rather than
// bytes because a long double may carry padding.
bool SameValue(long double a, long double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return a == b && std::signbit(a) == std::signbit(b);
}

// Bit for bit (so -0 differs from 0), except that any NaN matches any NaN.
bool Same(const CsvRecord& ra, const CsvRecord& rb, QString* where) {
    const Coefficients& ca = ra.coefficients;
    const Coefficients& cb = rb.coefficients;
    // The index in the message counts in this order, so "coefficient 4" is fi0. Both lists must
    // keep the same order, and a new input has to be added to each.
    const double inputsA[] = {ca.a1, ca.k1, ca.b1, ca.dt, ca.fi0, ca.a2, ca.k2, ca.b2};
    const double inputsB[] = {cb.a1, cb.k1, cb.b1, cb.dt, cb.fi0, cb.a2, cb.k2, cb.b2};
    for (std::size_t i = 0; i < std::size(inputsA); ++i)
        if (!SameValue(inputsA[i], inputsB[i])) {
            *where = QString("coefficient %1").arg(i);
            return false;
        }
    const PointParameters& pa = ra.point;
    const PointParameters& pb = rb.point;
    // The message below narrows these to double, so two values that differ only in their extended
    // digits are printed alike.
    const long double pointA[] = {pa.alpha, pa.beta, pa.betaP, pa.gamma, pa.gammaP};
    const long double pointB[] = {pb.alpha, pb.beta, pb.betaP, pb.gamma, pb.gammaP};
    for (std::size_t i = 0; i < std::size(pointA); ++i)
        if (!SameValue(pointA[i], pointB[i])) {
            *where = QString("point parameter %1: %2 read back as %3")
                         .arg(i)
                         .arg(double(pointA[i]), 0, 'g', 17)
                         .arg(double(pointB[i]), 0, 'g', 17);
            return false;
        }
    const Slots x = ToSlots(ra.sample), y = ToSlots(rb.sample);
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (std::isnan(x[i]) && std::isnan(y[i])) continue;
        // A double has no padding, so its bytes can be compared directly; this is what tells -0
        // from 0.
        if (std::memcmp(&x[i], &y[i], sizeof(double)) != 0) {
            *where = QString("slot %1: %2 read back as %3")
                         .arg(i)
                         .arg(x[i], 0, 'g', 17)
                         .arg(y[i], 0, 'g', 17);
            return false;
        }
    }
    // On a match the text behind where is left as it was.
    return true;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Values whose text is easy to get wrong, spread over every slot.
KinematicsSample Awkward(std::size_t shift) {
    // Slot i takes value (i + shift) mod 18: with shift 15, slot 5 gets number 20 mod 18 = 2, a
    // NaN. The 18 shifts in roundTrip therefore put each value in each slot; a longer list needs
    // more shifts there.
    const double values[] = {
        -0.0,         0.0,      kNaN,    -kNaN,         kInf, -kInf,
        DBL_TRUE_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX,      0.1,  1.0 / 3,
        -2.5e-300,    1e21,     1e-7,    123456789.125, -1,   0x1.fffffffffffffp-1};
    Slots cells;
    for (std::size_t i = 0; i < kSlots; ++i)
        cells[i] = values[(i + shift) % std::size(values)];
    // The time is written with a float's digits, so it must be a value a float can hold: 1.0 / 3
    // kept as a double would not read back the same.
    KinematicsSample s = FromSlots(cells);
    // The clock's time is a float.
    s.t = static_cast<float>(s.t);
    return s;
}

// Awkward inputs too, the point's at extended precision.
CsvRecord AwkwardRecord(std::size_t shift) {
    CsvRecord r{Awkward(shift), {}, {}};
    // 1e-450 is about the least the number reader gives.
    const long double values[] = {-0.0L,
                                  0.1L,
                                  LDBL_MAX,
                                  1e-450L,
                                  1.0L / 3,
                                  -std::numeric_limits<long double>::infinity(),
                                  std::numeric_limits<long double>::quiet_NaN()};
    const std::size_t n = std::size(values);
    // Five neighbours out of the seven values, wrapping round: shift 5 gives -inf, NaN, -0, 0.1
    // and LDBL_MAX. Seven shifts in a row give each parameter each value.
    r.point = {values[shift % n], values[(shift + 1) % n], values[(shift + 2) % n],
               values[(shift + 3) % n], values[(shift + 4) % n]};
    // The last coefficient carries the shift, which keeps the records apart: rows read back in the
    // wrong order would show.
    r.coefficients = {kNaN, -0.0, 0.025, DBL_MAX, 1e-300, kInf, 3, double(shift)};
    return r;
}

// The inputs stored beside the sample are the ones it was computed from, as in a real run.
CsvRecord Defaults(float t) {
    return {EvaluateKinematics(t, DefaultCoefficients(), DefaultPoint()), DefaultCoefficients(),
            DefaultPoint()};
}

// A file that can't be opened gives the same empty text as an empty file; the callers compare the
// content, so either shows up as a difference.
QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// WriteOnly drops the old content, which rewriting in roundTrip relies on. Without the Text flag
// the line ends reach the file as given, so the CRLF case stays CRLF.
bool WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The rows as WriteCsv hands them out, written to a file.
bool WriteRows(const std::string& path, const std::vector<CsvRecord>& rows, CsvFormat format) {
    // The sink copies each line at once and takes them all. Lines bring their own line end, so
    // none is added, and the file is touched only after WriteCsv has succeeded.
    QByteArray text;
    const bool all = WriteCsv(
        rows.size(), [&](std::size_t i) { return rows[i]; }, format,
        [&](std::string_view line) {
            text.append(line.data(), qsizetype(line.size()));
            return true;
        });
    return all && WriteText(QString::fromStdString(path), text);
}

// A numeric punctuation that writes "1.234,5": what iostreams would pick up
// from a Russian or German global locale.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 means groups of three digits: 1234567 comes out as "1.234.567".
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void header();
    void rowText_data();
    void rowText();
    void rowTextIgnoresLocale();
    void roundTrip_data();
    void roundTrip();
    void writeStopsAtARefusedLine_data();
    void writeStopsAtARefusedLine();
    void everyNthRow_data();
    void everyNthRow();
    void spreadsheetStep_data();
    void spreadsheetStep();
    void everyColumnIsDocumented();
    void readRejectsMalformedFiles_data();
    void readRejectsMalformedFiles();

  private:
    // Removed with its files when the test object goes. Tests share it, so each uses a file name
    // of its own.
    QTemporaryDir dir_;
};

void TestCsvExport::initTestCase() {
    QVERIFY(dir_.isValid());
}

// The header is what a spreadsheet user sees; one column per slot and input.
void TestCsvExport::header() {
    // The 13 are eight coefficients and five point parameters. The law columns are not in the
    // default format.
    QCOMPARE(CsvColumns().size(), kSlots + 13);
    // kCsvComma separates fields with ';'. The column names hold no comma, so swapping the
    // separators is the whole difference between the two headers.
    QCOMPARE(QString::fromStdString(CsvHeader(kCsvComma)),
             QString::fromStdString(CsvHeader()).replace(',', ';'));
    QCOMPARE(QString::fromStdString(CsvHeader()),
             QString("t,x,y,z,x_rel,y_rel,z_rel,"
                     "v_abs_x,v_abs_y,v_abs_z,speed_abs,v_rel_x,v_rel_y,v_rel_z,speed_rel,"
                     "v_tr_x,v_tr_y,v_tr_z,speed_tr,"
                     "a_abs_x,a_abs_y,a_abs_z,a_tr_x,a_tr_y,a_tr_z,"
                     "a_rel_tan_x,a_rel_tan_y,a_rel_tan_z,a_rel_norm_x,a_rel_norm_y,a_rel_norm_z,"
                     "a_cor_x,a_cor_y,a_cor_z,rho_x,rho_y,rho_z,"
                     "F1,dF1_dt,d2F1_dt2,F2,dF2_dt,d2F2_dt2,"
                     "a1,k1,b1,dt,fi0,a2,k2,b2,alpha,beta,beta_p,gamma,gamma_p"));
}

namespace {

// Members not set here are expected to be zero and make up the run of zeros in the expected text.
CsvRecord FormattingRow() {
    CsvRecord r;
    KinematicsSample& s = r.sample;
    s.t = 0.025f;
    // NaN is written without its sign, while -inf and -0 in the next line keep theirs.
    s.position = {-1.25, 1e-300, -kNaN};
    s.relativePosition = {kInf, -kInf, -0.0};
    s.absoluteVelocity = {0.1, 1e21, 1234567.5};
    s.absoluteSpeed = DBL_TRUE_MIN;
    s.d2F2 = -DBL_MAX;
    r.coefficients = {4, 2, 1, 0.025, 0, 5, 3, 2};
    // 1e-4000 is far below a double's range: it would come out as 0 if the point passed through a
    // double on its way to the text.
    r.point = {0.1L, -0.0L, 1.5L, 1.0L / 3, 1e-4000L};
    return r;
}

// The clock's 0.025f is "0.025", not the double nearest it; the point keeps
// its extended digits.
QString FormattingRowText() {
    QString zeros;
    // 43 slots, less the eleven written before the zeros and d2F2 after them, leave 31.
    for (int i = 0; i < 31; ++i)
        zeros += ",0";
    return "0.025,-1.25,1e-300,nan,inf,-inf,-0,0.1,1e+21,1234567.5,5e-324" + zeros +
           ",-1.7976931348623157e+308,4,2,1,0.025,0,5,3,2,0.1,-0,1.5,0.33333333333333333334,1e-"
           "4000";
}

} // namespace

// roundTrip_data uses this table too, so a format added here is also read back from a file.
void TestCsvExport::rowText_data() {
    QTest::addColumn<char>("field");
    QTest::addColumn<char>("decimal");
    QTest::newRow("point") << kCsvPoint.field << kCsvPoint.decimal;
    QTest::newRow("comma") << kCsvComma.field << kCsvComma.decimal;
}

// Shortest round-trip text, the format's separators, no grouping.
void TestCsvExport::rowText() {
    QFETCH(char, field);
    QFETCH(char, decimal);
    QString expected = FormattingRowText();
    // The field separators must be replaced first: "0.025,-1.25" becomes "0.025;-1.25" and then
    // "0,025;-1,25". The other way round, the new decimal commas would turn into ';' as well.
    if (field != ',') expected.replace(',', field).replace('.', decimal);
    QCOMPARE(QString::fromStdString(CsvRow(FormattingRow(), CsvFormat{field, decimal})), expected);
}

// A program under a Russian locale must still write '.'.
void TestCsvExport::rowTextIgnoresLocale() {
    // global() returns the locale it replaces, kept for the restore below. The new locale owns the
    // facet and deletes it.
    const std::locale savedGlobal =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // Copied into a string because setlocale's buffer may be overwritten by the next call.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    // Present only where the locales are generated; the C++ locale above is
    // always there.
    const char* cLocale = nullptr;
    for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // A null result means the locale is not installed and nothing was changed, so the next
        // name is tried.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            cLocale = name;
            break;
        }
    }
    if (cLocale != nullptr) qInfo("C locale %s is in effect", cLocale);
    // A stream takes the global locale when it is constructed, so the probe has to be made after
    // the switch.
    std::ostringstream probe;
    probe << 0.5;
    const std::string row = CsvRow(FormattingRow());
    // Both locales are put back before the checks: a failing QCOMPARE returns at once and would
    // leave the comma locale to the tests that follow.
    std::setlocale(LC_ALL, savedC.c_str());
    std::locale::global(savedGlobal);

    QCOMPARE(QString::fromStdString(probe.str()), QString("0,5")); // the locale took hold
    QCOMPARE(QString::fromStdString(row), FormattingRowText());
}

void TestCsvExport::roundTrip_data() {
    rowText_data();
}

void TestCsvExport::roundTrip() {
    QFETCH(char, field);
    QFETCH(char, decimal);
    const CsvFormat format{field, decimal};
    std::vector<CsvRecord> rows;
    for (const float t : {0.0f, 0.025f, 1.3f, 123.4f, -7.5f})
        rows.push_back(Defaults(t));
    // Besides the made-up NaNs, one row has them from the model's own computation.
    Coefficients undefined = DefaultCoefficients();
    undefined.b1 = 0;
    undefined.a2 = 0;
    // NaNs of the laws
    rows.push_back(
        {EvaluateKinematics(0.025f, undefined, DefaultPoint()), undefined, DefaultPoint()});
    for (std::size_t shift = 0; shift < 18; ++shift)
        rows.push_back(AwkwardRecord(shift));

    const std::string path = dir_.filePath("round trip.csv").toStdString();
    std::string error;
    QVERIFY(WriteRows(path, rows, format));
    std::vector<CsvRecord> back;
    QVERIFY2(ReadCsv(path, &back, format, &error), error.c_str());
    QCOMPARE(back.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QString where;
        QVERIFY2(Same(rows[i], back[i], &where),
                 qPrintable(QString("row %1, %2").arg(i).arg(where)));
    }

    // The file is the header and the rows, line by line.
    const QStringList lines = ReadText(QString::fromStdString(path)).split('\n');
    // Splitting leaves an empty piece after the last line end: 24 rows and the header give 26
    // pieces.
    QCOMPARE(lines.size(), qsizetype(rows.size() + 2));
    QCOMPARE(lines.front(), QString::fromStdString(CsvHeader(format)));
    QCOMPARE(lines[1], QString::fromStdString(CsvRow(rows[0], format)));
    QVERIFY(lines.back().isEmpty());

    // No rows: the header alone; rewriting replaces the old content.
    QVERIFY(WriteRows(path, {}, format));
    // back still holds the rows read before, so this also checks that reading replaces them
    // instead of adding to them, and that a header alone is a valid file.
    QVERIFY2(ReadCsv(path, &back, format, &error), error.c_str());
    QVERIFY(back.empty());
    QCOMPARE(ReadText(QString::fromStdString(path)),
             QString::fromStdString(CsvHeader(format) + "\n"));
}

// The header counts as a line, so three rows make four lines and only a sink that takes 4 refuses
// nothing.
void TestCsvExport::writeStopsAtARefusedLine_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("taken"); // lines the sink takes before it refuses one

    QTest::newRow("the header refused") << 3 << 0;
    QTest::newRow("a middle row refused") << 3 << 2;
    QTest::newRow("the last row refused") << 3 << 3;
    QTest::newRow("nothing refused") << 3 << 4;
    QTest::newRow("no rows, nothing refused") << 0 << 1;
}

void TestCsvExport::writeStopsAtARefusedLine() {
    QFETCH(int, rows);
    QFETCH(int, taken);

    std::vector<CsvRecord> data;
    for (int i = 0; i < rows; ++i)
        data.push_back(Defaults(1.3f + float(i)));
    std::vector<std::string> lines;
    int offered = 0;
    std::size_t asked = 0;
    const bool all = WriteCsv(
        data.size(),
        [&](std::size_t i) {
            ++asked;
            return data[i];
        },
        kCsvComma,
        [&](std::string_view line) {
            // Counted before the refusal, so offered includes the refused line while lines does
            // not.
            ++offered;
            if (int(lines.size()) == taken) return false;
            lines.emplace_back(line);
            return true;
        });
    const int total = rows + 1;
    QCOMPARE(all, taken >= total);
    // Nothing is offered, or even asked for, after the refused line.
    QCOMPARE(offered, std::min(taken + 1, total));
    // The header is offered without asking for a row, hence one less: if the header is refused, no
    // row is asked for.
    QCOMPARE(int(asked), std::max(0, offered - 1));
    QCOMPARE(int(lines.size()), std::min(taken, total));
    for (std::size_t i = 0; i < lines.size(); ++i)
        QCOMPARE(QString::fromStdString(lines[i]),
                 QString::fromStdString(
                     (i == 0 ? CsvHeader(kCsvComma) : CsvRow(data[i - 1], kCsvComma)) + "\n"));
}

void TestCsvExport::everyNthRow_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("every");
    QTest::addColumn<QList<int>>("written"); // the rows' indices, in order
    QTest::newRow("every row") << 4 << 1 << QList<int>{0, 1, 2, 3};
    QTest::newRow("every 2nd, even count") << 6 << 2 << QList<int>{0, 2, 4};
    // Row 7 is left out: the last row is not added when it falls between steps.
    QTest::newRow("every 3rd, the last row off the step") << 8 << 3 << QList<int>{0, 3, 6};
    QTest::newRow("a step longer than the run") << 3 << 5 << QList<int>{0};
    QTest::newRow("no rows") << 0 << 2 << QList<int>{};
}

// Taking every N-th row writes those rows whole, their clock times as the
// run had them: nothing is averaged or resampled.
void TestCsvExport::everyNthRow() {
    QFETCH(int, rows);
    QFETCH(int, every);
    QFETCH(QList<int>, written);
    std::vector<CsvRecord> data;
    // Times a float clock really takes, not round numbers.
    float t = 0;
    for (int i = 0; i < rows; ++i) {
        data.push_back(Defaults(t));
        t += 0.025f;
    }
    QStringList lines;
    QVERIFY(WriteCsv(
        data.size(), [&](std::size_t i) { return data[i]; }, kCsvPoint,
        [&](std::string_view line) {
            lines << QString::fromUtf8(line.data(), qsizetype(line.size()));
            return true;
        },
        std::size_t(every)));
    QCOMPARE(lines.size(), written.size() + 1);
    // The count worked out in advance must agree with what was really written; both round up, so 8
    // rows at a step of 3 make 3.
    QCOMPARE(std::size_t(written.size()), CsvRowsWritten(data.size(), std::size_t(every)));
    QCOMPARE(lines.front(), QString::fromStdString(CsvHeader() + "\n"));
    for (int k = 0; k < written.size(); ++k)
        QCOMPARE(lines[k + 1],
                 QString::fromStdString(CsvRow(data[std::size_t(written[k])]) + "\n"));
}

// The rows sit on the edges. 1,048,575 rows and the header fill 1,048,576 lines; 2,097,151 rows at
// step 2 still give 1,048,576 rows, one line too many with the header, so the step must be 3.
void TestCsvExport::spreadsheetStep_data() {
    QTest::addColumn<qulonglong>("rows");
    QTest::addColumn<qulonglong>("step");
    QTest::newRow("no rows") << 0ull << 1ull;
    QTest::newRow("the header and rows fill the sheet") << 1'048'575ull << 1ull;
    QTest::newRow("one row too many") << 1'048'576ull << 2ull;
    QTest::newRow("the longest run kept") << 1'440'000ull << 2ull;
    QTest::newRow("twice the sheet and one") << 2'097'151ull << 3ull;
}

// The smallest step whose rows and header fit the sheet; one less would not.
void TestCsvExport::spreadsheetStep() {
    QFETCH(qulonglong, rows);
    QFETCH(qulonglong, step);
    QCOMPARE(qulonglong(SpreadsheetStep(rows)), step);
    QVERIFY(CsvRowsWritten(rows, step) + 1 <= kSpreadsheetLines);
    // Step 1 has nothing smaller to try; the guard keeps a step of 0 out of the call.
    if (step > 1) QVERIFY(CsvRowsWritten(rows, step - 1) + 1 > kSpreadsheetLines);
}

// The format's description lists every column the export writes, in the
// export's order, each in a row of its own table.
void TestCsvExport::everyColumnIsDocumented() {
    const QString path = QFINDTESTDATA("../docs/csv-format.md");
    QVERIFY(!path.isEmpty());
    QStringList documented;
    // Matches table rows whose first cell is a number or a range and captures the second cell. A
    // row such as "| 2-4 | `x`, `y`, `z` |" documents three columns, which the second pattern
    // picks out one by one.
    static const QRegularExpression row(QStringLiteral("^\\| [0-9-]+ \\| (.*?) \\|"));
    static const QRegularExpression name(QStringLiteral("`([^`]+)`"));
    for (const QString& line : ReadText(path).split('\n')) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch()) continue;
        for (auto it = name.globalMatch(m.captured(1)); it.hasNext();)
            documented << it.next().captured(1);
    }
    QStringList written;
    // With the moving point's law columns, which the description lists last.
    CsvFormat withLaw = kCsvPoint;
    withLaw.law = true;
    for (std::string_view c : CsvColumns(withLaw))
        written << QString::fromLatin1(c.data(), qsizetype(c.size()));
    // Compared as lists, so a missing, repeated or misplaced column fails.
    QCOMPARE(documented, written);
}

void TestCsvExport::readRejectsMalformedFiles_data() {
    QTest::addColumn<QByteArray>("text"); // "-" for no file at all
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("complaint");

    const QByteArray header = QByteArray::fromStdString(CsvHeader());
    const QByteArray row = QByteArray::fromStdString(CsvRow(Defaults(1.3f)));
    // Puts a marker in place of the first field, the time, for the bad numbers below to replace.
    QByteArray withField = row;
    withField.replace(0, row.indexOf(','), "FIELD");

    QTest::newRow("good") << header + "\n" + row + "\n" << true << QString();
    QTest::newRow("CRLF line ends") << header + "\r\n" + row + "\r\n" << true << QString();
    QTest::newRow("no line end at the end") << header + "\n" + row << true << QString();
    QTest::newRow("no file") << QByteArray("-") << false << QString("No such file");
    QTest::newRow("empty file") << QByteArray() << false << QString("line 1");
    QTest::newRow("other header") << "t;x;y\n" + row + "\n" << false << QString("line 1");
    QTest::newRow("field missing") << header + "\n" + row.left(row.lastIndexOf(',')) + "\n"
                                   << false << QString("line 2");
    QTest::newRow("field too many") << header + "\n" + row + ",1\n" << false << QString("line 2");
    QTest::newRow("empty line") << header + "\n\n" + row + "\n" << false << QString("line 2");
    // In the point format "1,5e0" splits into two fields, so that row has one too many. The others
    // leave the field count right and must fail as numbers.
    const char* const bad[] = {"1,5e0", "", " 1", "1.5x", "0x1p3", "+1", "1e999", "1.5.2"};
    for (const char* field : bad) {
        QByteArray text =
            header + "\n" + row + "\n" + QByteArray(withField).replace("FIELD", field);
        QTest::addRow("bad number \"%s\"", field) << text << false << QString("line 3");
    }
}

void TestCsvExport::readRejectsMalformedFiles() {
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(QString, complaint);

    const QString path = dir_.filePath("read.csv");
    // The previous case leaves its file behind; without this the "no file" case would find it.
    QFile::remove(path);
    if (text != "-") QVERIFY(WriteText(path, text));

    // A failed read leaves the rows as they were.
    std::vector<CsvRecord> rows(3);
    // A mark to recognise the old rows by: after a failure there must still be three, with 42 in
    // the middle.
    rows[1].sample.t = 42;
    std::string error;
    QCOMPARE(ReadCsv(path.toStdString(), &rows, kCsvPoint, &error), ok);
    if (ok) {
        QCOMPARE(rows.size(), std::size_t(1));
        // The text is "1.3", but the time comes back as the float nearest to it, widened, and not
        // as the double 1.3.
        QVERIFY(rows[0].sample.t == static_cast<double>(1.3f));
        QCOMPARE(rows[0].coefficients.dt, DefaultCoefficients().dt);
        return;
    }
    QCOMPARE(rows.size(), std::size_t(3));
    QVERIFY(rows[1].sample.t == 42);
    QVERIFY2(QString::fromStdString(error).contains(path), error.c_str());
    QVERIFY2(QString::fromStdString(error).contains(complaint), error.c_str());
}

QTEST_APPLESS_MAIN(TestCsvExport)
#include "test_csv_export.moc"
