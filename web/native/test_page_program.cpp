// The page's face over the core, without a browser: the report the page is
// to show comes once per step and field, waits while one is open or the user
// types, and the two-cell boxes hand the core what they show.

#include "web/src/page_program.h"

#include <QTest>

using namespace cm;

namespace {

// The program as the page starts it: the layout's texts, a first frame.
std::unique_ptr<PageProgram> Started() {
    auto p = std::make_unique<PageProgram>(",");
    const std::pair<FieldId, const char*> plain[] = {{FieldId::Duration, "200"},
                                                     {FieldId::TimeStep, "0,025"},
                                                     {FieldId::Angle, "30"},
                                                     {FieldId::BetaP, "0"}};
    for (const auto& [id, text] : plain)
        p->setPlainText(id, text);
    const std::pair<FieldId, std::u32string_view> boxes[] = {
        {FieldId::A1, U" 4"},    {FieldId::K1, U" 2"},    {FieldId::B1, U"1 "},
        {FieldId::Fi0, U"0 "},   {FieldId::A2, U" 5"},    {FieldId::K2, U"3 "},
        {FieldId::B2, U"2 "},    {FieldId::Alpha, U" 0"}, {FieldId::Beta, U",2"},
        {FieldId::Gamma, U" 1"}, {FieldId::GammaP, U" 1"}};
    for (const auto& [id, text] : boxes) {
        *p->box(id) = MaskedBox(text);
        p->boxChanged(id);
    }
    p->resize(822, 739, 185, 1);
    return p;
}

} // namespace

class TestPageProgram : public QObject {
    Q_OBJECT
  private slots:
    void oneReportPerStepAndField() {
        auto p = Started();
        p->timerSlot();
        QVERIFY(!p->takeReport());
        p->setPlainText(FieldId::BetaP, "q");
        p->timerSlot();
        const auto first = p->takeReport();
        QVERIFY(first);
        QCOMPARE(first->text, std::string("'q' is not a valid floating point value."));
        QVERIFY(first->field == FieldId::BetaP);
        QCOMPARE(p->mark(FieldId::BetaP), first->text);
        // While it is open, the run length fails too: that waits.
        p->setPlainText(FieldId::Duration, "2x");
        for (int i = 0; i < 5; ++i)
            p->timerSlot();
        QVERIFY(!p->takeReport());
        QCOMPARE(p->mark(FieldId::Duration),
                 std::string("'2x' is not a valid floating point value."));
        p->reportClosed();
        const auto second = p->takeReport();
        QVERIFY(second);
        QVERIFY(second->field == FieldId::Duration);
        p->reportClosed();
        // Both reported: however the texts change, nothing more until each
        // step has gone through once.
        p->setPlainText(FieldId::BetaP, "qq");
        p->setPlainText(FieldId::Duration, "2xx");
        for (int i = 0; i < 5; ++i)
            p->timerSlot();
        QVERIFY(!p->takeReport());
        QCOMPARE(p->mark(FieldId::BetaP), std::string("'qq' is not a valid floating point value."));
        // Fixed: the marks go and the clock runs again.
        p->setPlainText(FieldId::BetaP, "0");
        p->setPlainText(FieldId::Duration, "200");
        const long long ticks = p->ticks();
        p->timerSlot();
        QCOMPARE(p->ticks(), ticks + 1);
        QCOMPARE(p->mark(FieldId::BetaP), std::string());
        QCOMPARE(p->mark(FieldId::Duration), std::string());
        // Broken again after going through: reported again.
        p->setPlainText(FieldId::BetaP, "w");
        p->timerSlot();
        QVERIFY(p->takeReport());
    }

    void typingHoldsTheReport() {
        auto p = Started();
        p->setTyping(true);
        p->setPlainText(FieldId::BetaP, "1,5,");
        p->timerSlot();
        QVERIFY(!p->takeReport());
        QVERIFY(!p->mark(FieldId::BetaP).empty()); // framed at once
        p->setTyping(false);
        const auto r = p->takeReport();
        QVERIFY(r);
        QCOMPARE(r->text, std::string("'1,5,' is not a valid floating point value."));
    }

    void boxesHandTheCoreWhatTheyShow_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("read");
        QTest::newRow("type at the start") << "type 7"
                                           << "74"
                                           << "74";
        QTest::newRow("blank all") << "blank"
                                   << "__"
                                   << "  ";
        QTest::newRow("blank, undo") << "blank undo"
                                     << "_4"
                                     << " 4";
        QTest::newRow("blank, undo, redo") << "blank undo redo"
                                           << "__"
                                           << "  ";
        QTest::newRow("delete at the caret") << "delete"
                                             << "_4"
                                             << " 4";
        QTest::newRow("paste over both") << "paste 58"
                                         << "58"
                                         << "58";
    }
    void boxesHandTheCoreWhatTheyShow() {
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        QFETCH(QString, read);
        auto p = Started();
        MaskedBox* b = p->box(FieldId::A1);
        QVERIFY(b);
        b->place(0, 0);
        const QStringList words = edit.split(' ');
        for (int i = 0; i < words.size(); ++i) {
            const QString& w = words[i];
            if (w == "type")
                b->type(words[++i].toStdU32String());
            else if (w == "paste")
                b->paste(words[++i].toStdU32String());
            else if (w == "blank")
                b->blankAll();
            else if (w == "undo")
                b->undo();
            else if (w == "redo")
                b->redo();
            else if (w == "delete")
                b->del();
        }
        p->boxChanged(FieldId::A1);
        QCOMPARE(QString::fromStdString(p->shownText(FieldId::A1)), shown);
        QCOMPARE(QString::fromStdString(p->readText(FieldId::A1)), read);
    }
};

QTEST_GUILESS_MAIN(TestPageProgram)
#include "test_page_program.moc"
