// MoveHistory: the moves of the game on screen, the moves that can be redone and the moves
// waiting to be played, with the record of pushes and the five live counters.
#pragma once

#include "core/moves/step_rule.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tek {

// Move letters (both sets name the same eight moves):
//
//   direction  path letter  single-step letter  code  cell step
//   left       l / L        j / J               0     -1
//   right      r / R        k / K               1     +1
//   up         u / U        i / I               2     - board width
//   down       d / D        m / M               3     + board width
//
// Lower case walks, upper case pushes. A single-step letter marks the first move of an undo
// group: undo stops right after taking one back. A key queues a single-step letter; a mouse
// path starts with one; a normalised replay has one at the start of each box's run.
struct MoveHistory {
    // Every move made so far, in playing order.
    std::string history;
    // Moves that can be redone, in reverse playing order (the next one is the last character).
    // ' ' ends a group of undone moves, TAB ends a group of a replay.
    std::string redo;
    // Moves waiting to be played, in reverse playing order (the next one is the last character).
    std::string pending;
    // For every push in the history, the last push record as it was before that push.
    std::vector<std::int32_t> pushRecords;
    // 4 x (box cell after the most recent push) + its direction; 0 at the start of a level (a
    // border cell, never a box cell, so the first push counts as a change).
    std::int32_t lastPushRecord = 0;
    // pushes, moves (steps without a push), inlines, changes, steps.
    SolutionMetrics counters;
    // The "IM" box: play each tick's moves at once. Kept across levels.
    bool instantMoves = false;
    // 0..3, advanced for every forward step and every tick of mode solved; drawing uses it.
    int animationPhase = 0;

    // The state of a level just shown: everything empty and zero except the instant-move flag.
    void reset() {
        history.clear();
        redo.clear();
        pending.clear();
        pushRecords.clear();
        lastPushRecord = 0;
        counters = SolutionMetrics{};
        animationPhase = 0;
    }
};

} // namespace tek
