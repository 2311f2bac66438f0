// The installed program as a user starts it: `composite-motion FILE` opens the
// variant FILE, or reports it and changes nothing; a damaged settings file
// gives the program's first start. The real executable runs on the test's X
// display with its own settings folder; keys reach it through the X server
// (xdotool), and what the window holds is read back by saving it through
// "Файл → Сохранить вариант…".

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 20000;

const char* const kKeys[15] = {"duration", "dt",    "a1",    "k1",    "b1",
                               "fi0",      "a2",    "k2",    "b2",    "alpha",
                               "beta",     "gamma", "angle", "betaP", "gammaP"};

QJsonObject Texts(std::initializer_list<const char*> values) {
    QJsonObject o;
    int i = 0;
    for (const char* v : values)
        o.insert(QLatin1String(kKeys[i++]), QString::fromUtf8(v));
    return o;
}

// The window's start texts under a comma locale, and texts that differ in
// every field and all read as numbers.
const QJsonObject kStart = Texts(
    {"200", "0,025", " 4", " 2", "1 ", "0 ", " 5", "3 ", "2 ", " 0", ",2", " 1", "30", "0", " 1"});
const QJsonObject kOther = Texts(
    {"50", "0,01", "12", " 7", "3 ", " 6", "99", "0 ", " 8", "45", " 3", "2 ", "60", "0,5", "4 "});

QStringList Xdotool(const QStringList& args, bool* ok = nullptr) {
    QProcess p;
    // Window names are read in the locale's encoding: UTF-8, or the Russian
    // names would not match.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    const bool done = p.waitForFinished(10000);
    if (ok) *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// xdotool's own name search does not match Cyrillic, so names are compared here.
QStringList VisibleWindows(const QString& pattern) {
    const QRegularExpression name(pattern);
    QStringList found;
    for (const QString& id : Xdotool({"search", "--onlyvisible", "--name", "."})) {
        const QStringList shown = Xdotool({"getwindowname", id});
        if (!shown.isEmpty() && name.match(shown.first()).hasMatch()) found << id;
    }
    return found;
}

} // namespace

class TestOpenVariant : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString program;
    std::unique_ptr<QProcess> run;

    // Starts the program with `args`, working in `cwd`, with settings in `config`.
    void start(const QStringList& args, const QString& cwd, const QString& config) {
        QVERIFY(QDir().mkpath(cwd));
        run = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("LANG", "ru_RU.UTF-8");
        env.insert("LC_ALL", "ru_RU.UTF-8");
        // Under the sanitizers the program's own exit is what is checked here;
        // the GL driver it unloads at exit leaves leak reports that the tests
        // linked with tests/support/keep_gl_driver.cpp keep away.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        run->setProcessEnvironment(env);
        run->setWorkingDirectory(cwd);
        run->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run->start(program, args);
        QVERIFY2(run->waitForStarted(), qPrintable(run->errorString()));
    }
    // The id of the one visible window whose name matches, once it is there.
    QString waitForWindow(const QString& name, const QString& notThis = {}) {
        QString id;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString& w : VisibleWindows(name))
                    if (w != notThis) id = w;
                return !id.isEmpty() || run->state() == QProcess::NotRunning;
            },
            kWaitMs);
        return id;
    }
    void keys(const QString& window, const QString& keys) {
        bool ok = false;
        Xdotool({"windowfocus", "--sync", window, "key", "--clearmodifiers", keys}, &ok);
        QVERIFY2(ok, qPrintable("xdotool could not send " + keys));
    }
    // "Файл → Сохранить вариант…" with Ctrl+S, both dialogs answered with
    // Enter: the file goes where the file dialog proposes. Returns its text.
    QJsonObject saveThroughTheMenu(const QString& expectedFile) {
        const QString form = waitForWindow("^Form1$");
        if (form.isEmpty()) return {};
        keys(form, "ctrl+s");
        const QString details = waitForWindow("^Сохранить вариант$");
        if (details.isEmpty()) return {};
        keys(details, "Return");
        const QString files = waitForWindow("^Сохранить вариант$", details);
        if (files.isEmpty()) return {};
        keys(files, "Return");
        if (!QTest::qWaitFor([&] { return QFile::exists(expectedFile); }, kWaitMs)) return {};
        QFile f(expectedFile);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    void quit() {
        const QString form = waitForWindow("^Form1$");
        QVERIFY(!form.isEmpty());
        keys(form, "ctrl+q");
        QVERIFY(run->waitForFinished(kWaitMs));
        QCOMPARE(run->exitStatus(), QProcess::NormalExit);
        QCOMPARE(run->exitCode(), 0);
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
        return path;
    }

  private slots:
    void initTestCase() {
        program = qEnvironmentVariable("CM_PROGRAM");
        QVERIFY2(QFileInfo(program).isExecutable(), "CM_PROGRAM names no program");
        bool ok = false;
        Xdotool({"version"}, &ok);
        QVERIFY2(ok, "xdotool is missing");
    }
    void cleanup() {
        if (run && run->state() != QProcess::NotRunning) {
            run->kill();
            run->waitForFinished();
        }
        run.reset();
    }

    void opensTheFileNamed() {
        QJsonObject variant{{"format", "composite-motion-variant"},
                            {"version", 1},
                            {"title", "Вариант 7"},
                            {"note", "Найдите скорость точки при t1 = 2 с."},
                            {"fields", kOther}};
        const QString path = write("in/вариант 7.cmvariant", QJsonDocument(variant).toJson());
        // The user asked for the window and view to be remembered.
        write("open/config/composite-motion/composite-motion.conf", "[view]\nremember=true\n");
        start({path}, dir.filePath("open/work"), dir.filePath("open/config"));
        // The title and note are shown once the file is open.
        QVERIFY(!waitForWindow("^Вариант — Вариант 7$").isEmpty());
        const QJsonObject saved = saveThroughTheMenu(dir.filePath("open/work/вариант 7.cmvariant"));
        QCOMPARE(saved.value("fields").toObject(), kOther);
        QCOMPARE(saved.value("title"), variant.value("title"));
        QCOMPARE(saved.value("note"), variant.value("note"));
        quit();
        // Closing remembered the window, in the settings folder it was given.
        QSettings settings(dir.filePath("open/config/composite-motion/composite-motion.conf"),
                           QSettings::IniFormat);
        QCOMPARE(settings.value("camera/zoom").toString(), QStringLiteral("1"));
    }

    void reportsAFileThatIsNoVariant() {
        QJsonObject fields = kOther;
        fields.remove("gammaP");
        const QString path = write("bad/in.cmvariant",
                                   QJsonDocument(QJsonObject{{"format", "composite-motion-variant"},
                                                             {"version", 1},
                                                             {"fields", fields}})
                                       .toJson());
        start({path}, dir.filePath("bad/work"), dir.filePath("bad/config"));
        // One report over the window, captioned with the program's title.
        const QString report = waitForWindow("^composite-motion$");
        QVERIFY(!report.isEmpty());
        keys(report, "Return");
        QTRY_VERIFY_WITH_TIMEOUT(VisibleWindows("^composite-motion$").isEmpty(), kWaitMs);
        // Nothing was taken from the file.
        const QJsonObject saved = saveThroughTheMenu(dir.filePath("bad/work/вариант.cmvariant"));
        QCOMPARE(saved.value("fields").toObject(), kStart);
        QVERIFY(!saved.contains("title"));
        quit();
    }

    // A FIFO never holds the window up: named on the command line or typed
    // into the Open dialog it is reported, and the window still closes; as
    // the settings file it is passed over.
    void aFifoIsNoVariant_data() {
        QTest::addColumn<bool>("throughTheDialog");
        QTest::newRow("command line") << false;
        QTest::newRow("Ctrl+O") << true;
    }
    void aFifoIsNoVariant() {
        QFETCH(bool, throughTheDialog);
        const QString base = dir.filePath(throughTheDialog ? "fifo-dialog" : "fifo-line");
        QVERIFY(QDir().mkpath(base));
        const QString fifo = base + "/in.cmvariant";
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        start(throughTheDialog ? QStringList{} : QStringList{fifo}, base + "/work",
              base + "/config");
        if (throughTheDialog) {
            const QString form = waitForWindow("^Form1$");
            QVERIFY(!form.isEmpty());
            keys(form, "ctrl+o");
            const QString files = waitForWindow("^Открыть вариант$");
            QVERIFY(!files.isEmpty());
            bool ok = false;
            Xdotool({"windowfocus", "--sync", files, "type", "--delay", "20", fifo}, &ok);
            QVERIFY(ok);
            keys(files, "Return");
        }
        const QString report = waitForWindow("^composite-motion$");
        QVERIFY2(!report.isEmpty(), "no report: the window waits on the FIFO");
        keys(report, "Return");
        QTRY_VERIFY_WITH_TIMEOUT(VisibleWindows("^composite-motion$").isEmpty(), kWaitMs);
        quit();
    }

    void settingsThatAreAFifo() {
        const QString config = dir.filePath("fifo-settings/config");
        QVERIFY(QDir().mkpath(config + "/composite-motion"));
        const QString fifo = config + "/composite-motion/composite-motion.conf";
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        start({}, dir.filePath("fifo-settings/work"), config);
        QVERIFY2(!waitForWindow("^Form1$").isEmpty(), "no window: the start waits on the FIFO");
        quit();
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    // A name made on another system (cp1251, or bytes that are no encoding
    // at all) is used as the bytes the command line gave.
    void opensANameThatIsNotUtf8_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("escaped"); // the name for printf
        QTest::newRow("cp1251") << QByteArray("\xc2\xe0\xf0\xe8\xe0\xed\xf2.cmvariant")
                                << "\\302\\340\\360\\350\\340\\355\\362.cmvariant";
        QTest::newRow("FF FE") << QByteArray("\xff\xfe.cmvariant") << "\\377\\376.cmvariant";
    }
    void opensANameThatIsNotUtf8() {
        QFETCH(QByteArray, name);
        QFETCH(QString, escaped);
        const QString base = dir.filePath(QStringLiteral("bytes-%1").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(base));
        const QByteArray path = QFile::encodeName(base) + '/' + name;
        const QByteArray bytes = QJsonDocument(QJsonObject{{"format", "composite-motion-variant"},
                                                           {"version", 1},
                                                           {"title", "Вариант 8"},
                                                           {"fields", kOther}})
                                     .toJson();
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        // A QProcess argument is text; the shell hands the program the bytes.
        const QString real = program;
        program = QStringLiteral("/bin/sh");
        start({"-c", "exec \"$0\" \"$(printf \"$1\")\"", real, base + '/' + escaped},
              base + "/work", base + "/config");
        program = real;
        // The title is shown only once the whole file has been read into the window.
        QVERIFY2(!waitForWindow("^Вариант — Вариант 8$").isEmpty(), "the file was not opened");
        quit();
    }

    void damagedSettingsGiveTheFirstStart() {
        auto geometry = [&] {
            const QString form = waitForWindow("^Form1$");
            QStringList shell;
            if (!form.isEmpty()) shell = Xdotool({"getwindowgeometry", "--shell", form});
            return shell.filter(QRegularExpression("^(WIDTH|HEIGHT)=")).join(' ');
        };
        start({}, dir.filePath("first/work"), dir.filePath("first/config"));
        const QString first = geometry();
        QVERIFY(!first.isEmpty());
        quit();

        QByteArray garbage;
        for (int i = 0; i < 3000; ++i)
            garbage += char((i * 7919 + 13) % 256);
        const QByteArray damaged =
            "[window]\ngeometry=@ByteArray(\\x1\\xd9\\xd0)\n[camera]\nzoom=-3\n" + garbage;
        const QString conf =
            write("damaged/config/composite-motion/composite-motion.conf", damaged);
        start({}, dir.filePath("damaged/work"), dir.filePath("damaged/config"));
        QCOMPARE(geometry(), first);
        quit();
        // It cannot say the view is remembered, so nothing was to be written.
        QFile kept(conf);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
    }
};

QTEST_GUILESS_MAIN(TestOpenVariant)
#include "test_open_variant.moc"
