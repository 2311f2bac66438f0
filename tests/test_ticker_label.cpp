// The labels rewritten on every tick place cached glyphs instead of laying
// their text out: the picture must be the one QLabel paints, pixel for pixel.

#include <QtTest>

#include <QLabel>
#include <QVBoxLayout>

#include "window/layout.h"
#include "window/ticker_label.h"

using cm::TickerLabel;

namespace {

QImage Paint(QLabel& label, const QString& text) {
    label.setText(text);
    label.adjustSize();
    return label.grab().toImage();
}

// Counts the relayouts asked of a widget.
struct LayoutRequests : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::LayoutRequest;
        return false;
    }
};

} // namespace

class TestTickerLabel : public QObject {
    Q_OBJECT
  private slots:
    void samePixelsAsQLabel_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("placed");
        for (const char* family : {"interface", "DejaVu Sans", "DejaVu Serif"}) {
            for (const char* t : {" 0,03", "200,01", "x= 1,00", "y=-0,13", "z= 0,85", "x=  NAN",
                                  "y=  INF", "z= -INF", "-123456789012345678,25", "x=0.50"})
                QTest::newRow(qPrintable(QString("%1: %2").arg(family, t)))
                    << QString(t) << QString(family) << true;
        }
        // Falls back to QLabel for what it cannot place.
        QTest::newRow("Cyrillic and a character the font lacks")
            << QStringLiteral("Время ⟁ 𝔵") << QStringLiteral("interface") << false;
    }
    void samePixelsAsQLabel() {
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(bool, placed);
        QFont font = cm::InterfaceFont();
        if (family != QLatin1String("interface")) font.setFamily(family);
        QWidget parent;
        QLabel plain(&parent);
        TickerLabel ticker(&parent);
        for (QLabel* l : {&plain, static_cast<QLabel*>(&ticker)}) {
            l->setFont(font);
            l->setAutoFillBackground(true);
        }
        const QImage want = Paint(plain, text);
        const QImage got = Paint(ticker, text);
        // Glyphs are placed at a device pixel ratio of 1 only.
        QCOMPARE(ticker.placedLastPaint(), placed && ticker.devicePixelRatioF() == 1);
        QCOMPARE(got.size(), want.size());
        int differing = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                differing += want.pixel(x, y) != got.pixel(x, y);
        QVERIFY2(differing == 0, qPrintable(QString("%1 pixels differ").arg(differing)));
        // Changing the text changes the picture.
        QVERIFY(Paint(ticker, text + QStringLiteral("1")) != got);
    }

    // A new number on every tick must not ask the label's parent to lay out
    // again (a posted event and a wake of the event loop each time), and the
    // label must still be exactly as large as its text.
    void holdsItsSizeBetweenTexts_data() {
        QTest::addColumn<bool>("inLayout");
        QTest::addColumn<bool>("selectable");
        QTest::newRow("on a panel") << false << false;
        QTest::newRow("selectable, in a layout") << true << true;
    }
    void holdsItsSizeBetweenTexts() {
        QFETCH(bool, inLayout);
        QFETCH(bool, selectable);
        QWidget parent;
        auto* ticker = new TickerLabel(&parent);
        auto* plain = new QLabel(&parent);
        if (inLayout) {
            auto* box = new QVBoxLayout(&parent);
            box->addWidget(ticker);
            box->addWidget(plain);
        }
        for (QLabel* l : {static_cast<QLabel*>(ticker), plain}) {
            l->setFont(cm::InterfaceFont());
            if (selectable) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        LayoutRequests requests;
        parent.installEventFilter(&requests);
        const auto sizeOf = [&](const QString& t) {
            plain->setText(t);
            return plain->sizeHint();
        };

        ticker->showText(QStringLiteral("t = 0,03 с"));
        QCOMPARE(ticker->size(), sizeOf(ticker->text()));
        QCoreApplication::processEvents();

        // Numbers of the same shape: no relayout, and the size stays right.
        requests.count = 0;
        for (int i = 1; i <= 20; ++i) {
            ticker->showText(QStringLiteral("t = 0,%1 с").arg(10 + 4 * i));
            QCoreApplication::processEvents();
        }
        QCOMPARE(requests.count, 0);
        QCOMPARE(ticker->size(), sizeOf(ticker->text()));
        // The same texts through a QLabel do ask for relayouts: the count
        // above sees them.
        requests.count = 0;
        for (int i = 1; i <= 5; ++i) {
            plain->setText(QStringLiteral("t = 0,%1 с").arg(10 + 4 * i));
            QCoreApplication::processEvents();
        }
        QVERIFY(requests.count > 0);

        // Another shape and another font: sized again at once.
        ticker->showText(QStringLiteral("t = -12345,67 с"));
        QCOMPARE(ticker->size(), sizeOf(ticker->text()));
        QFont big = ticker->font();
        big.setPointSizeF(big.pointSizeF() * 2);
        ticker->setFont(big);
        plain->setFont(big);
        QCOMPARE(ticker->size(), sizeOf(ticker->text()));
    }

    void isAQLabelToEveryone() {
        TickerLabel l;
        QCOMPARE(QString::fromLatin1(l.metaObject()->className()), QStringLiteral("QLabel"));
        QVERIFY(qobject_cast<QLabel*>(&l));
    }
};

QTEST_MAIN(TestTickerLabel)
#include "test_ticker_label.moc"
