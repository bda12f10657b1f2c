// drawLevelThumbnail: squares per cell of the level's play copy (which marks the outside floor).
#include "ui/browser/level_thumbnail.h"

#include "core/level/level.h"

#include <QPainter>

#include <algorithm>

namespace tek {

namespace {

// Colours of the squares. The target colour is used both for a whole small square and for the
// marker on larger ones.
const QColor kWallColor(0x6b, 0x5b, 0x4e);
const QColor kFloorColor(0xe8, 0xe0, 0xcf);
const QColor kTargetColor(0x3f, 0x9b, 0x6a);
const QColor kBoxColor(0xc7, 0x82, 0x2d);
const QColor kBoxOnTargetColor(0x2f, 0x6f, 0x3a);
const QColor kManColor(0x2a, 0x4f, 0xa8);

// The board's cells that are drawn: walls, and floor inside them.
bool isShown(Cell cell) {
    // Exact walls and cells without the wall bit are drawn. Cells that carry the wall bit together
    // with other bits are skipped.
    return cell == kWall || (cell & kWallBit) == 0;
}

} // namespace

QImage drawLevelThumbnail(Level& level, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Without a play copy the width is 0, so the image is returned transparent.
    const std::unique_ptr<Level> copy = level.makePlayCopy();
    const int width = copy ? copy->width() : 0;
    const std::vector<Cell>& cells = copy ? copy->cells() : level.cells();
    if (width <= 0 || cells.empty() || side <= 0)
        return image;
    // The height comes from the cell count; integer division drops an incomplete last row.
    const int height = static_cast<int>(cells.size()) / width;
    // The rectangle of drawn cells.
    int left = width, right = -1, top = height, bottom = -1;
    for (int i = 0; i < width * height; ++i) {
        if (!isShown(cells[static_cast<std::size_t>(i)]))
            continue;
        left = std::min(left, i % width);
        right = std::max(right, i % width);
        top = std::min(top, i / width);
        bottom = std::max(bottom, i / width);
    }
    if (right < left)
        return image;
    const int columns = right - left + 1;
    const int rows = bottom - top + 1;
    // The largest tile that fits both ways, and at least 1. For example, side 96 with 12 columns
    // and 8 rows gives min(8, 12) = 8: a 96 x 64 board with y0 = 16.
    const int tile = std::max(1, std::min(side / columns, side / rows));
    // When a 1-pixel tile still overflows, the origin is clamped to 0 and the excess falls off the
    // right or bottom.
    const int x0 = std::max(0, (side - tile * columns) / 2);
    const int y0 = std::max(0, (side - tile * rows) / 2);
    // The copy is non-null here, since a null copy returned above.
    const int man = copy->manCell();
    QPainter painter(&image);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const int index = row * width + column;
            const Cell cell = cells[static_cast<std::size_t>(index)];
            if (!isShown(cell))
                continue;
            const QRect square(x0 + (column - left) * tile, y0 + (row - top) * tile, tile, tile);
            if (cell == kWall) {
                painter.fillRect(square, kWallColor);
                continue;
            }
            const bool target = (cell & kTargetBit) != 0;
            // Below 4 pixels, a target colours its whole square. From 4 pixels up, the square is
            // floor and the target gets a centred marker inset by a third of the tile.
            painter.fillRect(square, target && tile < 4 ? kTargetColor : kFloorColor);
            // The inset for boxes and the man is a sixth of the tile. For example, tile 12 gives 2
            // pixels on each side, which leaves an 8 x 8 box.
            const int inset = tile >= 4 ? tile / 6 : 0;
            const QRect inner = square.adjusted(inset, inset, -inset, -inset);
            // A box is drawn in place of the man or target marker on the same cell; it is
            // green-toned when it sits on a target.
            if ((cell & kBoxBit) != 0)
                painter.fillRect(inner, target ? kBoxOnTargetColor : kBoxColor);
            else if (index == man)
                painter.fillRect(inner, kManColor);
            else if (target && tile >= 4)
                painter.fillRect(square.adjusted(tile / 3, tile / 3, -tile / 3, -tile / 3),
                                 kTargetColor);
        }
    }
    return image;
}

} // namespace tek
