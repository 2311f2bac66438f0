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
    // A label the user can select in paints its selection through QLabel.
    constexpr Qt::TextInteractionFlags selecting =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    return devicePixelRatioF() == 1 && !(textInteractionFlags() & selecting) &&
           textFormat() != Qt::RichText && !wordWrap() && margin() == 0 && indent() <= 0 &&
           alignment() == (Qt::AlignLeft | Qt::AlignVCenter) && f.letterSpacing() == 0 &&
           f.wordSpacing() == 0 &&
           (f.stretch() == QFont::AnyStretch || f.stretch() == QFont::Unstretched) &&
           layoutDirection() == Qt::LeftToRight && !text().isEmpty() &&
           !Qt::mightBeRichText(text());
}

void TickerLabel::showText(const QString& t) {
    if (text() == t) return;
    setText(t);
    QString shape = t;
    for (QChar& c : shape)
        if (c.isDigit()) c = QLatin1Char('0');
    if (evenDigits_ && fitShape_ == shape && fitFont_ == font()) return;
    fitToText();
    if (fitFont_ != font() || fitShape_.isNull()) {
        const QFontMetrics fm(font());
        const int zero = fm.horizontalAdvance(QLatin1Char('0'));
        evenDigits_ = true;
        for (char d = '1'; d <= '9'; ++d)
            evenDigits_ = evenDigits_ && fm.horizontalAdvance(QLatin1Char(d)) == zero;
        fitFont_ = font();
    }
    fitShape_ = shape;
}

void TickerLabel::fitToText() {
    // What adjustSize would give a label of one unwrapped line.
    setFixedSize(sizeHint());
    held_ = true;
}

void TickerLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        rawValid_ = false;
        glyphs_.clear();
    }
    QLabel::changeEvent(event);
    // A held label follows a new font at once, not at its next text.
    if (event->type() == QEvent::FontChange && held_) fitToText();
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
