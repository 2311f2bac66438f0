#include "app/program.h"

#include "app/fp_environment.h"
#include "app/heap_tuning.h"
#include "app/start_up_warm_up.h"
#include "app/translations.h"
#include "study/save_file.h"
#include "study/study_tools.h"
#include "study/variant_actions.h"
#include "window/app_title.h"
#include "window/form1.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <sys/stat.h>

namespace cm {

namespace {

// The context the command line's texts are translated in.
struct CommandLineText {
    Q_DECLARE_TR_FUNCTIONS(cm::CommandLine)
};

void Print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
    std::fflush(to);
}

// What the toolkit reads from the command line of every program built on it;
// they are passed on to it as they came.
const char kToolkitOptionsWithValue[] = "platform platformpluginpath platformtheme plugin "
                                        "qwindowgeometry qwindowicon qwindowtitle display "
                                        "geometry title icon name style stylesheet session";
const char kToolkitSwitches[] = "reverse widgetcount nograb dograb sync";

// True when nothing is at `path` or a regular file is (a link is followed).
bool AbsentOrRegular(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// The remembered state, from the files the toolkit reads for this program:
// the user's own and the fallbacks beside it and in the system's folders. The
// toolkit reads them as it starts, and a FIFO there would wait for a writer
// for good: anything that is not a regular file is passed over (the user's
// own file then leaves nothing remembered, a fallback is not read).
std::unique_ptr<QSettings> OpenSettings() {
    const QString org = QStringLiteral("composite-motion");
    const QString app = QStringLiteral("composite-motion");
    const QString userDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString user =
        userDir + QLatin1Char('/') + org + QLatin1Char('/') + app + QStringLiteral(".conf");
    if (!AbsentOrRegular(user)) return nullptr;
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    dirs << QStringLiteral("/etc/xdg");
    for (const QString& dir : dirs) {
        const QString appFile =
            dir + QLatin1Char('/') + org + QLatin1Char('/') + app + QStringLiteral(".conf");
        const QString orgFile = dir + QLatin1Char('/') + org + QStringLiteral(".conf");
        if (!AbsentOrRegular(appFile) || !AbsentOrRegular(orgFile))
            return std::make_unique<QSettings>(user, QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, org, app);
}

// Holds the toolkit's messages while the application object is made, and
// turns a fatal one (no window system to connect to) into the program's own.
class StartUpMessages {
  public:
    static void begin() { previous_ = qInstallMessageHandler(&StartUpMessages::handle); }
    static void end() {
        qInstallMessageHandler(previous_);
        for (const Held& m : held())
            Pass(m);
        held().clear();
    }

  private:
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString text;
    };
    static QList<Held>& held() {
        static QList<Held> messages;
        return messages;
    }
    static void Pass(const Held& m) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         m.category.isEmpty() ? nullptr : m.category.constData());
        if (previous_) {
            previous_(m.type, context, m.text);
        } else {
            Print(stderr, m.text + QLatin1Char('\n'));
        }
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type != QtFatalMsg) {
            held().append({type, QByteArray(context.category), text});
            return;
        }
        // The one fatal message of this step: no window system could be
        // reached (the toolkit has already named the platforms it has).
        Print(stderr, QStringLiteral("composite-motion: ") + NoDisplayText() + QLatin1Char('\n'));
        std::_Exit(1);
    }
    static QString NoDisplayText() {
        QStringList named;
        for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
            const QString value = qEnvironmentVariable(name);
            if (!value.isEmpty()) named << QString::fromLatin1(name) + QLatin1Char('=') + value;
        }
        if (named.isEmpty())
            return TranslateNow(
                "cm::CommandLine",
                QT_TRANSLATE_NOOP("cm::CommandLine",
                                  "нет дисплея: не задан ни DISPLAY, ни WAYLAND_DISPLAY"));
        return TranslateNow("cm::CommandLine",
                            QT_TRANSLATE_NOOP("cm::CommandLine",
                                              "нет дисплея: не удаётся подключиться к %1"))
            .arg(named.join(QStringLiteral(", ")));
    }
    static inline QtMessageHandler previous_ = nullptr;
};

} // namespace

CommandLine ReadCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const QString program = QStringLiteral("composite-motion");
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty()) args << program;

    QCommandLineParser parser;
    // The toolkit's options are single words after one dash ("-platform").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    for (const QString& name : QString::fromLatin1(kToolkitOptionsWithValue).split(' '))
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    for (const QString& name : QString::fromLatin1(kToolkitSwitches).split(' '))
        parser.addOption(QCommandLineOption(name));

    // Only what is printed needs the interface language, and only then is an
    // application object made for its catalogues: a plain start pays nothing.
    int speakerArgc = argc;
    std::optional<QCoreApplication> speaker;
    const auto speak = [&] {
        if (QCoreApplication::instance()) return;
        speaker.emplace(speakerArgc, argv);
        InstallTranslators(*speaker);
    };
    CommandLine line;
    // Called once the interface language is in place.
    const auto refuse = [&](const QString& why) {
        Print(err, program + QStringLiteral(": ") + why + QLatin1Char('\n') +
                       CommandLineText::tr("Справка о параметрах: %1 --help").arg(program) +
                       QLatin1Char('\n'));
        line.exitCode = 2;
        return line;
    };
    if (!parser.parse(args)) {
        speak();
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // The name as it was typed, with its dashes and without a value.
            QString typed = unknown.first();
            for (const QString& a : args.mid(1)) {
                const QString word = a.section(QLatin1Char('='), 0, 0);
                if (word == QLatin1Char('-') + typed || word == QStringLiteral("--") + typed) {
                    typed = word;
                    break;
                }
            }
            return refuse(CommandLineText::tr("неизвестный параметр «%1»").arg(typed));
        }
        // A switch given a value ("--help=foo").
        for (const QString& a : args.mid(1)) {
            if (!a.startsWith(QLatin1Char('-')) || !a.contains(QLatin1Char('='))) continue;
            const QString word = a.section(QLatin1Char('='), 0, 0);
            QString name = word;
            while (name.startsWith(QLatin1Char('-')))
                name.remove(0, 1);
            const QStringList switches =
                QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("v"),
                            QStringLiteral("version")} +
                QString::fromLatin1(kToolkitSwitches).split(' ');
            if (switches.contains(name))
                return refuse(CommandLineText::tr("параметр «%1» не принимает значения").arg(word));
        }
        // The only other failure: an option that takes a value came last.
        return refuse(CommandLineText::tr("после параметра «%1» нет значения").arg(args.last()));
    }
    if (parser.isSet(help)) {
        speak();
        Print(out, CommandLineText::tr(
                       "Использование: %1 [параметры] [ФАЙЛ]\n"
                       "\n"
                       "Сложное движение точки: тележка движется поступательно вдоль оси x, "
                       "диск на ней вращается вокруг оси, параллельной x, и на диске "
                       "прослеживается точка.\n"
                       "\n"
                       "ФАЙЛ — вариант (*.cmvariant), который открывается при запуске.\n"
                       "\n"
                       "Параметры:\n"
                       "  -h, --help       показать эту справку и выйти\n"
                       "  -v, --version    показать версию программы и выйти\n"
                       "\n"
                       "Параметры Qt (-platform ИМЯ, -display ДИСПЛЕЙ, -style СТИЛЬ, -reverse "
                       "и другие) передаются Qt.\n")
                       .arg(program));
        line.exitCode = 0;
        return line;
    }
    if (parser.isSet(version)) {
        Print(out, program + QLatin1Char(' ') + QStringLiteral(CM_VERSION) + QLatin1Char('\n'));
        line.exitCode = 0;
        return line;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        speak();
        return refuse(CommandLineText::tr("лишний аргумент «%1»").arg(positional.at(1)));
    }
    if (!positional.isEmpty()) {
        // The argument's own bytes: decoded, a name that is not in the
        // locale's encoding would no longer name its file.
        for (int i = argc - 1; i > 0; --i) {
            if (args.at(i) == positional.first()) {
                line.file = QByteArray(argv[i]);
                break;
            }
        }
    }
    return line;
}

int RunProgram(int argc, char** argv, const std::function<void(TForm1&)>& instrument,
               const QByteArray& variantFile) {
    TuneHeap();
    // Every arithmetic fault must yield an infinity or a NaN and never a trap;
    // the platform starts processes that way, and nothing here may change it.
    if (!FloatingPointEnvironmentIsExpected()) {
        std::fprintf(stderr, "composite-motion: unexpected floating-point environment: %s\n",
                     DescribeFloatingPointEnvironment().c_str());
        std::abort();
    }

    const std::string title = ApplicationTitle(argc > 0 ? argv[0] : "composite-motion");
    // On X11 the widgets repaint a few small labels on every tick. Painted
    // through shared memory, each repaint first waits for the server to have
    // read the last one (a round trip to the server every frame); sent within
    // the request, their few kilobytes cost less. A user's own choice stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    // Without a display the toolkit would end the process with an abort (and
    // a core dump) and a note about reinstalling; the user gets one plain
    // line and exit code 1 instead. What it says meanwhile is held back and
    // passed on once the window system is there.
    StartUpMessages::begin();
    QApplication app(argc, argv);
    StartUpMessages::end();
    StartUpWarmUp warmUp;
    // QApplication sets the C library's locale from the environment; nothing
    // of ours reads or writes numbers through it, and it stays that way.
    std::setlocale(LC_NUMERIC, "C");
    InstallTranslators(app);
    QApplication::setApplicationName(QString::fromStdString(title));
    // Lets a desktop match the window to its installed entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("composite-motion"));

    TForm1::Options options;
    options.applicationTitle = QString::fromStdString(title);
    options.separator = ReadDecimalSeparator();
    options.beforeFirstGlCall = [&warmUp] { warmUp.beforeFirstGlCall(); };
    TForm1 form(std::move(options));
    StudyTools tools(form);
    if (std::unique_ptr<QSettings> settings = OpenSettings())
        tools.useSettings(std::move(settings));
    // The variant named on the command line is opened once the window is up,
    // so that a file that cannot be read is reported over it.
    if (!variantFile.isEmpty())
        QTimer::singleShot(0, &tools,
                           [&tools, variantFile] { tools.variants().openNative(variantFile); });
    if (instrument) instrument(form);
    // A missing resource (a build without it) leaves the platform's default
    // icon. Read once the window is built: reading it has every image plugin
    // loaded, which the start-up thread has been doing meanwhile.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/composite-motion.xpm")));
    form.show();
    // What a run killed while saving left behind, once the window is up.
    QTimer::singleShot(0, &tools, [] { RemoveUnfinishedFiles(); });
    QApplication::exec();
    warmUp.finish();
    return 0;
}

} // namespace cm
