// Backward search by pulls: distance table, matching bound, node store and expansion.
#include "core/solver/pull_search.h"

#include "core/solver/hungarian.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tek {

namespace {

// Nodes live in chunks of 2^16. An index's high bits pick the chunk and its low 16 bits the place
// in it, and a chunk never moves once it is allocated.
constexpr std::uint32_t kChunkBits = 16;
constexpr std::uint32_t kChunkNodes = 1u << kChunkBits;
// Table entries keep index + 1 in their low 32 bits, with 0 marking an empty slot, so the node
// count stops below this cap.
constexpr std::uint32_t kMaxNodes = 0xFFFFFFF0u;
// A cell that no start box can be pushed to costs the infeasible value, so any matching that needs
// such a cell totals at least kInfeasible.
constexpr std::int64_t kNoEdge = PullBound::kInfeasible;
// The starting minimum in solveRow, far above any sum of distances.
constexpr std::int64_t kHuge = std::int64_t{1} << 60;

// Boards with more boxes than this are left to the forward searches: a full matching per
// expansion would cost too much.
constexpr int kMostBoxes = 80;

// Folds high hash bits into the low ones, because the table slot comes from the low bits by the
// mask while entries store the high 32 bits.
std::uint64_t mix(std::uint64_t hash) {
    return hash ^ (hash >> 29);
}

// Added to the order's bound when the man cannot walk to his start cell: a position near the start
// whose man is shut away from it has more to undo than its bound shows.
constexpr std::int64_t kManOutside = 2;

// The search starts with every target holding a box and matches boxes to start cells one to one,
// so it needs as many boxes as targets, and at least one.
bool applies(const SolverBoard& board) {
    return board.boxCount() > 0 && board.boxCount() <= kMostBoxes &&
           board.boxCount() == board.targetCount();
}

} // namespace

// For each start box cell, a breadth-first search of pushes over (box cell, side of the man)
// states, the man walking round the box to every side he reaches with only that box in his way.
// A box pushed from the start cell to q in k pushes can be pulled back from q in k pulls. The man's
// areas round a box are the board's (SolverBoard::sideArea).
PullDistances::PullDistances(const SolverBoard& board, bool wanted)
    : m_size(static_cast<std::size_t>(board.size())) {
    // Every cell starts dead and is cleared once some start box is pushed onto it. When `wanted`
    // is false, all cells stay dead and no distances are kept.
    const std::vector<std::uint16_t>& starts = board.startBoxes();
    m_dead.assign(m_size, 1);
    if (!wanted)
        return;
    // One row of m_size cells per start box k holds the fewest pushes from start k to each cell,
    // with kNoDistance where no push path gets there.
    m_distance.assign(starts.size() * m_size, kNoDistance);
    // Distances are kept per (cell, side of the man), indexed cell * 4 + side. Each id is queued
    // at most once, so a queue of m_size * 4 is enough.
    std::vector<std::uint16_t> sideDistance(m_size * 4);
    std::vector<int> queue(m_size * 4);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        std::uint16_t* dist = &m_distance[k * m_size];
        std::fill(sideDistance.begin(), sideDistance.end(), kNoDistance);
        int head = 0;
        int tail = 0;
        // With the box on q and the man on side s, every side in the same man area (sideArea) is
        // reached at the same distance, since walking round the box costs no push. A negative area
        // gives no state.
        const auto reach = [&](int q, int s, std::uint16_t value) {
            const int area = board.sideArea(q, s);
            if (area < 0)
                return;
            for (int other = 0; other < 4; ++other) {
                const std::size_t id =
                    static_cast<std::size_t>(q) * 4 + static_cast<std::size_t>(other);
                if (board.sideArea(q, other) == area && sideDistance[id] == kNoDistance) {
                    sideDistance[id] = value;
                    queue[static_cast<std::size_t>(tail++)] = static_cast<int>(id);
                }
            }
        };
        // All four sides of the start cell are seeded, so no distance is ever larger than the one
        // from the man's actual side.
        for (int s = 0; s < 4; ++s)
            reach(starts[k], s, 0);
        dist[starts[k]] = 0;
        m_dead[starts[k]] = 0;
        while (head < tail) {
            const int id = queue[static_cast<std::size_t>(head++)];
            const int p = id / 4;
            const int s = id % 4;
            const std::uint16_t value = sideDistance[static_cast<std::size_t>(id)];
            // States are queued in order of distance, so the first side of p that is dequeued
            // already carries the least value; the min keeps it.
            dist[p] = std::min(dist[p], value);
            m_dead[static_cast<std::size_t>(p)] = 0;
            // Push away from the man on side s: the box goes to p - s, the man to p.
            const int to = p - board.offset(s);
            if (board.isWall(to))
                continue;
            // After the push the man stands on p, which is side s of the new cell `to` (to +
            // offset(s) == p), so the state (to, s) is one push further on. Example: a box reached
            // at distance 3 goes to p - offset(s) at distance 4.
            reach(to, s, static_cast<std::uint16_t>(value + 1));
        }
    }
}

// Arrays of n + 1 follow hungarianAugment: rows and columns count from 1, and slot 0 is the
// search's start. m_costs is row-major, with row i for box i - 1 of m_boxes and column j for start
// box j - 1. The m_try* copies hold a re-match that may not be kept.
PullBound::PullBound(const SolverBoard& board, const PullDistances& distances)
    : m_distances(distances), m_n(board.boxCount()) {
    const std::size_t n1 = static_cast<std::size_t>(m_n) + 1;
    m_boxes.assign(static_cast<std::size_t>(m_n), 0);
    m_costs.assign(n1 * n1, 0);
    for (auto* vector : {&m_u, &m_v, &m_tryU, &m_tryV, &m_row})
        vector->assign(n1, 0);
    m_p.assign(n1, 0);
    m_tryP.assign(n1, 0);
    m_scratch.resize(n1);
    m_rowOfCell.assign(static_cast<std::size_t>(board.size()), 0);
    m_oldMark.assign(static_cast<std::size_t>(board.size()), 0);
    m_newMark.assign(static_cast<std::size_t>(board.size()), 0);
}

// This is the number of pushes from start box column - 1 to `cell`, which equals the pulls that
// bring a box on `cell` back there.
std::int64_t PullBound::cost(int cell, int column) const {
    const std::uint16_t d = m_distances.distance(column - 1, cell);
    return d == kNoDistance ? kNoEdge : d;
}

// One augmenting search of the Hungarian method for `row`, whose column is free.
void PullBound::augment(int row, const std::int64_t* rowCosts, std::vector<std::int64_t>& u,
                        std::vector<std::int64_t>& v, std::vector<int>& p) {
    // The row being re-matched reads `rowCosts` (m_row, not yet copied into m_costs); every other
    // row reads its stored line.
    const std::size_t n1 = static_cast<std::size_t>(m_n) + 1;
    hungarianAugment(
        m_n, row,
        [&](int i) { return i == row ? rowCosts : &m_costs[static_cast<std::size_t>(i) * n1]; },
        m_scratch, u, v, p);
}

// Sums the matched costs column by column. Row `movedRow` takes its costs from `movedCell`,
// because m_costs still holds its old line; movedRow 0 names no row, since rows count from 1.
// Costs are never negative, so one unreachable pair already lifts the sum to the cap.
std::int64_t PullBound::total(const std::vector<int>& p, int movedRow, int movedCell) const {
    const std::size_t n1 = static_cast<std::size_t>(m_n) + 1;
    std::int64_t sum = 0;
    for (int j = 1; j <= m_n; ++j) {
        const int i = p[static_cast<std::size_t>(j)];
        sum += i == movedRow
                   ? cost(movedCell, j)
                   : m_costs[static_cast<std::size_t>(i) * n1 + static_cast<std::size_t>(j)];
    }
    return std::min(sum, kInfeasible);
}

// Full matches now and then keep the potentials from drifting over many re-matches.
constexpr int kFullMatchEvery = 4096;

// Compares the new box set with the stored m_boxes by marking the old and new cells with one
// stamp, so the order of either array does not matter. Example: stored {10, 12, 30} and new {10,
// 12, 31}: 30 is unmarked in the new set (its row becomes removedRow, changes 1), and 31 is
// unmarked in the old set (added).
std::int64_t PullBound::solve(const std::uint16_t* boxes) {
    if (m_solved && m_sinceFull < kFullMatchEvery) {
        ++m_stamp;
        for (int k = 0; k < m_n; ++k) {
            m_oldMark[m_boxes[static_cast<std::size_t>(k)]] = m_stamp;
            m_newMark[boxes[k]] = m_stamp;
        }
        int removedRow = -1;
        int added = -1;
        int changes = 0;
        for (int k = 0; k < m_n; ++k) {
            if (m_newMark[m_boxes[static_cast<std::size_t>(k)]] != m_stamp) {
                removedRow = k;
                ++changes;
            }
            if (m_oldMark[boxes[k]] != m_stamp)
                added = boxes[k];
        }
        // The set is the same, so the stored matching and total stand.
        if (changes == 0)
            return m_total;
        // One box moved. Only its row is re-matched, and then the trial copies become the live
        // potentials, matching, cost line and box cell.
        if (changes == 1) {
            m_total = solveRow(removedRow, added);
            std::swap(m_u, m_tryU);
            std::swap(m_v, m_tryV);
            std::swap(m_p, m_tryP);
            const std::size_t n1 = static_cast<std::size_t>(m_n) + 1;
            std::copy(m_row.begin() + 1, m_row.end(),
                      m_costs.begin() + static_cast<std::ptrdiff_t>(
                                            static_cast<std::size_t>(removedRow + 1) * n1 + 1));
            m_boxes[static_cast<std::size_t>(removedRow)] = static_cast<std::uint16_t>(added);
            m_rowOfCell[static_cast<std::size_t>(added)] = removedRow;
            ++m_sinceFull;
            return m_total;
        }
    }
    // Reached when there is no matching yet, when two or more boxes moved, or after
    // kFullMatchEvery single re-matches since the last full one.
    return solveFull(boxes);
}

// Rebuilds the whole cost matrix from `boxes`, clears the potentials and the matching, and
// augments rows 1..n in turn. Zero potentials start out feasible because distances are never
// negative.
std::int64_t PullBound::solveFull(const std::uint16_t* boxes) {
    const std::size_t n1 = static_cast<std::size_t>(m_n) + 1;
    std::copy(boxes, boxes + m_n, m_boxes.begin());
    for (int i = 1; i <= m_n; ++i) {
        m_rowOfCell[boxes[i - 1]] = i - 1;
        for (int j = 1; j <= m_n; ++j)
            m_costs[static_cast<std::size_t>(i) * n1 + static_cast<std::size_t>(j)] =
                cost(boxes[i - 1], j);
    }
    std::fill(m_u.begin(), m_u.end(), 0);
    std::fill(m_v.begin(), m_v.end(), 0);
    std::fill(m_p.begin(), m_p.end(), 0);
    for (int i = 1; i <= m_n; ++i)
        augment(i, &m_costs[static_cast<std::size_t>(i) * n1], m_u, m_v, m_p);
    m_solved = true;
    m_sinceFull = 0;
    // Row 0 names no row, so every cost comes from m_costs.
    m_total = total(m_p, 0, 0);
    return m_total;
}

// Re-matches the row of the box on `from` as if it stood on `to`, into the trial copies only. The
// live matching stays the one from the last solve, so each child of a parent is measured against
// that parent.
std::int64_t PullBound::solveMoved(int from, int to) {
    return solveRow(m_rowOfCell[static_cast<std::size_t>(from)], to);
}

// Row `row` (from 0) re-matched with its box on `cell`, into the m_try* copies; m_row holds the
// row's new costs.
std::int64_t PullBound::solveRow(int row, int cell) {
    // Row i loses its column: clearing its entry in the trial matching frees that column for the
    // augmenting search.
    const int i = row + 1;
    m_tryU = m_u;
    m_tryV = m_v;
    m_tryP = m_p;
    for (int j = 1; j <= m_n; ++j) {
        m_row[static_cast<std::size_t>(j)] = cost(cell, j);
        if (m_tryP[static_cast<std::size_t>(j)] == i)
            m_tryP[static_cast<std::size_t>(j)] = 0;
    }
    // Row i starts feasible again: u[i] as large as its new costs allow.
    std::int64_t lowest = kHuge;
    for (int j = 1; j <= m_n; ++j)
        lowest = std::min(lowest,
                          m_row[static_cast<std::size_t>(j)] - m_tryV[static_cast<std::size_t>(j)]);
    // Example: new costs {3, 5, 7} with v {0, 2, 1} give cost - v {3, 3, 6}, so u[i] = 3. That is
    // tight on columns 1 and 2 and feasible on all of them.
    m_tryU[static_cast<std::size_t>(i)] = lowest;
    augment(i, m_row.data(), m_tryU, m_tryV, m_tryP);
    return total(m_tryP, i, cell);
}

// Distances are built only when the board suits this search. m_startCell marks the start box cells
// for the priority, and the table starts at 2^16 slots, a power of two so that the mask picks
// slots.
PullSearch::PullSearch(const SolverBoard& board, std::size_t memoryBytes, SearchShared& shared)
    : m_board(board), m_shared(shared), m_memoryBytes(memoryBytes),
      m_distances(board, applies(board)), m_bound(board, m_distances),
      m_boxCount(board.boxCount()) {
    const std::size_t size = static_cast<std::size_t>(board.size());
    m_startCell.assign(size, 0);
    for (const std::uint16_t box : board.startBoxes())
        m_startCell[box] = 1;
    m_occupied.assign(size, 0);
    m_reach.assign(size, 0);
    m_childReach.assign(size, 0);
    m_queue.assign(size, 0);
    m_current.assign(static_cast<std::size_t>(m_boxCount), 0);
    m_child.assign(static_cast<std::size_t>(m_boxCount), 0);
    m_table.assign(std::size_t{1} << 16, 0);
    m_tableMask = m_table.size() - 1;
}

PullSearch::~PullSearch() = default;

// Chunks are heap arrays that stay where they are, so the returned reference survives later
// addNode calls.
const PullSearch::Node& PullSearch::node(std::uint32_t index) const {
    return m_nodeChunks[index >> kChunkBits][index & (kChunkNodes - 1)];
}

// A chunk's box array holds m_boxCount cells per node, one node after another.
const std::uint16_t* PullSearch::boxesOf(std::uint32_t index) const {
    return &m_boxChunks[index >> kChunkBits][static_cast<std::size_t>(index & (kChunkNodes - 1)) *
                                             static_cast<std::size_t>(m_boxCount)];
}

// Counts whole chunks as allocated, not just the nodes in use, plus the table and the open heap's
// capacity.
std::size_t PullSearch::memoryUsed() const {
    const std::size_t perNode =
        sizeof(Node) + sizeof(std::uint16_t) * static_cast<std::size_t>(m_boxCount);
    return m_nodeChunks.size() * kChunkNodes * perNode + m_table.size() * sizeof(std::uint64_t) +
           m_open.capacity() * sizeof(std::uint64_t);
}

// Linear probing from the mixed slot. Nodes are never removed, so an empty slot ends the chain.
// The stored high 32 hash bits filter entries before the node's full hash, man cell and sorted box
// cells are compared.
bool PullSearch::find(std::uint64_t hash, int man, const std::uint16_t* boxes,
                      std::uint32_t& index) const {
    const std::size_t bytes = sizeof(std::uint16_t) * static_cast<std::size_t>(m_boxCount);
    for (std::size_t slot = mix(hash) & m_tableMask;; slot = (slot + 1) & m_tableMask) {
        const std::uint64_t entry = m_table[slot];
        if (entry == 0)
            return false;
        if ((entry >> 32) != (hash >> 32))
            continue;
        index = static_cast<std::uint32_t>(entry) - 1;
        const Node& other = node(index);
        if ((other.boxHash ^ m_board.manKey(other.man)) == hash && other.man == man &&
            std::memcmp(boxesOf(index), boxes, bytes) == 0)
            return true;
    }
}

// Answers whether a position is stored; m_lastHeld keeps the index found, so a caller that met
// this search can trace the path from it.
bool PullSearch::holds(std::uint64_t hash, int man, const std::uint16_t* boxes) const {
    std::uint32_t index = 0;
    if (!find(hash, man, boxes, index))
        return false;
    m_lastHeld = index;
    return true;
}

// No check for a copy is made here: callers test with find first, and the roots in start() differ
// by their man cell.
void PullSearch::insertIndex(std::uint32_t index) {
    const Node& n = node(index);
    const std::uint64_t hash = n.boxHash ^ m_board.manKey(n.man);
    std::size_t slot = mix(hash) & m_tableMask;
    while (m_table[slot] != 0)
        slot = (slot + 1) & m_tableMask;
    // Storing index + 1 keeps the entry nonzero, so 0 stays the mark of an empty slot.
    m_table[slot] = (hash & 0xFFFFFFFF00000000ull) | (static_cast<std::uint64_t>(index) + 1);
}

// Doubles the table and re-inserts every node, or refuses when the larger table would pass the
// memory budget, and addNode then fails.
bool PullSearch::growTable() {
    const std::size_t bigger = m_table.size() * 2;
    if (memoryUsed() + bigger * sizeof(std::uint64_t) > m_memoryBytes)
        return false;
    m_table.assign(bigger, 0);
    m_tableMask = bigger - 1;
    for (std::uint32_t i = 0; i < m_nodeCount; ++i)
        insertIndex(i);
    return true;
}

bool PullSearch::addNode(const Node& fresh, const std::uint16_t* boxes, std::int64_t priority,
                         std::uint32_t& index) {
    if (m_nodeCount >= kMaxNodes)
        return false;
    // Keeps the table at most half full. With 2^16 slots, adding the node of index 32768 grows the
    // table first, since 32769 * 2 > 65536.
    if ((static_cast<std::size_t>(m_nodeCount) + 1) * 2 > m_table.size() && !growTable())
        return false;
    // A new chunk is needed each time the count reaches a multiple of 2^16, and it is allocated
    // only if it fits the memory budget.
    if ((m_nodeCount & (kChunkNodes - 1)) == 0) {
        const std::size_t perNode =
            sizeof(Node) + sizeof(std::uint16_t) * static_cast<std::size_t>(m_boxCount);
        if (memoryUsed() + kChunkNodes * perNode + m_open.size() * sizeof(std::uint64_t) >
            m_memoryBytes)
            return false;
        m_nodeChunks.push_back(std::make_unique<Node[]>(kChunkNodes));
        m_boxChunks.push_back(
            std::make_unique<std::uint16_t[]>(kChunkNodes * static_cast<std::size_t>(m_boxCount)));
    }
    index = m_nodeCount++;
    m_nodeChunks[index >> kChunkBits][index & (kChunkNodes - 1)] = fresh;
    std::copy(boxes, boxes + m_boxCount, const_cast<std::uint16_t*>(boxesOf(index)));
    insertIndex(index);
    // The priority is clamped into the high 32 bits and ~index fills the low ones. The min-heap
    // then pops the least priority and, among equals, the newest node: index 6 gives ~6 =
    // 0xFFFFFFF9, which is below index 5's 0xFFFFFFFA.
    const std::uint64_t clamped =
        static_cast<std::uint64_t>(std::clamp<std::int64_t>(priority, 0, 0xFFFFFFFF));
    m_open.push_back((clamped << 32) | (~index & 0xFFFFFFFFu));
    std::push_heap(m_open.begin(), m_open.end(), std::greater<>());
    // States are added to the shared counter 256 at a time, which spares an atomic operation per
    // node; finish() adds the rest.
    if (++m_unreported == 256) {
        m_shared.states.fetch_add(m_unreported, std::memory_order_relaxed);
        m_unreported = 0;
    }
    return true;
}

// Floods the man's area from `start` over cells that are neither wall nor box (m_occupied) and
// returns its lowest cell. A node names the man's area by that cell, so positions that differ only
// in where the man stands inside the area match.
int PullSearch::markReach(int start, std::vector<std::uint32_t>& stamps, std::uint32_t stamp) {
    int tail = 0;
    int lowest = start;
    stamps[static_cast<std::size_t>(start)] = stamp;
    m_queue[static_cast<std::size_t>(tail++)] = start;
    for (int head = 0; head < tail; ++head) {
        const int cell = m_queue[static_cast<std::size_t>(head)];
        lowest = std::min(lowest, cell);
        for (int d = 0; d < 4; ++d) {
            const int next = cell + m_board.offset(d);
            const std::size_t n = static_cast<std::size_t>(next);
            if (stamps[n] == stamp || m_board.isWall(next) || m_occupied[n] != 0)
                continue;
            stamps[n] = stamp;
            m_queue[static_cast<std::size_t>(tail++)] = next;
        }
    }
    return lowest;
}

// Greedy order: the matching bound, plus kManOutside when the man cannot walk to his start cell,
// then the boxes off their start cells in the low bits.
std::int64_t PullSearch::priorityOf(std::int64_t bound, bool manOutside,
                                    const std::uint16_t* boxes) const {
    std::int64_t offStart = 0;
    for (int k = 0; k < m_boxCount; ++k)
        offStart += m_startCell[boxes[k]] != 0 ? 0 : 1;
    return ((bound + (manOutside ? kManOutside : 0)) << 8) | std::min<std::int64_t>(offStart, 255);
}

bool PullSearch::start() {
    if (!applies(m_board))
        return false;
    // The search starts backward from the solved position, with the boxes on the targets. They are
    // sorted, as every stored box list is, for the memcmp in find().
    std::vector<std::uint16_t> boxes = m_board.targets();
    std::sort(boxes.begin(), boxes.end());
    const std::int64_t bound = m_bound.solve(boxes.data());
    // There is no matching of the target boxes to the start cells, so no position can be pulled
    // back to the start.
    if (bound >= PullBound::kInfeasible)
        return false;
    std::uint64_t boxHash = 0;
    for (const std::uint16_t box : boxes) {
        boxHash ^= m_board.boxKey(box);
        m_occupied[box] = 1;
    }
    // One root per area of free cells next to a box: the man ends a solution beside the box he
    // pushed last.
    ++m_childStamp;
    bool any = false;
    for (int cell = 0; cell < m_board.size(); ++cell) {
        const std::size_t c = static_cast<std::size_t>(cell);
        if (m_board.isWall(cell) || m_occupied[c] != 0 || m_childReach[c] == m_childStamp)
            continue;
        const int lowest = markReach(cell, m_childReach, m_childStamp);
        Node root{};
        root.boxHash = boxHash;
        root.man = static_cast<std::uint16_t>(lowest);
        std::uint32_t index = 0;
        if (!addNode(root, boxes.data(), priorityOf(bound, false, boxes.data()), index)) {
            m_outOfMemory = true;
            break;
        }
        m_nodeChunks[index >> kChunkBits][index & (kChunkNodes - 1)].parent = index;
        any = true;
    }
    // m_occupied is left all clear between calls; expand() fills it and clears it again.
    for (const std::uint16_t box : boxes)
        m_occupied[box] = 0;
    return any && !m_outOfMemory;
}

// Stops on the shared stop flag, the optional cancel flag, or the shared deadline.
bool PullSearch::stopped() const {
    return m_shared.stop.load(std::memory_order_relaxed) ||
           (m_shared.cancel != nullptr && m_shared.cancel->load(std::memory_order_relaxed)) ||
           std::chrono::steady_clock::now() >= m_shared.deadline;
}

// Runs up to `expansions` expansions, popping the lowest priority each time. Returns true when the
// search can go no further (met, out of memory, open list empty) or when it was stopped during the
// rounds.
bool PullSearch::step(int expansions) {
    for (int k = 0; k < expansions; ++k) {
        if (m_met || m_outOfMemory || m_open.empty() || stopped())
            return true;
        std::pop_heap(m_open.begin(), m_open.end(), std::greater<>());
        // The low 32 bits hold ~index, so taking the complement gives the node back.
        const std::uint32_t index = ~static_cast<std::uint32_t>(m_open.back() & 0xFFFFFFFFu);
        m_open.pop_back();
        expand(index);
    }
    return m_met || m_outOfMemory || m_open.empty();
}

void PullSearch::expand(std::uint32_t index) {
    const Node parent = node(index);
    std::copy(boxesOf(index), boxesOf(index) + m_boxCount, m_current.begin());
    for (const std::uint16_t box : m_current)
        m_occupied[box] = 1;
    ++m_reachStamp;
    markReach(parent.man, m_reach, m_reachStamp);
    // Solving the parent commits its matching, so each child's solveMoved below re-matches only
    // the moved box's row from it.
    const std::int64_t parentBound = m_bound.solve(m_current.data());
    m_bestBound = std::min(m_bestBound, parentBound);
    // A parent whose boxes cannot all be matched to start cells gets no children.
    if (parentBound >= PullBound::kInfeasible) {
        for (const std::uint16_t box : m_current)
            m_occupied[box] = 0;
        return;
    }
    ++m_expanded;
    for (int i = 0; i < m_boxCount && !m_met; ++i) {
        const int box = m_current[static_cast<std::size_t>(i)];
        for (int d = 0; d < 4 && !m_met; ++d) {
            // The man stands on `to` beside the box and steps back onto `back`.
            const int to = box + m_board.offset(d);
            const int back = to + m_board.offset(d);
            // A cell `to` inside the man's area is free of boxes; `back` must be floor with no box
            // on it.
            if (m_reach[static_cast<std::size_t>(to)] != m_reachStamp || m_board.isWall(back) ||
                m_occupied[static_cast<std::size_t>(back)] != 0)
                continue;
            // No start box can be pushed onto `to`, so a box there could never be matched to a
            // start cell.
            if (m_distances.isDead(to)) {
                ++m_deadPruned;
                continue;
            }
            // Sorted so that equal box sets give equal arrays for the memcmp in find().
            std::copy(m_current.begin(), m_current.end(), m_child.begin());
            m_child[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(to);
            std::sort(m_child.begin(), m_child.end());
            // The pull is played in m_occupied only to flood the man's new area from `back`. It is
            // then undone, so the next pulls of this parent see the parent's boxes.
            m_occupied[static_cast<std::size_t>(box)] = 0;
            m_occupied[static_cast<std::size_t>(to)] = 1;
            ++m_childStamp;
            const int lowest = markReach(back, m_childReach, m_childStamp);
            m_occupied[static_cast<std::size_t>(to)] = 0;
            m_occupied[static_cast<std::size_t>(box)] = 1;
            Node child{};
            // The box-set hash changes by XOR: the old cell's key goes out and the new cell's key
            // comes in.
            child.boxHash = parent.boxHash ^ m_board.boxKey(box) ^ m_board.boxKey(to);
            child.parent = index;
            child.man = static_cast<std::uint16_t>(lowest);
            child.from = static_cast<std::uint16_t>(box);
            child.direction = static_cast<std::uint8_t>(d);
            const std::uint64_t hash = child.boxHash ^ m_board.manKey(lowest);
            std::uint32_t seen = 0;
            // Looked up before the bound, so a position already stored costs no re-match.
            if (find(hash, lowest, m_child.data(), seen)) {
                ++m_duplicates;
                continue;
            }
            const std::int64_t bound = m_bound.solveMoved(box, to);
            if (bound >= PullBound::kInfeasible) {
                ++m_boundPruned;
                continue;
            }
            const bool manOutside =
                m_childReach[static_cast<std::size_t>(m_board.startMan())] != m_childStamp;
            std::uint32_t childIndex = 0;
            if (!addNode(child, m_child.data(), priorityOf(bound, manOutside, m_child.data()),
                         childIndex)) {
                m_outOfMemory = true;
                break;
            }
            // When the probe stores the same position, the searches have met: the loops end, and
            // m_meetIndex names this search's half of the path.
            if (m_probe != nullptr && m_probe->holds(hash, lowest, m_child.data())) {
                m_met = true;
                m_meetIndex = childIndex;
            }
        }
        if (m_outOfMemory)
            break;
    }
    for (const std::uint16_t box : m_current)
        m_occupied[box] = 0;
}

// Walks parent links up to a root (a node that is its own parent). Nodes nearer the start come
// first, so the pushes come out in forward order, from this node's position to the solved one.
std::vector<SolverPush> PullSearch::pushesToGoal(std::uint32_t index) const {
    std::vector<SolverPush> pushes;
    while (node(index).parent != index) {
        const Node& n = node(index);
        // The pull took the box from `from` to `from + d`; the push takes it back.
        const int direction = n.direction ^ 1;
        pushes.push_back({n.from + m_board.offset(n.direction), direction});
        index = n.parent;
    }
    return pushes;
}

// Flushes the states not yet reported. When TEKAMORA_SOLVER_STATS is set, it also prints the
// counters to stderr.
void PullSearch::finish() {
    m_shared.states.fetch_add(m_unreported, std::memory_order_relaxed);
    m_unreported = 0;
    if (std::getenv("TEKAMORA_SOLVER_STATS") != nullptr)
        std::fprintf(stderr,
                     "pull search: met %d memory %d open %zu expanded %llu stored %u dead %llu "
                     "bound %llu duplicates %llu best bound %lld\n",
                     m_met ? 1 : 0, m_outOfMemory ? 1 : 0, m_open.size(),
                     static_cast<unsigned long long>(m_expanded), m_nodeCount,
                     static_cast<unsigned long long>(m_deadPruned),
                     static_cast<unsigned long long>(m_boundPruned),
                     static_cast<unsigned long long>(m_duplicates),
                     static_cast<long long>(m_bestBound));
}

} // namespace tek
