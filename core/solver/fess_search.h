// A feature-space search over push positions: a second, independent search for the solver.
//
// Every stored position is projected onto a few features:
//   packed  - boxes on targets,
//   areas   - areas of free cells (the man's and those he is shut out of),
//   early   - targets filled before a deeper target of the goal area is (packed out of order),
//   doors   - boxes off target on doors (cells whose loss splits the floor, see FessDoors).
// The positions are kept per feature cell. The search cycles through the feature cells that hold
// unexpanded positions and expands one position in each, the one with the lowest weight (then the
// lowest matching bound), so that no single region of the feature space swallows the search.
//
// A move's weight is 0 when an advisor suggests it, else 1; a position's weight is the sum along
// its path. The advisors:
//   packing      - a box brought in one move (a macro found by GoalMacro) to the cell of the goal
//                  plan's next step: its first empty target, or the cell where a box waits
//                  (parked) for a target behind which others are filled first; or any push that
//                  puts a box on a target;
//   connectivity - a push after which the free cells fall into fewer areas, or that takes a box
//                  off a door;
//   goal macro   - a box pushed onto an entrance of the goal area goes on to its next target (a
//                  child beside the plain push, which is kept).
// Pushes are pruned as in BestFirstSearch (dead cells, freeze deadlocks, unmatched boxes, the
// deadlock detector near closed floor, PI-corrals), and every position is stored once
// (transposition table). It is not meant to prove levels unsolvable, which the weighted search
// does: when it runs out of positions it ends Stopped.
#pragma once

#include "core/deadlock/deadlock_detector.h"
#include "core/solver/assignment_bound.h"
#include "core/solver/best_first_search.h"
#include "core/solver/fess_doors.h"
#include "core/solver/fess_store.h"
#include "core/solver/frozen_boxes.h"
#include "core/solver/goal_plan.h"
#include "core/solver/pi_corral.h"
#include "core/solver/position_relay.h"
#include "core/solver/push_reach.h"
#include "core/solver/solver_board.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tek {

class FessSearch {
public:
    FessSearch(const SolverBoard& board, const GoalPlan& plan, SearchSettings settings,
               SearchShared& shared);
    FessSearch(const FessSearch&) = delete;
    FessSearch& operator=(const FessSearch&) = delete;

    SearchOutcome run();
    // Hands positions to `relay` when it asks for one (null, the default: none).
    void setRelay(PositionRelay* relay) { m_relay = relay; }

    // Expansions done by the last run (for tests and measurements).
    std::uint64_t expansions() const { return m_expansions; }

private:
    // The unexpanded positions of one feature cell: a heap of weight << 52 | bound << 32 | ~node.
    struct FeatureCell {
        std::vector<std::uint64_t> open;
    };

    bool stopRequested() const;
    // Stop asked for or the deadline passed: the costly advisors check it between boxes, so that
    // one expansion cannot carry the search far past its time limit or a Cancel.
    bool mustStop() const;
    std::uint32_t featureKey(int areas, const std::uint16_t* boxes) const;
    int boxesOnDoors(const std::uint16_t* boxes) const;
    int countAreas(const std::vector<std::uint32_t>& reach, std::uint32_t stamp);
    int earlyPacked() const;
    int packed() const;
    int markReach(int start, std::vector<std::uint32_t>& stamps, std::uint32_t stamp);
    bool touchesClosedFloor(int cell);
    bool queue(std::uint32_t index, std::uint32_t key, std::int64_t bound);
    std::size_t memoryUsed() const;
    void expand(std::uint32_t index, SearchOutcome& outcome, bool& finished);
    // Tries the child in m_occupied (the pushed box now on `to`, the man on `man`); true when it
    // was stored or judged, false when the search must end (memory).
    void addChild(std::uint32_t parentIndex, int row, int box, int to, int man, int direction,
                  int count, const std::vector<std::uint8_t>* macroSteps, bool advised,
                  SearchOutcome& outcome, bool& finished);
    bool canPush(int box) const;
    bool mayReach(int box, int target, int longest);
    void packingAdvisor(std::uint32_t index, SearchOutcome& outcome, bool& finished);
    void printPosition(int man) const;
    void printPlan() const;

    const SolverBoard& m_board;
    const GoalPlan& m_plan;
    SearchSettings m_settings;
    SearchShared& m_shared;
    AssignmentBound m_bound;
    DeadlockDetector m_deadlock;
    PiCorral m_corral;
    PushReach m_pushReach;
    FrozenBoxes m_frozen;
    GoalMacro m_macro;
    FessDoors m_doors;
    FessStore m_store;
    int m_boxCount;

    std::unordered_map<std::uint32_t, std::uint32_t> m_cellOfKey;
    std::vector<FeatureCell> m_cells;
    std::size_t m_openEntries = 0;
    std::size_t m_cursor = 0;
    bool m_outOfMemory = false;
    std::uint64_t m_unreported = 0;
    std::uint64_t m_expansions = 0;
    // TEKAMORA_SOLVER_STATS=2: each position that packs more boxes than any before is printed.
    PositionRelay* m_relay = nullptr;
    bool m_showBest = false;
    int m_bestPacked = 0;

    // Scratch of one expansion.
    FessNode m_parent{};
    int m_parentAreas = 0;
    std::vector<std::uint8_t> m_occupied;
    std::vector<std::uint32_t> m_reach, m_childReach, m_areaMark;
    std::uint32_t m_reachStamp = 0, m_childStamp = 0, m_areaStamp = 0;
    std::vector<int> m_queue, m_depth;
    std::vector<int> m_floor; // the non-wall cells
    std::vector<std::uint16_t> m_current, m_child;
    std::vector<int> m_childCells;
    std::vector<std::uint8_t> m_macroSteps, m_advisorSteps;
};

} // namespace tek
