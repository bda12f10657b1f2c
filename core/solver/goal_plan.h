// The order in which the targets are filled, worked out backwards, and the goal macro that
// follows it.
//
// The plan starts from every target holding a box and takes the boxes out again by pulls, one at a
// time, with the boxes still on targets in the way: each round it takes out the box that reaches a
// cell beyond the targets' ring (neither a target nor next to one) in the fewest pulls, where a
// box alone could arrive from a start box's cell with the boxes still in the goal area in the way
// (else it could never have come in that way). It backtracks from rounds where no box can get out
// (within a budget); when none can, a box may be parked: pulled off its target to a cell of the
// ring, so that another gets out past it. Taken out in that order, the boxes can go in in the
// reverse order, each target reachable while the ones filled before it stand in the way; a
// parked box is brought to its parking before the targets that got out past it are filled. When
// no order is found with the arrival demand, the plan is worked out without it. The cells next to
// a target that are not targets themselves are the entrances of the goal area; targets joined side
// by side make a group, and an entrance serves the groups it touches.
//
// The goal macro: when a push brings a box from outside onto an entrance, the search pushes it on
// to the first empty target of the order in the groups the entrance serves (or to the cell where
// a box must wait for one of them, see PlanStep), in one move, if the boxes standing now let it
// through.
// A search that uses the macro skips positions, so its running out of positions proves nothing.
#pragma once

#include "core/solver/box_sides.h"
#include "core/solver/solver_board.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace tek {

// A step of the plan forward: a box brought to `cell`, a target when `owner` is -1, else a cell
// where the box for the target `owner` waits (is parked) while boxes behind it are filled.
struct PlanStep {
    std::uint16_t cell = 0;
    int owner = -1;
};

class GoalPlan {
public:
    // Works out the order for `board`. The plan is off (see enabled()) when the board has fewer
    // than two targets or more boxes than targets.
    explicit GoalPlan(const SolverBoard& board);

    bool enabled() const { return m_enabled; }
    // Every target got its place by pulls (else the ones that did not come first in the order).
    bool complete() const { return m_complete; }
    // The order was found with the demand that each box comes in where one alone can arrive
    // (false: worked out without it, a looser order that may not be playable).
    bool demandsArrivals() const { return m_useArrivals; }
    // The targets in filling order (first filled first).
    const std::vector<std::uint16_t>& order() const { return m_order; }
    // The steps forward, the targets in the order's order with the parkings between them.
    const std::vector<PlanStep>& steps() const { return m_steps; }
    // The cell of the first step not done by `occupied` (a box on the cell, or for a parking on
    // the target it waits for); -1 when all are done.
    int nextStep(const std::vector<std::uint8_t>& occupied) const;
    bool isEntrance(int cell) const { return m_entrance[static_cast<std::size_t>(cell)] != 0; }
    // The cell of the first step not done (see nextStep) whose target (the target a parking
    // waits for) is in a group of joined targets next to the entrance `cell`; -1 when there is
    // none.
    int nextTarget(int cell, const std::vector<std::uint8_t>& occupied) const;

private:
    // The goal area part-way through being emptied by pulls.
    struct PlanState {
        std::vector<std::uint8_t> filled;   // per cell: a box stands there
        std::vector<std::uint16_t> left;    // targets still holding their box
        std::vector<std::uint16_t> removed; // targets emptied, first emptied first
        std::vector<int> parked;            // boxes off their targets that have not got out
        std::vector<int> owners;            // the target of each parked box
        std::vector<PlanStep> events;       // the pulls' steps, last step forward first
    };
    bool emptyGoalArea(PlanState& state, PlanState& best);
    int pullsOut(int target, const std::vector<std::uint8_t>& filled, std::vector<int>* parkings);
    void markArrivals(const std::vector<std::uint8_t>& filled);

    const SolverBoard& m_board;
    bool m_enabled = false;
    bool m_complete = false;
    std::vector<std::uint16_t> m_order;
    std::vector<PlanStep> m_steps;
    std::vector<std::uint8_t> m_entrance;
    std::vector<int> m_group; // per target cell the number of its group of joined targets, else -1
    long m_budget = 0;
    bool m_useArrivals = true;
    std::unordered_set<std::uint64_t> m_failed; // states from which no order was found
    std::vector<std::uint8_t> m_arrival; // per (box cell, side of the man): a box can get there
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
    BoxSides m_sides; // the sides the man reaches round the moving box, without a flood per push
    std::vector<std::uint32_t> m_seen; // (box cell, side) by stamp
    std::vector<std::uint32_t> m_manStamp;
    std::uint32_t m_stamp = 0, m_manGeneration = 0;
    std::vector<int> m_parent; // per (box cell, side): the state it came from
    std::vector<int> m_queue, m_manQueue;
};

} // namespace tek
