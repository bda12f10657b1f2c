// The order in which the targets are filled, worked out backwards, and the goal macro that
// follows it.
//
// The plan starts from every target holding a box and takes the boxes out again by pulls, one at a
// time, with the boxes still on targets in the way: each round it takes out the box that reaches a
// cell beyond the targets' ring (neither a target nor next to one) in the fewest pulls. Taken out
// in that order, the boxes can go in in the reverse order, each target reachable while the ones
// filled before it stand in the way. The cells next to a target that are not targets themselves
// are the entrances of the goal area; targets joined side by side make a group, and an entrance
// serves the groups it touches.
//
// The goal macro: when a push brings a box from outside onto an entrance, the search pushes it on
// to the first empty target of the order in the groups the entrance serves, in one move, if the
// boxes standing now let it through.
// A search that uses the macro skips positions, so its running out of positions proves nothing.
#pragma once

#include "core/solver/solver_board.h"

#include <cstdint>
#include <vector>

namespace tek {

class GoalPlan {
public:
    // Works out the order for `board`. The plan is off (see enabled()) when the board has fewer
    // than two targets or more boxes than targets.
    explicit GoalPlan(const SolverBoard& board);

    bool enabled() const { return m_enabled; }
    // The targets in filling order (first filled first).
    const std::vector<std::uint16_t>& order() const { return m_order; }
    bool isEntrance(int cell) const { return m_entrance[static_cast<std::size_t>(cell)] != 0; }
    // The first target of the order that holds no box (by `occupied`) in a group of joined
    // targets next to the entrance `cell`; -1 when there is none.
    int nextTarget(int cell, const std::vector<std::uint8_t>& occupied) const;

private:
    int pullsOut(int target, const std::vector<std::uint8_t>& filled);

    const SolverBoard& m_board;
    bool m_enabled = false;
    std::vector<std::uint16_t> m_order;
    std::vector<std::uint8_t> m_entrance;
    std::vector<int> m_group; // per target cell the number of its group of joined targets, else -1
    // Scratch of the pull searches.
    std::vector<std::uint32_t> m_seen;     // (box cell, side) pairs reached, by stamp
    std::vector<std::uint32_t> m_manStamp; // the man's area of one state
    std::uint32_t m_stamp = 0, m_manGeneration = 0;
    std::vector<int> m_queue, m_manQueue;
};

// The forward half: finds the pushes that bring one box to a target with the other boxes where
// they stand. Scratch memory per search.
class GoalMacro {
public:
    explicit GoalMacro(const SolverBoard& board);

    // Pushes the box on `box` to `target` with the man on `man`; `occupied` marks the boxes (the
    // box itself included; restored on return). True with the directions of the pushes in `steps`
    // and the man's cell after the last push in `manAfter`; false when no push path exists
    // or it is longer than `longest`.
    bool findPath(std::vector<std::uint8_t>& occupied, int box, int man, int target, int longest,
                  std::vector<std::uint8_t>& steps, int& manAfter);

private:
    void flood(const std::vector<std::uint8_t>& occupied, int start);

    const SolverBoard& m_board;
    std::vector<std::uint32_t> m_seen; // (box cell, side) by stamp
    std::vector<std::uint32_t> m_manStamp;
    std::uint32_t m_stamp = 0, m_manGeneration = 0;
    std::vector<int> m_parent; // per (box cell, side): the state it came from
    std::vector<int> m_queue, m_manQueue;
};

} // namespace tek
