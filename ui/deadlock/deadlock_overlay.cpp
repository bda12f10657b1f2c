// DeadlockOverlay: the deadlock marks and the faint dead-square dots, painted over the tiles.
#include "ui/deadlock/deadlock_overlay.h"

#include "ui/render/board_view.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace tek {

void DeadlockOverlay::paintOverlay(QPainter& painter, const QRect& clip, const BoardView& view) {
    const int width = m_watch.boardWidth();
    // Without a prepared board the width is 0, and the cell-to-column division below needs it
    // positive.
    if (width <= 0)
        return;
    // save and restore keep the antialiasing, pen and brush set here from reaching later painting
    // of the board.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (m_watch.showDeadSquares()) {
        const std::vector<std::uint8_t>& dead = m_watch.deadSquares();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 40, 40, 90));
        // One byte per cell in row-major order: cell 23 on a board 10 wide is column 3, row 2.
        for (std::size_t cell = 0; cell < dead.size(); ++cell) {
            if (dead[cell] == 0)
                continue;
            const QRect rect =
                view.cellRect(static_cast<int>(cell) % width, static_cast<int>(cell) / width);
            if (!rect.intersects(clip))
                continue;
            // The dot's radius is a fifth of the tile, at least 2 pixels: a 40-pixel tile gets an
            // 8-pixel radius.
            const int dot = std::max(2, rect.width() / 5);
            painter.drawEllipse(rect.center(), dot, dot);
        }
    }
    const DeadlockVerdict& verdict = m_watch.verdict();
    if (verdict.deadlocked()) {
        for (int cell : verdict.boxes) {
            const QRect rect = view.cellRect(cell % width, cell / width);
            if (!rect.intersects(clip))
                continue;
            const int pen = std::max(2, rect.width() / 10);
            // The ring is inset by the pen width: on a 40-pixel tile the pen is 4 and the ring 32
            // across.
            const QRect ring = rect.adjusted(pen, pen, -pen, -pen);
            painter.setBrush(Qt::NoBrush);
            // A wider white stroke drawn first, then the red one over it, leaves a light edge
            // round the red ring.
            painter.setPen(QPen(QColor(255, 255, 255, 200), pen + 2));
            painter.drawEllipse(ring);
            painter.setPen(QPen(QColor(220, 20, 20), pen));
            painter.drawEllipse(ring);
            // The cross spans the middle half of the ring.
            const QRect cross = ring.adjusted(ring.width() / 4, ring.height() / 4,
                                              -ring.width() / 4, -ring.height() / 4);
            painter.drawLine(cross.topLeft(), cross.bottomRight());
            painter.drawLine(cross.topRight(), cross.bottomLeft());
        }
    }
    painter.restore();
}

} // namespace tek
