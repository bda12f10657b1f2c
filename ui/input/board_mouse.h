// BoardMouse: the Qt side of the mouse commands. It watches the board widget's mouse, wheel
// and pointer events, turns their positions into level cells and hands them to MouseCommands;
// it scrolls for the wheel and shows the target cursor (drawn here) over possible targets.
//
// Wiring: once the window has its BoardView, GameSession and MouseCommands,
//     m_boardMouse = std::make_unique<BoardMouse>(m_boardView, m_mouseCommands, m_session);
// The window's MouseHost::repaintBoard/repaintCell then refresh the view's draw state from
// GameSession::selection() and mode().
#pragma once

#include "ui/input/mouse_commands.h"

#include <QCursor>
#include <QObject>

class QMouseEvent;
class QWheelEvent;

namespace tek {

class BoardView;

class BoardMouse : public QObject {
    Q_OBJECT
public:
    // Installs itself as an event filter of `view` and turns on its mouse tracking. All three
    // must outlive this object; destroying it removes the filter.
    BoardMouse(BoardView& view, MouseCommands& commands, GameSession& session);
    ~BoardMouse() override;

    // The cursor shown over the cells the selected man or box can be sent to.
    static QCursor targetCursor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int cellAt(QPoint point) const;
    void onMouse(QMouseEvent* event);
    void onWheel(QWheelEvent* event);
    void onMove(QPoint point);

    BoardView& m_view;
    MouseCommands& m_commands;
    GameSession& m_session;
    bool m_targetCursor = false;
};

} // namespace tek
