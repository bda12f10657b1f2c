// DeadlockWatch: judges the position on screen after every change of its boxes and keeps what
// the window shows of it (the marked boxes, the kind, the faint dead squares). Plain C++: the
// window reaches it through DeadlockHost.
//
// How the window wires it:
//   - a new level (goToLevel): startLevel(play copy);
//   - after every tick of the move timer (keys, mouse, replay, paste, undo): positionChanged();
//     only a change of the boxes starts a judgement, so a walk costs a comparison of the cells;
//   - drawing: verdict() and deadSquares() (ui/deadlock/deadlock_overlay.h paints them);
//   - the status line and the title: message().
#pragma once

#include "core/deadlock/deadlock_detector.h"
#include "core/level/level.h"

#include <string>
#include <vector>

namespace tek {

// What the watch asks of the window, on the user-interface thread.
class DeadlockHost {
public:
    virtual ~DeadlockHost() = default;
    // The verdict or the shown marks changed: repaint the board, the title and the status line.
    virtual void deadlockShown() = 0;
};

class DeadlockWatch {
public:
    explicit DeadlockWatch(DeadlockHost& host) : m_host(host) {}

    // Warnings on (the default) or off; off drops the marks at once.
    void setWarnings(bool on);
    bool warnings() const { return m_warnings; }
    // The faint marks on dead squares.
    void setShowDeadSquares(bool on);
    bool showDeadSquares() const { return m_showDeadSquares; }

    // A new play copy is on screen (null: none). Drops the marks of the last one.
    void startLevel(const Level* level);
    // The position on screen may have changed: when its boxes did (or the board was turned), it
    // is judged again; a single push is judged near the pushed box unless the position before
    // was already dead. Calls the host when what is shown changes.
    void positionChanged();

    // The verdict of the position on screen (open while warnings are off).
    const DeadlockVerdict& verdict() const { return m_verdict; }
    bool deadlocked() const { return m_verdict.deadlocked(); }
    // Per cell 1 on dead squares of the level on screen; empty without a level.
    const std::vector<std::uint8_t>& deadSquares() const { return m_detector.deadSquares(); }
    int boardWidth() const { return m_width; }
    // The texts of a deadlock, empty when open. message(), for the title: "Deadlock (freeze):
    // this level can no longer be solved"; shortMessage(), for the status line: "Deadlock:
    // freeze".
    std::string message() const;
    std::string shortMessage() const;

private:
    // Finds the one box a push moved between m_cells and the level's cells: its new cell, or -1
    // when the boxes changed otherwise.
    int singlePushedBox() const;
    void judge(int pushedBox);

    DeadlockHost& m_host;
    const Level* m_level = nullptr;
    DeadlockDetector m_detector;
    DeadlockVerdict m_verdict;
    std::vector<Cell> m_cells; // the cells last judged
    int m_width = 0;
    bool m_warnings = true;
    bool m_showDeadSquares = false;
};

} // namespace tek
