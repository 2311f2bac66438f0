#include "window/form1.h"

#include "render/opengl_api.h"
#include "render/scene_surface.h"
#include "window/layout.h"
#include "window/masked_edit.h"
#include "window/panel_scroller.h"
#include "window/screen_fit.h"
#include "window/ticker_label.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <utility>

namespace cm {

namespace {
constexpr int kTickMs = 25;
const QColor kScrollBarGrey(200, 200, 200);
} // namespace

std::string ReadDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.isEmpty()) return ".";
    // One character, which may be a surrogate pair.
    const qsizetype n = point.at(0).isHighSurrogate() && point.size() > 1 ? 2 : 1;
    return point.left(n).toStdString();
}

TForm1::TForm1(Options options)
    : core_(std::move(options.separator)),
      beforeFirstGlCall_(std::move(options.beforeFirstGlCall)) {
    setWindowTitle(QStringLiteral("Form1"));
    setFont(InterfaceFont());
    layoutScale_ = LayoutScale(font());

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setAutoFillBackground(true);
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, kScrollBarGrey);
    client_->setPalette(pal);
    setCentralWidget(client_);

    report_ = std::make_unique<ErrorReport>(options.applicationTitle, this, &core_.reports());

    if (options.gl) {
        gl_ = std::move(options.gl);
        ownSurface_ = false;
    } else {
        surface_ = new SceneSurface();
        auto openGl = std::make_unique<OpenGlApi>(*surface_);
        openGl_ = openGl.get();
        gl_ = std::move(openGl);
        sceneContainer_ = QWidget::createWindowContainer(surface_, client_);
        sceneContainer_->setObjectName(QStringLiteral("scene"));
        sceneContainer_->setFocusPolicy(Qt::NoFocus);
        // The scene covers it all: what lies under it in the window's backing
        // store is never shown, so it is never painted.
        sceneContainer_->setAttribute(Qt::WA_OpaquePaintEvent);
    }

    BuildLayout(client_, layoutScale_);
    bindComponents();
    localiseDefaultTexts();
    for (const FieldInfo& f : kFieldTable) {
        QLineEdit* box = client_->findChild<QLineEdit*>(QString::fromLatin1(f.component));
        Q_ASSERT(box);
        fields_[static_cast<std::size_t>(f.id)] = box;
        report_->setFieldWidget(KeyOf(f.id), box);
        // The core holds every text as the program reads it, from the first.
        takeFieldText(f.id);
        if (auto* masked = qobject_cast<MaskedEdit*>(box)) {
            connect(masked, &MaskedEdit::cellsShown, this, [this, id = f.id] { takeFieldText(id); });
        } else {
            connect(box, &QLineEdit::textChanged, this, [this, id = f.id] { takeFieldText(id); });
        }
    }
    leftScroll_ = new PanelScroller(Panel1);
    rightScroll_ = new PanelScroller(Panel2);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    for (QTimer* timer : {Timer1, Timer2}) {
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(kTickMs);
    }
    wireEvents();
    // Armed now; ticks arrive only once the event loop runs.
    Timer1->start();
    Timer2->start();

    resize(Scaled(kDesignClientWidth, layoutScale_), Scaled(kDesignClientHeight, layoutScale_));
    // The client area takes its size now, before the window is shown.
    layout()->activate();
    layoutClient();
    // The layout's size may be more than a small or scaled screen holds.
    new ScreenFit(this);

    handle([this] { FormCreate(); });
    created_ = true;
}

TForm1::~TForm1() {
    handle([this] { FormDestroy(); });
}

void TForm1::bindComponents() {
    auto find = [this]<typename W>(W*& member, const char* name) {
        member = client_->findChild<W*>(QString::fromUtf8(name));
        Q_ASSERT(member);
    };
    find(Panel1, "Panel1");
    find(Panel2, "Panel2");
    find(GroupBox1, "GroupBox1");
    find(Label13, "Label13");
    find(Label14, "Label14");
    find(Edit5, "Edit5");
    find(MaskEdit4, "MaskEdit4");
    find(GroupBox2, "GroupBox2");
    find(Label8, "Label8");
    find(Button1, "Button1");
    find(Button2, "Button2");
    find(GroupBox3, "GroupBox3");
    find(GroupBox4, "GroupBox4");
    find(Label2, "Label2");
    find(Label3, "Label3");
    find(Label4, "Label4");
    find(Edit4, "Edit4");
    find(Edit3, "Edit3");
    find(Edit2, "Edit2");
    find(Label1, "Label1");
    find(Edit1, "Edit1");
    find(GroupBox5, "GroupBox5");
    find(Label5, "Label5");
    find(Label6, "Label6");
    find(Label7, "Label7");
    find(Label10, "Label10");
    find(Label11, "Label11");
    find(Label12, "Label12");
    find(MaskEdit1, "MaskEdit1");
    find(MaskEdit2, "MaskEdit2");
    find(MaskEdit3, "MaskEdit3");
    find(MaskEdit6, "MaskEdit6");
    find(MaskEdit7, "MaskEdit7");
    find(MaskEdit8, "MaskEdit8");
    find(MaskEdit5, "MaskEdit5");
    find(Label9, "Label9");
    find(Label17, "Label17");
    find(Label18, "Label18");
    find(GroupBox6, "GroupBox6");
    find(Label15, "Label15");
    find(Label16, "Label16");
    find(Label19, "Label19");
    find(Label20, "Label20");
    find(Label21, "Label21");
    find(Edit6, "Edit6");
    find(Label22, "Label22");
    find(MaskEdit9, "MaskEdit9");
    find(Label23, "Label23");
}

void TForm1::localiseDefaultTexts() {
    // The layout writes the step and beta with a comma. Under a locale whose
    // separator is not a comma they would never parse and the program could
    // not start animating, so they are written with the locale's separator.
    const QString sep = QString::fromStdString(core_.separator());
    auto localised = [&](const char* name) {
        for (const ComponentSpec& c : LayoutComponents()) {
            if (std::string_view(c.name) == name)
                return QString::fromUtf8(c.text).replace(QLatin1Char(','), sep);
        }
        return QString();
    };
    MaskEdit4->setText(localised("MaskEdit4"));
    MaskEdit4->setCursorPosition(0);
    Edit3->setLayoutText(localised("Edit3"));
}

void TForm1::wireEvents() {
    connect(Timer1, &QTimer::timeout, this, [this] { handle([this] { Timer1Timer(); }); });
    connect(Timer2, &QTimer::timeout, this, [this] { handle([this] { Timer2Timer(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { handle([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { handle([this] { Button2Click(); }); });
    client_->installEventFilter(this);
    if (surface_) {
        connect(surface_, &SceneSurface::paintRequested, this, [this] {
            pictureStale_ = true;
            if (!created_) return;
            handle([this] {
                // A frame that cannot be built leaves the surface as whatever
                // covered it last (a closed report's box, say): the picture on
                // screen before is shown again, without reading the fields.
                if (core_.frameKnownToFail()) {
                    presentAgain();
                    return;
                }
                try {
                    FormPaint();
                } catch (...) {
                    if (core_.frameKnownToFail()) presentAgain();
                    throw;
                }
            });
        });
        // The labels written for a frame reach the screen together with its
        // picture, not at the event loop's next turn.
        connect(surface_, &SceneSurface::aboutToPresent, this, [this] {
            QEvent flush(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(this, &flush);
            // The request the labels posted is answered by the flush above;
            // left queued, it would walk the window for nothing. A widget
            // marked dirty from here on posts a request of its own.
            QCoreApplication::removePostedEvents(this, QEvent::UpdateRequest);
        });
        connect(surface_, &SceneSurface::mousePressed, this, [this](int x, int y) {
            // A click on the scene takes the keyboard away from the fields
            // and buttons, so that the window's own keys (Space) reach it.
            client_->setFocus(Qt::MouseFocusReason);
            handle([=, this] { FormMouseDown(x, y); });
        });
        connect(surface_, &SceneSurface::mouseMoved, this,
                [this](int x, int y) { handle([=, this] { FormMouseMove(x, y); }); });
        connect(surface_, &SceneSurface::mouseReleased, this,
                [this](int x, int y) { handle([=, this] { FormMouseUp(x, y); }); });
    }
}

int TForm1::ClientWidth() const {
    return client_->width();
}
int TForm1::ClientHeight() const {
    return client_->height();
}

void TForm1::layoutClient() {
    const int w = ClientWidth();
    const int h = ClientHeight();
    const int left = leftScroll_->widthFor(h);
    const int right = rightScroll_->widthFor(h);
    Panel1->setGeometry(0, 0, left, h);
    Panel2->setGeometry(w - right, 0, right, h);
    if (sceneContainer_) {
        sceneContainer_->setGeometry(left, 0, std::max(0, w - left - right), h);
        surface_->setClientOffset(left);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        layoutClient();
        if (created_) handle([this] { FormResize(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) core_.setSeparator(ReadDecimalSeparator());
    QMainWindow::changeEvent(event);
}

void TForm1::FormCreate() {
    if (surface_) {
        if (beforeFirstGlCall_) std::exchange(beforeFirstGlCall_, nullptr)();
        surface_->createContext();
        contextMade_ = true;
    } else {
        contextMade_ = gl_ != nullptr;
    }
    core_.start();
}

void TForm1::FormDestroy() {
    if (surface_) surface_->deleteContext();
    contextMade_ = false;
}

QLineEdit* TForm1::fieldWidget(FieldId id) const {
    return fields_[static_cast<std::size_t>(id)];
}

void TForm1::takeFieldText(FieldId id) {
    core_.setFieldText(id, fieldText(id).toStdString());
}

// From the box, not the core: the box's text is exact even where UTF-8 holds
// no form of it (a lone half of a surrogate pair).
QString TForm1::fieldText(FieldId id) const {
    const QLineEdit* box = fieldWidget(id);
    if (const auto* masked = qobject_cast<const MaskedEdit*>(box)) return masked->programText();
    return box->text();
}

void TForm1::setFieldText(FieldId id, const QString& text) {
    QLineEdit* box = fieldWidget(id);
    if (auto* masked = qobject_cast<MaskedEdit*>(box)) {
        masked->setLayoutText(text);
    } else {
        box->setText(text);
        box->setCursorPosition(0);
    }
}

void TForm1::placeBelowReadouts(QWidget* widget) {
    if (widget->parentWidget() != Panel2) widget->setParent(Panel2);
    widget->move(GroupBox6->x(), GroupBox6->geometry().bottom() + 8);
}

int TForm1::readoutsWidth() const {
    return GroupBox6->width();
}

void TForm1::setCaption(QLabel* label, const std::string& text) {
    // The layout makes every label that a tick rewrites a ticker label.
    auto* ticker = dynamic_cast<TickerLabel*>(label);
    Q_ASSERT(ticker);
    ticker->showText(QString::fromStdString(text));
}

FrameInputs TForm1::currentFrameInputs() const {
    FrameInputs in;
    const ProgramState& state = core_.state();
    in.point = ScenePoint{state.point.x, state.point.y, state.point.z};
    in.camera = state.camera;
    in.aspect = aspect_;
    // The surface is the strip between the panels; shifting the viewport left
    // by the strip's offset makes its picture that of the whole client area.
    const qreal dpr = surface_ ? surface_->devicePixelRatio() : devicePixelRatioF();
    in.viewportX = -static_cast<int>(std::lround(Panel1->width() * dpr));
    in.viewportY = 0;
    in.viewportWidth = static_cast<int>(std::lround(ClientWidth() * dpr));
    in.viewportHeight = static_cast<int>(std::lround(ClientHeight() * dpr));
    in.zoom = core_.zoom();
    in.frame = core_.viewFrame();
    in.shiftX = core_.viewShiftX();
    in.overlayRevision = overlayRevision_;
    return in;
}

void TForm1::FormPaint() {
    core_.readFrame();
    const std::array<std::string, 3> labels = core_.pointLabels();
    setCaption(Label15, labels[0]);
    setCaption(Label16, labels[1]);
    setCaption(Label19, labels[2]);
    emit modelUpdated();

    if (!contextMade_ || !gl_) return;
    if (surface_ && !surface_->isExposed()) {
        // Nothing can be shown yet; the expose that follows draws it.
        pictureStale_ = true;
        return;
    }
    viewScale_ = kViewScale;
    const FrameInputs in = currentFrameInputs();
    // A picture identical to the one on screen is not drawn again.
    if (!pictureStale_ && in == lastPresented_) return;
    DrawFrame(*gl_, in, overlay_);
    lastPresented_ = in;
    pictureStale_ = false;
    ++framesPresented_;
    emit framePresented();
}

void TForm1::presentAgain() {
    if (!contextMade_ || !gl_ || framesPresented_ == 0) return;
    if (surface_ && !surface_->isExposed()) return;
    DrawFrame(*gl_, lastPresented_, overlay_);
    pictureStale_ = false;
}

QImage TForm1::sceneImage() {
    if (!openGl_ || !contextMade_) return {};
    const FrameInputs in = framesPresented_ > 0 ? lastPresented_ : currentFrameInputs();
    return openGl_->capture([&] { DrawFrame(*gl_, in, overlay_); });
}

void TForm1::setOverlay(std::function<void(GlApi&)> overlay) {
    overlay_ = std::move(overlay);
    overlayChanged();
}

void TForm1::FormResize() {
    const int w = ClientWidth();
    const int h = ClientHeight();
    aspect_ = static_cast<float>(static_cast<long double>(w) / static_cast<long double>(h));
    pictureStale_ = true;
    FormPaint();
}

void TForm1::FormMouseDown(int x, int y) {
    core_.pressDrag(x, y);
}
void TForm1::FormMouseMove(int x, int y) {
    core_.moveDrag(x, y);
}
void TForm1::FormMouseUp(int, int) {
    core_.releaseDrag();
}

void TForm1::Timer1Timer() {
    core_.advanceClock();
    setCaption(Label8, core_.timeLabel());
    FormPaint();
}

void TForm1::showClock() {
    // Asked for by the user: drawn now, even where the picture is unchanged.
    pictureStale_ = true;
    setCaption(Label8, core_.timeLabel());
    emit clockMoved();
    FormPaint();
}

void TForm1::setClock(float t) {
    core_.setClock(t);
    showClock();
}

void TForm1::stepClock(bool forward) {
    if (!forward) {
        core_.stepBack();
        showClock();
        return;
    }
    core_.stepForward();
    showClock();
}

ProgramCore::MomentOutcome TForm1::goToMoment(const QString& text,
                                              const std::function<void(float)>& beforeMove) {
    const ProgramCore::MomentOutcome outcome = core_.goToMoment(text.toStdString(), beforeMove);
    if (outcome == ProgramCore::MomentOutcome::Moved) showClock();
    return outcome;
}

// The timer is how the window shows the core's running state, and one that
// was stopped from outside (a test that drives the ticks itself) is a paused
// clock: the window tells the core so before anything that depends on it.
bool TForm1::isRunning() const {
    return Timer1->isActive();
}

void TForm1::toggleRunning() {
    handle([this] { Button1Click(); });
}

void TForm1::restart() {
    handle([this] { Button2Click(); });
}

void TForm1::Timer2Timer() {
    // While the clock ticks, its frame shows everything the redraw would, and
    // a redraw between two ticks would put a picture on screen whose time the
    // labels are about to leave behind: one frame a tick, the clock's.
    if (Timer1->isActive() && core_.clockDraws()) return;
    FormPaint();
}

void TForm1::followRunning(bool wasRunning) {
    const bool running = core_.running();
    // Started only when stopped: a start would restart the timer's interval.
    if (running && !Timer1->isActive()) Timer1->start();
    if (!running && Timer1->isActive()) Timer1->stop();
    Button1->setText(running ? tr("Остановить") : tr("Запустить"));
    if (running != wasRunning) emit runningChanged(running);
}

void TForm1::Button1Click() {
    const bool was = isRunning();
    core_.setRunning(was);
    core_.toggleRunning();
    followRunning(was);
}

void TForm1::Button2Click() {
    const bool was = isRunning();
    core_.setRunning(was);
    core_.restart();
    followRunning(was);
    emit restarted();
}

} // namespace cm
