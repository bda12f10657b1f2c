// BoardOverlay: marks of other parts of the game painted over the board after its tiles.
#pragma once

class QPainter;
class QRect;

namespace tek {

class BoardView;

// Set on a BoardView with setOverlay(); called at the end of every paint of the board, with the
// painter clipped to the area being painted. Cells map to view rectangles through
// BoardView::cellRect(column, row).
class BoardOverlay {
public:
    virtual ~BoardOverlay() = default;
    virtual void paintOverlay(QPainter& painter, const QRect& clip, const BoardView& view) = 0;
};

} // namespace tek
