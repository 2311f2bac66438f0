// The program's one UTF-8 writer and reader, against Qt's own conversion:
// every length of sequence at its edges, and the reader's leniency with
// bytes that are not UTF-8.
#include "model/utf8.h"

#include <QString>
#include <QTest>

using namespace cm;

Q_DECLARE_METATYPE(std::u32string)

class Utf8Test : public QObject {
    Q_OBJECT
  private slots:
    void roundTrip_data() {
        QTest::addColumn<std::u32string>("text");
        QTest::newRow("empty") << std::u32string();
        QTest::newRow("ascii") << std::u32string(U"F1=b1+b2");
        QTest::newRow("one-byte edge") << std::u32string(U"\u007F");
        QTest::newRow("two-byte edges") << std::u32string(U"\u0080\u07FF");
        QTest::newRow("three-byte edges") << std::u32string(U"\u0800\uFFFF");
        QTest::newRow("four-byte edges") << std::u32string(U"\U00010000\U0010FFFF");
        QTest::newRow("cyrillic, greek, emoji") << std::u32string(U"Задание τ 😀 ×0,25");
    }
    void roundTrip() {
        QFETCH(std::u32string, text);
        const std::string bytes = ToUtf8(text);
        const QByteArray qt =
            QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toUtf8();
        QCOMPARE(QByteArray::fromStdString(bytes), qt);
        QCOMPARE(FromUtf8(bytes), text);
    }

    void lenientReading_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::u32string>("codes");
        // A stray continuation byte or a Latin-1 byte stands for itself.
        QTest::newRow("stray continuation") << QByteArray("a\x80" "b") << std::u32string(U"a\u0080b");
        // A sequence cut short by the end, or by a byte that does not
        // continue it, ends there; what follows is read afresh.
        QTest::newRow("cut at the end") << QByteArray("\xD0") << std::u32string(U"\u0010");
        QTest::newRow("cut by ascii") << QByteArray("\xE2\x82" "x") << std::u32string(U"\u0082x");
    }
    void lenientReading() {
        QFETCH(QByteArray, bytes);
        QFETCH(std::u32string, codes);
        QCOMPARE(FromUtf8(std::string_view(bytes.constData(), bytes.size())), codes);
    }
};

QTEST_APPLESS_MAIN(Utf8Test)
#include "test_utf8.moc"
