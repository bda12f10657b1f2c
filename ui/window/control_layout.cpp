// The main window's control table and the layout rule that follows size changes.
#include "ui/window/control_layout.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tek {

namespace {

using K = ControlKind;
using R = ResizeRule;
namespace c = control;

// The vertical bar: keeps its distance from the right edge; its bottom edge follows the height.
constexpr R kRightGrowDown{1, 1, 0, 1};
// The "." box keeps both its distance from the right edge and from the bottom, and its size.
constexpr R kRightBottom{1, 1, 1, 1};
// Spans the full width and keeps its distance from the bottom edge.
constexpr R kStretchBottom{0, 1, 1, 1};

// The scroll bars and the "." box get their pixel places at start-up (around the board area);
// their rows here only carry the rules. The board view sets their ranges and visibility.
const ControlRow kControls[] = {
    {c::kStrip, K::Strip, "", {0, 0, 400, 16}, R::stretch()},
    {c::kLevelLabel, K::RightLabel, "Level:", {2, 4, 27, 8}, R::fixed()},
    {c::kLevelEdit, K::NumberEdit, "", {30, 2, 38, 12}, R::fixed()},
    {c::kLevelSpin, K::Spin, "", {60, 2, 8, 12}, R::fixed()},
    {c::kLevelCount, K::Label, "of 9999", {69, 2, 30, 12}, R::fixed()},
    {c::kTransformButton, K::Button, "O", {102, 3, 21, 10}, R::fixed()},
    {c::kInstantMoves, K::ToggleButton, "IM", {126, 3, 22, 10}, R::fixed()},
    {c::kCollectionButton, K::Button, "Collection:", {153, 3, 47, 10}, R::fixed()},
    {c::kCollectionList, K::DropDown, "", {202, 2, 84, 12}, R::stretch()},
    {c::kPlayerLabel, K::RightLabel, "Player:", {293, 4, 38, 8}, R::keepRight()},
    {c::kPlayerList, K::DropDown, "", {334, 2, 66, 12}, R::keepRight()},
    {c::kStatusFrame, K::Frame, "", {0, 248, 400, 12}, kStretchBottom},
    {c::kPushes, K::Label, "Push: ", {0, 248, 52, 12}, R::bottomRow(0, 0.15)},
    {c::kMoves, K::Label, "Move: ", {52, 248, 52, 12}, R::bottomRow(0.15, 0.30)},
    {c::kInlines, K::Label, "In-line: ", {104, 248, 52, 12}, R::bottomRow(0.30, 0.45)},
    {c::kChanges, K::Label, "Change: ", {156, 248, 52, 12}, R::bottomRow(0.45, 0.60)},
    {c::kSteps, K::Label, "ShStep: ", {208, 248, 52, 12}, R::bottomRow(0.60, 0.75)},
    {c::kSolutionLabel, K::RightLabel, "Solution: ", {260, 248, 54, 12}, R::bottomRow(0.75, 0.85)},
    {c::kSolutionText, K::Label, "", {313, 248, 87, 12}, R::bottomRow(0.85, 1), true},
    {c::kSolutionList, K::DropDown, "", {313, 248, 87, 12}, R::bottomRow(0.85, 1), true},
    {c::kHScroll, K::HScrollBar, "", {0, 0, 0, 0}, kStretchBottom, true},
    {c::kVScroll, K::VScrollBar, "", {0, 0, 0, 0}, kRightGrowDown, true},
    {c::kFollowMan, K::ToggleButton, ".", {0, 0, 0, 0}, kRightBottom, true},
    {c::kOk, K::Button, "OK", {0, 0, 0, 0}, R::fixed(), true},
    {c::kCancel, K::Button, "Cancel", {0, 0, 0, 0}, R::fixed(), true},
};

// Shift of one edge: the fraction of the change, truncated toward zero.
int shift(double fraction, int change) {
    // Example: a fraction of 0.15 and a change of -37 give -5.55, which becomes -5, not -6.
    return static_cast<int>(fraction * change);
}

} // namespace

std::span<const ControlRow> mainWindowControls() {
    return kControls;
}

const ControlRow* findControlRow(int id) {
    auto it = std::find_if(std::begin(kControls), std::end(kControls),
                           [id](const ControlRow& row) { return row.id == id; });
    // A linear search over the table; an unknown id gives null, which callers must check.
    return it == std::end(kControls) ? nullptr : &*it;
}

DialogUnits DialogUnits::ofFont(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits units;
    // Example: letters 312 pixels wide give 312 / 26 = 12, then (12 + 1) / 2 = 6; the max keeps a
    // tiny font from giving 0.
    units.baseX = std::max(1, (width / 26 + 1) / 2);
    units.baseY = std::max(1, metrics.height());
    return units;
}

int DialogUnits::toPixelsX(int x) const {
    // std::lround rounds halves away from zero: x = 27 with baseX = 6 gives 162 / 4 = 40.5, so 41.
    return static_cast<int>(std::lround(x * baseX / 4.0));
}

int DialogUnits::toPixelsY(int y) const {
    return static_cast<int>(std::lround(y * baseY / 8.0));
}

QRect DialogUnits::toPixels(const QRect& r) const {
    const int left = toPixelsX(r.x());
    const int top = toPixelsY(r.y());
    // Both edges are converted and the width taken as their difference, so two controls that meet
    // in dialog units (one ending at 52, the next starting there) also meet in pixels, with no gap
    // or overlap from rounding.
    return QRect(left, top, toPixelsX(r.x() + r.width()) - left,
                 toPixelsY(r.y() + r.height()) - top);
}

QSize DialogUnits::toPixels(const QSize& s) const {
    return QSize(toPixelsX(s.width()), toPixelsY(s.height()));
}

std::vector<QRect> compressStrip(std::span<const StripSlot> items, int referenceWidth, int width) {
    std::vector<QRect> out;
    out.reserve(items.size());
    for (const StripSlot& slot : items)
        out.push_back(slot.start);
    int shortfall = referenceWidth - width;
    // At or above the reference width the start rectangles come back unchanged.
    if (shortfall <= 0)
        return out;
    // How much each control gives, taken in shrink order.
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A stable sort, so controls with the same shrink order give in their left-to-right order.
    std::stable_sort(order.begin(), order.end(), [&items](std::size_t a, std::size_t b) {
        return items[a].shrinkOrder < items[b].shrinkOrder;
    });
    std::vector<int> given(items.size(), 0);
    for (std::size_t i : order) {
        if (shortfall <= 0)
            break;
        // A negative minimum counts as 0, and a minimum above the start width leaves no room,
        // never a negative amount.
        const int room = std::max(0, items[i].start.width() - std::max(0, items[i].minWidth));
        given[i] = std::min(room, shortfall);
        shortfall -= given[i];
    }
    // Each control moves left by what the controls before it gave.
    int moved = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Example: A (50 wide, min 20, order 1) and B to its right (40 wide, min 0, order 0) with
        // a shortfall of 50: B gives 40 and A gives 10, so A stays in place at 40 wide, and B
        // moves left by 10 and is 0 wide.
        out[i].translate(-moved, 0);
        out[i].setWidth(out[i].width() - given[i]);
        moved += given[i];
    }
    return out;
}

void ControlLayout::add(QWidget* widget, const QRect& startRect, const ResizeRule& rule) {
    for (Entry& entry : m_entries) {
        // A widget added again keeps its first index, so the indices of placedAll() and apply() do
        // not shift.
        if (entry.widget == widget) {
            entry.start = startRect;
            entry.rule = rule;
            return;
        }
    }
    m_entries.push_back({widget, startRect, rule});
}

// Only a widget already registered through add() is marked; any other widget is ignored, so add()
// must come first.
void ControlLayout::addToStrip(QWidget* widget, int minWidth, int shrinkOrder) {
    for (Entry& entry : m_entries) {
        if (entry.widget == widget) {
            entry.inStrip = true;
            entry.minWidth = minWidth;
            entry.shrinkOrder = shrinkOrder;
        }
    }
}

void ControlLayout::addToStatusLine(QWidget* widget) {
    for (Entry& entry : m_entries)
        if (entry.widget == widget)
            entry.inStatusLine = true;
}

std::vector<QRect> ControlLayout::placedAll(QSize size) const {
    std::vector<QRect> out;
    out.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        out.push_back(placed(entry.start, entry.rule, size));
    // The status line is corrected before the strip, from the rule results at every size.
    keepStatusLineApart(out);
    if (size.width() >= m_reference.width())
        return out;
    std::vector<std::size_t> strip;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].inStrip)
            strip.push_back(i);
    std::stable_sort(strip.begin(), strip.end(), [this](std::size_t a, std::size_t b) {
        return m_entries[a].start.left() < m_entries[b].start.left();
    });
    std::vector<StripSlot> items;
    for (std::size_t i : strip)
        items.push_back({m_entries[i].start, m_entries[i].minWidth, m_entries[i].shrinkOrder});
    // Below the reference width, the strip members take their horizontal place and width from the
    // start rectangles via compressStrip, in place of their rules; their top and height still come
    // from the rules.
    const std::vector<QRect> compressed = compressStrip(items, m_reference.width(), size.width());
    for (std::size_t k = 0; k < strip.size(); ++k) {
        QRect& rect = out[strip[k]];
        rect.setLeft(compressed[k].left());
        rect.setWidth(compressed[k].width());
    }
    return out;
}

void ControlLayout::keepStatusLineApart(std::vector<QRect>& rects) const {
    std::vector<std::size_t> line;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].inStatusLine)
            line.push_back(i);
    std::stable_sort(line.begin(), line.end(), [this](std::size_t a, std::size_t b) {
        return m_entries[a].start.left() < m_entries[b].start.left();
    });
    // Starting at the lowest int means the leftmost member is never moved.
    int reached = std::numeric_limits<int>::min(); // right edge (exclusive) of the members so far
    int sameReached = reached;                     // what the member before had to keep clear of
    for (std::size_t k = 0; k < line.size(); ++k) {
        const std::size_t i = line[k];
        // Two members with equal start rectangles, such as the solution text and list, both keep
        // clear of what lay before the first of them, so the second is not pushed to the right of
        // its twin.
        const bool samePlace = k > 0 && m_entries[i].start == m_entries[line[k - 1]].start;
        const int clear = samePlace ? sameReached : reached;
        sameReached = clear;
        QRect& rect = rects[i];
        if (rect.left() < clear) {
            const int right = rect.left() + rect.width();
            // Example: the member before ends at 100 and this one would span 95 to 115, so it
            // becomes left 100, width 15; one ending at or before 100 gets width 0.
            rect = QRect(clear, rect.top(), std::max(0, right - clear), rect.height());
        }
        reached = std::max(reached, rect.left() + rect.width());
    }
}

QRect ControlLayout::placed(const QRect& start, const ResizeRule& rule, QSize size) const {
    const int dw = size.width() - m_reference.width();
    const int dh = size.height() - m_reference.height();
    // Example with keepRight and a client 40 pixels narrower than the reference: dw = -40 moves
    // both edges 40 left, so the width stays the same.
    const int left = start.left() + shift(rule.left, dw);
    const int right = start.left() + start.width() + shift(rule.right, dw);
    const int top = start.top() + shift(rule.top, dh);
    const int bottom = start.top() + start.height() + shift(rule.bottom, dh);
    // Edges that cross at small sizes give an empty rectangle, never a negative size.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void ControlLayout::apply(QSize size) const {
    if (m_entries.empty())
        return;
    // The parent is taken from the first entry, so all registered widgets are expected to share
    // it.
    QWidget* parent = m_entries.front().widget->parentWidget();
    const bool updates = parent != nullptr && parent->updatesEnabled();
    // Updates are switched off and back on only if they were on, so a caller that already holds
    // them off keeps them off.
    if (updates)
        parent->setUpdatesEnabled(false);
    const std::vector<QRect> rects = placedAll(size);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].widget->setGeometry(rects[i]);
    if (updates)
        parent->setUpdatesEnabled(true);
}

} // namespace tek
