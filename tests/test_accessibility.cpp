// The painted readouts as screen readers are given them, in process: every
// value cell reads what is painted, is found again by its index and at its
// place on screen, and the grid's shape is the table's. (What a reader sees
// over AT-SPI is tests/check_accessibility.py.)

#include "model/kinematics_recorder.h"
#include "study/analysis_window.h"
#include "study/readout_table.h"
#include "tests/support/layout_defaults.h"

#include <QAccessible>
#include <QtTest>

using namespace cm;

class TestAccessibility : public QObject {
    Q_OBJECT
  private slots:
    void cellsReadWhatIsPainted() {
        KinematicsRecorder recorder;
        AnalysisWindow window(recorder, [] { return std::string(","); });
        auto* table = window.findChild<ReadoutTable*>();
        QVERIFY(table);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(recorder.record(1.5f, test::DefaultCoefficients(), test::DefaultPoint()));
        window.refresh();

        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(table);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Table);
        QAccessibleTableInterface* t = iface->tableInterface();
        QVERIFY(t);
        QCOMPARE(t->rowCount(), table->rowCount());
        QCOMPARE(t->columnCount(), table->columnCount());
        QCOMPARE(iface->childCount(),
                 table->columnCount() + table->rowCount() * (table->columnCount() + 1));
        int filled = 0;
        for (int r = 0; r < t->rowCount(); ++r) {
            QCOMPARE(t->rowDescription(r), table->rowName(r));
            for (int c = 0; c < t->columnCount(); ++c) {
                QAccessibleInterface* cell = t->cellAt(r, c);
                QVERIFY(cell);
                QCOMPARE(cell->role(), QAccessible::Cell);
                QCOMPARE(cell->parent(), iface);
                QCOMPARE(cell->text(QAccessible::Name), table->cell(r, c).trimmed());
                filled += !table->cell(r, c).trimmed().isEmpty();
                QAccessibleTableCellInterface* tc = cell->tableCellInterface();
                QVERIFY(tc);
                QCOMPARE(tc->rowIndex(), r);
                QCOMPARE(tc->columnIndex(), c);
                QCOMPARE(tc->rowHeaderCells().value(0)->text(QAccessible::Name), table->rowName(r));
                QCOMPARE(tc->columnHeaderCells().value(0)->text(QAccessible::Name),
                         table->columnName(c));
                QCOMPARE(iface->child(iface->indexOfChild(cell)), cell);
                // Where a reviewer points, it finds that cell, inside the table.
                const QRect place = cell->rect();
                QVERIFY(iface->rect().contains(place));
                QCOMPARE(iface->childAt(place.center().x(), place.center().y()), cell);
            }
        }
        QCOMPARE(filled, t->rowCount() * t->columnCount());
        QCOMPARE(t->cellAt(t->rowCount(), 0), nullptr);
        QCOMPARE(t->cellAt(0, -1), nullptr);
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
