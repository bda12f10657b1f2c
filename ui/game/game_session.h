// GameSession: the play rules of the move timer on the play copy of the level on screen:
// queueing, undo, redo, restart, replay, the forward and undo steps with their batch budget,
// the idle check with solved detection, and the timer's interval and speed. Plain C++: the
// window reaches the screen through GameHost and arms its timer through TimerSink.
//
// How the window wires it (MainWindow owns the session, the play copy and the Settings):
//   - goToLevel: make the new play copy, then startLevel(copy) (also with null: no level).
//   - timer: a MoveTimer (ui/game/qt/move_timer.h) calls tick() on every timeout and is
//     re-armed through TimerSink whenever intervalMs() changes.
//   - keys: arrows queueMove('j','k','i','m'); Backspace undoGroup(); Space redoKey(ctrl,
//     shift); Escape restartLevel(shift); F2 replaySolution(ctrl, shift, alt); every key press
//     and release setSpeedKeys(ctrl, shift); activation setActive(...).
//   - the "IM" box: setInstantMoves(checked).
//   - restored or loaded moves: queuePath(moves) (mode playQueue); pasted moves:
//     placeRedo(...).
//   - drawing reads mode(), history().animationPhase, selection().
#pragma once

#include "core/level/level.h"
#include "persist/players/settings.h"
#include "ui/game/game_host.h"
#include "ui/game/game_mode.h"
#include "ui/game/move_history.h"
#include "ui/game/selection.h"

#include <array>
#include <string>
#include <string_view>

namespace tek {

// The cells whose content one tick changed: the man's first and last cell and the pushed
// box's first and last cell (a tick moves at most one box). -1 for an unused slot.
struct ChangedCells {
    std::array<int, 4> cells{-1, -1, -1, -1};
    int count() const;
    bool contains(int cell) const;
};

// Interval table of the timer, by index (an index outside 0..6 uses entry 0).
inline constexpr std::array<int, 7> kTimerIntervals = {1000, 100, 10, 50, 75, 10, 10};
inline constexpr int kTimerIdle = 1;   // idle, selection, solved animation
inline constexpr int kTimerUndo = 2;   // undoing
inline constexpr int kTimerPlay = 3;   // queued and typed moves
inline constexpr int kTimerReplay = 4; // redoing and replaying

// How placeRedo lays out the moves it puts into the redo buffer.
enum class RedoLayout {
    AsGiven,         // one group: redo plays them all
    Normalized,      // normalizeRedo: one group per run of pushes on one box
    OneGroupPerMove, // single-step letters, a TAB after every character
};

class GameSession {
public:
    // `host` and `settings` are not owned and must outlive the session. The session reads
    // ShowLineChange and AtLeastOnePush from `settings` when it needs them.
    GameSession(GameHost& host, const Settings& settings);

    // The timer adaptor; not owned. It is armed at once with the current interval.
    void setTimerSink(TimerSink* sink);

    // ---- level ----
    // A new play copy is on screen (goToLevel), or none. Resets the history, the buffers, the
    // counters and the selection, sets mode idle (with setMode's side effects) and timer index
    // 1. `level` is not owned; the window keeps it alive until the next startLevel.
    void startLevel(Level* level);
    Level* level() const { return m_level; }

    // ---- state ----
    GameMode mode() const { return m_mode; }
    // Changes the mode with its side effects: starting to undo ends the previous undo group
    // with a space in the redo buffer; leaving the selection modes drops the reach map;
    // leaving mode solved refreshes the solution field; leaving a playing mode for one below
    // playQueue repaints the board while the non-pushable marks are shown.
    void setMode(GameMode mode);
    // Writes the mode without side effects (the Space rules do this).
    void writeMode(GameMode mode) { m_mode = mode; }
    const MoveHistory& history() const { return m_history; }
    // The history for a board transformation, which turns its moves and push records together
    // with the level (MainWindow::applyTransformation).
    MoveHistory& transformableHistory() { return m_history; }
    // The five live counters (moves without pushes; the window adds them with pushAddsMove).
    const SolutionMetrics& counters() const { return m_history.counters; }
    Selection& selection() { return m_selection; }
    const Selection& selection() const { return m_selection; }
    void setInstantMoves(bool on) { m_history.instantMoves = on; }
    bool instantMoves() const { return m_history.instantMoves; }
    // The idle check's solved test: a level with remaining 0, and a push made unless
    // AtLeastOnePush is off.
    bool isSolvedNow() const;

    // ---- commands ----
    // A typed move (a single-step letter, "jkimJKIM"): queued to play after every move already
    // waiting, so keys typed ahead play in the order typed. Mode keyMoves. Nothing in mode
    // solved.
    void queueMove(char letter);
    // Moves in playing order (a mouse path, restored moves) put in front of the pending queue:
    // the moves already waiting play first. Mode playQueue. Nothing in mode solved or when
    // `moves` is empty.
    void queuePath(std::string_view moves);
    // Backspace: take back moves up to and including the most recent single-step letter.
    void undoGroup();
    // Space in mode idle: redo up to the next separator of the redo buffer.
    void redoNextGroup();
    // The Space key: stop a running redo at the next separator (redoAll), redo all (Ctrl),
    // redo one move (Shift), stop (redoGroup), or redoNextGroup. Refused in mode solved.
    void redoKey(bool ctrl, bool shift);
    // Escape: show the level again from its start with everything played in the redo buffer
    // (Space then redoes the whole game). `shift` is the AutoShrink value for the restart.
    void restartLevel(bool shift);
    // F2: replay the selected kept solution. Shift or Alt: one group per move, mode redoGroup;
    // otherwise normalised (below kNormalizeRedoLimit characters), mode redoGroup with Ctrl and
    // redoAll without.
    void replaySolution(bool ctrl, bool shift, bool alt);
    // Puts `moves` (playing order) into the redo buffer, replacing it, and empties the pending
    // queue; then setMode(mode) and timer index 4. The caller applies the length limit.
    void placeRedo(std::string_view moves, RedoLayout layout, GameMode mode);
    // Stops a running play or undo (a middle or right click): empties the pending queue,
    // setMode idle, refreshes the counters.
    void stopMoves();

    // ---- timer ----
    // One timer tick. Returns the cells whose content changed; each of them has been made the
    // selected cell and passed to GameHost::followSelection (force, no centre) in turn.
    ChangedCells tick();
    int timerIndex() const { return m_timerIndex; }
    // The interval of the current index, divided by the speed divisor, at least 1 ms. The
    // divisor is 1 unless the mode is above boxStuck and not solved: then Ctrl gives 2, Shift
    // 4, both the fastest rate (1 ms).
    int intervalMs() const;
    // The Ctrl and Shift states, on every key press and release and on activation.
    void setSpeedKeys(bool ctrl, bool shift);
    // Window activation: deactivated means no keys held (divisor 1).
    void setActive(bool active, bool ctrl, bool shift);

private:
    void setTimerIndex(int index);
    void rearmIfChanged();
    void requestCounters();
    void noteMan(int from, int to);
    void noteBox(int from, int to);
    void moveBox(int from, int to);
    void forwardStep();
    void undoStep();
    void idleCheck();
    void runPass();

    GameHost& m_host;
    const Settings& m_settings;
    TimerSink* m_timer = nullptr;
    Level* m_level = nullptr;
    GameMode m_mode = GameMode::idle;
    MoveHistory m_history;
    Selection m_selection;
    int m_timerIndex = kTimerIdle;
    int m_armedInterval = 0;
    bool m_ctrlHeld = false;
    bool m_shiftHeld = false;
    // Per tick: the batch budget, the changed cells (man first/last, box first/last) and
    // whether a pass asked for a counters refresh in instant mode.
    int m_budget = 0;
    int m_manFirst = -1;
    int m_manLast = -1;
    int m_boxFirst = -1;
    int m_boxLast = -1;
    bool m_countersDirty = false;
};

} // namespace tek
