#include "window/layout.h"

#include "window/masked_edit.h"
#include "window/ticker_label.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace cm {

namespace {
using K = ComponentKind;

// Declared in the order the layout lists them; tab numbers count within each
// parent. Captions are marked for translation here and translated when the
// layout is built; the formulas, the coefficients' names and the fields' texts
// are the same in every language.
constexpr ComponentSpec kComponents[] = {
    {"Panel1", K::Panel, nullptr, 0, 0, 185, 739, "", 0},
    {"Panel2", K::Panel, nullptr, 632, 0, 190, 739, "", 1},

    {"GroupBox1", K::GroupBox, "Panel1", 5, 8, 177, 145, QT_TRANSLATE_NOOP("cm::TForm1", "Время"),
     0},
    {"Label13", K::Label, "GroupBox1", 8, 19, 73, 13,
     QT_TRANSLATE_NOOP("cm::TForm1", "Длительность"), -1},
    {"Label14", K::Label, "GroupBox1", 8, 48, 44, 13, QT_TRANSLATE_NOOP("cm::TForm1", "Дельта t"),
     -1},
    {"Edit5", K::Edit, "GroupBox1", 88, 16, 81, 21, "200", 0},
    {"MaskEdit4", K::Edit, "GroupBox1", 88, 44, 81, 21, "0,025", 1},
    {"Button1", K::Button, "GroupBox1", 56, 72, 115, 25,
     QT_TRANSLATE_NOOP("cm::TForm1", "Остановить"), 2},
    {"Button2", K::Button, "GroupBox1", 56, 104, 113, 25,
     QT_TRANSLATE_NOOP("cm::TForm1", "Запустить сначала"), 3},
    {"GroupBox3", K::GroupBox, "Panel1", 8, 160, 169, 105,
     QT_TRANSLATE_NOOP("cm::TForm1", "Уравнения движения"), 1},
    {"Label17", K::Label, "GroupBox3", 16, 24, 136, 13,
     QT_TRANSLATE_NOOP("cm::TForm1", "Поступательное движение"), -1},
    {"Label20", K::Label, "GroupBox3", 16, 40, 107, 13, "F1=b1+b2*sin(k1*t/b1)", -1},
    {"Label18", K::Label, "GroupBox3", 16, 56, 128, 13,
     QT_TRANSLATE_NOOP("cm::TForm1", "Вращательное движение"), -1},
    {"Label21", K::Label, "GroupBox3", 16, 72, 99, 13, "F2=a1*cos(2*pi*t/a2)", -1},
    {"GroupBox5", K::GroupBox, "Panel1", 8, 272, 169, 121,
     QT_TRANSLATE_NOOP("cm::TForm1", "Коэффициенты уравнений"), 2},
    {"Label5", K::Label, "GroupBox5", 16, 23, 12, 13, "a1", -1},
    {"Label6", K::Label, "GroupBox5", 16, 47, 12, 13, "k1", -1},
    {"Label7", K::Label, "GroupBox5", 16, 71, 12, 13, "b1", -1},
    {"Label9", K::Label, "GroupBox5", 16, 95, 11, 13, "fi0", -1},
    {"Label10", K::Label, "GroupBox5", 80, 25, 12, 13, "a2", -1},
    {"Label11", K::Label, "GroupBox5", 80, 49, 12, 13, "k2", -1},
    {"Label12", K::Label, "GroupBox5", 80, 73, 12, 13, "b2", -1},
    {"MaskEdit1", K::MaskedEdit, "GroupBox5", 37, 20, 27, 21, " 4", 0},
    {"MaskEdit2", K::MaskedEdit, "GroupBox5", 36, 44, 28, 21, " 2", 1},
    {"MaskEdit3", K::MaskedEdit, "GroupBox5", 36, 68, 29, 21, "1 ", 2},
    {"MaskEdit6", K::MaskedEdit, "GroupBox5", 101, 20, 27, 21, " 5", 3},
    {"MaskEdit7", K::MaskedEdit, "GroupBox5", 100, 44, 29, 21, "3 ", 4},
    {"MaskEdit8", K::MaskedEdit, "GroupBox5", 100, 68, 29, 21, "2 ", 5},
    {"MaskEdit5", K::MaskedEdit, "GroupBox5", 36, 92, 29, 21, "0 ", 6},

    {"GroupBox2", K::GroupBox, "Panel2", 8, 8, 102, 49,
     QT_TRANSLATE_NOOP("cm::TForm1", "Текушее время"), 0},
    {"Label8", K::Label, "GroupBox2", 24, 19, 3, 13, "", -1},
    {"GroupBox4", K::GroupBox, "Panel2", 8, 64, 177, 129,
     QT_TRANSLATE_NOOP("cm::TForm1", "Параметры"), 1},
    {"Label2", K::Label, "GroupBox4", 17, 20, 33, 13, QT_TRANSLATE_NOOP("cm::TForm1", "Альфа"), -1},
    {"Label3", K::Label, "GroupBox4", 17, 44, 24, 13, QT_TRANSLATE_NOOP("cm::TForm1", "Бета"), -1},
    {"Label4", K::Label, "GroupBox4", 17, 68, 26, 13, QT_TRANSLATE_NOOP("cm::TForm1", "Гама"), -1},
    {"Label1", K::Label, "GroupBox4", 17, 92, 25, 13, QT_TRANSLATE_NOOP("cm::TForm1", "Угол"), -1},
    {"Label22", K::Label, "GroupBox4", 97, 20, 36, 13, QT_TRANSLATE_NOOP("cm::TForm1", "Бета(p)"),
     -1},
    {"Label23", K::Label, "GroupBox4", 89, 44, 38, 13, QT_TRANSLATE_NOOP("cm::TForm1", "Гама(p)"),
     -1},
    {"Edit4", K::MaskedEdit, "GroupBox4", 52, 68, 35, 21, " 1", 0},
    {"Edit3", K::MaskedEdit, "GroupBox4", 52, 44, 35, 21, ",2", 1},
    {"Edit2", K::MaskedEdit, "GroupBox4", 52, 20, 34, 21, " 0", 2},
    {"Edit1", K::Edit, "GroupBox4", 53, 88, 36, 21, "30", 3},
    {"Edit6", K::Edit, "GroupBox4", 133, 16, 36, 21, "0", 4},
    {"MaskEdit9", K::MaskedEdit, "GroupBox4", 132, 44, 35, 21, " 1", 5},
    {"GroupBox6", K::GroupBox, "Panel2", 8, 200, 177, 81,
     QT_TRANSLATE_NOOP("cm::TForm1", "Координаты точки"), 2},
    {"Label15", K::Label, "GroupBox6", 24, 24, 38, 13, "Label15", -1},
    {"Label16", K::Label, "GroupBox6", 24, 40, 38, 13, "Label16", -1},
    {"Label19", K::Label, "GroupBox6", 24, 56, 38, 13, "Label19", -1},
};

constexpr BuddySpec kBuddies[] = {
    {"Label13", "Edit5"},     {"Label14", "MaskEdit4"}, {"Label5", "MaskEdit1"},
    {"Label6", "MaskEdit2"},  {"Label7", "MaskEdit3"},  {"Label9", "MaskEdit5"},
    {"Label10", "MaskEdit6"}, {"Label11", "MaskEdit7"}, {"Label12", "MaskEdit8"},
    {"Label2", "Edit2"},      {"Label3", "Edit3"},      {"Label4", "Edit4"},
    {"Label1", "Edit1"},      {"Label22", "Edit6"},     {"Label23", "MaskEdit9"},
};

const QColor kSkyBlue(166, 202, 240);
// The text colour the layout was drawn with. The panels keep their own sky
// blue under any theme, so their captions keep the dark text that reads on it
// rather than a dark theme's light one; fields and buttons keep the theme's
// own pairs of colours, which read on each other.
const QColor kPanelText(0, 0, 0);
// A caption a few pixels wider than the layout allows would run under the
// field beside it and lose its last letter; tightening its letter spacing a
// little keeps the whole caption readable in its place. How much is allowed
// grows with the layout's scale.
void FitCaption(QLabel* label, int designWidth, double scale) {
    const QString text = label->text();
    const int natural = QFontMetrics(label->font()).horizontalAdvance(text);
    const int excess = natural - designWidth;
    if (excess <= 2 * scale || text.size() < 2) return;
    const qreal perGap = std::max<qreal>(-0.6 * scale, -qreal(excess) / qreal(text.size() - 1));
    QFont f = label->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, perGap);
    label->setFont(f);
}
} // namespace

std::span<const ComponentSpec> LayoutComponents() {
    return kComponents;
}
std::span<const BuddySpec> LayoutBuddies() {
    return kBuddies;
}

namespace {
// The layout was drawn for a narrow bitmap sans; at the same text height the
// usual desktop sans is about 12 % wider, which runs captions into their
// fields. Its condensed face, where installed, matches the layout's widths.
QFont NarrowestFace(QFont font) {
    const QString family = QFontInfo(font).family();
    QFont condensed = font;
    condensed.setFamily(family + QStringLiteral(" Condensed"));
    if (QFontInfo(condensed).family().compare(condensed.family(), Qt::CaseInsensitive) == 0)
        return condensed;
    font.setFamily(family);
    return font;
}
} // namespace

namespace {
// The interface font's size when the desktop names none; the layout's text
// height of 13 px belongs to this size, and a desktop that asks for a larger
// or smaller font gets the layout's font in the same ratio.
constexpr qreal kDesktopDefaultPointSize = 9;

qreal DesktopSizeRatio(const QFont& desktop) {
    qreal points = desktop.pointSizeF();
    if (points <= 0) points = QFontInfo(desktop).pointSizeF(); // a desktop font given in pixels
    return points > 0 ? points / kDesktopDefaultPointSize : 1.0;
}

// The pixel size at which `font` has the layout's text height of 13 px.
// Heights grow with the pixel size; start from a guess scaled from one large
// probe and step to the largest size that still fits, so only a few font
// engines are loaded at start-up.
int DesignPixelSize(const QFont& font) {
    auto heightAt = [&font](int px) {
        QFont probe = font;
        probe.setPixelSize(px);
        return QFontMetrics(probe).height();
    };
    int best = std::clamp(kDesignTextHeight * 64 / std::max(1, heightAt(64)), 4, 32);
    while (best > 4 && heightAt(best) > kDesignTextHeight)
        --best;
    while (best < 32 && heightAt(best + 1) <= kDesignTextHeight)
        ++best;
    return best;
}
} // namespace

QFont InterfaceFont() {
    const QFont desktop = QGuiApplication::font();
    QFont font = desktop;
    font.setStyleHint(QFont::SansSerif);
    font = NarrowestFace(font);
    // Pixel sizes are independent of the screen's dpi, so this finds the size
    // that gives 13 px at 96 dpi; it is then set in points so that a screen
    // with another dpi gets a proportionally larger font and layout.
    font.setPointSizeF(DesignPixelSize(font) * 72.0 / 96.0 * DesktopSizeRatio(desktop));
    return font;
}

double LayoutScale(const QFont& font) {
    // Measured against the same face at the size of the design's 13 px, and
    // without rounding: rounded heights grow in steps, the captions' widths
    // grow smoothly, and a layout scaled by the steps would fall behind its
    // captions by up to a twelfth.
    QFont design = font;
    design.setPixelSize(DesignPixelSize(font));
    const qreal ratio = QFontMetricsF(font).height() / QFontMetricsF(design).height();
    return ratio > 1 + 1e-9 ? ratio : 1.0;
}

int Scaled(int designPixels, double scale) {
    return static_cast<int>(std::lround(designPixels * scale));
}

namespace {
// The time and the point's coordinates: the clock and the frame write them on
// every tick.
bool RewrittenEveryTick(const char* name) {
    for (const char* n : {"Label8", "Label15", "Label16", "Label19"})
        if (std::strcmp(n, name) == 0) return true;
    return false;
}
} // namespace

void BuildLayout(QWidget* client, double scale) {
    std::map<std::string, QWidget*> byName;
    // Focusable children of each parent, by their tab number.
    std::map<std::string, std::vector<std::pair<int, QWidget*>>> tabs;
    for (const ComponentSpec& c : kComponents) {
        QWidget* parent = c.parent ? byName.at(c.parent) : client;
        const bool caption = c.kind == K::GroupBox || c.kind == K::Button || c.kind == K::Label;
        const QString text =
            caption ? QCoreApplication::translate("cm::TForm1", c.text) : QString::fromUtf8(c.text);
        QWidget* w = nullptr;
        switch (c.kind) {
        case K::Panel: {
            auto* panel = new QFrame(parent);
            panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
            panel->setAutoFillBackground(true);
            QPalette pal = panel->palette();
            pal.setColor(QPalette::Window, kSkyBlue);
            pal.setColor(QPalette::WindowText, kPanelText);
            panel->setPalette(pal);
            w = panel;
            break;
        }
        case K::GroupBox:
            w = new QGroupBox(text, parent);
            break;
        case K::Label:
            w = RewrittenEveryTick(c.name) ? new TickerLabel(text, parent)
                                           : new QLabel(text, parent);
            // Painted over the panel's own colour, so that the labels that
            // change on every tick repaint themselves alone and not the group
            // box and panel behind them.
            w->setAutoFillBackground(true);
            break;
        case K::Edit:
            w = new QLineEdit(text, parent);
            break;
        case K::MaskedEdit: {
            auto* edit = new MaskedEdit(parent);
            edit->setLayoutText(text);
            w = edit;
            break;
        }
        case K::Button:
            w = new QPushButton(text, parent);
            break;
        }
        w->setObjectName(QString::fromUtf8(c.name));
        w->move(Scaled(c.left, scale), Scaled(c.top, scale));
        if (c.kind == K::Label) {
            FitCaption(static_cast<QLabel*>(w), Scaled(c.width, scale), scale);
            if (auto* ticker = dynamic_cast<TickerLabel*>(w))
                ticker->fitToText();
            else
                w->adjustSize();
        } else {
            w->resize(Scaled(c.width, scale), Scaled(c.height, scale));
        }
        if (c.kind == K::Edit || c.kind == K::MaskedEdit) {
            static_cast<QLineEdit*>(w)->setCursorPosition(0);
        }
        byName[c.name] = w;
        if (c.tab >= 0) tabs[c.parent ? c.parent : ""].emplace_back(c.tab, w);
    }
    for (const BuddySpec& b : kBuddies) {
        static_cast<QLabel*>(byName.at(b.label))->setBuddy(byName.at(b.field));
    }
    // Focus moves through the tree in tab order: a container's children come
    // before its next sibling.
    for (auto& [parent, list] : tabs)
        std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<QWidget*> chain;
    auto walk = [&](auto&& self, const std::string& parent) -> void {
        auto it = tabs.find(parent);
        if (it == tabs.end()) return;
        for (auto& [tab, w] : it->second) {
            if (w->focusPolicy() != Qt::NoFocus) chain.push_back(w);
            self(self, w->objectName().toStdString());
        }
    };
    walk(walk, "");
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

} // namespace cm
