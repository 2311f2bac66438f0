#pragma once
// Keeps a window's first size inside the area its screen leaves to windows:
// the screen less the desktop's own bars, at whatever scaling the desktop
// uses. A window laid out for a large screen would otherwise open with its
// bottom below the screen's edge on a small or scaled one.

#include <QObject>

class QWidget;

namespace cm {

class ScreenFit : public QObject {
  public:
    // Watches `window` (a top-level widget) from its first showing until the
    // window manager has framed it.
    explicit ScreenFit(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Shrinks the window so that its frame, with the margins known so far,
    // is no larger than the available area. Where it goes stays the window
    // manager's choice: a window that fits the area is placed inside it.
    void fit();

    QWidget* window_;
    bool shown_ = false;
};

} // namespace cm
