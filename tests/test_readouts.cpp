// The analysis's rules every face shares: the readout cells and their copied
// text, the plots' thinning of a long run and their axes' spans, and which
// columns a run's CSV carries.
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "model/formula.h"
#include "model/kinematics_recorder.h"
#include "model/readouts.h"
#include "tests/support/layout_defaults.h"

using namespace cm;
using cm::test::DefaultCoefficients;
using cm::test::DefaultPoint;

namespace {

// Cells lie row by row, so a cell's place is its vector's number times the columns plus its
// component's number. With nine rows of four, as the copied text below shows, vector 8 and
// component 3 give 8 * 4 + 3 = 35, the last cell. The enumerators' order must therefore match the
// order of the table's rows and columns.
std::size_t Cell(CheckedVector v, CheckedComponent c) {
    return std::size_t(int(v) * kReadoutColumns + int(c));
}

} // namespace

// Qt Test runs a slot once for each row its _data twin lists, and once only where there is no
// twin. The class holds no fields and each slot builds its own recorders, so no test depends on
// another having run before it.
class ReadoutsTest : public QObject {
    Q_OBJECT
  private slots:
    // The enums travel as int because a test data column takes only types Qt's meta-type system
    // knows; the test casts them back.
    void cellsAreTheLabelsFormatOfEachValue_data() {
        QTest::addColumn<int>("vector");
        QTest::addColumn<int>("component");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        // A sample whose every value is told apart: the cell must be the
        // value of its own row and column, padded and rounded as the labels.
        QTest::newRow("position x") << int(CheckedVector::Position) << int(CheckedComponent::X)
                                    << "," << " 1,00";
        // The modulus is no field of the sample: the formatting has to derive it, here sqrt(1 + 4
        // + 4) = 3 from the position (1, 2, 2).
        QTest::newRow("position modulus, point")
            << int(CheckedVector::Position) << int(CheckedComponent::Modulus) << "." << " 3.00";
        QTest::newRow("transport velocity y")
            << int(CheckedVector::TransportVelocity) << int(CheckedComponent::Y) << "," << "-0,50";
        // Five characters is a least width, not a fixed one: 1,00 gets a leading space, while this
        // value takes six characters and is not cut.
        QTest::newRow("coriolis z, rounded half away from zero")
            << int(CheckedVector::CoriolisAcceleration) << int(CheckedComponent::Z) << ","
            << "-12,35";
        // The NaN sits in x alone and must carry through to the modulus. It is padded to the same
        // five characters as a number.
        QTest::newRow("absolute acceleration modulus of NaN")
            << int(CheckedVector::AbsoluteAcceleration) << int(CheckedComponent::Modulus) << ","
            << "  NAN";
    }
    void cellsAreTheLabelsFormatOfEachValue() {
        QFETCH(int, vector);
        QFETCH(int, component);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        KinematicsSample k;
        k.position = {1.0, 2.0, 2.0};
        k.transportVelocity = {0.1, -0.5, 0.2};
        k.coriolisAcceleration = {0, 0, -12.345};
        k.absoluteAcceleration = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
        const ReadoutCells cells = FormatReadouts(k, separator.toStdString());
        const std::string got =
            cells[Cell(CheckedVector(vector), CheckedComponent(component))];
        QCOMPARE(QString::fromStdString(got), expected);
    }

    // Numbered names stand in for the rows, cells and units, so a cell put in the wrong row or
    // column shows up as a wrong number in the line.
    void copiedTextHasAHeadAndALineARowWithItsUnitLast() {
        ReadoutWords words;
        words.moment = "Значения в момент t = 1,00 с";
        words.columns = {"x", "y", "z", "модуль"};
        words.unitsHead = "ед. изм.";
        for (int r = 0; r < kReadoutRows; ++r) {
            words.rows[std::size_t(r)] = QStringLiteral("row%1").arg(r).toStdString();
            words.units[std::size_t(r)] = QStringLiteral("u%1").arg(r).toStdString();
        }
        ReadoutCells cells;
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i] = QStringLiteral("c%1").arg(i).toStdString();
        const QStringList lines =
            QString::fromStdString(ReadoutsText(words, cells)).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 1 + 1 + kReadoutRows + 1); // the text ends in '\n'
        QCOMPARE(lines[0], QStringLiteral("Значения в момент t = 1,00 с"));
        // The head starts with a tab because the column of row names has no title; without it
        // every title would stand one column to the left of its values.
        QCOMPARE(lines[1], QStringLiteral("\tx\ty\tz\tмодуль\tед. изм."));
        QCOMPARE(lines[2], QStringLiteral("row0\tc0\tc1\tc2\tc3\tu0"));
        // The last row, number 8, starts at cell 8 * 4 = 32, which checks that the text walks the
        // cells in the same row order as Cell().
        QCOMPARE(lines[10], QStringLiteral("row8\tc32\tc33\tc34\tc35\tu8"));
        QCOMPARE(lines[11], QString());
    }

    // The rows agree with a step of ticks / 400 rounded down, never under 1, and with ticks / step
    // points rounded up. For 1001 ticks the step is 2 and ticks 0, 2 ... 1000 make 501 points, so
    // a plot may hold somewhat more than 400.
    void plotsThinALongRunToAboutFourHundredPoints_data() {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("step");
        QTest::newRow("one tick") << 1 << 1 << 1;
        QTest::newRow("fewer than the plots hold") << 399 << 399 << 1;
        QTest::newRow("just twice as many") << 800 << 400 << 2;
        QTest::newRow("not a multiple") << 1001 << 501 << 2;
        QTest::newRow("ten times") << 4000 << 400 << 10;
    }
    void plotsThinALongRunToAboutFourHundredPoints() {
        QFETCH(int, ticks);
        QFETCH(int, points);
        QFETCH(int, step);
        KinematicsRecorder r;
        const Coefficients c = DefaultCoefficients();
        for (int i = 0; i < ticks; ++i)
            r.record(0.025f * float(i + 1), c, DefaultPoint());
        const PlotSeries s = PlottedHistory(r);
        QCOMPARE(int(s.t.size()), points);
        // The series are drawn against the same t, so each must be thinned to the same length.
        for (const auto* v : {&s.x, &s.y, &s.z, &s.speed, &s.relativeSpeed, &s.transportSpeed})
            QCOMPARE(int(v->size()), points);
        // Taken every step-th tick from the first, each value its tick's.
        for (int i = 0; i < points; ++i) {
            const KinematicsSample k = r.historyAt(std::size_t(i * step));
            QCOMPARE(s.t[std::size_t(i)], k.t);
            QCOMPARE(s.z[std::size_t(i)], k.position.z);
            QCOMPARE(s.transportSpeed[std::size_t(i)], k.transportSpeed);
        }
        QCOMPARE(s.t0, r.historyAt(0).t);
        // The time axis ends at the last plotted tick, which need not be the run's last: of 800
        // ticks at step 2 the last one taken is index 798, not 799.
        QCOMPARE(s.t1, s.t.back());
    }

    void plotSpansCoverEveryFiniteValueAndOnlyThose() {
        KinematicsRecorder r;
        Coefficients c = DefaultCoefficients();
        for (int i = 0; i < 40; ++i)
            r.record(0.025f * float(i + 1), c, DefaultPoint());
        const PlotSeries s = PlottedHistory(r);
        // The coordinates share one span, so lo and hi start from a real value; starting from 0
        // would pull zero into a range that may not contain it. Speeds are not negative, so their
        // axis needs a top only and top can start at 0.
        double lo = s.x[0], hi = s.x[0], top = 0;
        for (std::size_t i = 0; i < s.t.size(); ++i) {
            for (double v : {s.x[i], s.y[i], s.z[i]})
                lo = std::min(lo, v), hi = std::max(hi, v);
            for (double v : {s.speed[i], s.relativeSpeed[i], s.transportSpeed[i]})
                top = std::max(top, v);
        }
        QCOMPARE(s.coordinates0, lo);
        QCOMPARE(s.coordinates1, hi);
        QCOMPARE(s.speed1, top);
        QVERIFY(top > 0);

        // A law divided by zero: the values are not finite, the spans stay
        // those of a plot with nothing to show.
        KinematicsRecorder broken;
        c.b1 = 0;
        for (int i = 0; i < 3; ++i)
            broken.record(0.025f * float(i + 1), c, DefaultPoint());
        const PlotSeries b = PlottedHistory(broken);
        QVERIFY(!std::isfinite(b.x[0]));
        QVERIFY(std::isfinite(b.coordinates0) && std::isfinite(b.coordinates1));
        QVERIFY(std::isfinite(b.speed1));
    }

    // A plot redrawn once a second keeps what it plotted: whatever happens
    // to the run between two redraws, what it shows is what a fresh read of
    // the history shows, bit for bit, and a redraw over an unchanged run
    // computes nothing.
    void plotMemoryShowsWhatAFreshReadShows() {
        // Compares the series byte by byte, since QCOMPARE on doubles allows a small relative
        // difference and == would call a NaN different from itself. The empty() test comes first
        // because an empty vector's data() may be null, which memcmp must not be given even for
        // zero bytes.
        const auto same = [](const PlotSeries& a, const PlotSeries& b) {
            const auto bits = [](const std::vector<double>& u, const std::vector<double>& v) {
                return u.size() == v.size() &&
                       (u.empty() || std::memcmp(u.data(), v.data(), u.size() * sizeof(double)) == 0);
            };
            return bits(a.t, b.t) && bits(a.x, b.x) && bits(a.y, b.y) && bits(a.z, b.z) &&
                   bits(a.speed, b.speed) && bits(a.relativeSpeed, b.relativeSpeed) &&
                   bits(a.transportSpeed, b.transportSpeed) && a.t0 == b.t0 && a.t1 == b.t1 &&
                   a.coordinates0 == b.coordinates0 && a.coordinates1 == b.coordinates1 &&
                   a.speed1 == b.speed1;
        };
        // One memory serves every check below, so each starts from what the one before left in it.
        // Reordering or dropping a check changes what the later ones prove.
        PlotMemory memory;
        // Plots through the memory first, so computedLast() read after a check tells of that
        // check's redraw. QFAIL returns from this lambda only: the test is marked failed, but the
        // checks after it still run.
        const auto check = [&](const KinematicsRecorder& r, const char* what) {
            const PlotSeries kept = memory.plotted(r);
            if (!same(kept, PlottedHistory(r))) QFAIL(what);
        };
        const Coefficients c = DefaultCoefficients();
        Coefficients edited = c;
        edited.a1 *= 2;
        edited.k2 += 1;
        float t = 0;
        KinematicsRecorder r;
        // Advances the shared t before each record, so a run begun at t = 0 has its first tick at
        // 0.025. Whoever starts another run or rewinds one must set t to match.
        const auto run = [&](KinematicsRecorder& into, int ticks, const Coefficients& with) {
            for (int i = 0; i < ticks; ++i)
                into.record(t += 0.025f, with, DefaultPoint());
        };

        run(r, 300, c);
        check(r, "the first plot");
        QCOMPARE(memory.computedLast(), std::size_t(300));
        check(r, "the same run again");
        QCOMPARE(memory.computedLast(), std::size_t(0));
        run(r, 50, c);
        check(r, "a run grown within the plot's points");
        // 350 ticks still plot at step 1, so the 300 points already held stay in place and only
        // the 50 new ones are computed.
        QCOMPARE(memory.computedLast(), std::size_t(50));
        // The run is now 1350 ticks, which gives step 3 and 450 points. Those at ticks 0, 3 ...
        // 348 lie within the 350 plotted before, 117 in all, so a memory that reuses them computes
        // fewer than 450.
        run(r, 1000, edited);
        check(r, "a run grown past them, with other fields");
        // Every third tick now: those plotted before are kept.
        QVERIFY(memory.computedLast() < std::size_t(450));
        check(r, "the thinned run again");
        QCOMPARE(memory.computedLast(), std::size_t(0));

        // A step back, then the same moments with the first fields: the same
        // times as before, from other inputs.
        r.rewindTo(t = 20.0f);
        // 400 ticks from t = 20 end near 30, inside the 33.75 the run had reached. Those moments
        // were plotted from the edited fields, so a memory that went by time alone would show the
        // old values.
        run(r, 400, c);
        check(r, "a rewound run taken on with other fields");
        r.replayTo(5.0f, edited, DefaultPoint());
        check(r, "a jump to a moment");
        r.clear();
        t = 0;
        // Both the history and t have started over, so these 200 ticks repeat the first plot's
        // times with the edited fields.
        run(r, 200, edited);
        check(r, "a cleared run taken again");

        // Another run with the same times and its first inputs numbered as
        // the first run's were: nothing of the first run may show in it.
        KinematicsRecorder first;
        t = 0;
        run(first, 200, c);
        check(first, "a run of its own");
        KinematicsRecorder other;
        t = 0;
        Coefficients third = c;
        third.b2 = -3;
        // The same count and the same times as the run before, with only b2 changed: neither
        // length nor time can tell the two runs apart.
        run(other, 200, third);
        check(other, "another run");
        // A copy numbers its next inputs apart from the run it was copied from.
        KinematicsRecorder copy = other;
        check(copy, "a copy");
        // Taking the first run on moves t by ten ticks. Putting it back gives the copy the same
        // ten moments, so the two runs end with equal lengths and times and differ only in the
        // fields of their last ten ticks.
        const float copied = t;
        run(other, 10, c);
        t = copied;
        run(copy, 10, edited);
        check(copy, "a copy taken on");
        check(other, "the run it was copied from, taken on");
    }

    void aRunTakesTheLawsColumnsOnlyWhenThePointMoved() {
        KinematicsRecorder fixed;
        const Coefficients c = DefaultCoefficients();
        for (int i = 0; i < 5; ++i)
            fixed.record(0.025f * float(i + 1), c, DefaultPoint());
        QVERIFY(!CsvFormatFor(fixed, kCsvPoint).law);
        // Choosing the law's columns leaves the rest of the format as it was given: the fields are
        // still parted by a semicolon, as the comma marks decimals.
        QCOMPARE(CsvFormatFor(fixed, kCsvComma).field, ';');

        // Moved for one tick in the middle of the run: the whole file has
        // the columns, the fixed ticks' law cells NaN.
        KinematicsRecorder moved;
        // The law 0.5*t has easily checked figures: at t = 0.075 its value is 0.0375 and its first
        // derivative 0.5.
        const RelativeMotion law{RelativePath::Radius,
                                 std::make_shared<const Formula>(Formula::Parse("0.5*t", "."))};
        for (int i = 0; i < 5; ++i)
            moved.record(0.025f * float(i + 1), c, DefaultPoint(), i == 2 ? law : RelativeMotion{});
        QVERIFY(CsvFormatFor(moved, kCsvPoint).law);
        QVERIFY(std::isnan(CsvRecordAt(moved, 0).law.value));
        const CsvRecord m = CsvRecordAt(moved, 2);
        // The path is written as a number: 2 for Radius here, and 0 for a tick whose point stayed
        // fixed, as the last check below shows.
        QCOMPARE(m.law.path, 2.0);
        // The law is evaluated at the float time and widened afterwards. Evaluating at the double
        // 0.075 would differ by more than QCOMPARE allows.
        QCOMPARE(m.law.value, double(law.law->Evaluate(0.075f).value));
        QCOMPARE(m.law.first, 0.5);
        QCOMPARE(m.sample.t, double(0.075f));

        std::string text;
        QVERIFY(WriteRunCsv(moved, kCsvPoint, 2, [&](std::string_view l) {
            text += l;
            return true;
        }));
        const QStringList lines = QString::fromStdString(text).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 3); // the header, ticks 0, 2 and 4
        QVERIFY(lines[0].endsWith(QStringLiteral(",law_path,law,dlaw_dt,d2law_dt2")));
        // CsvRow is given one record and not the run, so it cannot find out whether the file
        // carries the law's columns; the format has to say so.
        CsvFormat withLaw = kCsvPoint;
        withLaw.law = true;
        QCOMPARE(lines[2], QString::fromStdString(CsvRow(m, withLaw)));
        QVERIFY(lines[2].startsWith(QStringLiteral("0.075,")));
        QVERIFY(lines[1].endsWith(QStringLiteral(",0,nan,nan,nan")));
    }

    // The rows are ticks / every rounded up, the pieces rows / rowsAPiece rounded up, but at least
    // one for the header. So 20 ticks by threes are 7 rows, and in twos 4 pieces; 8 rows in fours
    // are 2 pieces, with no empty third.
    void piecesJoinedAreTheRunsFile_data() {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("every");
        QTest::addColumn<int>("rowsAPiece");
        QTest::addColumn<int>("pieces");
        QTest::newRow("an empty record: the header alone") << 0 << 1 << 4 << 1;
        QTest::newRow("one piece") << 3 << 1 << 4 << 1;
        QTest::newRow("exactly two pieces") << 8 << 1 << 4 << 2;
        QTest::newRow("a last short piece") << 9 << 1 << 4 << 3;
        QTest::newRow("every third, pieces of two") << 20 << 3 << 2 << 4; // rows 0 3 ... 18
        QTest::newRow("every fourth, a piece a row") << 9 << 4 << 1 << 3;
        QTest::newRow("a step past the run") << 5 << 9 << 3 << 1;
    }
    void piecesJoinedAreTheRunsFile() {
        QFETCH(int, ticks);
        QFETCH(int, every);
        QFETCH(int, rowsAPiece);
        QFETCH(int, pieces);
        KinematicsRecorder r;
        const Coefficients c = DefaultCoefficients();
        for (int i = 0; i < ticks; ++i)
            r.record(0.025f * float(i), c, DefaultPoint());
        for (const CsvFormat format : {kCsvPoint, kCsvComma}) {
            std::string whole;
            QVERIFY(WriteRunCsv(r, format, std::size_t(every), [&](std::string_view l) {
                whole += l;
                return true;
            }));
            RunCsvPieces taken(r, format, std::size_t(every), std::size_t(rowsAPiece));
            std::string joined;
            int count = 0;
            // An empty string marks the end, so no real piece may be empty. A record with no ticks
            // still yields one, its header.
            for (std::string piece = taken.next(); !piece.empty(); piece = taken.next()) {
                ++count;
                // No piece holds more rows than asked (the first has the header too).
                const auto lines = std::count(piece.begin(), piece.end(), '\n');
                QVERIFY(lines <= rowsAPiece + (count == 1 ? 1 : 0));
                joined += piece;
            }
            QCOMPARE(count, pieces);
            QCOMPARE(QString::fromStdString(joined), QString::fromStdString(whole));
            // Asking again after the end must go on giving an empty string, not start the file
            // over.
            QVERIFY(taken.next().empty());
        }
    }

    // The header takes a line of the sheet too, so a file fits while its rows after thinning plus
    // one are within kSpreadsheetLines. With twice the sheet's rows, every second leaves exactly a
    // sheet of rows and the header makes it one too many. The ULL suffixes matter: Qt Test wants
    // each value to have its column's very type.
    void anExportsNoteFollowsTheSpreadsheetsLines_data() {
        QTest::addColumn<qulonglong>("rows");
        QTest::addColumn<qulonglong>("every");
        QTest::addColumn<int>("fit");
        const qulonglong sheet = kSpreadsheetLines;
        QTest::newRow("short run") << 100ULL << 1ULL << int(CsvRowsFit::Whole);
        QTest::newRow("short run thinned is still whole") << 100ULL << 7ULL << int(CsvRowsFit::Whole);
        QTest::newRow("header and rows fill the sheet") << sheet - 1 << 1ULL << int(CsvRowsFit::Whole);
        QTest::newRow("one row too many") << sheet << 1ULL << int(CsvRowsFit::Overflow);
        QTest::newRow("one row too many, every second") << sheet << 2ULL << int(CsvRowsFit::Thinned);
        QTest::newRow("twice the sheet, every second: one too many")
            << 2 * sheet << 2ULL << int(CsvRowsFit::Overflow);
        QTest::newRow("twice the sheet, every third") << 2 * sheet << 3ULL << int(CsvRowsFit::Thinned);
    }
    void anExportsNoteFollowsTheSpreadsheetsLines() {
        QFETCH(qulonglong, rows);
        QFETCH(qulonglong, every);
        QFETCH(int, fit);
        QCOMPARE(int(CsvRowsFitOf(rows, every)), fit);
    }

    // The digits are significant ones, not decimals, and trailing zeros go: 20 stays 20 at three
    // digits, while 2/3 becomes 0,667.
    void figuresKeepTheirSignificantDigitsWithTheSeparator_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole hours") << 20.0 << 3 << "," << "20";
        QTest::newRow("ten hours at the default step") << 1440000 * 0.025 / 3600 << 3 << "," << "10";
        QTest::newRow("rounded to three") << 1440000 * 0.03 / 3600 << 3 << "." << "12";
        QTest::newRow("a fraction") << 2.0 / 3 << 3 << "," << "0,667";
        QTest::newRow("the step in force") << 0.025 << 6 << "," << "0,025";
        // 0.03f widened is about 0.0299999993; six digits round that away, where many more would
        // show it.
        QTest::newRow("a float step widened") << double(0.03f) << 6 << "," << "0,03";
        // Below 0.0001 the general format turns to an exponent of at least two digits. This
        // mantissa has no fraction, so no separator appears.
        QTest::newRow("tiny: exponent") << 1e-5 << 6 << "," << "1e-05";
        QTest::newRow("tiny, separator in the mantissa") << 2.5e-7 << 3 << "," << "2,5e-07";
    }
    void figuresKeepTheirSignificantDigitsWithTheSeparator() {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        const std::string got = FormatFigure(value, digits, separator.toStdString());
        QCOMPARE(QString::fromStdString(got), expected);
        // As the window formatted them before.
        QCOMPARE(QString::fromStdString(got),
                 QString::number(value, 'g', digits).replace(QLatin1Char('.'), separator));
    }
};

// Makes a main() without an application object, which is enough as nothing here needs an event
// loop or a window. The .moc include has to follow because the Q_OBJECT class is defined in a
// source file, not in a header.
QTEST_APPLESS_MAIN(ReadoutsTest)
#include "test_readouts.moc"
