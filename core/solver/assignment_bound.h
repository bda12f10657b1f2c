// Lower bound of the pushes still needed: a minimum-cost matching of boxes to targets.
//
// The costs are the push distances of SolverBoard (other boxes ignored), so the bound never
// overestimates. The matching is the Hungarian method with row and column potentials. A search
// expands many children of one parent that differ from it in one box only, so the parent is
// solved once (`solve`) and each child re-matches just the moved box's row (`solveMoved`), one
// augmenting search instead of a full solve. Boards with many boxes use the sum of each box's
// nearest target instead, which is cheaper and still a lower bound.
#pragma once

#include "core/solver/hungarian.h"
#include "core/solver/solver_board.h"

#include <cstdint>
#include <vector>

namespace tek {

class AssignmentBound {
public:
    // A bound of kInfeasible or more means some box or target cannot be matched at all: the
    // position is a deadlock.
    static constexpr std::int64_t kInfeasible = std::int64_t{1} << 40;

    explicit AssignmentBound(const SolverBoard& board);

    // Matches the boxes `boxes[0..count)` (count = the board's box count, ascending cells) and
    // keeps the matching for solveMoved and as the start of the next solve. Returns the bound.
    std::int64_t solve(const std::uint16_t* boxes);
    // The bound of the last solved position with box number `row` moved to `cell`; the kept
    // matching does not change.
    std::int64_t solveMoved(int row, int cell);

private:
    std::int64_t cost(int box, int column) const;
    void fillRow(std::vector<std::int64_t>& matrix, int row, int cell) const;
    void augment(int row, const std::vector<std::int64_t>& matrix, std::vector<std::int64_t>& u,
                 std::vector<std::int64_t>& v, std::vector<int>& p);
    std::int64_t total(const std::vector<std::int64_t>& matrix, const std::vector<int>& p) const;
    std::int64_t nearestSum(const std::uint16_t* boxes, int moved, int cell) const;

    const SolverBoard& m_board;
    int m_n = 0;         // square size: max(boxes, targets)
    bool m_exact = true; // Hungarian (true) or nearest-target sums (false)
    std::vector<std::int64_t> m_matrix, m_u, m_v;
    std::vector<int> m_p;
    // Scratch for one augmenting search and for the incremental copies.
    std::vector<std::int64_t> m_savedRow, m_tryU, m_tryV;
    std::vector<int> m_tryP;
    HungarianScratch m_scratch;
    std::vector<std::uint16_t> m_boxes;
    // The boxes of the last full solve, whose matching the next one starts from.
    std::vector<std::uint16_t> m_lastBoxes;
    std::vector<int> m_columnOfRow, m_free;
    bool m_solved = false;
};

} // namespace tek
