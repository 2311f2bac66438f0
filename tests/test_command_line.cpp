// The executable's command line, run as a user would from a console with no
// display at all: help and version answer, and a bad argument is refused with
// a message and exit code 2, before anything looks for a window system; a
// start with no display to show the window on says so and exits with 1.

#include <QProcess>
#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT

    struct Run {
        int exitCode = -1;
        QProcess::ExitStatus status = QProcess::CrashExit;
        QString out, err;
    };

    // `locale` is what LC_ALL says; the C locale keeps the Russian texts.
    // `display` is put into the environment as NAME=VALUE pairs.
    static Run run(const QStringList& args, const QString& locale = QStringLiteral("C"),
                   const QStringList& display = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LC_ALL"), locale);
        // The settings and the runtime folder of a user without a session.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/nonexistent/config"));
        for (const QString& pair : display)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(CM_PROGRAM), args);
        Run r;
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitCode();
        r.status = p.exitStatus();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

  private slots:
    void answersWithoutADisplay_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // a line stdout must hold; empty: stdout is empty
        QTest::addColumn<QString>("err"); // a line stderr must hold; empty: stderr is empty

        const QString usage = QStringLiteral("Использование: composite-motion [параметры] [ФАЙЛ]");
        const QString version = QStringLiteral("composite-motion " CM_VERSION);
        const QString hint = QStringLiteral("Справка о параметрах: composite-motion --help");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QString();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
        QTest::newRow("help wins over version")
            << QStringList{"--version", "--help"} << 0 << usage << QString();
        // The toolkit's own options are let through, so they do not spoil
        // a question about the program.
        QTest::newRow("toolkit option with its value")
            << QStringList{"-platform", "offscreen", "--version"} << 0 << version << QString();
        QTest::newRow("toolkit switch") << QStringList{"-reverse", "-h"} << 0 << usage << QString();
        QTest::newRow("one positional argument")
            << QStringList{"variant.txt", "--version"} << 0 << version << QString();

        QTest::newRow("unknown long option")
            << QStringList{"--bogus"} << 2 << QString()
            << QStringLiteral("composite-motion: неизвестный параметр «--bogus»\n") + hint;
        QTest::newRow("unknown option with a value")
            << QStringList{"--speed=3", "--help"} << 2 << QString()
            << QStringLiteral("composite-motion: неизвестный параметр «--speed»\n") + hint;
        QTest::newRow("unknown single-dash option")
            << QStringList{"-x"} << 2 << QString()
            << QStringLiteral("composite-motion: неизвестный параметр «-x»\n") + hint;
        QTest::newRow("toolkit option without its value")
            << QStringList{"-platform"} << 2 << QString()
            << QStringLiteral("composite-motion: после параметра «-platform» нет значения\n") +
                   hint;
        QTest::newRow("a switch given a value")
            << QStringList{"--help=foo"} << 2 << QString()
            << QStringLiteral("composite-motion: параметр «--help» не принимает значения\n") + hint;
        QTest::newRow("a short switch given a value")
            << QStringList{"-v=1"} << 2 << QString()
            << QStringLiteral("composite-motion: параметр «-v» не принимает значения\n") + hint;
        QTest::newRow("a second positional argument")
            << QStringList{"a.txt", "b.txt"} << 2 << QString()
            << QStringLiteral("composite-motion: лишний аргумент «b.txt»\n") + hint;
    }
    void answersWithoutADisplay() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        const Run r = run(args);
        QCOMPARE(r.status, QProcess::NormalExit);
        QVERIFY2(r.exitCode == exitCode,
                 qPrintable(QStringLiteral("exit %1, stderr: %2").arg(r.exitCode).arg(r.err)));
        if (out.isEmpty())
            QCOMPARE(r.out, QString());
        else
            QVERIFY2(r.out.contains(out + QLatin1Char('\n')), qPrintable(r.out));
        if (err.isEmpty())
            QCOMPARE(r.err, QString());
        else
            QCOMPARE(r.err, err + QLatin1Char('\n'));
    }

    // A start with nowhere to show the window: one plain line in the
    // interface language, exit code 1, no abort (no core dump).
    void noDisplayIsSaidPlainly_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("display");
        QTest::addColumn<QString>("err");
        QTest::newRow("none set") << "C" << QStringList{}
                                  << "composite-motion: нет дисплея: не задан ни DISPLAY, ни "
                                     "WAYLAND_DISPLAY\n";
        QTest::newRow("a server that is gone")
            << "C" << QStringList{"DISPLAY=:987"}
            << "composite-motion: нет дисплея: не удаётся подключиться к DISPLAY=:987\n";
        QTest::newRow("gone, with a file named")
            << "C" << QStringList{"DISPLAY=:987", "FILE=x"}
            << "composite-motion: нет дисплея: не удаётся подключиться к DISPLAY=:987\n";
        QTest::newRow("English") << "en_US.UTF-8" << QStringList{}
                                 << "composite-motion: no display: neither DISPLAY nor "
                                    "WAYLAND_DISPLAY is set\n";
        QTest::newRow("English, wayland socket that is gone")
            << "en_US.UTF-8"
            << QStringList{"WAYLAND_DISPLAY=gone-0", "QT_QPA_PLATFORM=wayland",
                           "XDG_RUNTIME_DIR=/tmp"}
            << "composite-motion: no display: cannot connect to WAYLAND_DISPLAY=gone-0\n";
    }
    void noDisplayIsSaidPlainly() {
        QFETCH(QString, locale);
        QFETCH(QStringList, display);
        QFETCH(QString, err);
        const QStringList args =
            display.contains("FILE=x") ? QStringList{"x.cmvariant"} : QStringList{};
        const Run r = run(args, locale, display);
        QVERIFY2(r.status == QProcess::NormalExit, qPrintable("crashed; stderr: " + r.err));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, err);
        QCOMPARE(r.out, QString());
    }

    // Under an English locale the same answers are in English.
    void speaksTheInterfaceLanguage() {
        const QString english = QStringLiteral("en_US.UTF-8");
        const Run help = run({QStringLiteral("--help")}, english);
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.startsWith(QStringLiteral("Usage: composite-motion [options] [FILE]\n")),
                 qPrintable(help.out));
        const Run bad = run({QStringLiteral("--bogus")}, english);
        QCOMPARE(bad.exitCode, 2);
        QCOMPARE(bad.err, QStringLiteral("composite-motion: unknown option “--bogus”\n"
                                         "For the options: composite-motion --help\n"));
    }

    // The help names every option the program itself reads.
    void helpListsTheOptions() {
        const Run r = run({QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        for (const char* line :
             {"  -h, --help ", "  -v, --version ", "-platform ИМЯ", "ФАЙЛ — вариант (*.cmvariant)"})
            QVERIFY2(r.out.contains(QString::fromUtf8(line)), qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
