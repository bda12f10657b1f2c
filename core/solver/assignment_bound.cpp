// Hungarian matching of boxes to targets, with a one-row re-match for children of a parent.
#include "core/solver/assignment_bound.h"

#include "core/solver/hungarian.h"

#include <algorithm>

namespace tek {

namespace {

constexpr std::int64_t kNoEdge = std::int64_t{1} << 40; // cost of an impossible pairing
constexpr std::int64_t kHuge = std::int64_t{1} << 60;
constexpr int kLargestExact = 80; // more boxes than this use the nearest-target sums

} // namespace

AssignmentBound::AssignmentBound(const SolverBoard& board) : m_board(board) {
    m_n = std::max(board.boxCount(), board.targetCount());
    m_exact = m_n <= kLargestExact;
    const std::size_t n1 = static_cast<std::size_t>(m_n) + 1;
    m_matrix.assign(n1 * n1, 0);
    m_u.assign(n1, 0);
    m_v.assign(n1, 0);
    m_p.assign(n1, 0);
    m_scratch.resize(n1);
    m_boxes.assign(static_cast<std::size_t>(board.boxCount()), 0);
    m_lastBoxes.assign(static_cast<std::size_t>(board.boxCount()), 0);
    m_columnOfRow.assign(n1, 0);
    m_tryP.assign(n1, 0);
}

// Rows and columns are numbered from 1; row i is box i - 1 (or a stand-in box when there are
// fewer boxes than targets), column j is target j - 1 (or a stand-in target). Stand-ins cost 0.
std::int64_t AssignmentBound::cost(int cell, int column) const {
    if (column > m_board.targetCount())
        return 0;
    const std::uint16_t d = m_board.distance(column - 1, cell);
    return d == kNoDistance ? kNoEdge : d;
}

void AssignmentBound::fillRow(std::vector<std::int64_t>& matrix, int row, int cell) const {
    const std::size_t n1 = static_cast<std::size_t>(m_n) + 1;
    for (int j = 1; j <= m_n; ++j)
        matrix[static_cast<std::size_t>(row) * n1 + static_cast<std::size_t>(j)] =
            row <= m_board.boxCount() ? cost(cell, j) : 0;
}

// One augmenting search of the Hungarian method for `row`, whose column is free; u, v stay
// feasible (u[i] + v[j] <= cost) and tight on the matched pairs.
void AssignmentBound::augment(int row, const std::vector<std::int64_t>& matrix,
                              std::vector<std::int64_t>& u, std::vector<std::int64_t>& v,
                              std::vector<int>& p) {
    const std::size_t n1 = static_cast<std::size_t>(m_n) + 1;
    hungarianAugment(
        m_n, row, [&](int i) { return &matrix[static_cast<std::size_t>(i) * n1]; }, m_scratch, u, v,
        p);
}

std::int64_t AssignmentBound::total(const std::vector<std::int64_t>& matrix,
                                    const std::vector<int>& p) const {
    const std::size_t n1 = static_cast<std::size_t>(m_n) + 1;
    std::int64_t sum = 0;
    for (int j = 1; j <= m_n; ++j)
        sum += matrix[static_cast<std::size_t>(p[static_cast<std::size_t>(j)]) * n1 +
                      static_cast<std::size_t>(j)];
    return std::min(sum, kInfeasible);
}

std::int64_t AssignmentBound::nearestSum(const std::uint16_t* boxes, int moved, int cell) const {
    std::int64_t sum = 0;
    for (int i = 0; i < m_board.boxCount(); ++i) {
        const int at = i == moved ? cell : boxes[i];
        std::uint16_t best = kNoDistance;
        for (int t = 0; t < m_board.targetCount(); ++t)
            best = std::min(best, m_board.distance(t, at));
        if (best == kNoDistance && m_board.pruning())
            return kInfeasible;
        sum += best == kNoDistance ? 0 : best;
    }
    return sum;
}

std::int64_t AssignmentBound::solve(const std::uint16_t* boxes) {
    std::copy(boxes, boxes + m_board.boxCount(), m_boxes.begin());
    if (!m_exact)
        return nearestSum(boxes, -1, 0);
    const int boxCount = m_board.boxCount();
    const std::size_t n1 = static_cast<std::size_t>(m_n) + 1;
    if (!m_solved) {
        // The first position: every row from scratch.
        for (int i = 1; i <= m_n; ++i)
            fillRow(m_matrix, i, i <= boxCount ? boxes[i - 1] : 0);
        std::fill(m_u.begin(), m_u.end(), 0);
        std::fill(m_v.begin(), m_v.end(), 0);
        std::fill(m_p.begin(), m_p.end(), 0);
        for (int i = 1; i <= m_n; ++i)
            augment(i, m_matrix, m_u, m_v, m_p);
        std::copy(boxes, boxes + boxCount, m_lastBoxes.begin());
        m_solved = true;
        return total(m_matrix, m_p);
    }
    // Later positions start from the last one's matching: a box on a cell that also held a box
    // then keeps its potential and its target, the column potentials stay (so every pair stays
    // feasible and the kept pairs tight), and only the other boxes are matched anew, one
    // augmenting search each. The boxes of both lists are in ascending order.
    std::fill(m_columnOfRow.begin(), m_columnOfRow.end(), 0);
    for (int j = 1; j <= m_n; ++j)
        m_columnOfRow[static_cast<std::size_t>(m_p[static_cast<std::size_t>(j)])] = j;
    std::fill(m_tryP.begin(), m_tryP.end(), 0);
    m_tryU.assign(n1, 0);
    m_free.clear();
    int last = 0;
    for (int i = 1; i <= m_n; ++i) {
        int kept = 0; // the row of the last position with the same cell
        if (i > boxCount) {
            kept = i; // stand-in rows cost nothing anywhere
        } else {
            const std::uint16_t cell = boxes[i - 1];
            while (last < boxCount && m_lastBoxes[static_cast<std::size_t>(last)] < cell)
                ++last;
            if (last < boxCount && m_lastBoxes[static_cast<std::size_t>(last)] == cell)
                kept = last + 1;
            fillRow(m_matrix, i, cell);
        }
        const int column = kept > 0 ? m_columnOfRow[static_cast<std::size_t>(kept)] : 0;
        if (column > 0) {
            m_tryU[static_cast<std::size_t>(i)] = m_u[static_cast<std::size_t>(kept)];
            m_tryP[static_cast<std::size_t>(column)] = i;
        } else {
            std::int64_t lowest = kHuge;
            for (int j = 1; j <= m_n; ++j)
                lowest = std::min(
                    lowest,
                    m_matrix[static_cast<std::size_t>(i) * n1 + static_cast<std::size_t>(j)] -
                        m_v[static_cast<std::size_t>(j)]);
            m_tryU[static_cast<std::size_t>(i)] = lowest;
            m_free.push_back(i);
        }
    }
    std::swap(m_u, m_tryU);
    std::swap(m_p, m_tryP);
    for (const int row : m_free)
        augment(row, m_matrix, m_u, m_v, m_p);
    std::copy(boxes, boxes + boxCount, m_lastBoxes.begin());
    return total(m_matrix, m_p);
}

std::int64_t AssignmentBound::solveMoved(int row, int cell) {
    if (!m_exact)
        return nearestSum(m_boxes.data(), row, cell);
    const std::size_t n1 = static_cast<std::size_t>(m_n) + 1;
    const int r = row + 1;
    // Only the moved box's row changes: it is swapped in for this bound and the kept one put back.
    const auto line =
        m_matrix.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(r) * n1);
    m_savedRow.assign(line, line + static_cast<std::ptrdiff_t>(n1));
    m_tryU = m_u;
    m_tryV = m_v;
    m_tryP = m_p;
    fillRow(m_matrix, r, cell);
    for (int j = 1; j <= m_n; ++j)
        if (m_tryP[static_cast<std::size_t>(j)] == r)
            m_tryP[static_cast<std::size_t>(j)] = 0;
    // Lower the row's potential until it is feasible against every column again.
    std::int64_t lowest = kHuge;
    for (int j = 1; j <= m_n; ++j)
        lowest = std::min(lowest,
                          m_matrix[static_cast<std::size_t>(r) * n1 + static_cast<std::size_t>(j)] -
                              m_tryV[static_cast<std::size_t>(j)]);
    m_tryU[static_cast<std::size_t>(r)] = lowest;
    augment(r, m_matrix, m_tryU, m_tryV, m_tryP);
    const std::int64_t bound = total(m_matrix, m_tryP);
    std::copy(m_savedRow.begin(), m_savedRow.end(), line);
    return bound;
}

} // namespace tek
