// BoardView: draws one level's board in flat colours, scaled to fit the widget.
#pragma once

#include "core/level.h"

#include <QRect>
#include <QWidget>
#include <vector>

class QPainter;

namespace tek {

// Paints from its own copy of a level's cells (a snapshot), so the level it was given may change
// or go away afterwards. The border ring and the floor outside the walls are left as background.
class BoardView : public QWidget {
    Q_OBJECT
public:
    // Colours of the flat drawing (ARGB).
    static constexpr QRgb kBackgroundColour = 0xff30343b;
    static constexpr QRgb kWallColour = 0xff6b5d52;
    static constexpr QRgb kFloorColour = 0xffd9d2c0;
    static constexpr QRgb kTargetColour = 0xffc0392b;
    static constexpr QRgb kBoxColour = 0xffc98a3b;
    static constexpr QRgb kBoxOnTargetColour = 0xff3f9a52;
    static constexpr QRgb kManColour = 0xff2e63b8;

    explicit BoardView(QWidget* parent = nullptr);

    // Takes a snapshot of `level` (its size, cells and man cell) and repaints; null shows an
    // empty board. A level whose cell array does not match its size is shown as empty.
    void showLevel(const Level* level);

    bool hasLevel() const { return !m_cells.empty(); }
    // Size of the board without the border ring, in cells (0 x 0 when empty).
    int columns() const { return hasLevel() ? m_width - 2 : 0; }
    int rows() const { return hasLevel() ? m_height - 2 : 0; }
    // Side of one cell in pixels at the current widget size (0 when empty or too small).
    int cellSize() const;
    // Widget rectangle of the inner cell at `column`, `row` (0-based, border ring excluded);
    // an empty rectangle outside the board.
    QRect cellRect(int column, int row) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Top-left corner of inner cell (0, 0) in widget pixels for the given cell size.
    QPoint boardOrigin(int size) const;
    void paintCell(QPainter& painter, const QRect& rect, Cell cell, bool man) const;

    int m_width = 0;  // with the border ring
    int m_height = 0; // with the border ring
    std::vector<Cell> m_cells;
    int m_manCell = -1;
};

} // namespace tek
