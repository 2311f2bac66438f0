#include "window/screen_fit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace cm {

ScreenFit::ScreenFit(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
    case QEvent::Show:
        // Before the window is mapped: the window manager places it at the
        // size it will keep. Its frame is not known yet.
        if (!shown_) {
            shown_ = true;
            fit();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // Once the window manager has framed the window, the frame's margins
        // are known and the window is made to fit with them, once; later
        // changes are the user's. The position reported with the first
        // framed size may still be the one from before the framing, so only
        // the size is taken from it.
        if (shown_ && window_->frameGeometry() != window_->geometry()) {
            window_->removeEventFilter(this);
            fit();
        }
        break;
    default:
        break;
    }
    return false;
}

void ScreenFit::fit() {
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QScreen* screen = window_->screen();
    if (!screen) return;
    const QSize outer = window_->frameGeometry().size();
    const QSize frame = outer - window_->size();
    const QSize minimum = window_->minimumSizeHint().expandedTo(window_->minimumSize()) + frame;
    // At a fractional scale factor the area's size is rounded to whole
    // device-independent pixels and may be a little more than the screen has.
    const qreal dpr = window_->devicePixelRatio();
    const int rounding = dpr == std::floor(dpr) ? 0 : 1;
    const QSize area = screen->availableGeometry().size() - QSize(rounding, rounding);
    const QSize fitted = outer.boundedTo(area).expandedTo(minimum);
    if (fitted != outer) window_->resize(fitted - frame);
}

} // namespace cm
