// BoardLayout: margins, centring, scroll bars, scrolling, following and fitting, in pixels.
#include "ui/render/board_layout.h"

#include <algorithm>

namespace tek {

// Scroll position, bars and tile offsets are left as they were; layoutBoard or fitToLevel
// recomputes them for the new size.
void BoardLayout::setBoard(int width, int height) {
    m_width = width;
    m_height = height;
}

void BoardLayout::setLabelsShown(bool shown) {
    m_labels = shown;
}

void BoardLayout::setOuterMargins(int top, int bottom) {
    m_outerTop = std::max(top, 0);
    m_outerBottom = std::max(bottom, 0);
}

// At least 1 pixel, so a shown bar always counts as shown. A bar already shown takes the new
// thickness at once, so the margins change without a new layout.
void BoardLayout::setScrollBarExtents(int horizontalHeight, int verticalWidth) {
    m_barHeight = std::max(horizontalHeight, 1);
    m_barWidth = std::max(verticalWidth, 1);
    if (m_horizontalBar > 0)
        m_horizontalBar = m_barHeight;
    if (m_verticalBar > 0)
        m_verticalBar = m_barWidth;
}

// Example: tile 20, no labels or bar, view 300×300, board 8×8 (6 inner). across = 15, and
// leftTiles becomes (15 − 8 + 3) / 2 = 5, giving 5 tiles left, 6 inner and 4 right. down = 15, and
// topTiles becomes (15 − 8 + 2) / 2 = 4, giving 4 above, 6 inner and 5 below.
void BoardLayout::centreBoard(QSize size) {
    if (!isActive())
        return;
    m_leftTiles = ceilTiles(leftMargin());
    m_topTiles = ceilTiles(topMargin());
    const int across = (size.width() - rightMargin()) / m_tile;
    if (m_leftTiles + m_width - 2 < across)
        m_leftTiles += (across - m_leftTiles - m_width + 3) / 2;
    const int down = (size.height() - bottomMargin()) / m_tile;
    if (m_topTiles + m_height - 2 < down)
        m_topTiles += (down - m_topTiles - m_height + 2) / 2;
}

// Centring first gives the tile offsets used for the board's pixel size. Showing one bar takes
// room from the other direction, so the loop repeats until neither flag changes. Flags only turn
// on, so it ends within three passes.
void BoardLayout::layoutBoard(QSize size) {
    if (!isActive()) {
        m_horizontalBar = m_verticalBar = 0;
        m_scrollColumn = m_scrollRow = m_pageColumns = m_pageRows = 0;
        return;
    }
    centreBoard(size);
    const int w = size.width();
    const int h = size.height();
    const int boardWidth = m_tile * (m_width + m_leftTiles - 2);
    const int boardHeight = m_tile * (m_height + m_topTiles - 2);
    // Measured as if both bars were hidden.
    bool needColumns = w < boardWidth;
    bool needRows = h < boardHeight + m_outerBottom;
    for (;;) {
        m_horizontalBar = needColumns ? m_barHeight : 0;
        m_verticalBar = needRows ? m_barWidth : 0;
        const bool columns = needColumns || boardWidth + rightMargin() > w;
        const bool rows = needRows || boardHeight + bottomMargin() > h;
        if (columns == needColumns && rows == needRows)
            break;
        needColumns = columns;
        needRows = rows;
    }
    if (needColumns) {
        m_pageColumns = std::max((w - m_leftTiles * m_tile - rightMargin()) / m_tile, 0);
        // A rough clamp to the inner columns; scrollColumnsTo then limits it by the page.
        m_scrollColumn = std::clamp(m_scrollColumn, 0, m_width - 3);
        scrollColumnsTo(m_scrollColumn);
    } else {
        m_scrollColumn = m_pageColumns = 0;
    }
    if (needRows) {
        m_pageRows = std::max((h - m_topTiles * m_tile - bottomMargin()) / m_tile, 0);
        m_scrollRow = std::clamp(m_scrollRow, 0, m_height - 3);
        scrollRowsTo(m_scrollRow);
    } else {
        m_scrollRow = m_pageRows = 0;
    }
    // Centred again because the bars chosen above changed the right and bottom margins.
    centreBoard(size);
}

// The largest first column leaves one full page of inner columns. Example: width 20 (18 inner)
// with a page of 10 gives at most 8, showing columns 9 to 18.
bool BoardLayout::scrollColumnsTo(int column) {
    if (m_pageColumns == 0)
        return false;
    column = std::max(std::min(column, m_width - m_pageColumns - 2), 0);
    const bool changed = column != m_scrollColumn;
    m_scrollColumn = column;
    return changed;
}

bool BoardLayout::scrollRowsTo(int row) {
    if (m_pageRows == 0)
        return false;
    row = std::max(std::min(row, m_height - m_pageRows - 2), 0);
    const bool changed = row != m_scrollRow;
    m_scrollRow = row;
    return changed;
}

// Columns or rows kept between the selection and the page edge, growing with the page, e.g. a page
// of 12 gives 1 and a page of 25 gives 3.
int BoardLayout::followMargin(int page) {
    if (page > 30)
        return 4;
    if (page > 20)
        return 3;
    if (page > 15)
        return 2;
    if (page > 10)
        return 1;
    return 0;
}

// `e` is the selection as a zero-based inner index. Centring with p = 10 and column 12 gives e =
// 11 and a first column of 6. Otherwise it scrolls only when the selection comes within the margin
// of either edge. The column result is also capped at width − p.
std::optional<int> BoardLayout::followColumn(int selectedColumn, bool centre) const {
    const int p = m_pageColumns;
    if (p == 0)
        return std::nullopt;
    const int m = followMargin(p);
    const int e = selectedColumn - 1;
    if (centre) {
        if (e <= p / 2)
            return 0;
        if (e > m_width - p / 2)
            return m_width - p;
        return e - p / 2;
    }
    // Example: p = 12 (margin 1), scroll 5, column 6 gives e = 5. Since 5 ≥ 4, it scrolls back to
    // max(5 − 1 − 2, 0) = 2.
    if (m_scrollColumn >= e - m)
        return std::max(e - m - 2, 0);
    if (m_scrollColumn + p - 2 < e + m)
        return std::min(std::max(e + m - p + 3, 0), m_width - p);
    return std::nullopt;
}

std::optional<int> BoardLayout::followRow(int selectedRow, bool centre) const {
    const int p = m_pageRows;
    if (p == 0)
        return std::nullopt;
    const int m = followMargin(p);
    const int e = selectedRow - 1;
    if (centre) {
        if (e <= p / 2)
            return 0;
        if (e > m_height - p / 2)
            return m_height - p;
        return e - p / 2;
    }
    if (m_scrollRow >= e - m)
        return std::max(e - m - 2, 0);
    if (m_scrollRow + p - 2 < e + m)
        return std::max(e + m - p + 3, 0); // scrollRowsTo clamps at the bottom
    return std::nullopt;
}

// Starts from the pixel estimate and steps down until the margins, rounded up to whole tiles, fit.
// Example: 16-pixel labels, width 200, 8 inner columns: 184 / 8 = 23, but at 23 the label tile
// plus 8 columns need 9 tiles and only 8 fit; at 22 all 9 fit, so 22 is returned (given room in
// height and a maximum of at least 23).
int BoardLayout::fittedTileSize(QSize size, int minimum, int maximum) const {
    if (m_width < 3 || m_height < 3)
        return 0;
    minimum = std::max(minimum, 1);
    const int columns = m_width - 2;
    const int rows = m_height - 2;
    const int wide = size.width() - leftMargin();
    const int high = size.height() - topMargin() - m_outerBottom;
    int tile = std::min({wide / columns, high / rows, maximum});
    const auto fits = [&](int t) {
        const int left = (leftMargin() + t - 1) / t;
        const int top = (topMargin() + t - 1) / t;
        return left + columns <= size.width() / t &&
               top + rows <= (size.height() - m_outerBottom) / t;
    };
    // The margins rounded up to whole tiles may cost one more tile than the estimate.
    while (tile > minimum && !fits(tile))
        --tile;
    // `minimum` is returned even when the board does not fit at it.
    return std::max(tile, minimum);
}

// The tile offsets are set from the margins alone, without spare centring, to measure the board.
// `resize` is set when shrinking or when the board is larger than `current`, and it stays set even
// when the clamps below bring the size back to `current`.
BoardLayout::Fit BoardLayout::fitToLevel(bool shrink, QSize current, QSize maximum, bool enlarge,
                                         int minimumWidth) {
    Fit fit{current, false};
    if (!isActive())
        return fit;
    m_leftTiles = ceilTiles(leftMargin());
    m_topTiles = ceilTiles(topMargin());
    const int boardWidth = m_tile * (m_width + m_leftTiles - 2);
    int w = current.width();
    if (shrink || current.width() < boardWidth + rightMargin()) {
        w = std::max(boardWidth, minimumWidth);
        fit.resize = true;
    }
    const int boardHeight =
        bottomMargin() + m_tile * (m_height + 2 * m_topTiles - 2) - topMargin() + 1;
    int h = current.height();
    if (shrink || current.height() < boardHeight) {
        h = boardHeight;
        fit.resize = true;
    }
    // An invalid `maximum` means no upper bound.
    if (maximum.isValid()) {
        w = std::min(w, maximum.width());
        h = std::min(h, maximum.height());
    }
    if (!enlarge) {
        w = std::min(w, current.width());
        h = std::min(h, current.height());
    }
    fit.size = QSize(w, h);
    centreBoard(fit.size);
    return fit;
}

// Example: leftTiles 2, no scroll, column 1 gives x = 2·tile. The border column 0 lies one tile to
// its left.
QRect BoardLayout::cellRect(int column, int row) const {
    return {m_tile * (m_leftTiles + column - m_scrollColumn - 1),
            m_tile * (m_topTiles + row - m_scrollRow - 1), m_tile, m_tile};
}

// The point's screen tile is mapped to a level cell. Border ring and outside cells, and points in
// the margins, give nothing.
std::optional<QPoint> BoardLayout::cellAt(QPoint point, QSize view) const {
    if (!isActive() || !boardArea(view).contains(point))
        return std::nullopt;
    const int column = columnOfScreen(point.x() / m_tile);
    const int row = rowOfScreen(point.y() / m_tile);
    if (column < 1 || row < 1 || column > m_width - 2 || row > m_height - 2)
        return std::nullopt;
    return QPoint(column, row);
}

// Width and height stop at 0 when the margins are larger than the view.
QRect BoardLayout::boardArea(QSize view) const {
    return {leftMargin(), topMargin(), std::max(view.width() - leftMargin() - rightMargin(), 0),
            std::max(view.height() - topMargin() - bottomMargin(), 0)};
}

// Starts where cellRect(1, 1) starts and covers every inner cell, so at a scroll position it can
// reach past the view.
QRect BoardLayout::innerBoardRect() const {
    const int left = m_tile * (m_leftTiles - m_scrollColumn);
    const int top = m_tile * (m_topTiles - m_scrollRow);
    return {left, top, m_tile * (m_width - 2), m_tile * (m_height - 2)};
}

} // namespace tek
