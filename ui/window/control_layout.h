// ControlLayout: the main window's control table (identifier, kind, text, position in dialog
// units, resize rule) and the rule that moves every control when the window changes size.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include <span>
#include <vector>

class QWidget;

namespace tek {

// How a control follows a change of the client size: its left and right edges move by these
// fractions of the change in width, its top and bottom edges by these fractions of the change
// in height; each shift is truncated toward zero.
struct ResizeRule {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;

    static constexpr ResizeRule fixed() { return {}; }
    static constexpr ResizeRule stretch() { return {0, 1, 0, 0}; }
    static constexpr ResizeRule keepRight() { return {1, 1, 0, 0}; }
    // Edges move by the fractions of the width change; the control keeps its distance from
    // the bottom.
    static constexpr ResizeRule bottomRow(double l, double r) { return {l, r, 1, 1}; }
};

enum class ControlKind {
    Strip,        // static text behind the top controls; takes the focus while playing
    Label,        // static text, left-aligned
    RightLabel,   // static text, right-aligned
    NumberEdit,   // edit that takes digits only
    Spin,         // up-down control beside the edit before it
    Button,       // push button
    ToggleButton, // check box drawn as a push button
    DropDown,     // drop-down list
    Frame,        // static frame
    HScrollBar,
    VScrollBar,
};

// One row of the control table. Positions are dialog units of the 400 x 260 template.
struct ControlRow {
    int id;
    ControlKind kind;
    const char* text;
    QRect dialogRect;
    ResizeRule rule;
    bool hidden = false;
};

// Identifiers of the main window's controls.
namespace control {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kStrip = 1003;
inline constexpr int kLevelEdit = 1004;
inline constexpr int kLevelSpin = 1005;
inline constexpr int kCollectionList = 1006;
inline constexpr int kStatusFrame = 1007;
inline constexpr int kPlayerList = 1008;
inline constexpr int kLevelCount = 1009;
inline constexpr int kPushes = 1010;
inline constexpr int kMoves = 1011;
inline constexpr int kSolutionText = 1012;
inline constexpr int kSolutionLabel = 1014;
inline constexpr int kChanges = 1015;
inline constexpr int kInlines = 1016;
inline constexpr int kSteps = 1017;
inline constexpr int kCollectionButton = 1018;
inline constexpr int kLevelLabel = 1038;
inline constexpr int kPlayerLabel = 1039;
inline constexpr int kSolutionList = 1040;
inline constexpr int kTransformButton = 1049;
inline constexpr int kInstantMoves = 1051;
inline constexpr int kHScroll = 1058;
inline constexpr int kVScroll = 1059;
inline constexpr int kFollowMan = 1061;
} // namespace control

// The template's client size in dialog units.
inline constexpr QSize kTemplateSize{400, 260};

// The main window's controls in creation order.
std::span<const ControlRow> mainWindowControls();
// The row of `id`, or null.
const ControlRow* findControlRow(int id);

// The font's dialog base units: the average width of the letters A-Z and a-z, rounded
// ((width / 26 + 1) / 2), and the font height.
struct DialogUnits {
    int baseX = 6;
    int baseY = 13;

    static DialogUnits ofFont(const QFont& font);
    // x * baseX / 4 and y * baseY / 8, rounded to the nearest pixel.
    int toPixelsX(int x) const;
    int toPixelsY(int y) const;
    QRect toPixels(const QRect& dialogRect) const;
    QSize toPixels(const QSize& dialogSize) const;
};

// A control of the top strip, for widths below the reference width: its rectangle at the
// reference size, the narrowest it may get, and when its turn to shrink comes (lower first).
struct StripSlot {
    QRect start;
    int minWidth = 0;
    int shrinkOrder = 0;
};

// The strip's rectangles at client `width` for `items` in their order from left to right. At or
// above `referenceWidth` they are the start rectangles. Below it the shortfall is taken from the
// controls in their shrink order, each down to its minimum width; the gaps between controls stay
// and every control keeps its place in the row, so no two overlap. A shortfall larger than all
// controls can give pushes the last ones past the right edge.
std::vector<QRect> compressStrip(std::span<const StripSlot> items, int referenceWidth, int width);

// Keeps, per control, its rectangle at the reference client size and its rule, and moves all
// controls together when the client size changes. The controls of the top strip follow their
// rules from the reference width up and compressStrip below it. Widgets are borrowed.
class ControlLayout {
public:
    // The client size the stored rectangles belong to.
    void setReferenceSize(QSize size) { m_reference = size; }
    QSize referenceSize() const { return m_reference; }

    // Registers `widget` with its rectangle at the reference size; a widget registered again
    // gets the new rectangle and rule.
    void add(QWidget* widget, const QRect& startRect, const ResizeRule& rule);
    // Makes the registered `widget` a control of the top strip (see compressStrip). Strip
    // controls are kept in the order of their left edges.
    void addToStrip(QWidget* widget, int minWidth, int shrinkOrder);
    // Makes the registered `widget` a member of the status line: where the rules would make it
    // reach over the member before it (at very small widths), its left edge stops at that
    // member's right edge and it gets narrower, down to nothing. Members with the same start
    // rectangle (two controls that take turns in one place) are placed alike.
    void addToStatusLine(QWidget* widget);

    // Every control's rectangle at client size `size`, in the order of registration.
    std::vector<QRect> placedAll(QSize size) const;

    // The rectangle a control with `startRect` and `rule` gets at client size `size`.
    QRect placed(const QRect& startRect, const ResizeRule& rule, QSize size) const;

    // Moves every registered control for client size `size` in one batch: the parent's
    // updates are held until all have moved.
    void apply(QSize size) const;

private:
    struct Entry {
        QWidget* widget;
        QRect start;
        ResizeRule rule;
        bool inStrip = false;
        bool inStatusLine = false;
        int minWidth = 0;
        int shrinkOrder = 0;
    };
    // Moves the status line's members out of each other's way (see addToStatusLine).
    void keepStatusLineApart(std::vector<QRect>& rects) const;

    QSize m_reference;
    std::vector<Entry> m_entries;
};

} // namespace tek
