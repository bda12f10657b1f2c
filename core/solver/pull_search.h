// A backward search: from the solved position it pulls boxes back towards their start cells.
//
// Its roots are the solved position (every box on a target) with the man in each area of free
// cells he could stand in. A pull moves a box one cell towards the man, who steps back one cell
// further; played backwards, each pull is a push. Positions are named as the forward searches
// name them (boxes ascending, the man's lowest reachable cell, the board's Zobrist keys), so a
// position both a forward search and this one hold joins their paths: the forward pushes to it,
// then this search's pulls from it back to a root, each reversed into a push.
//
// Pruning (each sound for pulls): a box on a cell from which no pull sequence reaches any start
// box cell, with the other boxes ignored (PullDistances), and a position whose boxes cannot all be
// matched to distinct start box cells by those distances. The matching's cost orders the search
// (greedy: fewest pulls still needed first, a little more when the man cannot walk to his start
// cell, then fewer boxes off their start cells, then newest).
// It never proves anything: running out of positions says nothing about the level.
#pragma once

#include "core/solver/best_first_search.h"
#include "core/solver/hungarian.h"
#include "core/solver/solver_board.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tek {

// Pulls from each cell to each start box cell (other boxes ignored): the pushes that bring a box
// from that start cell to the cell, with the man's sides taken into account as in SolverBoard.
class PullDistances {
public:
    // Boards larger than 4096 cells let the man reach every side of a box (no side areas).
    // Nothing is worked out (every cell dead) when `wanted` is false.
    PullDistances(const SolverBoard& board, bool wanted);
    // Pulls from `cell` to start box number `start` (in the board's startBoxes order), or
    // kNoDistance.
    std::uint16_t distance(int start, int cell) const {
        return m_distance[static_cast<std::size_t>(start) * m_size +
                          static_cast<std::size_t>(cell)];
    }
    // No pull sequence brings a box on `cell` to any start box cell.
    bool isDead(int cell) const { return m_dead[static_cast<std::size_t>(cell)] != 0; }

private:
    std::size_t m_size;
    std::vector<std::uint16_t> m_distance;
    std::vector<std::uint8_t> m_dead;
};

// Minimum-cost matching of boxes to start box cells by pull distances (Hungarian method); a
// parent is matched in full, each child re-matches only its moved box.
class PullBound {
public:
    static constexpr std::int64_t kInfeasible = std::int64_t{1} << 40;

    PullBound(const SolverBoard& board, const PullDistances& distances);
    // Matches the boxes `boxes[0..count)` (ascending cells) and keeps the matching. A position that
    // differs from the last one in one box re-matches only that box's row.
    std::int64_t solve(const std::uint16_t* boxes);
    // The bound of the last solved position with the box on `from` moved to `to`; the kept
    // matching does not change.
    std::int64_t solveMoved(int from, int to);

private:
    std::int64_t cost(int cell, int column) const;
    void augment(int row, const std::int64_t* rowCosts, std::vector<std::int64_t>& u,
                 std::vector<std::int64_t>& v, std::vector<int>& p);
    std::int64_t total(const std::vector<int>& p, int movedRow, int movedCell) const;
    std::int64_t solveRow(int row, int cell);
    std::int64_t solveFull(const std::uint16_t* boxes);

    const PullDistances& m_distances;
    int m_n;
    std::vector<std::uint16_t> m_boxes; // the box of each row (row i + 1 is m_boxes[i])
    std::vector<int> m_rowOfCell;       // valid on the cells in m_boxes
    std::vector<std::uint32_t> m_oldMark, m_newMark;
    std::uint32_t m_stamp = 0;
    bool m_solved = false;
    int m_sinceFull = 0; // re-matches since the last full match
    std::int64_t m_total = 0;
    std::vector<std::int64_t> m_costs; // (n + 1) x (n + 1), rows and columns from 1
    std::vector<std::int64_t> m_u, m_v, m_tryU, m_tryV, m_row;
    std::vector<int> m_p, m_tryP;
    HungarianScratch m_scratch;
};

class PullSearch final : public MeetProbe {
public:
    PullSearch(const SolverBoard& board, std::size_t memoryBytes, SearchShared& shared);
    ~PullSearch();
    PullSearch(const PullSearch&) = delete;
    PullSearch& operator=(const PullSearch&) = delete;

    // Stores the roots. False when the search does not apply (boxes and targets differ in number,
    // or there are more than 80 boxes) or memory runs out.
    bool start();
    // Expands up to `expansions` positions; true once the search cannot go on (no positions left,
    // memory, stop, Cancel or the deadline) or has met the other side (then met() is true).
    bool step(int expansions);
    // Stops at the first stored position `probe` holds.
    void setMeetProbe(const MeetProbe* probe) { m_probe = probe; }
    bool met() const { return m_met; }
    std::uint32_t meetIndex() const { return m_meetIndex; }

    // Also remembers the position found, for lastHeld().
    bool holds(std::uint64_t hash, int man, const std::uint16_t* boxes) const override;
    std::uint32_t lastHeld() const { return m_lastHeld; }
    bool find(std::uint64_t hash, int man, const std::uint16_t* boxes, std::uint32_t& index) const;
    // The pushes that lead from stored position `index` to the solved position: its pulls back to
    // a root, each reversed.
    std::vector<SolverPush> pushesToGoal(std::uint32_t index) const;
    // Adds the positions not yet counted to the shared counter and prints statistics when the
    // environment variable TEKAMORA_SOLVER_STATS is set.
    void finish();

private:
    struct Node {
        std::uint64_t boxHash;
        std::uint32_t parent; // a root is its own parent
        std::uint16_t man;    // lowest cell of the man's area
        std::uint16_t from;   // box cell before the pull that made this node
        std::uint8_t direction;
    };

    const Node& node(std::uint32_t index) const;
    const std::uint16_t* boxesOf(std::uint32_t index) const;
    bool addNode(const Node& fresh, const std::uint16_t* boxes, std::int64_t priority,
                 std::uint32_t& index);
    void insertIndex(std::uint32_t index);
    bool growTable();
    std::size_t memoryUsed() const;
    int markReach(int start, std::vector<std::uint32_t>& stamps, std::uint32_t stamp);
    std::int64_t priorityOf(std::int64_t bound, bool manOutside, const std::uint16_t* boxes) const;
    void expand(std::uint32_t index);
    bool stopped() const;

    const SolverBoard& m_board;
    SearchShared& m_shared;
    std::size_t m_memoryBytes;
    PullDistances m_distances;
    PullBound m_bound;
    int m_boxCount;
    std::vector<std::uint8_t> m_startCell; // 1 on the start box cells
    const MeetProbe* m_probe = nullptr;
    bool m_met = false;
    std::uint32_t m_meetIndex = 0;
    mutable std::uint32_t m_lastHeld = 0;
    bool m_outOfMemory = false;
    std::uint64_t m_expanded = 0, m_deadPruned = 0, m_boundPruned = 0, m_duplicates = 0;
    std::uint64_t m_unreported = 0;
    std::int64_t m_bestBound = PullBound::kInfeasible;

    std::vector<std::unique_ptr<Node[]>> m_nodeChunks;
    std::vector<std::unique_ptr<std::uint16_t[]>> m_boxChunks;
    std::uint32_t m_nodeCount = 0;
    // Open addressing; a slot holds the hash's high half << 32 | node index + 1, 0 when empty: the
    // high half spares most visits to other nodes.
    std::vector<std::uint64_t> m_table;
    std::size_t m_tableMask = 0;
    std::vector<std::uint64_t> m_open; // heap of priority << 32 | ~node index

    std::vector<std::uint8_t> m_occupied;
    std::vector<std::uint32_t> m_reach, m_childReach;
    std::uint32_t m_reachStamp = 0, m_childStamp = 0;
    std::vector<int> m_queue;
    std::vector<std::uint16_t> m_current, m_child;
};

} // namespace tek
