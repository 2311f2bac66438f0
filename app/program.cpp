#include "app/program.h"

#include "app/fp_environment.h"
#include "app/heap_tuning.h"
#include "app/translations.h"
#include "study/save_file.h"
#include "study/study_tools.h"
#include "study/variant_actions.h"
#include "window/app_title.h"
#include "window/form1.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIcon>
#include <QSettings>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>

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
    if (!positional.isEmpty()) line.file = positional.first();
    return line;
}

int RunProgram(int argc, char** argv, const std::function<void(TForm1&)>& instrument,
               const QString& variantFile) {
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
    QApplication app(argc, argv);
    // QApplication sets the C library's locale from the environment; nothing
    // of ours reads or writes numbers through it, and it stays that way.
    std::setlocale(LC_NUMERIC, "C");
    InstallTranslators(app);
    QApplication::setApplicationName(QString::fromStdString(title));
    // A missing resource (a build without it) leaves the platform's default icon.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/composite-motion.xpm")));
    // Lets a desktop match the window to its installed entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("composite-motion"));

    TForm1::Options options;
    options.applicationTitle = QString::fromStdString(title);
    options.separator = ReadDecimalSeparator();
    TForm1 form(std::move(options));
    StudyTools tools(form);
    tools.useSettings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                  QStringLiteral("composite-motion"),
                                                  QStringLiteral("composite-motion")));
    // The variant named on the command line is opened once the window is up,
    // so that a file that cannot be read is reported over it.
    if (!variantFile.isEmpty())
        QTimer::singleShot(0, &tools,
                           [&tools, variantFile] { tools.variants().open(variantFile); });
    if (instrument) instrument(form);
    form.show();
    // What a run killed while saving left behind, once the window is up.
    QTimer::singleShot(0, &tools, [] { RemoveUnfinishedFiles(); });
    QApplication::exec();
    return 0;
}

} // namespace cm
