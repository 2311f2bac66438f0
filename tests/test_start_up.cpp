// The program's own start-up (RunProgram) in a child process, as a user
// starts it: the window comes up and draws, carries its icon, and what the
// start-up did on the side (the GL library set up for the toolkit's display
// and the image plugins read ahead, on a thread of their own) takes no X
// connection of its own and is over once the first frames are on screen: one
// X connection from the first frame on, and no thread beyond what a plain
// start leaves. A window closed before its first frame, or at once on its
// first one, still ends the process cleanly.

#include "app/program.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>

using namespace cm;

namespace {

constexpr const char* kChildFlag = "--start-up-child";

void Report(const char* key, const QString& value) {
    std::printf("%s\t%s\n", key, value.toUtf8().constData());
    std::fflush(stdout);
}

// The names of the process's threads, from the system's own list.
QStringList ThreadNames() {
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly)) names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    names.sort();
    return names;
}

// Sockets of the process connected to an X server: local sockets whose peer
// address names the server's socket (abstract or in /tmp/.X11-unix).
int XConnections() {
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::Files | QDir::System)) {
        const int fd = name.toInt();
        sockaddr_un peer{};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        if (peer.sun_family != AF_UNIX || length <= sizeof(sa_family_t)) continue;
        // An abstract address starts with a zero byte.
        const char* path = peer.sun_path[0] == '\0' ? peer.sun_path + 1 : peer.sun_path;
        if (std::strstr(path, "/tmp/.X11-unix/X")) ++count;
    }
    return count;
}

// How the child's window is closed.
enum class Close { AfterFrames, OnFirstFrame, BeforeAnyFrame };

void RunChild(Close close) {
    char arg0[] = "composite-motion";
    char* args[] = {arg0, nullptr};
    int count = 1;
    const int code = RunProgram(count, args, [close](TForm1& form) {
        if (close == Close::BeforeAnyFrame) {
            QTimer::singleShot(0, &form, [&form] {
                Report("framesAtClose", QString::number(form.framesPresented()));
                form.close();
            });
            return;
        }
        QObject::connect(
            &form, &TForm1::framePresented, &form,
            [&form, close] {
                Report("icon", QString::number(form.windowIcon().availableSizes().size()));
                Report("xAtFirstFrame", QString::number(XConnections()));
                if (close == Close::OnFirstFrame) {
                    form.close();
                    return;
                }
                // Some frames on, the start-up is over, whatever it did on
                // the side.
                QTimer::singleShot(1500, &form, [&form] {
                    Report("frames", QString::number(form.framesPresented()));
                    Report("threads", ThreadNames().join(QLatin1Char(',')));
                    Report("x", QString::number(XConnections()));
                    form.close();
                });
            },
            Qt::SingleShotConnection);
    });
    Report("exit", QString::number(code));
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

    // The child's reports, by key; the exit code under "status".
    static QMap<QString, QString> run(const char* closeName) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A first start: no remembered state to read.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->path());
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildFlag), QString::fromLatin1(closeName)});
        QMap<QString, QString> out;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            out[QStringLiteral("status")] = QStringLiteral("hung");
            return out;
        }
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
            if (line.contains('\t')) out[line.section('\t', 0, 0)] = line.section('\t', 1);
        }
        out[QStringLiteral("status")] = p.exitStatus() == QProcess::NormalExit
                                            ? QString::number(p.exitCode())
                                            : QStringLiteral("crashed");
        out[QStringLiteral("stderr")] = QString::fromUtf8(p.readAllStandardError());
        return out;
    }

    static inline QTemporaryDir* dir_ = nullptr;
    QTemporaryDir dir;

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        dir_ = &dir;
    }

    // The program holds the toolkit's one X connection from its first frame
    // on, and once the first frames are on screen the start-up's thread has
    // ended.
    void theStartUpLeavesNothingBehind() {
        const QMap<QString, QString> r = run("after-frames");
        QVERIFY2(r.value("status") == "0", qPrintable(r.value("stderr")));
        QCOMPARE(r.value("exit"), QStringLiteral("0"));
        QVERIFY2(r.value("frames").toInt() >= 2, qPrintable(r.value("frames")));
        QCOMPARE(r.value("xAtFirstFrame"), QStringLiteral("1"));
        QCOMPARE(r.value("x"), QStringLiteral("1"));
        QVERIFY2(!r.value("threads").split(',').contains(QStringLiteral("cm-start-up")),
                 qPrintable(r.value("threads")));
        QVERIFY(r.value("icon").toInt() >= 1);
    }

    // However early the window is closed, the process ends by itself and
    // cleanly: the side work is stopped where it is.
    void closedEarly_data() {
        QTest::addColumn<QString>("close");
        QTest::newRow("before any frame") << QStringLiteral("before-any-frame");
        QTest::newRow("on the first frame") << QStringLiteral("on-first-frame");
    }
    void closedEarly() {
        QFETCH(QString, close);
        const QMap<QString, QString> r = run(close.toLatin1().constData());
        QVERIFY2(r.value("status") == "0", qPrintable(r.value("status") + r.value("stderr")));
        QCOMPARE(r.value("exit"), QStringLiteral("0"));
        if (close == "before-any-frame") QCOMPARE(r.value("framesAtClose"), QStringLiteral("0"));
        if (close == "on-first-frame") QVERIFY(r.value("icon").toInt() >= 1);
    }
};

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], kChildFlag) == 0) {
        const QByteArray how = argv[2];
        RunChild(how == "before-any-frame" ? Close::BeforeAnyFrame
                 : how == "on-first-frame" ? Close::OnFirstFrame
                                           : Close::AfterFrames);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestStartUp test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_start_up.moc"
