// MouseCommands: what the three mouse buttons and the wheel do on the board. The window turns
// Qt events into board cells and calls these handlers; the decisions (select the man or a box,
// walk, push, show the pushable boxes, undo, redo) act on the GameSession. Plain C++.
//
// Wiring (the board widget or window):
//   - a press or double click on the board: press(button, cell, buttons); a release:
//     release(button, cell, buttons); `cell` is the board cell under the pointer, -1 inside
//     the board area but not on an inner cell (the border ring, beyond the level), or
//     kOutsideBoardArea in a margin outside the board area.
//   - mouse moves: hover(cell) -> true while the target cursor should show.
//   - the wheel: wheel(delta, keys, verticalScrollInUse) -> the scroll to make, if any.
#pragma once

#include "persist/players/settings.h"
#include "ui/game/game_host.h"
#include "ui/game/game_session.h"

namespace tek {

enum class MouseButton { Left, Middle, Right };

// Buttons and keys held during a mouse event.
struct MouseState {
    bool left = false;
    bool middle = false;
    bool right = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The cell value of a pointer in a margin outside the board area (the coordinate labels' band,
// the strip of the right or bottom margin): no button does anything there.
inline constexpr int kOutsideBoardArea = -2;

// Why a click moved nothing although something was asked of it (the window says so in the
// status line; the selection stays).
enum class ClickRefusal {
    ManCannotReach, // no walk leads to the clicked square
    BoxCannotReach, // the selected box cannot be pushed to the clicked square
};

// Action codes of LeftMouse, MiddleMouse and RightMouse (the left button offers 0 to 3; its 3
// is code 5 here).
enum MouseAction : int {
    kMouseSelect = 0,           // "Select/Move person"
    kMousePushableTargets = 1,  // "Show pushable (targets only)"
    kMousePushableAlways = 2,   // "Show pushable (always)"
    kMouseUndo = 3,             // "Undo"
    kMouseRedo = 4,             // "Redo"
    kMousePushableButOnMan = 5, // "Show pushable (always but man)"
};

// What the window does for the mouse besides what GameHost does. The window implements this
// once and passes it to both the GameSession and MouseCommands.
class MouseHost : public GameHost {
public:
    // Shows or hides the non-pushable-box marks (GameHost::nonPushableMarksShown reads them).
    virtual void setNonPushableMarksShown(bool /*shown*/) {}
    // Mode solved, left release: read the level field and show the next level if there is one.
    virtual void showNextLevel() {}
    // The pointer moved from `oldCell` to `newCell` (-1 off the board): repaint both and, with
    // coordinate labels shown, the labels of a column or row that changed.
    virtual void hoveredCellChanged(int /*oldCell*/, int /*newCell*/) {}
    // After every press and release: the selection, its reach map, the marks or the mode may
    // have changed; the board's drawing state follows them.
    virtual void selectionChanged() {}
    // A click asked for a walk or pushes that no path allows; nothing moved.
    virtual void clickRefused(ClickRefusal /*why*/) {}
};

// The scroll a wheel turn asks for when it does not undo or redo.
enum class WheelScroll { None, LineUp, LineDown, ColumnLeft, ColumnRight };

class MouseCommands {
public:
    // Not owned; all must outlive this object. The session's host must be `host`.
    MouseCommands(GameSession& session, MouseHost& host, const Settings& settings);

    // A press or double click of `button` on `cell`.
    void press(MouseButton button, int cell, const MouseState& state);
    // A release of `button` over `cell`.
    void release(MouseButton button, int cell, const MouseState& state);
    // The pointer is over `cell` (-1 off the board). True while the target cursor should show:
    // the man or a box is selected, no cell has been released since, and the pointer is on
    // another board cell.
    bool hover(int cell);
    // A wheel turn (`delta` < 0 towards the user). Without any modifier it undoes or redoes as
    // the options say, even with the mouse disabled; otherwise returns the scroll to make
    // (Shift: columns, Ctrl: lines only, Alt: nothing).
    WheelScroll wheel(int delta, const MouseState& keys, bool verticalScrollInUse);

    // True when board mouse commands are ignored: MouseSupport off or the level says
    // "MOUSE" "OFF".
    bool isMouseDisabled() const;
    // Set by a left release with the combined action; the next middle or right release is
    // then ignored.
    bool ignoresNextRelease() const { return m_ignoreNextRelease; }

    // Selects the box on `cell` as a click on it does (a hint shows its box this way): it
    // animates, and a click on a square it can reach pushes it there.
    void selectBox(int cell);

private:
    struct Action {
        int code = kMouseSelect;
        bool combined = false; // code 2 coming from a left press with another button or Shift
    };

    Action leftAction(const MouseState& state) const;
    int buttonCode(MouseButton button) const;
    bool acceptsCell(int cell) const;
    void pressButton(MouseButton button, int cell, const MouseState& state);
    void releaseButton(MouseButton button, int cell, const MouseState& state);
    void pressLogic(Action action, int cell);
    void goLogic(Action action, int cell);
    void selectMan();
    void showPushable(int cell);
    void autoselect();
    void dropReachMap();
    enum class PathOutcome {
        Queued,   // the walk or the pushes are in the queue
        NoPath,   // the search found no way to the released cell
        NotAsked, // nothing to search for (no selection, a wall or a box released on, ...)
    };
    PathOutcome findPath();
    // The press goes on to the release: a box marked by a show-pushable is pushed to its target.
    bool isMarkedForTarget(int cell) const;

    bool isWall(int cell) const;
    bool hasBox(int cell) const;
    bool isTargetCell(int cell) const;
    bool isInside(int cell) const;
    int man() const;

    GameSession& m_session;
    MouseHost& m_host;
    const Settings& m_settings;
    bool m_ignoreNextRelease = false;
    bool m_rightFlag = false;
    int m_hoverCell = -1;
};

} // namespace tek
