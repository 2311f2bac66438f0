// The labels rewritten on every tick place cached glyphs instead of laying
// their text out: the picture must be the one QLabel paints, pixel for pixel.

#include <QtTest>

#include <QLabel>

#include "window/layout.h"
#include "window/ticker_label.h"

using cm::TickerLabel;

namespace {

QImage Paint(QLabel& label, const QString& text) {
    label.setText(text);
    label.adjustSize();
    return label.grab().toImage();
}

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

    void isAQLabelToEveryone() {
        TickerLabel l;
        QCOMPARE(QString::fromLatin1(l.metaObject()->className()), QStringLiteral("QLabel"));
        QVERIFY(qobject_cast<QLabel*>(&l));
    }
};

QTEST_MAIN(TestTickerLabel)
#include "test_ticker_label.moc"
