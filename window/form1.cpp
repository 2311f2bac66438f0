#include "window/form1.h"

#include "model/label_format.h"
#include "model/number_parser.h"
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

TForm1::TForm1(Options options) : separator_(std::move(options.separator)) {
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

    report_ = std::make_unique<ErrorReport>(options.applicationTitle, this);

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
    const QString sep = QString::fromStdString(separator_);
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
            if (created_) handle([this] { FormPaint(); });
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
    if (event->type() == QEvent::LocaleChange) separator_ = ReadDecimalSeparator();
    QMainWindow::changeEvent(event);
}

void TForm1::FormCreate() {
    if (surface_) {
        surface_->createContext();
        contextMade_ = true;
    } else {
        contextMade_ = gl_ != nullptr;
    }
    orbit_.release();
    SetCameraStartValues(state_.camera);
}

void TForm1::FormDestroy() {
    if (surface_) surface_->deleteContext();
    contextMade_ = false;
}

QLineEdit* TForm1::fieldWidget(Field field) const {
    QLineEdit* const inReadOrder[kFieldCount] = {
        MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4, MaskEdit5, MaskEdit6, MaskEdit7,
        MaskEdit8, Edit2,     Edit3,     Edit6,     Edit4,     MaskEdit9};
    return inReadOrder[static_cast<int>(field)];
}

std::string TForm1::fieldText(Field field) const {
    const QLineEdit* plain = nullptr;
    const MaskedEdit* masked = nullptr;
    switch (field) {
    case Field::a1:
        masked = MaskEdit1;
        break;
    case Field::k1:
        masked = MaskEdit2;
        break;
    case Field::b1:
        masked = MaskEdit3;
        break;
    case Field::dt:
        plain = MaskEdit4;
        break;
    case Field::fi0:
        masked = MaskEdit5;
        break;
    case Field::a2:
        masked = MaskEdit6;
        break;
    case Field::k2:
        masked = MaskEdit7;
        break;
    case Field::b2:
        masked = MaskEdit8;
        break;
    case Field::alpha:
        masked = Edit2;
        break;
    case Field::beta:
        masked = Edit3;
        break;
    case Field::betaP:
        plain = Edit6;
        break;
    case Field::gamma:
        masked = Edit4;
        break;
    case Field::gammaP:
        masked = MaskEdit9;
        break;
    case Field::Count:
        break;
    }
    if (masked) return masked->programText().toStdString();
    return plain ? plain->text().toStdString() : std::string();
}

void TForm1::setCaption(QLabel* label, const std::string& text) {
    // The layout makes every label that a tick rewrites a ticker label.
    auto* ticker = dynamic_cast<TickerLabel*>(label);
    Q_ASSERT(ticker);
    ticker->showText(QString::fromStdString(text));
}

FrameInputs TForm1::currentFrameInputs() const {
    FrameInputs in;
    in.point = ScenePoint{state_.point.x, state_.point.y, state_.point.z};
    in.camera = state_.camera;
    in.aspect = aspect_;
    // The surface is the strip between the panels; shifting the viewport left
    // by the strip's offset makes its picture that of the whole client area.
    const qreal dpr = surface_ ? surface_->devicePixelRatio() : devicePixelRatioF();
    in.viewportX = -static_cast<int>(std::lround(Panel1->width() * dpr));
    in.viewportY = 0;
    in.viewportWidth = static_cast<int>(std::lround(ClientWidth() * dpr));
    in.viewportHeight = static_cast<int>(std::lround(ClientHeight() * dpr));
    in.zoom = zoom_;
    in.overlayRevision = overlayRevision_;
    return in;
}

void TForm1::FormPaint() {
    PointParameters params;
    {
        ErrorReport::StepScope step(*report_, Step::Parameters);
        params = ReadParameterSet(
            [&](Field f) {
                step.setField(fieldWidget(f));
                return fieldText(f);
            },
            separator_, state_.coefficients);
    }
    state_.laws = EvaluateLaws(state_.t, state_.coefficients);
    state_.point = UpdateTrackedPoint(state_.laws, params);
    pointParameters_ = params;
    setCaption(Label15, "x=" + FormatLabelNumber(state_.point.x, separator_));
    setCaption(Label16, "y=" + FormatLabelNumber(state_.point.y, separator_));
    setCaption(Label19, "z=" + FormatLabelNumber(state_.point.z, separator_));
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
    orbit_.press(x, y);
}
void TForm1::FormMouseMove(int x, int y) {
    orbit_.move(x, y);
}
void TForm1::FormMouseUp(int, int) {
    orbit_.release();
}

void TForm1::Timer1Timer() {
    long double duration;
    clockDraws_ = false;
    {
        ErrorReport::StepScope step(*report_, Step::RunLength);
        step.setField(Edit5);
        duration = ParseNumber(Edit5->text().toStdString(), separator_);
    }
    clockDraws_ = true;
    state_.t = AdvanceClock(state_.t, duration, state_.coefficients.dt);
    ++clockTicks_;
    setCaption(Label8, FormatLabelNumber(state_.t, separator_));
    FormPaint();
}

void TForm1::setClock(float t) {
    state_.t = t;
    // Asked for by the user: drawn now, even where the picture is unchanged.
    pictureStale_ = true;
    setCaption(Label8, FormatLabelNumber(state_.t, separator_));
    FormPaint();
}

void TForm1::stepClock(bool forward) {
    if (!forward) {
        setClock(RetreatClock(state_.t, state_.coefficients.dt));
        return;
    }
    long double duration;
    {
        ErrorReport::StepScope step(*report_, Step::RunLength);
        step.setField(Edit5);
        duration = ParseNumber(Edit5->text().toStdString(), separator_);
    }
    setClock(AdvanceClock(state_.t, duration, state_.coefficients.dt));
}

bool TForm1::isRunning() const {
    return Timer1->isActive();
}

void TForm1::Timer2Timer() {
    // While the clock ticks, its frame shows everything the redraw would, and
    // a redraw between two ticks would put a picture on screen whose time the
    // labels are about to leave behind: one frame a tick, the clock's.
    if (Timer1->isActive() && clockDraws_) return;
    FormPaint();
}

void TForm1::Button1Click() {
    if (Timer1->isActive()) {
        Timer1->stop();
        Button1->setText(tr("Запустить"));
    } else {
        Timer1->start();
        Button1->setText(tr("Остановить"));
    }
}

void TForm1::Button2Click() {
    state_.t = 0;
    if (!Timer1->isActive()) Timer1->start();
    Button1->setText(tr("Остановить"));
}

} // namespace cm
