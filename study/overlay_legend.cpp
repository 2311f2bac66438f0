/*
 * Builds one grid row per overlay item up front, then only shows and hides rows. The item's index
 * ties everything together: row i takes text i, colour i and switch i, so the texts must keep the
 * order of the colours and switches.
 */
#include "study/overlay_legend.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

namespace cm {

namespace {

// In the order of OverlayItem; translated with the tools' other texts.
const char* const kLegendTexts[OverlayItemCount] = {
    QT_TRANSLATE_NOOP("cm::StudyTools", "траектория абсолютная"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "траектория относит."),
    QT_TRANSLATE_NOOP("cm::StudyTools", "vr — относительная"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "ve — переносная"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "v — абсолютная"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "ar — относительное"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "ae — переносное"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "a — абсолютное"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "ar^τ — касательное"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "ar^n — нормальное"),
    QT_TRANSLATE_NOOP("cm::StudyTools", "ac — Кориолиса"),
};

} // namespace

OverlayLegend::OverlayLegend(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Legend"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < OverlayItemCount; ++i) {
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(14, 4 + fontMetrics().height() / 3);
        // Colour parts are scaled from 0..1 to 0..255 and cut to whole numbers, so 0.5 gives 127.
        swatch->setStyleSheet(QStringLiteral("background: rgb(%1,%2,%3);")
                                  .arg(int(kOverlayColours[i].r * 255))
                                  .arg(int(kOverlayColours[i].g * 255))
                                  .arg(int(kOverlayColours[i].b * 255)));
        auto* text =
            new QLabel(QCoreApplication::translate("cm::StudyTools", kLegendTexts[i]), this);
        grid->addWidget(swatch, i, 0);
        grid->addWidget(text, i, 1);
    }
}

void OverlayLegend::showItems(const OverlaySwitches& on) {
    // The cast and the unchecked itemAtPosition calls rely on the constructor having set a grid
    // layout and filled both columns of every row.
    auto* grid = static_cast<QGridLayout*>(layout());
    for (int i = 0; i < OverlayItemCount; ++i) {
        grid->itemAtPosition(i, 0)->widget()->setVisible(on[i]);
        grid->itemAtPosition(i, 1)->widget()->setVisible(on[i]);
    }
    setVisible(AnyOn(on));
    // Hidden widgets take no room in the layout, so the frame is fitted again to the rows left.
    adjustSize();
}

} // namespace cm
