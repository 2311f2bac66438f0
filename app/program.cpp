#include "app/program.h"

#include "app/fp_environment.h"
#include "app/heap_tuning.h"
#include "app/translations.h"
#include "study/study_tools.h"
#include "window/app_title.h"
#include "window/form1.h"

#include <QApplication>
#include <QIcon>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace cm {

int RunProgram(int argc, char** argv, const std::function<void(TForm1&)>& instrument) {
    FixLargeAllocationThreshold();
    // Every arithmetic fault must yield an infinity or a NaN and never a trap;
    // the platform starts processes that way, and nothing here may change it.
    if (!FloatingPointEnvironmentIsExpected()) {
        std::fprintf(stderr, "composite-motion: unexpected floating-point environment: %s\n",
                     DescribeFloatingPointEnvironment().c_str());
        std::abort();
    }

    const std::string title = ApplicationTitle(argc > 0 ? argv[0] : "composite-motion");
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
    if (instrument) instrument(form);
    form.show();
    QApplication::exec();
    return 0;
}

} // namespace cm
