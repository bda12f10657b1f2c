// One best-first search over push states, bounded in time and memory.
//
// A state is the set of box cells and the man's area, named by its top-left (lowest) cell. Each
// expansion tries every push the man can reach; a push into a one-way tunnel continues through it
// (a tunnel macro); when the man is fenced out of an area that still holds work and whose fence
// boxes he can only push into it (a PI-corral), only those fence boxes are pushed. Children that
// freeze a box off a target, put a box on a dead cell, leave a box or target unmatched, or that the
// deadlock detector proves dead (closed diagonals, corrals whose boxes cannot get out, within a
// small budget) are dropped; the rest are ordered by
//     priority = gFactor * pushes so far + hFactor * matching bound
//                + offTargetFactor * boxes off target + areaFactor * areas the man cannot reach,
// so (0, 1) is a greedy search and (1, 1) is A*; equal priorities go to the child with fewer boxes
// off target, then to the newest. Every state stored stays in a transposition
// table (Zobrist hash, exact comparison), so a search that runs out of states has visited every
// position reachable without a deadlock and proves the level unsolvable.
#pragma once

#include "core/deadlock/deadlock_detector.h"
#include "core/solver/assignment_bound.h"
#include "core/solver/frozen_boxes.h"
#include "core/solver/goal_plan.h"
#include "core/solver/pi_corral.h"
#include "core/solver/push_reach.h"
#include "core/solver/solver_board.h"
#include "core/solver/solver_types.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace tek {

// What the searches of one solve share: the stop signals, the clock and the counters shown.
struct SearchShared {
    std::atomic<bool> stop{false};             // set when another search has finished
    const std::atomic<bool>* cancel = nullptr; // the caller's Cancel (may be null)
    std::chrono::steady_clock::time_point deadline;
    std::atomic<std::uint64_t> states{0};
    std::atomic<int> depth{0};
};

struct SearchSettings {
    int gFactor = 0;
    int hFactor = 1;
    // Added per box off target: it pulls the search towards filling targets, which carries it
    // across the plateaus where the matching bound stays flat while a goal room is filled.
    int offTargetFactor = 0;
    std::size_t memoryBytes = std::size_t{512} << 20;
    // Follows the goal plan: a box pushed onto an entrance of the goal area goes on to the next
    // target of the order in one move. Such a search proves nothing when it runs out of positions.
    bool goalMacro = false;
    // Added per area of free cells the man cannot reach: keeps the man's room connected.
    int areaFactor = 0;
};

enum class SearchEnd { Solved, Exhausted, Timeout, Memory, Stopped };

struct SearchOutcome {
    SearchEnd end = SearchEnd::Stopped;
    std::vector<SolverPush> pushes;
};

// The weighted search: pushes so far in view, every push kept, so that running out of positions
// proves a position unsolvable.
inline constexpr SearchSettings kWeightedSearch{1, 2, 0, 0, false, 0};

// Runs `search` (called with a SearchShared of its own) as a part of the solve that `shared`
// stands for: it stops with the solve and at `deadline`, and its positions are counted into
// `shared` when it ends.
template <typename Search>
SearchOutcome runSearchPart(SearchShared& shared, std::chrono::steady_clock::time_point deadline,
                            Search&& search) {
    SearchShared part;
    part.cancel = &shared.stop;
    part.deadline = deadline;
    SearchOutcome outcome = search(part);
    shared.states.fetch_add(part.states.load());
    return outcome;
}

// A set of positions another search holds (boxes ascending, the man's lowest cell, the hash as
// the board's box keys xor its man key). A search given one stops at the first position it stores
// that the set holds too: the two searches meet there.
class MeetProbe {
public:
    virtual bool holds(std::uint64_t hash, int man, const std::uint16_t* boxes) const = 0;

protected:
    ~MeetProbe() = default;
};

class BestFirstSearch {
public:
    BestFirstSearch(const SolverBoard& board, const GoalPlan& plan, SearchSettings settings,
                    SearchShared& shared);
    ~BestFirstSearch();
    BestFirstSearch(const BestFirstSearch&) = delete;
    BestFirstSearch& operator=(const BestFirstSearch&) = delete;

    SearchOutcome run();

    // The same search in steps, for a caller that runs it beside another: start() stores the
    // root (false when it already ends the search, with `outcome` set); each step() expands up to
    // `expansions` positions and returns true once the search has ended, with `outcome` set.
    bool start(SearchOutcome& outcome);
    bool step(int expansions, SearchOutcome& outcome);
    // Adds the positions not yet counted to the shared counter and prints the statistics.
    void finish(const SearchOutcome& outcome);

    // Stops at the first stored position `probe` holds: the outcome is Solved with the pushes to
    // that position (met() is then true). Null (the default) turns meeting off.
    void setMeetProbe(const MeetProbe* probe) { m_probe = probe; }
    bool met() const { return m_met; }
    // Finds a stored position; its pushes from the start come from pushesTo().
    bool find(std::uint64_t hash, int man, const std::uint16_t* boxes, std::uint32_t& index) const;
    std::vector<SolverPush> pushesTo(std::uint32_t index);

    // What one search did, for tuning: printed to stderr at its end when the environment
    // variable TEKAMORA_SOLVER_STATS is set.
    struct Stats {
        std::uint64_t expanded = 0, generated = 0, duplicates = 0, freezePruned = 0,
                      boundPruned = 0, detectorCalls = 0, detectorPruned = 0, frozenPruned = 0,
                      corralExpansions = 0;
        int deepest = 0;
    };

private:
    struct Node {
        std::uint64_t boxHash;
        std::uint32_t parent; // index of the parent node; the root is its own parent
        std::uint16_t man;    // lowest cell of the man's area
        std::uint16_t pushes; // pushes from the root
        std::uint16_t from;   // box cell before the push that made this node
        std::uint8_t direction;
        std::uint8_t count; // pushes of that box (more than 1 after a tunnel or a goal macro)
        std::uint32_t path; // 0: `count` pushes in `direction`; else 1 + the index of the
                            // directions of a goal macro's pushes in m_steps
    };

    Node& node(std::uint32_t index);
    const std::uint16_t* boxesOf(std::uint32_t index) const;
    bool addNode(const Node& node, const std::uint16_t* boxes, std::int64_t bound,
                 std::int64_t extra, std::uint32_t& index, bool queue = true);
    std::int64_t featureTerms();
    // The solve stops, is cancelled or is past its deadline.
    bool interrupted() const;
    std::uint32_t popOpen();
    bool findState(std::uint64_t hash, std::uint16_t man, const std::uint16_t* boxes) const {
        std::uint32_t index = 0;
        return find(hash, man, boxes, index);
    }

    void insertIndex(std::uint32_t index);
    bool growTable();
    std::size_t memoryUsed() const;
    int markReach(int start, std::vector<std::uint32_t>& stamps, std::uint32_t stamp);
    void expand(std::uint32_t index, SearchOutcome& outcome, bool& finished);
    int packingPenalty() const;

    int countOtherAreas();
    bool touchesClosedFloor(int cell);

    const SolverBoard& m_board;
    const GoalPlan& m_plan;
    SearchSettings m_settings;
    SearchShared& m_shared;
    AssignmentBound m_bound;
    DeadlockDetector m_deadlock; // per search: its scratch memory is not shared
    PiCorral m_corral;
    PushReach m_pushReach;
    FrozenBoxes m_frozen;
    GoalMacro m_macro;
    std::vector<std::uint8_t> m_steps; // directions of the goal macros' pushes
    std::vector<std::uint8_t> m_macroSteps;
    bool m_skipped = false; // a goal macro stood in for other pushes
    const MeetProbe* m_probe = nullptr;
    bool m_met = false;
    int m_boxCount;
    Stats m_stats;

    // Nodes and their box lists in chunks, so that growing never copies them.
    std::vector<std::unique_ptr<Node[]>> m_nodeChunks;
    std::vector<std::unique_ptr<std::uint16_t[]>> m_boxChunks;
    std::uint32_t m_nodeCount = 0;

    std::vector<std::uint32_t> m_table; // open addressing; slot = node index + 1, 0 = empty
    std::size_t m_tableMask = 0;
    std::vector<std::uint64_t> m_open; // heap of priority << 40 | off target << 32 | ~node index
    bool m_outOfMemory = false;
    std::uint64_t m_unreported = 0;

    // Scratch of one expansion.
    std::vector<std::uint8_t> m_occupied;
    std::vector<std::uint32_t> m_reach, m_childReach;
    std::uint32_t m_reachStamp = 0, m_childStamp = 0, m_areaStamp = 0;
    std::vector<std::uint32_t> m_areaMark;
    std::vector<int> m_queue;
    std::vector<std::uint16_t> m_current, m_child;
    std::vector<int> m_childCells; // the child's boxes for the deadlock detector
};

} // namespace tek
