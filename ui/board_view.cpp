// BoardView: flat-colour drawing of a board snapshot, scaled and centred in the widget.
#include "ui/board_view.h"

#include <QPainter>
#include <algorithm>

namespace tek {

namespace {

constexpr int kPreferredCellSize = 32;
// Free pixels kept around the board on every side.
constexpr int kMargin = 8;

// Floor and targets outside the walls (play copy) and the border ring are not drawn.
bool isBackground(Cell cell) {
    return cell == kBorder || cell == kOutside;
}

} // namespace

BoardView::BoardView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    setMinimumSize(64, 64);
}

// Everything is reset first, so a null or malformed level leaves the view empty. Cells are copied
// only when the board is at least 3 by 3 and holds exactly width times height cells, which keeps
// the indexing in paintEvent inside m_cells. A man index outside the cells becomes -1, so no cell
// is drawn with him.
void BoardView::showLevel(const Level* level) {
    m_cells.clear();
    m_width = 0;
    m_height = 0;
    m_manCell = -1;
    if (level != nullptr && level->width() >= 3 && level->height() >= 3 &&
        level->cells().size() == static_cast<std::size_t>(level->width()) * level->height()) {
        m_width = level->width();
        m_height = level->height();
        m_cells = level->cells();
        const int man = level->manCell();
        m_manCell = man >= 0 && static_cast<std::size_t>(man) < m_cells.size() ? man : -1;
    }
    // Tells the layout that sizeHint changed with the new board size.
    updateGeometry();
    update();
}

int BoardView::cellSize() const {
    if (!hasLevel())
        return 0;
    const int usableWidth = std::max(0, width() - 2 * kMargin);
    const int usableHeight = std::max(0, height() - 2 * kMargin);
    // Integer division floors both ratios and the smaller wins. For example, a 400 by 300 widget
    // with 10 columns and 8 rows gives 384/10 = 38 and 284/8 = 35, so 35. A result of 0 makes
    // paintEvent draw only the background.
    return std::min(usableWidth / columns(), usableHeight / rows());
}

QPoint BoardView::boardOrigin(int size) const {
    // Because size times columns never exceeds width minus both margins, the origin is always at
    // least kMargin from each edge.
    return {(width() - size * columns()) / 2, (height() - size * rows()) / 2};
}

QRect BoardView::cellRect(int column, int row) const {
    const int size = cellSize();
    // Returns an empty rectangle for cells off the board or when no cell fits.
    if (size <= 0 || column < 0 || row < 0 || column >= columns() || row >= rows())
        return {};
    const QPoint origin = boardOrigin(size);
    return {origin.x() + column * size, origin.y() + row * size, size, size};
}

QSize BoardView::sizeHint() const {
    if (!hasLevel())
        return {kPreferredCellSize * 10 + 2 * kMargin, kPreferredCellSize * 8 + 2 * kMargin};
    return {kPreferredCellSize * columns() + 2 * kMargin,
            kPreferredCellSize * rows() + 2 * kMargin};
}

void BoardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The whole widget is filled on every paint, because automatic background filling is turned
    // off in the constructor.
    painter.fillRect(rect(), QColor::fromRgb(kBackgroundColour));
    const int size = cellSize();
    if (size <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < rows(); ++row) {
        for (int column = 0; column < columns(); ++column) {
            // The stored cells are read shifted by one row and one column, with m_width as the
            // stride. View cell (0, 0) reads index m_width + 1.
            const int index = (row + 1) * m_width + column + 1;
            const Cell cell = m_cells[static_cast<std::size_t>(index)];
            if (!isBackground(cell))
                paintCell(painter, cellRect(column, row), cell, index == m_manCell);
        }
    }
}

void BoardView::paintCell(QPainter& painter, const QRect& rect, Cell cell, bool man) const {
    // Walls are a flat fill with nothing on top. Other cells get floor first, then a box or a
    // target (a box on a target is coloured instead), and finally the man.
    if ((cell & kWallBit) != 0) {
        painter.fillRect(rect, QColor::fromRgb(kWallColour));
        return;
    }
    painter.fillRect(rect, QColor::fromRgb(kFloorColour));
    const QRectF area(rect);
    const qreal side = area.width();
    if ((cell & kBoxBit) != 0) {
        const qreal inset = side * 0.1;
        const QColor colour = QColor::fromRgb(isTarget(cell) ? kBoxOnTargetColour : kBoxColour);
        painter.setBrush(colour);
        painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), side * 0.12,
                                side * 0.12);
    } else if (isTarget(cell)) {
        // A dot; under the man it grows into a ring around him.
        painter.setBrush(QColor::fromRgb(kTargetColour));
        // Under the man the target inset shrinks to 0.12, while the man uses 0.2. With a 35-pixel
        // cell that leaves a ring about 2.8 pixels wide around him.
        const qreal inset = side * (man ? 0.12 : 0.3);
        painter.drawEllipse(area.adjusted(inset, inset, -inset, -inset));
    }
    if (man) {
        painter.setBrush(QColor::fromRgb(kManColour));
        const qreal inset = side * 0.2;
        painter.drawEllipse(area.adjusted(inset, inset, -inset, -inset));
    }
}

} // namespace tek
