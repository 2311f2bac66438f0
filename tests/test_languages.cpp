// The interface language, as users meet it: each case starts the program's
// own start-up (RunProgram, translators and all) in a child process with the
// case's LANGUAGE / LC_* / LANG, and the child reports what its real window,
// its menus, the analysis window and Qt's own widgets show. The Russian texts
// are the source and the default; English is chosen by the first interface
// language; the decimal separator follows the locale's numbers, not the
// language; the conversion message is the same in every language; a relative
// law that does not read is reported in the interface's language.

#include "model/formula.h"
#include "study/analysis_window.h"
#include "study/class_set_dialog.h"
#include "study/moving_point_panel.h"
#include "study/solution_check_dialog.h"
#include "study/study_tools.h"
#include "study/time_plot.h"
#include "window/form1.h"
#include "window/formula_report.h"

#include "app/program.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

using namespace cm;

namespace {

constexpr const char* kChildFlag = "--report-interface";
// The child types the law that follows this flag and reports what is shown.
constexpr const char* kLawFlag = "--report-law";
QString typedLaw;

void Report(const char* key, const QString& value) {
    std::printf("%s\t%s\n", key, value.toUtf8().constData());
}

// Reads the texts once the window is up, then makes the run fail on a field
// that does not read as a number and reports the message it shows.
void ReportInterface(TForm1& form) {
    QTimer::singleShot(0, &form, [&form] {
        Report("caption", form.windowTitle());
        Report("stop", form.Button1->text());
        Report("restart", form.Button2->text());
        Report("panel", form.GroupBox1->title());
        Report("gamma", form.Label4->text());
        Report("menu", form.menuBar()->actions().value(0)->text());
        form.Button1->click();
        Report("paused", form.Button1->text());
        form.Button1->click();

        if (auto* tools = form.findChild<StudyTools*>()) {
            tools->showAnalysis();
            Report("analysis", tools->analysisWindow()->windowTitle());
            tools->showSolutionCheck();
            Report("check", tools->solutionCheck()->windowTitle());
            Report("checkValue",
                   tools->solutionCheck()->entry(QStringLiteral("a.mod"))->accessibleName());
            tools->solutionCheck()->close();
            tools->showClassSet();
            Report("classSet", tools->classSet()->windowTitle());
            tools->classSet()->close();
            // The check paused the run; the field's failure below comes with a tick.
            if (!form.isRunning()) form.toggleRunning();
            // The units column of the copied values: its head, then each row's.
            QStringList units;
            const QStringList lines =
                tools->analysisWindow()->readoutsText().split(QLatin1Char('\n'));
            for (int i = 1; i < lines.size(); ++i)
                if (!lines[i].isEmpty()) units << lines[i].section(QLatin1Char('\t'), -1);
            Report("units", units.join(QLatin1Char('|')));
            QStringList plots;
            for (auto* plot : tools->analysisWindow()->findChildren<TimePlot*>())
                plots << plot->valueUnit() + QLatin1Char(',') + plot->timeUnit();
            plots.sort();
            Report("plotUnits", plots.join(QLatin1Char('|')));
            for (QAction* a : form.menuBar()->actions()[1]->menu()->actions())
                if (a->menu() && a->menu()->actions().size() == 2)
                    Report("viewFrom", a->text() + QLatin1Char('|') +
                                           a->menu()->actions()[0]->text() + QLatin1Char('|') +
                                           a->menu()->actions()[1]->text());
        }

        // Qt's own texts: a plain field's context menu and a dialog's button.
        QMenu* menu = form.Edit5->createStandardContextMenu();
        for (QAction* a : menu->actions())
            if (a->text().endsWith(QLatin1String("\tCtrl+C")))
                Report("qtCopy", a->text().section(QLatin1Char('\t'), 0, 0));
        delete menu;
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        Report("qtCancel", buttons.button(QDialogButtonBox::Cancel)->text());

        Report("separator", QString::fromStdString(form.separator()));
        form.errorReport().setPresenter([&form](const QString&, const QString& text) {
            Report("error", text);
            std::fflush(stdout);
            QTimer::singleShot(0, &form, &QWidget::close);
        });
        form.Edit5->setText(QStringLiteral("abc"));
    });
}

// Turns the moving point on in its panel and types the law with keys into its
// field; reports the box's text and the field's tooltip at the moment the box
// comes, once the typing has paused.
void ReportLaw(TForm1& form) {
    QTimer::singleShot(0, &form, [&form] {
        auto* tools = form.findChild<StudyTools*>();
        if (!tools) {
            Report("error", QStringLiteral("<no study tools>"));
            form.close();
            return;
        }
        tools->showMovingPoint();
        MovingPointPanel& panel = tools->movingPoint();
        if (!QTest::qWaitForWindowActive(&panel)) Report("warning", QStringLiteral("not active"));
        QLineEdit* edit = panel.lawEdit();
        form.errorReport().setPresenter([&form, edit](const QString&, const QString& text) {
            Report("error", text);
            Report("tooltip", edit->toolTip());
            Report("typed", edit->text());
            std::fflush(stdout);
            QTimer::singleShot(0, &form, &QWidget::close);
        });
        QTest::mouseClick(panel.onBox(), Qt::LeftButton, {},
                          QPoint(8, panel.onBox()->height() / 2));
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // A character off the Latin keys comes as its key with its text, as a
        // Russian layout or an input method sends it.
        for (const QChar c : std::as_const(typedLaw)) {
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit,
                                    c.isLetter() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                                    QString(c), Qt::NoModifier);
        }
    });
}

struct Child {
    int exitCode = -1;
    QByteArray errors;
    std::map<QString, QString> report;
};

Child RunChild(const QStringList& environment, const QStringList& arguments = {kChildFlag}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") ||
            name.startsWith(QLatin1String("LC_")))
            env.remove(name);
    for (const QString& setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    // Every child is a first start: what one remembers at its close (the
    // analysis window it opened) must not reach the next.
    const QTemporaryDir settings;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    Child child;
    // LeakSanitizer's tracer now and then dies at exit after a clean run (see
    // support/rerun_on_tracer_crash.sh); that failure alone is run again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), arguments);
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
        }
        child.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        child.errors = p.readAllStandardError();
        child.report.clear();
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const qsizetype tab = line.indexOf('\t');
            if (tab > 0)
                child.report[QString::fromUtf8(line.left(tab))] =
                    QString::fromUtf8(line.mid(tab + 1));
        }
        const bool tracerDied =
            child.errors.contains("LeakSanitizer has encountered a fatal error") &&
            !child.errors.contains("detected memory leaks");
        if (child.exitCode == 0 || !tracerDied) break;
    }
    return child;
}

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT
  private slots:
    void interfaceLanguage_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("separator");

        QTest::newRow("ru_RU") << QStringList{"LANG=ru_RU.UTF-8"} << false << ",";
        QTest::newRow("en_US") << QStringList{"LANG=en_US.UTF-8"} << true << ".";
        QTest::newRow("en_GB by LC_ALL")
            << QStringList{"LANG=ru_RU.UTF-8", "LC_ALL=en_GB.UTF-8"} << true << ".";
        // The language and the numbers are separate settings.
        QTest::newRow("LANGUAGE=en, Russian numbers")
            << QStringList{"LANGUAGE=en", "LANG=ru_RU.UTF-8"} << true << ",";
        QTest::newRow("LC_MESSAGES=en, Russian numbers")
            << QStringList{"LC_MESSAGES=en_US.UTF-8", "LANG=ru_RU.UTF-8"} << true << ",";
        QTest::newRow("Russian first, then English")
            << QStringList{"LANGUAGE=ru:en", "LANG=en_US.UTF-8"} << false << ".";
        // No translation of its own: the source texts, not English.
        QTest::newRow("de_DE") << QStringList{"LANG=de_DE.UTF-8"} << false << ",";
        QTest::newRow("C") << QStringList{"LANG=C"} << false << ".";
        QTest::newRow("POSIX") << QStringList{"LC_ALL=POSIX"} << false << ".";
        QTest::newRow("nothing set") << QStringList{} << false << ".";
    }

    void interfaceLanguage() {
        QFETCH(QStringList, environment);
        QFETCH(bool, english);
        QFETCH(QString, separator);

        const Child child = RunChild(environment);
        if (child.exitCode != 0) qWarning().noquote() << QString::fromLocal8Bit(child.errors);
        QCOMPARE(child.exitCode, 0);
        auto shown = [&](const char* key) {
            const auto it = child.report.find(QString::fromLatin1(key));
            return it == child.report.end() ? QStringLiteral("<not reported>") : it->second;
        };

        // The window's title is the layout's own, in every language.
        QCOMPARE(shown("caption"), QStringLiteral("Form1"));
        if (english) {
            QCOMPARE(shown("stop"), QStringLiteral("Stop"));
            QCOMPARE(shown("restart"), QStringLiteral("Restart"));
            QCOMPARE(shown("panel"), QStringLiteral("Time"));
            QCOMPARE(shown("gamma"), QStringLiteral("γ"));
            QCOMPARE(shown("menu"), QStringLiteral("&File"));
            QCOMPARE(shown("paused"), QStringLiteral("Start"));
            QCOMPARE(shown("analysis"), QStringLiteral("Motion Analysis"));
            QCOMPARE(shown("check"), QStringLiteral("Check a Solution"));
            QCOMPARE(shown("checkValue"), QStringLiteral("Absolute acceleration, magnitude (m/s²)"));
            QCOMPARE(shown("classSet"), QStringLiteral("Class Set"));
            QCOMPARE(shown("qtCopy"), QStringLiteral("&Copy"));
            QCOMPARE(shown("qtCancel"), QStringLiteral("Cancel"));
            QCOMPARE(shown("units"), QStringLiteral("unit|m|m/s|m/s|m/s|m/s²|m/s²|m/s²|m/s²|m/s²"));
            QCOMPARE(shown("plotUnits"), QStringLiteral("m,s|m/s,s"));
            QCOMPARE(shown("viewFrom"), QStringLiteral("View &From|&Fixed Frame|&Cart's Frame"));
        } else {
            QCOMPARE(shown("stop"), QStringLiteral("Остановить"));
            QCOMPARE(shown("restart"), QStringLiteral("Запустить сначала"));
            QCOMPARE(shown("panel"), QStringLiteral("Время"));
            QCOMPARE(shown("gamma"), QStringLiteral("Гама"));
            QCOMPARE(shown("menu"), QStringLiteral("&Файл"));
            QCOMPARE(shown("paused"), QStringLiteral("Запустить"));
            QCOMPARE(shown("analysis"), QStringLiteral("Анализ движения"));
            QCOMPARE(shown("check"), QStringLiteral("Проверить решение"));
            QCOMPARE(shown("checkValue"), QStringLiteral("Абсолютное ускорение, модуль (м/с²)"));
            QCOMPARE(shown("classSet"), QStringLiteral("Набор вариантов"));
            // From Qt's own Russian catalogue.
            QCOMPARE(shown("qtCopy"), QStringLiteral("&Копировать"));
            QCOMPARE(shown("qtCancel"), QStringLiteral("Отмена"));
            QCOMPARE(shown("units"),
                     QStringLiteral("ед. изм.|м|м/с|м/с|м/с|м/с²|м/с²|м/с²|м/с²|м/с²"));
            QCOMPARE(shown("plotUnits"), QStringLiteral("м,с|м/с,с"));
            QCOMPARE(shown("viewFrom"),
                     QStringLiteral(
                         "Смотреть &из|&Неподвижной системы отсчёта|Системы отсчёта &тележки"));
        }
        QCOMPARE(shown("separator"), separator);
        QCOMPARE(shown("error"), QStringLiteral("'abc' is not a valid floating point value."));
    }

    // A bad law typed with keys: the box and the field's tooltip say what is
    // wrong and where in the session's language, quoting what was typed and
    // showing a look-alike or invisible character by its code.
    void badLawReport_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("law");
        QTest::addColumn<QString>("report");
        const QStringList en{"LANG=en_US.UTF-8"};
        const QStringList ru{"LANG=ru_RU.UTF-8"};
        QTest::newRow("en: function without (")
            << en << "2*sin t"
            << QString::fromUtf8(
                   "Law of the relative motion: “(” expected after “sin”, position 7.");
        QTest::newRow("en: Cyrillic letter")
            << en << QString::fromUtf8("1+т")
            << QString::fromUtf8("Law of the relative motion: character “т (U+0442)” is not "
                                 "allowed, position 3.");
        QTest::newRow("en: zero-width space")
            << en << QString::fromUtf8("t\u200B+1")
            << QString::fromUtf8("Law of the relative motion: character “U+200B” is not allowed, "
                                 "position 2.");
        QTest::newRow("en: comma under a point")
            << en << "1,5*t"
            << QString::fromUtf8("Law of the relative motion: the decimal separator is “.”, not "
                                 "“,”, position 2.");
        QTest::newRow("en: ( left open")
            << en << "3*(t+1"
            << QString::fromUtf8("Law of the relative motion: the “(” at position 3 is not "
                                 "closed, position 7.");
        QTest::newRow("en: operator inside ( )")
            << en << "(t 2)"
            << QString::fromUtf8("Law of the relative motion: an operator (+, -, *, /, ^) or "
                                 "“)” expected after “t”, position 4.");
        QTest::newRow("ru: function without (")
            << ru << "2*sin t"
            << QString::fromUtf8(
                   "Закон относительного движения: после «sin» ожидается «(», позиция 7.");
        QTest::newRow("ru: Cyrillic letter")
            << ru << QString::fromUtf8("1+т")
            << QString::fromUtf8(
                   "Закон относительного движения: недопустимый знак «т (U+0442)», позиция 3.");
        QTest::newRow("ru: point under a comma")
            << ru << "1.5*t"
            << QString::fromUtf8("Закон относительного движения: дробная часть числа "
                                 "отделяется знаком «,», а не «.», позиция 2.");
    }
    void badLawReport() {
        QFETCH(QStringList, environment);
        QFETCH(QString, law);
        QFETCH(QString, report);
        const Child child = RunChild(environment, {QString::fromLatin1(kLawFlag), law});
        if (child.exitCode != 0) qWarning().noquote() << QString::fromLocal8Bit(child.errors);
        QCOMPARE(child.exitCode, 0);
        auto shown = [&](const char* key) {
            const auto it = child.report.find(QString::fromLatin1(key));
            return it == child.report.end() ? QStringLiteral("<not reported>") : it->second;
        };
        QCOMPARE(shown("typed"), law);
        QCOMPARE(shown("error"), report);
        QCOMPARE(shown("tooltip"), report);
    }

    // With no translation loaded, the window's wording of every kind of fault
    // is the model's own Russian sentence.
    void untranslatedReportIsTheModels_data() {
        QTest::addColumn<QString>("law");
        QTest::addColumn<int>("fault");
        const auto row = [](const char* name, const QString& law, FormulaFault fault) {
            QTest::newRow(name) << law << static_cast<int>(fault);
        };
        row("empty", "  ", FormulaFault::Empty);
        row("too long", QString(int(kFormulaMaxLength) + 1, QLatin1Char('t')),
            FormulaFault::TooLong);
        row("too deep", QString(kFormulaMaxDepth + 1, QLatin1Char('(')) + "t",
            FormulaFault::TooDeep);
        row("bad character", "t#1", FormulaFault::BadCharacter);
        row("unknown name", "sin(x)", FormulaFault::UnknownName);
        row("number out of range", "1e99999*t", FormulaFault::NumberOutOfRange);
        row("wrong separator", "1.5", FormulaFault::WrongSeparator);
        row("operand at the start", "*t", FormulaFault::OperandExpected);
        row("operand after +", "t+", FormulaFault::OperandExpected);
        row("operator at the end", "t t", FormulaFault::OperatorExpected);
        row("operator inside ( )", "(t t)", FormulaFault::OperatorExpected);
        row("function without (", "sin t", FormulaFault::ParenthesisExpected);
        row("( left open", "(t", FormulaFault::UnclosedParenthesis);
        row("unmatched )", "t)", FormulaFault::UnmatchedParenthesis);
    }
    void untranslatedReportIsTheModels() {
        QFETCH(QString, law);
        QFETCH(int, fault);
        try {
            Formula::Parse(law.toStdString(), ",");
            QFAIL("the law read");
        } catch (const FormulaError& e) {
            QCOMPARE(static_cast<int>(e.fault()), fault);
            QCOMPARE(FormulaReport(e), QString::fromUtf8(e.what()));
        }
    }

    // A byte that is not UTF-8 cannot be typed; the reader still reports it.
    void untranslatedBadByteIsTheModels() {
        try {
            Formula::Parse("t+\xff", ",");
            QFAIL("the law read");
        } catch (const FormulaError& e) {
            QCOMPARE(e.fault(), FormulaFault::BadByte);
            QCOMPARE(FormulaReport(e), QString::fromUtf8(e.what()));
        }
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0) {
        char* args[] = {argv[0], nullptr};
        int count = 1;
        return RunProgram(count, args, ReportInterface);
    }
    if (argc > 2 && std::strcmp(argv[1], kLawFlag) == 0) {
        typedLaw = QString::fromUtf8(argv[2]);
        char* args[] = {argv[0], nullptr};
        int count = 1;
        return RunProgram(count, args, ReportLaw);
    }
    QCoreApplication app(argc, argv);
    TestLanguages test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_languages.moc"
