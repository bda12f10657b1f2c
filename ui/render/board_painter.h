// BoardPainter: paints the board, its marks and the coordinate labels from a snapshot, a skin
// and a layout. It holds no state of its own, so the view, tests and benchmarks share it.
#pragma once

#include "ui/render/board_layout.h"
#include "ui/render/board_snapshot.h"
#include "ui/render/skin.h"

#include <QColor>
#include <QPalette>
#include <QString>

class QPainter;

namespace tek {

// How outside squares (floor connected to the edge, and the area around the board) look.
enum class OutsidePainting { SkinTile = 0, SkinColour = 1, DialogColour = 2 };

struct RenderOptions {
    bool grid = true; // grid dots wanted (ShowNet differs from the skin key's Ctrl reversal)
    OutsidePainting outside = OutsidePainting::SkinTile;
    int labelMode = 0;      // 0 none, 1 lettered columns, 2 numbered columns
    int hoveredColumn = -1; // level column and row under the pointer while labels are shown
    int hoveredRow = -1;
    int phase = 0;    // animation phase 0..3
    QPalette palette; // label colours and the dialog colour
};

// The tile chosen for one cell, before drawing.
struct TileChoice {
    int tile = kTileOutside;
    bool wall = false;          // assemble (corner pieces) or pick by shape
    bool squareMark = false;    // a box that can be pushed only after passing other boxes
    bool selectedFrame = false; // the selected cell's animation frame (the phase advances)
};

// Column label in label mode 1: bijective base 26 (1 A .. 26 Z, 27 AA, 52 AZ, 53 BA);
// mode 2 and rows use decimal numbers. Empty for numbers below 1.
QString columnLabel(int column, int labelMode);

// Chooses the tile of level cell (column, row). `cells` is the array the marks come from
// (the snapshot's cells or the pushable marks).
TileChoice chooseTile(const BoardSnapshot& board, const DrawState& state,
                      const std::vector<Cell>& cells, int column, int row, int phase);

class BoardPainter {
public:
    // Paints the screen tiles of the board area that meet `clip` (view pixels) and, with
    // labels, the label strips. Returns true when the selected cell was drawn with a selection
    // frame (its animation moves on with each paint).
    static bool paint(QPainter& painter, const QRect& clip, QSize view, const BoardSnapshot& board,
                      const DrawState& state, const Skin& skin, const BoardLayout& layout,
                      const RenderOptions& options);

    // The outside fill colour for `options` (the floor tile's middle or the dialog colour).
    static QColor outsideColour(const Skin& skin, const RenderOptions& options);

private:
    static void paintLabels(QPainter& painter, QSize view, const BoardSnapshot& board,
                            const BoardLayout& layout, const RenderOptions& options);
    static void paintHoverFrame(QPainter& painter, const BoardSnapshot& board,
                                const BoardLayout& layout, const RenderOptions& options);
};

} // namespace tek
