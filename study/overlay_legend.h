#pragma once
// The overlay's legend: for each item that is on, a swatch of its colour and
// its name.

#include "render/overlay.h"

#include <QFrame>

namespace cm {

class OverlayLegend : public QFrame {
  public:
    explicit OverlayLegend(QWidget* parent);
    // Shows the items that are on, and itself while any is.
    void showItems(const OverlaySwitches& on);
};

} // namespace cm
