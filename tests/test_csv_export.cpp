#include <QtTest>

#include <array>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>

#include "tests/support/layout_defaults.h"
#include "model/csv_export.h"
#include "model/kinematics.h"

using namespace cm;
using cm::test::DefaultCoefficients;
using cm::test::DefaultPoint;

namespace {

// The sample as its cells, in declaration order: every member is a double.
constexpr std::size_t kSlots = sizeof(KinematicsSample) / sizeof(double);
static_assert(sizeof(KinematicsSample) == kSlots * sizeof(double));
using Slots = std::array<double, kSlots>;

Slots ToSlots(const KinematicsSample& s) {
    return std::bit_cast<Slots>(s);
}

KinematicsSample FromSlots(const Slots& cells) {
    return std::bit_cast<KinematicsSample>(cells);
}

// Bit for bit (so -0 differs from 0), except that any NaN matches any NaN.
bool Same(const KinematicsSample& a, const KinematicsSample& b, QString* where) {
    const Slots x = ToSlots(a), y = ToSlots(b);
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (std::isnan(x[i]) && std::isnan(y[i])) continue;
        if (std::memcmp(&x[i], &y[i], sizeof(double)) != 0) {
            *where = QString("slot %1: %2 read back as %3")
                         .arg(i)
                         .arg(x[i], 0, 'g', 17)
                         .arg(y[i], 0, 'g', 17);
            return false;
        }
    }
    return true;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Values whose text is easy to get wrong, spread over every slot.
KinematicsSample Awkward(std::size_t shift) {
    const double values[] = {
        -0.0,         0.0,      kNaN,    -kNaN,         kInf, -kInf,
        DBL_TRUE_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX,      0.1,  1.0 / 3,
        -2.5e-300,    1e21,     1e-7,    123456789.125, -1,   0x1.fffffffffffffp-1};
    Slots cells;
    for (std::size_t i = 0; i < kSlots; ++i)
        cells[i] = values[(i + shift) % std::size(values)];
    return FromSlots(cells);
}

QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

bool WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A numeric punctuation that writes "1.234,5": what iostreams would pick up
// from a Russian or German global locale.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void header();
    void rowText();
    void rowTextIgnoresLocale();
    void roundTrip();
    void writeFailures_data();
    void writeFailures();
    void readRejectsMalformedFiles_data();
    void readRejectsMalformedFiles();

  private:
    QTemporaryDir dir_;
};

void TestCsvExport::initTestCase() {
    QVERIFY(dir_.isValid());
}

// The header is what a spreadsheet user sees; one column per slot.
void TestCsvExport::header() {
    QCOMPARE(CsvColumns().size(), kSlots);
    QCOMPARE(QString::fromStdString(CsvHeader()),
             QString("t,x,y,z,x_rel,y_rel,z_rel,"
                     "v_abs_x,v_abs_y,v_abs_z,speed_abs,v_rel_x,v_rel_y,v_rel_z,speed_rel,"
                     "v_tr_x,v_tr_y,v_tr_z,speed_tr,"
                     "a_abs_x,a_abs_y,a_abs_z,a_tr_x,a_tr_y,a_tr_z,"
                     "a_rel_tan_x,a_rel_tan_y,a_rel_tan_z,a_rel_norm_x,a_rel_norm_y,a_rel_norm_z,"
                     "a_cor_x,a_cor_y,a_cor_z,rho_x,rho_y,rho_z,"
                     "F1,dF1_dt,d2F1_dt2,F2,dF2_dt,d2F2_dt2"));
}

namespace {

KinematicsSample FormattingRow() {
    KinematicsSample s;
    s.t = 0.025f;
    s.position = {-1.25, 1e-300, -kNaN};
    s.relativePosition = {kInf, -kInf, -0.0};
    s.absoluteVelocity = {0.1, 1e21, 1234567.5};
    s.absoluteSpeed = DBL_TRUE_MIN;
    s.d2F2 = -DBL_MAX;
    return s;
}

QString FormattingRowText() {
    QString zeros;
    for (int i = 0; i < 31; ++i)
        zeros += ",0";
    return "0.02500000037252903,-1.25,1e-300,nan,inf,-inf,-0,0.1,1e+21,1234567.5,5e-324" + zeros +
           ",-1.7976931348623157e+308";
}

} // namespace

// Shortest round-trip text, '.' as the point, no grouping.
void TestCsvExport::rowText() {
    QCOMPARE(QString::fromStdString(CsvRow(FormattingRow())), FormattingRowText());
}

// A program under a Russian locale must still write '.'.
void TestCsvExport::rowTextIgnoresLocale() {
    const std::locale savedGlobal =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    // Present only where the locales are generated; the C++ locale above is
    // always there.
    const char* cLocale = nullptr;
    for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            cLocale = name;
            break;
        }
    }
    if (cLocale != nullptr) qInfo("C locale %s is in effect", cLocale);
    std::ostringstream probe;
    probe << 0.5;
    const std::string row = CsvRow(FormattingRow());
    std::setlocale(LC_ALL, savedC.c_str());
    std::locale::global(savedGlobal);

    QCOMPARE(QString::fromStdString(probe.str()), QString("0,5")); // the locale took hold
    QCOMPARE(QString::fromStdString(row), FormattingRowText());
}

void TestCsvExport::roundTrip() {
    std::vector<KinematicsSample> rows;
    for (const float t : {0.0f, 0.025f, 1.3f, 123.4f, -7.5f})
        rows.push_back(EvaluateKinematics(t, DefaultCoefficients(), DefaultPoint()));
    Coefficients undefined = DefaultCoefficients();
    undefined.b1 = 0;
    undefined.a2 = 0;
    rows.push_back(EvaluateKinematics(0.025f, undefined, DefaultPoint())); // NaNs of the laws
    for (std::size_t shift = 0; shift < 18; ++shift)
        rows.push_back(Awkward(shift));

    const std::string path = dir_.filePath("round trip.csv").toStdString();
    std::string error;
    QVERIFY2(WriteCsv(path, rows, &error), error.c_str());
    std::vector<KinematicsSample> back;
    QVERIFY2(ReadCsv(path, &back, &error), error.c_str());
    QCOMPARE(back.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QString where;
        QVERIFY2(Same(rows[i], back[i], &where),
                 qPrintable(QString("row %1, %2").arg(i).arg(where)));
    }

    // The file is the header and the rows, line by line.
    const QStringList lines = ReadText(QString::fromStdString(path)).split('\n');
    QCOMPARE(lines.size(), qsizetype(rows.size() + 2));
    QCOMPARE(lines.front(), QString::fromStdString(CsvHeader()));
    QCOMPARE(lines[1], QString::fromStdString(CsvRow(rows[0])));
    QVERIFY(lines.back().isEmpty());

    // No rows: the header alone; rewriting replaces the old content.
    QVERIFY2(WriteCsv(path, {}, &error), error.c_str());
    QVERIFY2(ReadCsv(path, &back, &error), error.c_str());
    QVERIFY(back.empty());
    QCOMPARE(ReadText(QString::fromStdString(path)), QString::fromStdString(CsvHeader() + "\n"));
}

void TestCsvExport::writeFailures_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("reason");

    // Tests run as root, so permission bits would not stop the write.
    QTest::newRow("directory does not exist") << dir_.filePath("missing/out.csv") << 1 << ENOENT;
    QTest::newRow("path is a directory") << dir_.path() << 1 << EISDIR;
    // A few rows fit the stdio buffer: only the flush or close can tell; many
    // rows overflow it, so the writes fail on the way.
    QTest::newRow("full device, buffered rows") << QString("/dev/full") << 1 << ENOSPC;
    QTest::newRow("full device, many rows") << QString("/dev/full") << 5000 << ENOSPC;
}

void TestCsvExport::writeFailures() {
    QFETCH(QString, path);
    QFETCH(int, rows);
    QFETCH(int, reason);

    const std::vector<KinematicsSample> data(static_cast<std::size_t>(rows),
                                             EvaluateKinematics(1.3f, DefaultCoefficients(), DefaultPoint()));
    std::string error;
    QVERIFY(!WriteCsv(path.toStdString(), data, &error));
    QVERIFY2(error.find(path.toStdString()) != std::string::npos, error.c_str());
    QVERIFY2(error.find(std::strerror(reason)) != std::string::npos, error.c_str());
    // Without a place for the message, still a failure.
    QVERIFY(!WriteCsv(path.toStdString(), data, nullptr));
}

void TestCsvExport::readRejectsMalformedFiles_data() {
    QTest::addColumn<QByteArray>("text"); // "-" for no file at all
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("complaint");

    const QByteArray header = QByteArray::fromStdString(CsvHeader());
    const QByteArray row =
        QByteArray::fromStdString(CsvRow(EvaluateKinematics(1.3f, DefaultCoefficients(), DefaultPoint())));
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
    QFile::remove(path);
    if (text != "-") QVERIFY(WriteText(path, text));

    // A failed read leaves the rows as they were.
    std::vector<KinematicsSample> rows(3);
    rows[1].t = 42;
    std::string error;
    QCOMPARE(ReadCsv(path.toStdString(), &rows, &error), ok);
    if (ok) {
        QCOMPARE(rows.size(), std::size_t(1));
        QVERIFY(rows[0].t == static_cast<double>(1.3f));
        return;
    }
    QCOMPARE(rows.size(), std::size_t(3));
    QVERIFY(rows[1].t == 42);
    QVERIFY2(QString::fromStdString(error).contains(path), error.c_str());
    QVERIFY2(QString::fromStdString(error).contains(complaint), error.c_str());
}

QTEST_APPLESS_MAIN(TestCsvExport)
#include "test_csv_export.moc"
