/*
 * Checks two text functions byte for byte: one makes a title from a program path, the other ends a
 * message with a full stop when its last byte calls for one. Qt Test runs each test slot once per
 * row of its _data partner, so a new case needs only a new row.
 */
#include <QtTest>

#include "window/app_title.h"

class TestAppTitle : public QObject {
    Q_OBJECT

  private slots:
    void title_data();
    void title();
    void reportFullStop_data();
    void reportFullStop();
};

void TestAppTitle::title_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("directory and extension go")
        << QByteArray("/usr/bin/Composite-Motion.bin") << QByteArray("Composite-motion");
    QTest::newRow("first character kept as it is")
        << QByteArray("composite-motion") << QByteArray("composite-motion");
    QTest::newRow("all capitals") << QByteArray("/opt/PROJECT1.EXE") << QByteArray("Project1");
    QTest::newRow("cut at the first full stop")
        << QByteArray("./Name.tar.gz") << QByteArray("Name");
    // The directory has to go before the cut: cut first, this path would shrink to "/a" and give
    // "a".
    QTest::newRow("full stop in a directory")
        << QByteArray("/a.b/CMotion") << QByteArray("Cmotion");
    // The cut falls at index 0 of ".Hidden", so nothing is left for a title.
    QTest::newRow("name starting with a full stop") << QByteArray("/x/.Hidden") << QByteArray("");
    // Only ASCII letters are lowered; other UTF-8 stays as it is.
    QTest::newRow("non-ASCII letters")
        << QByteArray("/x/\xC3\x84RGER\xC3\x84") << QByteArray("\xC3\x84rger\xC3\x84");
}

void TestAppTitle::title() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(cm::ApplicationTitle(path.toStdString())), expected);
}

void TestAppTitle::reportFullStop_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("expected");

    // Ends in "e", 0x65, above the full stop's 0x2E, so one is added; the kept rows end in bytes
    // up to 0x2E.
    const QByteArray conversion = "'0,025' is not a valid floating point value";
    QTest::newRow("conversion error") << conversion << conversion + ".";
    // With no last byte to judge, the message stays empty instead of becoming ".".
    QTest::newRow("empty") << QByteArray() << QByteArray();
    for (const char* kept : {"Done.", "ends in space ", "a,", "a-", "(a)", "'  '", "a!"})
        QTest::addRow("kept: %s", kept) << QByteArray(kept) << QByteArray(kept);
    // The first codes above the full stop.
    QTest::newRow("slash") << QByteArray("a/") << QByteArray("a/.");
    QTest::newRow("digit") << QByteArray("a0") << QByteArray("a0.");
    // The last byte, 0xB0, is negative where char is signed, so it must be compared as unsigned to
    // count as above the full stop.
    QTest::newRow("Cyrillic") << QByteArray("\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0")
                              << QByteArray("\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0.");
}

void TestAppTitle::reportFullStop() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(cm::WithReportFullStop(message.toStdString())), expected);
}

QTEST_APPLESS_MAIN(TestAppTitle)
#include "test_app_title.moc"
