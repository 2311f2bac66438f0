#pragma once
// Lets a panel shorter than its contents scroll them. A window fitted to a
// small or scaled screen, or one the user makes short, would otherwise cut
// the lowest group boxes off; with the panel tall enough (the usual case) it
// stays exactly as laid out and nothing is shown.

#include <QObject>
#include <QPoint>

#include <utility>
#include <vector>

class QFrame;
class QScrollBar;
class QWidget;

namespace cm {

class PanelScroller : public QObject {
  public:
    // Takes the panel's children where they now are as the laid-out places,
    // and the panel's width as the width it needs without a bar.
    explicit PanelScroller(QFrame* panel);

    // The panel's width at `height`: its own, or wider by the bar when its
    // contents need more height, so the bar covers none of them.
    int widthFor(int height) const;
    // The height the contents need: the lowest child's bottom and below it
    // the margin the topmost child has above.
    int contentHeight() const { return contentHeight_; }
    QScrollBar* bar() const { return bar_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void update();
    void scrollTo(int offset);
    void ensureVisible(QWidget* w);

    QFrame* panel_;
    QScrollBar* bar_;
    int width_;
    int contentHeight_ = 0;
    std::vector<std::pair<QWidget*, QPoint>> places_;
};

} // namespace cm
