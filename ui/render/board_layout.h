// BoardLayout: where the board lies in the view - margins, centring, scroll bars, scrolling,
// following the selection and the size that fits the level. Plain arithmetic, no widgets.
//
// The view is divided into squares of the tile size starting at its top-left corner. Screen
// tile (sx, sy) shows level cell (sx - leftTiles + scrollColumn + 1, sy - topTiles + scrollRow
// + 1); level columns and rows count the border ring as 0. The board area is the view less the
// four margins.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace tek {

class BoardLayout {
public:
    static constexpr int kLabelStrip = 16; // width of the coordinate label strips

    // Board size with the border ring (0 x 0: no level) and the tile size (0: no skin).
    void setBoard(int width, int height);
    void setTileSize(int tile) { m_tile = tile; }
    // Coordinate labels add a 16-pixel strip on the left and on the top.
    void setLabelsShown(bool shown);
    // Pixels the view keeps free above and below the board for its owner (0 by default).
    void setOuterMargins(int top, int bottom);
    // Thickness of the horizontal and vertical scroll bars when shown.
    void setScrollBarExtents(int horizontalHeight, int verticalWidth);

    int boardWidth() const { return m_width; }
    int boardHeight() const { return m_height; }
    int tileSize() const { return m_tile; }
    bool isActive() const { return m_width >= 3 && m_height >= 3 && m_tile > 0; }
    int leftMargin() const { return m_labels ? kLabelStrip : 0; }
    int topMargin() const { return m_outerTop + (m_labels ? kLabelStrip : 0); }
    int rightMargin() const { return m_verticalBar; }
    int bottomMargin() const { return m_outerBottom + m_horizontalBar; }
    bool labelsShown() const { return m_labels; }
    int outerTop() const { return m_outerTop; }
    int outerBottom() const { return m_outerBottom; }

    int leftTiles() const { return m_leftTiles; }
    int topTiles() const { return m_topTiles; }
    int scrollColumn() const { return m_scrollColumn; }
    int scrollRow() const { return m_scrollRow; }
    int pageColumns() const { return m_pageColumns; }
    int pageRows() const { return m_pageRows; }
    bool horizontalBarShown() const { return m_horizontalBar > 0; }
    bool verticalBarShown() const { return m_verticalBar > 0; }

    // Left tiles and top tiles for a view of `size`: the margins rounded up to whole tiles, then
    // spare columns split with the larger half on the left and spare rows with the larger half
    // below.
    void centreBoard(QSize size);
    // The size event: decides the scroll bars (a bar once needed stays for this call), sets the
    // page sizes, clamps the scroll position and centres again.
    void layoutBoard(QSize size);
    // Sets the first inner column (row) shown, clamped to the page; true when it changed.
    // Nothing happens while that bar is hidden.
    bool scrollColumnsTo(int column);
    bool scrollRowsTo(int row);
    // Back to the first inner column and row (a new level opens unscrolled).
    void resetScroll() { m_scrollColumn = m_scrollRow = 0; }
    // New first column (row) that keeps the selected level column (row) in view with the follow
    // margin, or centres it; nothing when no scroll is needed or the bar is hidden.
    std::optional<int> followColumn(int selectedColumn, bool centre) const;
    std::optional<int> followRow(int selectedRow, bool centre) const;
    // The follow margin for a page of `page` columns or rows.
    static int followMargin(int page);

    // The largest tile size, from `minimum` to `maximum`, at which the whole board fits a view
    // of `size` without scroll bars (the margins count in whole tiles, as centreBoard counts
    // them); `minimum` when it does not fit even then, 0 without a board.
    int fittedTileSize(QSize size, int minimum, int maximum) const;

    struct Fit {
        QSize size; // the wanted view size
        bool resize = false;
    };
    // The view size that fits the board: exactly with `shrink`, otherwise only larger where the
    // board does not fit `current`; at most `maximum`, and not above `current` without
    // `enlarge`. Leaves left and top tiles centred for the result.
    Fit fitToLevel(bool shrink, QSize current, QSize maximum, bool enlarge, int minimumWidth = 0);

    // The view rectangle of level cell (column, row), whether shown or not.
    QRect cellRect(int column, int row) const;
    // The level cell (column, row) under a view point; nullopt outside the board area or off
    // the inner board.
    std::optional<QPoint> cellAt(QPoint point, QSize view) const;
    // The level column and row of screen tile (sx, sy).
    int columnOfScreen(int sx) const { return sx - m_leftTiles + m_scrollColumn + 1; }
    int rowOfScreen(int sy) const { return sy - m_topTiles + m_scrollRow + 1; }
    // The view less the margins.
    QRect boardArea(QSize view) const;
    // The inner board's rectangle at the present scroll position.
    QRect innerBoardRect() const;

private:
    int ceilTiles(int pixels) const { return (pixels + m_tile - 1) / m_tile; }

    int m_width = 0;
    int m_height = 0;
    int m_tile = 0;
    bool m_labels = false;
    int m_outerTop = 0;
    int m_outerBottom = 0;
    int m_barHeight = 17;    // horizontal scroll bar when shown
    int m_barWidth = 17;     // vertical scroll bar when shown
    int m_horizontalBar = 0; // counted into the bottom margin now
    int m_verticalBar = 0;   // counted into the right margin now
    int m_leftTiles = 0;
    int m_topTiles = 0;
    int m_scrollColumn = 0;
    int m_scrollRow = 0;
    int m_pageColumns = 0;
    int m_pageRows = 0;
};

} // namespace tek
