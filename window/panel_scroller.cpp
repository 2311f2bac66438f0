/*
 * Scrolls a panel's direct children by moving them, with no viewport widget in between. The
 * constructor records where each child lies, and scrollTo places them from those records less the
 * bar's value, so repeated moves cannot drift. A panel resize sets the bar's range anew, while the
 * wheel and focus changes alter its value; both end in scrollTo.
 */
#include "window/panel_scroller.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace cm {

PanelScroller::PanelScroller(QFrame* panel)
    : QObject(panel), panel_(panel), width_(panel->width()) {
    int top = INT_MAX;
    int bottom = 0;
    for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        places_.emplace_back(w, w->pos());
        top = std::min(top, w->y());
        bottom = std::max(bottom, w->y() + w->height());
    }
    // With no children top is still INT_MAX, so the empty panel gets its own case.
    contentHeight_ = places_.empty() ? 0 : bottom + top;

    // Created after the loop, so the bar is not among the recorded places and does not scroll with
    // them.
    bar_ = new QScrollBar(Qt::Vertical, panel);
    bar_->setFocusPolicy(Qt::NoFocus);
    // Its own menu (scroll here, top, bottom) would hold the window in a
    // nested loop for a few positions the wheel and the bar reach anyway.
    bar_->setContextMenuPolicy(Qt::NoContextMenu);
    bar_->hide();
    connect(bar_, &QScrollBar::valueChanged, this, &PanelScroller::scrollTo);
    panel->installEventFilter(this);
    // A field reached with Tab scrolls into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && panel_->isAncestorOf(now)) ensureVisible(now);
    });
}

int PanelScroller::widthFor(int height) const {
    return height < contentHeight_ ? width_ + bar_->sizeHint().width() : width_;
}

bool PanelScroller::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_) {
        if (event->type() == QEvent::Resize) {
            update();
        } else if (event->type() == QEvent::Wheel && bar_->isVisible()) {
            // Fields and buttons leave the wheel to their parents.
            QCoreApplication::sendEvent(bar_, event);
            return true;
        }
    }
    return false;
}

void PanelScroller::update() {
    const int h = panel_->height();
    if (h < contentHeight_) {
        const int frame = panel_->frameWidth();
        const int w = bar_->sizeHint().width();
        bar_->setGeometry(panel_->width() - frame - w, frame, w, std::max(0, h - 2 * frame));
        bar_->setPageStep(h);
        bar_->setSingleStep(std::max(1, panel_->fontMetrics().height()));
        // The new range clamps the value: with contents of 500, growing from 400 to 450 cuts an
        // offset of 100 to 50.
        bar_->setRange(0, contentHeight_ - h);
        bar_->show();
        bar_->raise();
    } else {
        bar_->hide();
        bar_->setValue(0);
    }
    // valueChanged is silent when the value stays the same, so the places are applied here as
    // well.
    scrollTo(bar_->value());
}

void PanelScroller::scrollTo(int offset) {
    for (auto& [w, place] : places_)
        w->move(place.x(), place.y() - offset);
}

void PanelScroller::ensureVisible(QWidget* w) {
    if (!bar_->isVisible()) return;
    const int margin = std::max(2, panel_->fontMetrics().height() / 2);
    // Already shifted by the current offset, so the shortfall is added to the bar's value: at
    // height 400 and margin 8, a bottom at 420 scrolls 28 further.
    const int top = w->mapTo(panel_, QPoint(0, 0)).y();
    const int bottom = top + w->height();
    if (top < margin)
        bar_->setValue(bar_->value() - (margin - top));
    else if (bottom > panel_->height() - margin)
        bar_->setValue(bar_->value() + bottom - (panel_->height() - margin));
}

} // namespace cm
