#include "window/ticker_label.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace cm {

bool TickerLabel::placeable() const {
    const QFont& f = font();
    // At other pixel ratios the text engine hints the glyphs at the device
    // size, which a raw font of the logical size does not reproduce.
    return devicePixelRatioF() == 1 && textFormat() != Qt::RichText && !wordWrap() &&
           margin() == 0 && indent() <= 0 && alignment() == (Qt::AlignLeft | Qt::AlignVCenter) &&
           f.letterSpacing() == 0 && f.wordSpacing() == 0 &&
           (f.stretch() == QFont::AnyStretch || f.stretch() == QFont::Unstretched) &&
           layoutDirection() == Qt::LeftToRight && !text().isEmpty() &&
           !Qt::mightBeRichText(text());
}

void TickerLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        rawValid_ = false;
        glyphs_.clear();
    }
    QLabel::changeEvent(event);
}

void TickerLabel::paintEvent(QPaintEvent* event) {
    placedLastPaint_ = false;
    if (!placeable()) return QLabel::paintEvent(event);
    if (!rawValid_) {
        raw_ = QRawFont::fromFont(font());
        rawValid_ = true;
    }
    if (!raw_.isValid()) return QLabel::paintEvent(event);

    const QString t = text();
    QVector<quint32> indexes;
    QVector<QPointF> positions;
    indexes.reserve(t.size());
    positions.reserve(t.size());
    qreal x = 0;
    for (const QChar c : t) {
        auto it = glyphs_.constFind(c.unicode());
        if (it == glyphs_.constEnd()) {
            const QVector<quint32> idx = raw_.glyphIndexesForString(QString(c));
            if (idx.size() != 1 || idx[0] == 0 || c.isSurrogate()) return QLabel::paintEvent(event);
            const QVector<QPointF> adv = raw_.advancesForGlyphIndexes(idx);
            it = glyphs_.insert(c.unicode(), Glyph{idx[0], adv.value(0).x()});
        }
        indexes << it->index;
        positions << QPointF(x, 0);
        x += it->advance;
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);

    // Where QLabel puts one line of left-aligned, vertically centred text.
    const QRect r = contentsRect();
    const QFontMetricsF fm(font());
    const qreal top = r.top() + (r.height() - fm.height()) / 2;
    QPainter p(this);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.drawGlyphRun(QPointF(r.left(), std::floor(top) + fm.ascent()), run);
    placedLastPaint_ = true;
}

} // namespace cm
