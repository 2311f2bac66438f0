#pragma once
// The main window's components: what they are, where they sit at the design
// metrics (96 dpi, text height 13 px), and their layout texts.

#include <QFont>
#include <QString>

#include <span>

class QWidget;

namespace cm {

enum class ComponentKind { Panel, GroupBox, Label, Edit, MaskedEdit, Button };

struct ComponentSpec {
    const char* name;
    ComponentKind kind;
    const char* parent; // nullptr: the client area
    int left, top, width, height;
    const char* text;
    int tab; // within the parent; -1 for components that take no focus
};

std::span<const ComponentSpec> LayoutComponents();

// Caption labels and the fields they name.
struct BuddySpec {
    const char* label;
    const char* field;
};
std::span<const BuddySpec> LayoutBuddies();

// The design client size and the panels' widths.
inline constexpr int kDesignClientWidth = 822;
inline constexpr int kDesignClientHeight = 739;
inline constexpr int kDesignTextHeight = 13;

// The desktop's sans: at the desktop's default size, the size whose text height
// is 13 px at 96 dpi; at any other size the desktop asks for, that size in the
// same ratio, so the layout scales with it.
QFont InterfaceFont();
// The ratio by which the layout is scaled: the text height of `font` over that
// of its face at the size of the design's 13 px (1 when it is not larger).
double LayoutScale(const QFont& font);
int Scaled(int designPixels, double scale);

// Creates every component under `client`, scaled, with texts, buddies and the
// tab order. Components are found afterwards by object name.
void BuildLayout(QWidget* client, double scale);

} // namespace cm
