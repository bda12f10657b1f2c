// BoardPainter: choosing tiles, copying them from the skin's drawing copies, marks and labels.
#include "ui/render/board_painter.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace tek {

namespace {

constexpr Cell kMarkMask = 0x30;    // box with mark 16: cannot be pushed
constexpr Cell kThroughMask = 0x60; // box with mark 64: pushable only through other boxes
constexpr Cell kEdgeMask = 0x1E;    // outside (30) and border (31) both have these bits

// Label pixel size steps with the tile, e.g. tile 11 gives 10 and tile 20 gives 14.
int labelFontHeight(int tile) {
    if (tile < 10)
        return 8;
    if (tile < 12)
        return 10;
    if (tile < 14)
        return 12;
    return 14;
}

// A 3/8 inset on each side leaves the middle quarter, e.g. a 32-pixel square gives a centred 8×8
// mark.
QRect markRect(const QRect& square) {
    const int inset = 3 * square.width() / 8;
    return square.adjusted(inset, inset, -inset, -inset);
}

void whiteCircle(QPainter& painter, const QRect& square) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawEllipse(markRect(square));
}

void blackCircle(QPainter& painter, const QRect& square, int grow) {
    painter.setPen(Qt::white);
    painter.setBrush(Qt::black);
    painter.drawEllipse(markRect(square).adjusted(-grow, -grow, grow, grow));
}

void blackSquare(QPainter& painter, const QRect& square) {
    painter.setPen(Qt::white);
    painter.setBrush(Qt::black);
    painter.drawRect(markRect(square));
}

bool isPlainBox(int tile) {
    return tile == kTileBox || tile == kTileBoxOnTarget;
}

} // namespace

// Mode 1 gives letters with no zero digit: 1 is A, 26 is Z, 27 is AA. For 27: (27−1) % 26 = 0
// gives 'A', n becomes 1, 0 gives 'A' again, so "AA". Columns below 1 get no label.
QString columnLabel(int column, int labelMode) {
    if (column < 1)
        return {};
    if (labelMode != 1)
        return QString::number(column);
    QString text;
    for (int n = column; n > 0; n = (n - 1) / 26)
        text.prepend(QChar('A' + (n - 1) % 26));
    return text;
}

// The order of tests sets priority: the first mask, then the second, then box, man, outside, wall,
// floor. The on-target variant is the tile number plus one. Cells off the inner board keep the
// default choice.
TileChoice chooseTile(const BoardSnapshot& board, const DrawState& state,
                      const std::vector<Cell>& cells, int column, int row, int phase) {
    TileChoice choice;
    if (!board.isInner(column, row))
        return choice;
    const int index = board.index(column, row);
    const Cell v = cells[static_cast<std::size_t>(index)];
    const int onTarget = isTarget(v) ? 1 : 0;
    // A mask matches only when all of its bits are set in the cell.
    if ((v & kMarkMask) == kMarkMask) {
        choice.tile = kTileStuckBox + onTarget;
    } else if ((v & kThroughMask) == kThroughMask) {
        choice.tile = kTileBox + onTarget;
        choice.squareMark = true;
    } else if ((v & kBoxBit) != 0) {
        choice.tile = kTileBox + onTarget;
    } else if (index == board.manCell || (v & kManBit) != 0) {
        choice.tile = kTileMan + onTarget;
    } else if (v == kOutside) {
        choice.tile = kTileOutside;
    } else if ((v & kWallBit) != 0) {
        // Returns before the animation switch: walls are never animated or framed, and paint picks
        // their shape itself.
        choice.tile = kTileWallFirst;
        choice.wall = true;
        return choice;
    } else {
        choice.tile = kTileFloor + onTarget;
    }

    // The animation phase picks one of four frames, e.g. phase 6 gives frame 2.
    const int frame = phase & 3;
    const bool selected = index == state.selectedCell;
    // Solved animates boxes and the man. The play and redo modes animate only the man. The
    // selection modes change only the selected cell, and only the two framed ones report a
    // selection frame back to paint.
    switch (state.mode) {
    case DrawState::kSolved:
        if (isPlainBox(choice.tile))
            choice.tile =
                (choice.tile == kTileBox ? kTileBoxFrames : kTileBoxOnTargetFrames) + frame;
        else if (choice.tile == kTileMan || choice.tile == kTileManOnTarget)
            choice.tile =
                (choice.tile == kTileMan ? kTileManFrames : kTileManOnTargetFrames) + frame;
        break;
    case DrawState::kPlayQueue:
    case DrawState::kRedoGroup:
    case DrawState::kRedoAll:
    case DrawState::kRedoOne:
        if (choice.tile == kTileMan || choice.tile == kTileManOnTarget)
            choice.tile =
                (choice.tile == kTileMan ? kTileManFrames : kTileManOnTargetFrames) + frame;
        break;
    case DrawState::kManSelected:
        if (selected) {
            // The frame is chosen from onTarget alone, whatever tile the cell chose above.
            choice.tile = (onTarget ? kTileManOnTargetFrames : kTileManFrames) + frame;
            choice.selectedFrame = true;
        }
        break;
    case DrawState::kBoxSelected:
        if (selected) {
            choice.tile = (onTarget ? kTileBoxOnTargetFrames : kTileBoxFrames) + frame;
            choice.selectedFrame = true;
        }
        break;
    case DrawState::kBoxStuck:
        if (selected)
            choice.tile = kTileStuckBox + onTarget;
        break;
    default:
        break;
    }
    return choice;
}

QColor BoardPainter::outsideColour(const Skin& skin, const RenderOptions& options) {
    if (options.outside == OutsidePainting::DialogColour)
        return options.palette.color(QPalette::Button);
    return skin.floorColour();
}

// Nothing is drawn and false is returned with no board, an inactive layout, or a skin whose tile
// size differs from the layout's. Labels come first and outside the board clip because they lie in
// the margins. The result tells whether any painted tile used a selection frame.
bool BoardPainter::paint(QPainter& painter, const QRect& clip, QSize view,
                         const BoardSnapshot& board, const DrawState& state, const Skin& skin,
                         const BoardLayout& layout, const RenderOptions& options) {
    if (board.isEmpty() || !layout.isActive() || layout.tileSize() != skin.tileSize())
        return false;
    if (options.labelMode != 0)
        paintLabels(painter, view, board, layout, options);

    const QRect area = layout.boardArea(view).intersected(clip);
    if (area.isEmpty())
        return false;
    painter.save();
    painter.setClipRect(area);

    const int t = layout.tileSize();
    const bool cornerPieces = skin.layout() == SkinLayout::CornerPieces;
    const QPixmap& source = cornerPieces && options.grid ? skin.gridTiles() : skin.plainTiles();
    const QColor outside = outsideColour(skin, options);
    const bool fillOutside = options.outside != OutsidePainting::SkinTile;
    // The mark layer replaces the board cells only when marks are shown, the mode is before
    // kPlayQueue in enum order, and the layer has one entry per board cell.
    const bool useMarks = state.showNonPushableMarks && state.mode < DrawState::kPlayQueue &&
                          state.pushableMarks.size() == board.cells.size();
    const std::vector<Cell>& cells = useMarks ? state.pushableMarks : board.cells;
    const bool reach = state.reachMap.size() == board.cells.size();
    const int w = board.width;

    // Screen tiles touching the area, e.g. t = 20 and right edge 59 give (59 + 20) / 20 − 1 = 2,
    // the tile covering pixels 40 to 59.
    const int firstColumn = area.left() / t;
    const int lastColumn = (area.right() + t) / t - 1;
    const int firstRow = area.top() / t;
    const int lastRow = (area.bottom() + t) / t - 1;
    bool selectedFrame = false;
    for (int sy = firstRow; sy <= lastRow; ++sy) {
        const int row = layout.rowOfScreen(sy);
        for (int sx = firstColumn; sx <= lastColumn; ++sx) {
            const int column = layout.columnOfScreen(sx);
            const QRect square(sx * t, sy * t, t, t);
            const TileChoice choice = chooseTile(board, state, cells, column, row, options.phase);
            selectedFrame = selectedFrame || choice.selectedFrame;
            if (choice.tile == kTileOutside && fillOutside) {
                painter.fillRect(square, outside);
                continue;
            }
            const int index = row * w + column;
            if (choice.wall) {
                const auto at = static_cast<std::size_t>(index);
                if (!cornerPieces) {
                    // Without a shape table every wall uses shape 1. Shapes are held to the skin's
                    // 1 to 16.
                    int shape = board.wallShapes.empty() ? 1 : board.wallShapes[at];
                    shape = std::clamp(shape, 1, 16);
                    painter.drawPixmap(square, source, skin.sourceRect(shape));
                    continue;
                }
                // With no corner table the four codes stay 0.
                std::array<int, 4> codes{};
                if (!board.corners[0].empty()) {
                    for (std::size_t k = 0; k < 4; ++k)
                        codes[k] = board.corners[k][at];
                }
                // No dots along the board's edge: a wall beside outside or border is plain.
                const auto edge = [&](int cell) {
                    return (board.cells[static_cast<std::size_t>(cell)] & kEdgeMask) == kEdgeMask;
                };
                // Grid dots are drawn only when the grid is on and none of the left, upper or
                // upper-left neighbours is outside or border.
                const bool plain =
                    !options.grid || edge(index - 1) || edge(index - w) || edge(index - w - 1);
                // A corner that sticks out into the outside shows the outside round it, not
                // the floor its piece was drawn on.
                int outsideCorners = 0;
                // k picks the corner: k < 2 is the upper row and odd k is the right side. So bit 0
                // is top-left and bit 3 is bottom-right. A convex corner counts only when both of
                // its side neighbours are edge cells.
                for (std::size_t k = 0; k < 4; ++k) {
                    const int vertical = k < 2 ? -w : w;
                    const int horizontal = (k & 1) != 0 ? 1 : -1;
                    if (Skin::isConvexCorner(codes[k]) && edge(index + vertical) &&
                        edge(index + horizontal))
                        outsideCorners |= 1 << k;
                }
                // The outside background goes down first, so the corner-wall pixmap drawn next
                // covers all but the cut-away corners.
                if (outsideCorners != 0) {
                    if (fillOutside)
                        painter.fillRect(square, outside);
                    else
                        painter.drawPixmap(square, source, skin.sourceRect(kTileOutside));
                }
                // The corner-wall pixmap is built at the skin's scale, so its whole t·scale square
                // is scaled into the tile.
                painter.drawPixmap(square, skin.cornerWall(codes, !plain, outsideCorners),
                                   QRect(0, 0, t * skin.scale(), t * skin.scale()));
                continue;
            }
            painter.drawPixmap(square, source, skin.sourceRect(choice.tile));

            // Marks over the tile.
            const bool anyMark =
                (state.showNonPushableMarks && (choice.squareMark || isPlainBox(choice.tile))) ||
                reach;
            if (!anyMark)
                continue;
            // Saved so antialiasing, pen and brush set for the marks do not reach the next tile.
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            if (state.showNonPushableMarks) {
                if (choice.squareMark)
                    blackSquare(painter, square);
                // With a box hint below 2, each plain box gets a circle: black and grown by 1 when
                // the reached bit is set in the mark layer, else white.
                if (state.boxHint < 2 && isPlainBox(choice.tile)) {
                    if ((cells[static_cast<std::size_t>(index)] & kReachedMark) != 0)
                        blackCircle(painter, square, 1);
                    else
                        whiteCircle(painter, square);
                }
            }
            // Reach entries: positive gives a white circle, negative a black circle on a box or a
            // black square elsewhere, and zero nothing.
            if (reach && board.isInner(column, row)) {
                const int entry = state.reachMap[static_cast<std::size_t>(index)];
                if (entry > 0)
                    whiteCircle(painter, square);
                else if (entry < 0 && isPlainBox(choice.tile))
                    blackCircle(painter, square, 0);
                else if (entry < 0)
                    blackSquare(painter, square);
            }
            painter.restore();
        }
    }
    // Drawn after all tiles and still inside the board clip, so the frame lies on top and stops at
    // the margins.
    paintHoverFrame(painter, board, layout, options);
    painter.restore();
    return selectedFrame;
}

// Only with labels shown and an inner hovered cell. Two nested 1-pixel frames with swapped colours
// give a raised-then-sunken edge that shows on any tile.
void BoardPainter::paintHoverFrame(QPainter& painter, const BoardSnapshot& board,
                                   const BoardLayout& layout, const RenderOptions& options) {
    if (options.labelMode == 0 || !board.isInner(options.hoveredColumn, options.hoveredRow))
        return;
    const QRect outer = layout.cellRect(options.hoveredColumn, options.hoveredRow);
    auto frame = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    };
    frame(outer, Qt::white, Qt::black);
    frame(outer.adjusted(1, 1, -1, -1), Qt::black, Qt::white);
}

void BoardPainter::paintLabels(QPainter& painter, QSize view, const BoardSnapshot& board,
                               const BoardLayout& layout, const RenderOptions& options) {
    const int t = layout.tileSize();
    const int strip = BoardLayout::kLabelStrip;
    // The label strips sit below the outer top margin and right after the left edge, because each
    // margin ends with the strip.
    const int stripTop = layout.topMargin() - strip;
    const int stripLeft = layout.leftMargin() - strip;
    const QPalette& palette = options.palette;
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(labelFontHeight(t));
    painter.setFont(font);
    painter.fillRect(QRect(0, stripTop, view.width(), strip), palette.color(QPalette::Button));
    painter.fillRect(QRect(stripLeft, stripTop, strip, view.height() - stripTop),
                     palette.color(QPalette::Button));

    // Only inner cells get text and a bevel. The border column or row is filled plain, so it reads
    // as an empty end of the strip.
    auto labelCell = [&](const QRect& cell, const QString& text, bool hovered, bool framed) {
        painter.fillRect(cell, palette.color(hovered ? QPalette::Highlight : QPalette::Button));
        if (!framed)
            return;
        painter.setPen(palette.color(hovered ? QPalette::HighlightedText : QPalette::ButtonText));
        painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, text);
        painter.fillRect(QRect(cell.left(), cell.top(), cell.width(), 1),
                         palette.color(QPalette::Dark));
        painter.fillRect(QRect(cell.left(), cell.top(), 1, cell.height()),
                         palette.color(QPalette::Dark));
        painter.fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1),
                         palette.color(QPalette::Light));
        painter.fillRect(QRect(cell.right(), cell.top(), 1, cell.height()),
                         palette.color(QPalette::Light));
    };

    int firstColumnLabel = -1;
    // Starts at the tile under the left margin and skips any that begins inside it. Columns 1 to
    // width − 1 are labelled, so the right border column gets a blank cell. The x of the first
    // label is kept for the mode-2 caption.
    for (int sx = layout.leftMargin() / t; sx * t < view.width(); ++sx) {
        const int column = layout.columnOfScreen(sx);
        if (sx * t < layout.leftMargin() || column < 1 || column > board.width - 1)
            continue;
        const bool inner = column <= board.width - 2;
        if (firstColumnLabel < 0)
            firstColumnLabel = sx * t;
        labelCell(QRect(sx * t, stripTop, t, strip), columnLabel(column, options.labelMode),
                  inner && column == options.hoveredColumn, inner);
    }
    int firstRowLabel = -1;
    for (int sy = layout.topMargin() / t; sy * t < view.height(); ++sy) {
        const int row = layout.rowOfScreen(sy);
        if (sy * t < layout.topMargin() || row < 1 || row > board.height - 1)
            continue;
        const bool inner = row <= board.height - 2;
        if (firstRowLabel < 0)
            firstRowLabel = sy * t;
        labelCell(QRect(stripLeft, sy * t, strip, t), QString::number(row),
                  inner && row == options.hoveredRow, inner);
    }
    // Mode 2 adds "C" and "R" captions in the free corner of the strips. The column caption needs
    // at least one tile before the first column label, and the row caption more than one tile.
    if (options.labelMode == 2) {
        painter.setPen(palette.color(QPalette::ButtonText));
        if (firstColumnLabel - stripLeft >= t)
            painter.drawText(QRect(stripLeft, stripTop, firstColumnLabel - stripLeft, strip),
                             Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("C "));
        if (firstRowLabel - stripTop > t)
            painter.drawText(QRect(stripLeft, stripTop, strip, firstRowLabel - stripTop),
                             Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("R"));
    }
    painter.restore();
}

} // namespace tek
