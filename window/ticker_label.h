#pragma once
// A label whose number changes on every tick. Laying out and shaping its text
// for every paint is most of what a tick costs the widgets; with the glyphs
// of its characters looked up in the font once, a paint only places them by
// their advances. What it cannot place that way (a character the font lacks,
// spacing or stretch set on the font, rich text, wrapping, an alignment
// other than the default, a device pixel ratio other than 1) QLabel paints as
// always.

#include <QHash>
#include <QLabel>
#include <QRawFont>

namespace cm {

// No Q_OBJECT: it adds nothing to the meta-object, and to the layout, the
// tests and everything else it is the QLabel it always was.
class TickerLabel : public QLabel {
  public:
    using QLabel::QLabel;

    // Shows a new text. The label is sized to its text as adjustSize does and
    // held there: a label free to change size asks its parent to lay out
    // again with every new text, a posted event and a wake of the event loop
    // on every tick. Sizing it lays the text out, so it is sized again only
    // when the text's shape can have changed its size (another length, other
    // characters than digits, digits of unequal widths, another font).
    void showText(const QString& text);

    // Sizes the label to its present text and holds it there.
    void fitToText();

    // Whether the last paint placed cached glyphs (false: QLabel painted it).
    bool placedLastPaint() const { return placedLastPaint_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    bool placeable() const;

    bool placedLastPaint_ = false;
    QString fitShape_;
    QFont fitFont_;
    bool evenDigits_ = false;
    bool held_ = false;
    QRawFont raw_;
    bool rawValid_ = false;
    struct Glyph {
        quint32 index;
        qreal advance;
    };
    QHash<char16_t, Glyph> glyphs_;
};

} // namespace cm
