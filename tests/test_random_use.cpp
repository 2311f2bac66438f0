// Random use of the real window, as a restless user would try it: thousands of
// seeded clicks, keystrokes, pastes, drags, panel presses and resizes, with
// both timers ticking in between. Nothing may crash, at most one error report
// may be open at any moment, and once the defaults are back the run animates
// again with the labels the laws give.
//
// CM_RANDOM_SEED picks the sequence (decimal or 0x-hex); CM_RANDOM_ACTIONS
// makes the run longer or shorter. Both are printed, and the seed is part of
// every failure message.

#include "model/fields.h"
#include "model/label_format.h"
#include "model/number_parser.h"
#include "model/parameters.h"
#include "model/simulation.h"
#include "render/scene_surface.h"
#include "tests/support/window_fixture.h"
#include "window/error_report.h"
#include "window/form1.h"
#include "window/layout.h"
#include "window/masked_edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace cm;

// A comparison of two texts whose failure names the seed and the action.
#define COMPARE_TEXT(actual, expected)                                                             \
    do {                                                                                           \
        const QString actual_ = (actual), expected_ = (expected);                                  \
        QVERIFY2(actual_ == expected_,                                                             \
                 (where() + ": '" + actual_.toUtf8() + "', expected '" + expected_.toUtf8() + "'") \
                     .constData());                                                                \
    } while (false)

namespace {

constexpr quint64 kDefaultSeed = 0x2f1c5a0d;
constexpr int kDefaultActions = 12000;
constexpr int kTickTimeoutMs = 5000;

quint64 SeedFromEnvironment() {
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("CM_RANDOM_SEED").toULongLong(&ok, 0);
    return ok ? seed : kDefaultSeed;
}

int ActionsFromEnvironment() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("CM_RANDOM_ACTIONS", &ok);
    return ok && n > 0 ? n : kDefaultActions;
}

QString TextAsRead(const QLineEdit* field) {
    if (auto* masked = qobject_cast<const MaskedEdit*>(field)) return masked->programText();
    return field->text();
}

struct ModelView {
    Coefficients coefficients;
    TrackedPoint point;
};

// What the laws give for the fields as they now read, at time t; nothing when
// a field does not read as a number.
std::optional<ModelView> ModelFor(const TForm1& form, float t) {
    const FieldReader read = [&](Field f) {
        const auto* field = form.client()->findChild<QLineEdit*>(QString::fromLatin1(InfoOf(f).component));
        return TextAsRead(field).toStdString();
    };
    ModelView view;
    try {
        const PointParameters p = ReadParameterSet(read, ",", view.coefficients);
        view.point = UpdateTrackedPoint(EvaluateLaws(t, view.coefficients), p);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
    return view;
}

QString Label(const char* prefix, double value) {
    return QString::fromUtf8(prefix) + QString::fromStdString(FormatLabelNumber(value, ","));
}

bool SameCoefficients(const Coefficients& a, const Coefficients& b) {
    return a.a1 == b.a1 && a.k1 == b.k1 && a.b1 == b.b1 && a.dt == b.dt && a.fi0 == b.fi0 &&
           a.a2 == b.a2 && a.k2 == b.k2 && a.b2 == b.b2;
}

// Characters a user might type or paste: digits, both separators, the rest of
// a number's grammar, Cyrillic, punctuation, look-alike digits from other
// scripts, a character outside the BMP and a combining mark.
const QStringList kOtherCharacters = {
    QStringLiteral(","),      QStringLiteral("."),      QStringLiteral("-"),
    QStringLiteral("+"),      QStringLiteral("e"),      QStringLiteral("E"),
    QStringLiteral(" "),      QStringLiteral("а"),      QStringLiteral("Ж"),
    QStringLiteral("ё"),      QStringLiteral("Я"),      QStringLiteral("x"),
    QStringLiteral("!"),      QStringLiteral("?"),      QStringLiteral(";"),
    QStringLiteral("'"),      QStringLiteral("\""),     QStringLiteral("("),
    QStringLiteral("%"),      QStringLiteral("_"),      QStringLiteral("\\"),
    QStringLiteral("\u00a0"), QStringLiteral("\u0663"), QStringLiteral("\uff15"),
    QStringLiteral("\u00bd"), QStringLiteral("😀"),      QStringLiteral("\u0301")};

struct Stroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
// Editing and navigation keys, the common ones more often. No key that opens
// a menu: a popup would wait for a user who is not there.
const std::vector<Stroke> kControlStrokes = {{Qt::Key_Backspace, {}},
                                             {Qt::Key_Backspace, {}},
                                             {Qt::Key_Delete, {}},
                                             {Qt::Key_Delete, {}},
                                             {Qt::Key_Home, {}},
                                             {Qt::Key_End, {}},
                                             {Qt::Key_Left, {}},
                                             {Qt::Key_Left, {}},
                                             {Qt::Key_Right, {}},
                                             {Qt::Key_Right, {}},
                                             {Qt::Key_Left, Qt::ShiftModifier},
                                             {Qt::Key_Right, Qt::ShiftModifier},
                                             {Qt::Key_Home, Qt::ShiftModifier},
                                             {Qt::Key_End, Qt::ShiftModifier},
                                             {Qt::Key_A, Qt::ControlModifier},
                                             {Qt::Key_X, Qt::ControlModifier},
                                             {Qt::Key_C, Qt::ControlModifier},
                                             {Qt::Key_Z, Qt::ControlModifier},
                                             {Qt::Key_Y, Qt::ControlModifier},
                                             {Qt::Key_Backspace, Qt::ControlModifier},
                                             {Qt::Key_Delete, Qt::ControlModifier},
                                             {Qt::Key_K, Qt::ControlModifier},
                                             {Qt::Key_Return, {}},
                                             {Qt::Key_Escape, {}},
                                             {Qt::Key_Up, {}},
                                             {Qt::Key_Down, {}},
                                             {Qt::Key_Insert, {}},
                                             {Qt::Key_Tab, {}},
                                             {Qt::Key_Backtab, Qt::ShiftModifier}};

enum class Action {
    TypeCharacter,
    ControlKey,
    TypeNumber,
    Paste,
    MiddleClickPaste,
    ClickField,
    DoubleClickField,
    ClickButton,
    SpaceOnButton,
    Drag,
    HoverScene,
    PressPanel,
    ResizeWindow,
    ZeroClientHeight,
    RepairAll,
    Count
};
// Relative frequencies, in the order of Action.
const std::vector<double> kActionWeights = {22, 14, 10, 6, 2, 4, 1, 5, 1, 9, 3, 6, 3, 1.5, 0.6};

} // namespace

class TestRandomUse : public cm::test::WindowSuite {
    Q_OBJECT
    quint64 seed = 0;
    std::mt19937_64 rng;
    // Separate, so the number of reports does not shift the sequence of actions.
    std::mt19937_64 presenterRng;

    std::vector<QLineEdit*> fields;
    std::vector<QPushButton*> buttons;
    std::vector<QFrame*> panels;

    int reportsOpen = 0;
    int reportsShown = 0;
    QString reportProblem; // the first thing a report did wrong
    QString popupProblem;  // a menu or dialog that opened and would wait for a user
    QTimer popupWatch;
    long long timer1Ticks = 0, timer2Ticks = 0;
    int actionIndex = -1;
    QString action = QStringLiteral("start");
    long long inputEvents = 0;
    int settledChecks = 0, settledWithModel = 0;
    int zeroHeightMoments = 0; // actions after which the client had no height

    QByteArray where() const {
        return QStringLiteral("seed %1 (0x%2), action %3: %4")
            .arg(seed)
            .arg(seed, 0, 16)
            .arg(actionIndex)
            .arg(action)
            .toUtf8();
    }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
    template <typename T> T pick(const std::vector<T>& from) {
        return from[size_t(uniform(0, int(from.size()) - 1))];
    }

    QString randomCharacter() {
        if (chance(0.5)) return QString(QChar(u'0' + uniform(0, 9)));
        return kOtherCharacters[uniform(0, int(kOtherCharacters.size()) - 1)];
    }
    QString randomText(int maxLength) {
        QString s;
        for (int i = uniform(0, maxLength); i > 0; --i)
            s += randomCharacter();
        return s;
    }
    // Mostly well-formed numbers in the program's grammar, with now and then
    // the wrong separator or an exponent beyond a double's range.
    QString randomNumber() {
        QString s;
        if (chance(0.2)) s += QStringLiteral(" ");
        if (chance(0.3)) s += chance(0.5) ? QStringLiteral("-") : QStringLiteral("+");
        for (int i = uniform(0, 3); i > 0; --i)
            s += QChar(u'0' + uniform(0, 9));
        if (chance(0.5)) {
            s += chance(0.85) ? QStringLiteral(",") : QStringLiteral(".");
            for (int i = uniform(0, 3); i > 0; --i)
                s += QChar(u'0' + uniform(0, 9));
        }
        if (chance(0.15)) {
            s += QStringLiteral("E");
            if (chance(0.5)) s += QStringLiteral("-");
            s += QString::number(pick(std::vector<int>{0, 1, 3, 38, 300, 400, 499, 600}));
        }
        if (chance(0.1)) s += QStringLiteral(" ");
        return s;
    }

    // A number every field reads: one or two digits for a masked field, a
    // signed decimal, now and then with an exponent, for a plain one.
    QString readableNumber(bool masked) {
        if (masked) return QString::number(uniform(0, chance(0.5) ? 9 : 99));
        QString s = chance(0.3) ? QStringLiteral("-") : QString();
        s += QString::number(uniform(0, 999));
        if (chance(0.5)) s += QStringLiteral(",") + QString::number(uniform(0, 99));
        if (chance(0.1)) s += QStringLiteral("E") + QString::number(uniform(-40, 40));
        return s;
    }

    void typeText(QWidget* target, const QString& text) {
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString ch = text.mid(i, n);
            const Qt::Key key = n == 1 ? Qt::Key(ch.at(0).toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, target, key, ch, Qt::NoModifier);
            ++inputEvents;
            i += n;
        }
    }

    QPoint randomPointIn(const QWidget* w) {
        return QPoint(uniform(1, std::max(1, w->width() - 1)),
                      uniform(1, std::max(1, w->height() - 1)));
    }

    // One action of the storm; returns false when it could not check itself.
    bool act(Action a) {
        switch (a) {
        case Action::TypeCharacter: {
            QLineEdit* f = pick(fields);
            action = QStringLiteral("type into %1").arg(f->objectName());
            typeText(f, randomCharacter());
            return true;
        }
        case Action::ControlKey: {
            QLineEdit* f = pick(fields);
            const Stroke s = pick(kControlStrokes);
            action = QStringLiteral("key %1+%2 in %3")
                         .arg(int(s.modifiers), 0, 16)
                         .arg(int(s.key), 0, 16)
                         .arg(f->objectName());
            QTest::keyClick(f, s.key, s.modifiers);
            ++inputEvents;
            return true;
        }
        case Action::TypeNumber: {
            QLineEdit* f = pick(fields);
            const bool masked = qobject_cast<MaskedEdit*>(f) != nullptr;
            const QString text = masked ? QString::number(uniform(0, 99)) : randomNumber();
            action = QStringLiteral("type number '%1' into %2").arg(text, f->objectName());
            QTest::keyClick(f, masked ? Qt::Key_Home : Qt::Key_A,
                            masked ? Qt::NoModifier : Qt::ControlModifier);
            ++inputEvents;
            typeText(f, text);
            return true;
        }
        case Action::Paste: {
            QLineEdit* f = pick(fields);
            const QString text = chance(0.6) ? randomNumber() : randomText(12);
            action = QStringLiteral("paste '%1' into %2").arg(text, f->objectName());
            QApplication::clipboard()->setText(text);
            if (chance(0.8)) {
                QTest::keySequence(f, QKeySequence(QKeySequence::Paste));
            } else {
                QTest::keyClick(f, Qt::Key_Insert, Qt::ShiftModifier);
            }
            ++inputEvents;
            return true;
        }
        case Action::MiddleClickPaste: {
            QLineEdit* f = pick(fields);
            const QString text = chance(0.5) ? randomNumber() : randomText(6);
            action = QStringLiteral("middle-click '%1' into %2").arg(text, f->objectName());
            QApplication::clipboard()->setText(text, QClipboard::Selection);
            QTest::mouseClick(f, Qt::MiddleButton, {}, randomPointIn(f));
            inputEvents += 2;
            return true;
        }
        case Action::ClickField:
        case Action::DoubleClickField: {
            QLineEdit* f = pick(fields);
            action = QStringLiteral("%1 %2").arg(a == Action::ClickField ? "click" : "double-click",
                                                 f->objectName());
            if (a == Action::ClickField) {
                QTest::mouseClick(f, Qt::LeftButton, {}, randomPointIn(f));
            } else {
                QTest::mouseDClick(f, Qt::LeftButton, {}, randomPointIn(f));
            }
            inputEvents += 2;
            return true;
        }
        case Action::ClickButton:
        case Action::SpaceOnButton: {
            QPushButton* b = pick(buttons);
            action = QStringLiteral("press %1").arg(b->objectName());
            if (a == Action::ClickButton) {
                QTest::mouseClick(b, Qt::LeftButton, {}, randomPointIn(b));
            } else {
                QTest::keyClick(b, Qt::Key_Space);
            }
            inputEvents += 2;
            return checkRunControls(b);
        }
        case Action::Drag:
            return drag();
        case Action::HoverScene: {
            SceneSurface* s = form->sceneSurface();
            if (s->width() < 2 || s->height() < 2) return true;
            action = QStringLiteral("move over the scene");
            const double az = form->state().camera.azimuth;
            const double el = form->state().camera.elevation;
            QTest::mouseMove(s, QPoint(uniform(1, s->width() - 1), uniform(1, s->height() - 1)));
            ++inputEvents;
            return form->state().camera.azimuth == az && form->state().camera.elevation == el;
        }
        case Action::PressPanel:
            return pressPanel();
        case Action::ResizeWindow: {
            const int h = chance(0.1) ? uniform(0, 1) : uniform(2, 1100);
            const QSize size(uniform(250, 1900), h);
            action = QStringLiteral("resize the window to %1x%2").arg(size.width()).arg(h);
            form->resize(size);
            ++inputEvents;
            return true;
        }
        case Action::RepairAll: {
            // The user sets every field to something that reads, and the run
            // goes on from there with whatever values they chose.
            action = QStringLiteral("set every field to a number:");
            for (QLineEdit* f : fields) {
                const bool masked = qobject_cast<MaskedEdit*>(f) != nullptr;
                QString text = readableNumber(masked);
                if (f == form->Edit5) text = QString::number(uniform(0, 400));
                action += QStringLiteral(" %1='%2'").arg(f->objectName(), text);
                if (masked) {
                    QTest::keyClick(f, Qt::Key_Home);
                    QTest::keyClick(f, Qt::Key_Delete);
                    QTest::keyClick(f, Qt::Key_Delete);
                    QTest::keyClick(f, Qt::Key_Home);
                    inputEvents += 4;
                } else {
                    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(f, Qt::Key_Delete);
                    inputEvents += 2;
                }
                typeText(f, text);
            }
            checkSettled();
            return !QTest::currentTestFailed();
        }
        case Action::ZeroClientHeight: {
            // Down to no height at all for a few ticks, and back.
            const QSize before = form->size();
            action = QStringLiteral("client height 0 and back to %1x%2")
                         .arg(before.width())
                         .arg(before.height());
            if (chance(0.5)) {
                form->client()->resize(form->ClientWidth(), 0);
            } else {
                form->resize(before.width(), 0);
            }
            QTest::qWait(uniform(0, 30));
            if (form->ClientHeight() == 0) ++zeroHeightMoments;
            restoreWindowSize(before);
            inputEvents += 2;
            return true;
        }
        case Action::Count:
            break;
        }
        return false;
    }

    // A drag over the scene with one button, moving also off the strip; the
    // camera turns by the whole distance, 1024 px per unit of azimuth and 768
    // per unit of elevation, and the drag is over once the button is up.
    bool drag() {
        SceneSurface* s = form->sceneSurface();
        if (s->width() < 2 || s->height() < 2) return true;
        const Qt::MouseButton button =
            pick(std::vector<Qt::MouseButton>{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton});
        const int moves = uniform(1, 8);
        action = QStringLiteral("drag with button %1, %2 moves").arg(int(button)).arg(moves);
        const double az = form->state().camera.azimuth;
        const double el = form->state().camera.elevation;
        QPoint from(uniform(1, s->width() - 1), uniform(1, s->height() - 1));
        QTest::mousePress(s, button, {}, from);
        ++inputEvents;
        if (!form->orbit().dragging()) return false;
        QPoint to = from;
        for (int i = 0; i < moves; ++i) {
            to = QPoint(uniform(-200, s->width() - 1), uniform(-200, s->height() - 1));
            if (to.isNull()) to = QPoint(1, 1); // a null point means "the centre" to QTest
            QTest::mouseMove(s, to);
            ++inputEvents;
        }
        QTest::mouseRelease(s, button, {}, to);
        ++inputEvents;
        if (form->orbit().dragging()) return false;
        const double expectAz = az + (to.x() - from.x()) / 1024.0;
        const double expectEl = el + (to.y() - from.y()) / 768.0;
        const double tolerance = 1e-12 * (moves + 1) * (1 + std::abs(az) + std::abs(el));
        return std::abs(form->state().camera.azimuth - expectAz) <= tolerance &&
               std::abs(form->state().camera.elevation - expectEl) <= tolerance;
    }

    // A press anywhere on a panel that is not a field or a button (where the
    // right button would open a menu), with any button: no drag starts and the
    // camera stays. In a narrow window the panels overlap, so what lies under
    // the point is asked of the window.
    bool pressPanel() {
        QFrame* panel = pick(panels);
        if (panel->height() < 2) return true;
        QPoint inWindow;
        for (int tries = 0; tries < 10; ++tries) {
            const QPoint p = panel->mapTo(form.get(), randomPointIn(panel));
            QWidget* under = form->childAt(p);
            if ((under == panel || panel->isAncestorOf(under)) &&
                !qobject_cast<QLineEdit*>(under) && !qobject_cast<QAbstractButton*>(under)) {
                inWindow = p;
                break;
            }
        }
        if (inWindow.isNull()) return true;
        const Qt::MouseButton button =
            pick(std::vector<Qt::MouseButton>{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton});
        action = QStringLiteral("press %1 with button %2 at %3,%4 of the window")
                     .arg(panel->objectName())
                     .arg(int(button))
                     .arg(inWindow.x())
                     .arg(inWindow.y());
        const double az = form->state().camera.azimuth;
        const double el = form->state().camera.elevation;
        QWindow* window = form->windowHandle();
        QTest::mousePress(window, button, {}, inWindow);
        const bool quiet = !form->orbit().dragging();
        QTest::mouseRelease(window, button, {}, inWindow);
        inputEvents += 2;
        return quiet && form->state().camera.azimuth == az && form->state().camera.elevation == el;
    }

    // The pause button's caption always says what it would do; a restart
    // always leaves the clock on at zero.
    bool checkRunControls(QPushButton* pressed) {
        const bool on = form->Timer1->isActive();
        const QString caption = on ? QStringLiteral("Остановить") : QStringLiteral("Запустить");
        if (form->Button1->text() != caption) return false;
        if (pressed == form->Button2) return on && form->state().t == 0.0f;
        return true;
    }

    void restoreWindowSize(QSize size) {
        form->resize(size);
        // A client squeezed on its own, in a window whose size did not change,
        // is laid out again only when asked.
        form->layout()->invalidate();
        form->layout()->activate();
    }

    bool waitForTicks(const long long& counter, int count) {
        const long long target = counter + count;
        return QTest::qWaitFor([&] { return counter >= target; }, kTickTimeoutMs);
    }

    // Once both timers have ticked with nothing else happening, the labels
    // show what the laws give for the fields as they read and the time as it
    // is, and the stored coefficients are the fields' values.
    void checkSettled() {
        const bool clockOn = form->Timer1->isActive();
        QVERIFY2(waitForTicks(timer2Ticks, 1), where().constData());
        if (clockOn) QVERIFY2(waitForTicks(timer1Ticks, 1), where().constData());
        const float t = form->state().t;
        const std::optional<ModelView> model = ModelFor(*form, t);
        ++settledChecks;
        if (model) {
            ++settledWithModel;
            QVERIFY2(SameCoefficients(form->state().coefficients, model->coefficients),
                     where().constData());
            COMPARE_TEXT(form->Label15->text(), Label("x=", model->point.x));
            COMPARE_TEXT(form->Label16->text(), Label("y=", model->point.y));
            COMPARE_TEXT(form->Label19->text(), Label("z=", model->point.z));
            // Each label is as large as its text, whatever the text became.
            for (const QLabel* l : {form->Label15, form->Label16, form->Label19})
                QVERIFY2(l->size() == l->sizeHint(), (where() + " " + l->objectName().toUtf8() +
                                                      " '" + l->text().toUtf8() + "'")
                                                         .constData());
        }
        bool runLengthReads = true;
        try {
            ParseNumber(form->Edit5->text().toStdString(), ",");
        } catch (const ConversionError&) {
            runLengthReads = false;
        }
        if (clockOn && runLengthReads) {
            COMPARE_TEXT(form->Label8->text(), QString::fromStdString(FormatLabelNumber(t, ",")));
            QVERIFY2(form->Label8->size() == form->Label8->sizeHint(), where().constData());
        }
        QVERIFY2(reportProblem.isEmpty(), (where() + " " + reportProblem.toUtf8()).constData());
    }

  private slots:
    void initTestCase() {
        seed = SeedFromEnvironment();
        qInfo("random use: seed %llu (0x%llx); rerun with CM_RANDOM_SEED=%llu", seed, seed, seed);
    }

    void init() {
        rng.seed(seed);
        presenterRng.seed(seed ^ 0x9e3779b97f4a7c15ULL);
        startWindow();
        // Stands in for the modal box: records the report and, like the box's
        // own event loop, now and then lets ticks and paints run while it is up.
        form->errorReport().setPresenter([this](const QString&, const QString& text) {
            ++reportsShown;
            if (reportProblem.isEmpty()) {
                if (reportsOpen != 0)
                    reportProblem = QStringLiteral("two reports open: ") + text;
                else if (!form->errorReport().isOpen())
                    reportProblem = QStringLiteral("report not marked open: ") + text;
                // In ordinary use the only failures are texts that do not read.
                else if (!text.startsWith(QLatin1Char('\'')) ||
                         !text.endsWith(QStringLiteral("' is not a valid floating point value.")))
                    reportProblem = QStringLiteral("unexpected report: ") + text;
            }
            ++reportsOpen;
            if (std::bernoulli_distribution(0.5)(presenterRng)) {
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
            }
            --reportsOpen;
        });
        // A menu or dialog runs its own loop until a user closes it; the storm
        // has none, so one that opens is closed here and counts as a failure
        // instead of a hang.
        popupWatch.setInterval(100);
        connect(&popupWatch, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activePopupWidget();
            if (!w) w = QApplication::activeModalWidget();
            if (!w) return;
            if (popupProblem.isEmpty())
                popupProblem = QStringLiteral("%1 opened").arg(w->metaObject()->className());
            w->close();
        });
        popupWatch.start();
        connect(form->Timer1, &QTimer::timeout, this, [this] { ++timer1Ticks; });
        connect(form->Timer2, &QTimer::timeout, this, [this] { ++timer2Ticks; });

        for (const ComponentSpec& c : LayoutComponents()) {
            const QString name = QString::fromUtf8(c.name);
            if (c.kind == ComponentKind::Edit || c.kind == ComponentKind::MaskedEdit)
                fields.push_back(form->client()->findChild<QLineEdit*>(name));
            else if (c.kind == ComponentKind::Button)
                buttons.push_back(form->client()->findChild<QPushButton*>(name));
            else if (c.kind == ComponentKind::Panel)
                panels.push_back(form->client()->findChild<QFrame*>(name));
        }
        QCOMPARE(fields.size(), size_t(15));
        QCOMPARE(buttons.size(), size_t(2));
        QCOMPARE(panels.size(), size_t(2));

        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(form->framesPresented() > 0 && form->clockTicks() > 0);
    }

    void cleanup() {
        popupWatch.stop();
        form.reset();
        fields.clear();
        buttons.clear();
        panels.clear();
    }

    void stormThenRecovery() {
        const int actions = ActionsFromEnvironment();
        const QSize startSize = form->size();
        const QSize startClient = form->client()->size();
        const double startAzimuth = form->state().camera.azimuth;
        const long long framesAtStart = form->framesPresented();
        const long long ticksAtStart = form->clockTicks();
        QElapsedTimer clock;
        clock.start();

        std::discrete_distribution<int> choose(kActionWeights.begin(), kActionWeights.end());
        int untilEvents = uniform(15, 45);
        for (actionIndex = 0; actionIndex < actions; ++actionIndex) {
            const auto a = Action(choose(rng));
            const bool ok = act(a);
            QVERIFY2(ok, where().constData());
            if (form->ClientHeight() == 0) ++zeroHeightMoments;
            QVERIFY2(reportProblem.isEmpty(), (where() + " " + reportProblem.toUtf8()).constData());
            QVERIFY2(popupProblem.isEmpty(), (where() + " " + popupProblem.toUtf8()).constData());
            if (--untilEvents == 0) {
                untilEvents = uniform(15, 45);
                if (chance(0.5)) {
                    QCoreApplication::processEvents();
                } else {
                    QTest::qWait(uniform(1, 40));
                }
            }
            if (actionIndex % 1000 == 999) {
                action = QStringLiteral("settled after action %1").arg(actionIndex);
                checkSettled();
                if (QTest::currentTestFailed()) return;
            }
        }
        const qint64 stormMs = clock.elapsed();
        qInfo("random use: %d actions, %lld input events in %lld ms; %d reports, %lld frames, "
              "%lld clock ticks (%lld and %lld timer ticks); %d of %d settled checks with every "
              "field readable; %d actions at zero client height",
              actions, inputEvents, stormMs, reportsShown, form->framesPresented() - framesAtStart,
              form->clockTicks() - ticksAtStart, timer1Ticks, timer2Ticks, settledWithModel,
              settledChecks, zeroHeightMoments);
        // The storm did reach the program: failures were reported, frames were
        // drawn, the clock ticked and drags turned the camera.
        QVERIFY2(reportsShown > 0, where().constData());
        QVERIFY2(form->framesPresented() > framesAtStart + 10, where().constData());
        QVERIFY2(timer1Ticks > 10 && timer2Ticks > 10, where().constData());
        QVERIFY2(form->state().camera.azimuth != startAzimuth, where().constData());
        QVERIFY2(settledWithModel > 0, where().constData());
        QVERIFY2(zeroHeightMoments > 0, where().constData());

        // The defaults back, in every field and in the window's size.
        action = QStringLiteral("restore the defaults");
        for (const ComponentSpec& c : LayoutComponents()) {
            const QString name = QString::fromUtf8(c.name);
            const QString text = QString::fromUtf8(c.text);
            if (c.kind == ComponentKind::MaskedEdit)
                form->client()->findChild<MaskedEdit*>(name)->setLayoutText(text);
            else if (c.kind == ComponentKind::Edit)
                form->client()->findChild<QLineEdit*>(name)->setText(text);
        }
        QVERIFY2(form->separator() == ",", where().constData());
        restoreWindowSize(startSize);
        QVERIFY2(
            QTest::qWaitFor([&] { return form->client()->size() == startClient; }, kTickTimeoutMs),
            where().constData());
        QVERIFY2(QTest::qWaitForWindowExposed(form.get()), where().constData());
        QVERIFY2(QTest::qWaitFor([&] { return form->sceneSurface()->isExposed(); }, kTickTimeoutMs),
                 where().constData());
        QVERIFY2(form->aspect() ==
                     float((long double)form->ClientWidth() / (long double)form->ClientHeight()),
                 where().constData());
        const int reportsBeforeRecovery = reportsShown;

        // Restart and hold the clock at zero: the start picture's labels.
        action = QStringLiteral("restart, paused at t = 0");
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        if (form->Timer1->isActive()) QTest::mouseClick(form->Button1, Qt::LeftButton);
        QVERIFY2(form->state().t == 0.0f, where().constData());
        COMPARE_TEXT(form->Button1->text(), QStringLiteral("Запустить"));
        QVERIFY2(waitForTicks(timer2Ticks, 2), where().constData());
        COMPARE_TEXT(form->Label15->text(), QStringLiteral("x= 1,00"));
        COMPARE_TEXT(form->Label16->text(), QStringLiteral("y=-0,13"));
        COMPARE_TEXT(form->Label19->text(), QStringLiteral("z= 0,85"));
        const Coefficients defaults{4, 2, 1, 0.025, 0, 5, 3, 2};
        QVERIFY2(SameCoefficients(form->state().coefficients, defaults), where().constData());

        // Resumed: every tick adds the step, frames keep coming.
        action = QStringLiteral("resume");
        const long long frames = form->framesPresented();
        const long long ticks = form->clockTicks();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        COMPARE_TEXT(form->Button1->text(), QStringLiteral("Остановить"));
        QVERIFY2(QTest::qWaitFor([&] { return form->clockTicks() >= ticks + 20; }, 10000),
                 where().constData());
        QTest::mouseClick(form->Button1, Qt::LeftButton); // hold t still to compare
        float expectT = 0;
        for (long long i = ticks; i < form->clockTicks(); ++i)
            expectT = AdvanceClock(expectT, 200, 0.025);
        QVERIFY2(form->state().t == expectT, where().constData());
        QVERIFY2(form->framesPresented() >= frames + 10, where().constData());
        COMPARE_TEXT(form->Label8->text(), QString::fromStdString(FormatLabelNumber(expectT, ",")));
        QVERIFY2(waitForTicks(timer2Ticks, 1), where().constData());
        const std::optional<ModelView> model = ModelFor(*form, expectT);
        QVERIFY2(model.has_value(), where().constData());
        COMPARE_TEXT(form->Label15->text(), Label("x=", model->point.x));
        COMPARE_TEXT(form->Label16->text(), Label("y=", model->point.y));
        COMPARE_TEXT(form->Label19->text(), Label("z=", model->point.z));

        QVERIFY2(reportsShown == reportsBeforeRecovery, where().constData());
        QVERIFY2(!form->errorReport().isOpen(), where().constData());
        QVERIFY2(reportProblem.isEmpty(), (where() + " " + reportProblem.toUtf8()).constData());
    }
};

QTEST_MAIN(TestRandomUse)
#include "test_random_use.moc"
