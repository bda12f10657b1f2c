// GameHost: what the window does for the game session (repaint, counters, solution field,
// showing the level again, the solved handling). TimerSink: who arms the move timer.
#pragma once

#include <optional>
#include <string>

namespace tek {

// The window implements this; every call comes from GameSession on the user-interface thread.
// The defaults do nothing (a session without a window, as in tests and benchmarks).
class GameHost {
public:
    virtual ~GameHost() = default;

    // ---- painting and the view ----
    // Repaints one board cell (-1 or a cell outside the board: nothing).
    virtual void repaintCell(int /*cell*/) {}
    // Repaints the whole board (a reach map or the marks went away).
    virtual void repaintBoard() {}
    // Repaints the inner board area for the solved animation.
    virtual void repaintInnerBoard() {}
    // `cell` is now the selected cell: repaint it and, with `force`, let the view follow it
    // (with `centre`, put it in the middle of the view when following is on).
    virtual void followSelection(int /*cell*/, bool /*force*/, bool /*centre*/) {}
    // Drops the cached pushable marks; repaints the board first when the marks are shown.
    // Called before every step, so it must be cheap when there is nothing cached.
    virtual void dropPushableMarks() {}
    // True while the non-pushable-box marks are shown.
    virtual bool nonPushableMarksShown() const { return false; }
    // The mode changed: resume following the man if a manual scroll suspended it (and check
    // the "." box again when FollowMan is on and a scroll bar is shown).
    virtual void resumeFollowing() {}
    // The mode was written without setMode's side effects (the Space rules): draw by it.
    virtual void modeWritten() {}
    // Gives the keyboard focus back to the board strip.
    virtual void focusBoard() {}

    // ---- status line ----
    // Shows GameSession::counters() (rewriting only counters that changed).
    virtual void updateCounters() {}
    // Refills the solution field; `selection` < 0 keeps the drop-down's position.
    virtual void updateSolutionField(int /*selection*/) {}
    // The selected position of the solution drop-down, 0 when none or hidden.
    virtual int selectedSolution() const { return 0; }

    // ---- level ----
    // Called on idle ticks while the level is not solved: registers the level with the player's
    // database once per visit (when a player is selected) and refreshes the solution field.
    virtual void registerLevel() {}
    // The session has set mode solved: store or recognise the solution (the moves are
    // GameSession::history().history, in the orientation in force), then refresh the solution
    // field with -1 and the counters.
    virtual void levelSolved() {}
    // Shows the current level again from its start (goToLevel of the same index, which calls
    // GameSession::startLevel), sets the level-registered flag, loads the kept solutions when a
    // player is selected and refreshes the solution field with `selection`. While goToLevel
    // runs the AutoShrink option is `autoShrink` when given, and is restored afterwards.
    virtual void showLevelAgain(int /*selection*/, std::optional<bool> /*autoShrink*/) {}
    // True when a kept solution can be replayed: the level has no boxes, or a player is
    // selected and its database holds kept solutions for the level (loading them).
    virtual bool canReplay() { return false; }
    // The moves of the kept solution at drop-down position `selection` in playing order and in
    // the orientation in force (the trivial solution when the level has no boxes); they become
    // the loaded solution that the solved handling compares with. Empty when there is none.
    virtual std::string replayMoves(int /*selection*/) { return {}; }
};

// Arms the move timer. The Qt adaptor (ui/game/qt/move_timer.h) implements it.
class TimerSink {
public:
    virtual ~TimerSink() = default;
    // (Re)starts the timer with this interval in milliseconds (at least 1).
    virtual void armTimer(int intervalMs) = 0;
};

} // namespace tek
