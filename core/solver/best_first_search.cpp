// Best-first push search: node store, transposition table, expansion with pruning and macros.
#include "core/solver/best_first_search.h"

#include "core/solver/freeze_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace tek {

namespace {

constexpr std::uint32_t kChunkBits = 16;
constexpr std::uint32_t kChunkNodes = 1u << kChunkBits;
constexpr std::uint32_t kMaxNodes = 0xFFFFFFF0u;
constexpr std::uint16_t kMaxPushes = 0xFFF0;
// Weight of a box packed too early against one push of the matching bound; it orders the search
// only, the bound that proves deadlocks stays exact.
constexpr std::int64_t kPackPenalty = 2;
// Work units the deadlock detector may spend on one child; a child it cannot judge within them
// stays in the search.
constexpr int kDeadlockBudget = 4000;

std::uint64_t mix(std::uint64_t hash) {
    return hash ^ (hash >> 29);
}

} // namespace

BestFirstSearch::BestFirstSearch(const SolverBoard& board, const GoalPlan& plan,
                                 SearchSettings settings, SearchShared& shared)
    : m_board(board), m_plan(plan), m_settings(settings), m_shared(shared), m_bound(board),
      m_corral(board), m_pushReach(board), m_frozen(board), m_macro(board),
      m_boxCount(board.boxCount()) {
    m_settings.goalMacro = m_settings.goalMacro && plan.enabled();
    const std::size_t size = static_cast<std::size_t>(board.size());
    m_occupied.assign(size, 0);
    m_reach.assign(size, 0);
    m_childReach.assign(size, 0);
    m_areaMark.assign(size, 0);
    m_queue.assign(size, 0);
    m_current.assign(static_cast<std::size_t>(m_boxCount), 0);
    m_child.assign(static_cast<std::size_t>(m_boxCount), 0);
    m_table.assign(std::size_t{1} << 16, 0);
    m_tableMask = m_table.size() - 1;
    m_childCells.assign(static_cast<std::size_t>(m_boxCount), 0);
    std::vector<Cell> walls(size, 0);
    for (int cell = 0; cell < board.size(); ++cell)
        walls[static_cast<std::size_t>(cell)] = static_cast<Cell>(
            (board.isWall(cell) ? kWallBit : 0) | (board.isTarget(cell) ? kTargetBit : 0));
    m_deadlock.prepare(walls, board.width(), board.size() / board.width());
}

BestFirstSearch::~BestFirstSearch() = default;

BestFirstSearch::Node& BestFirstSearch::node(std::uint32_t index) {
    return m_nodeChunks[index >> kChunkBits][index & (kChunkNodes - 1)];
}

const std::uint16_t* BestFirstSearch::boxesOf(std::uint32_t index) const {
    return &m_boxChunks[index >> kChunkBits][static_cast<std::size_t>(index & (kChunkNodes - 1)) *
                                             static_cast<std::size_t>(m_boxCount)];
}

std::size_t BestFirstSearch::memoryUsed() const {
    const std::size_t perNode =
        sizeof(Node) + sizeof(std::uint16_t) * static_cast<std::size_t>(m_boxCount);
    return m_nodeChunks.size() * kChunkNodes * perNode + m_table.size() * sizeof(std::uint32_t) +
           m_open.capacity() * sizeof(std::uint64_t) + m_steps.capacity() + m_frozen.cacheBytes();
}

bool BestFirstSearch::find(std::uint64_t hash, int man, const std::uint16_t* boxes,
                           std::uint32_t& index) const {
    const std::size_t bytes = sizeof(std::uint16_t) * static_cast<std::size_t>(m_boxCount);
    for (std::size_t slot = mix(hash) & m_tableMask;; slot = (slot + 1) & m_tableMask) {
        const std::uint32_t entry = m_table[slot];
        if (entry == 0)
            return false;
        index = entry - 1;
        const Node& other = m_nodeChunks[index >> kChunkBits][index & (kChunkNodes - 1)];
        if ((other.boxHash ^ m_board.manKey(other.man)) == hash && other.man == man &&
            std::memcmp(boxesOf(index), boxes, bytes) == 0)
            return true;
    }
}

void BestFirstSearch::insertIndex(std::uint32_t index) {
    const Node& n = node(index);
    const std::uint64_t hash = n.boxHash ^ m_board.manKey(n.man);
    std::size_t slot = mix(hash) & m_tableMask;
    while (m_table[slot] != 0)
        slot = (slot + 1) & m_tableMask;
    m_table[slot] = index + 1;
}

bool BestFirstSearch::growTable() {
    const std::size_t bigger = m_table.size() * 2;
    if (memoryUsed() + bigger * sizeof(std::uint32_t) > m_settings.memoryBytes)
        return false;
    m_table.assign(bigger, 0);
    m_tableMask = bigger - 1;
    for (std::uint32_t i = 0; i < m_nodeCount; ++i)
        insertIndex(i);
    return true;
}

// Stores a new node with its boxes and queues it (unless `queue` is false: a dead position kept
// only so that it is not judged again). False when the memory bound is reached.
bool BestFirstSearch::addNode(const Node& fresh, const std::uint16_t* boxes, std::int64_t bound,
                              std::int64_t extra, std::uint32_t& index, bool queue) {
    if (m_nodeCount >= kMaxNodes)
        return false;
    if ((m_nodeCount + 1) * 2 > m_table.size() && !growTable())
        return false;
    if ((m_nodeCount & (kChunkNodes - 1)) == 0) {
        const std::size_t perNode =
            sizeof(Node) + sizeof(std::uint16_t) * static_cast<std::size_t>(m_boxCount);
        if (memoryUsed() + kChunkNodes * perNode + m_open.size() * sizeof(std::uint64_t) >
            m_settings.memoryBytes)
            return false;
        m_nodeChunks.push_back(std::make_unique<Node[]>(kChunkNodes));
        m_boxChunks.push_back(
            std::make_unique<std::uint16_t[]>(kChunkNodes * static_cast<std::size_t>(m_boxCount)));
    }
    index = m_nodeCount++;
    node(index) = fresh;
    std::copy(boxes, boxes + m_boxCount, const_cast<std::uint16_t*>(boxesOf(index)));
    insertIndex(index);
    if (!queue)
        return true;
    // Equal priorities: fewer boxes off target first, then the newest node (deepest).
    std::uint64_t offTarget = 0;
    for (int k = 0; k < m_boxCount; ++k)
        offTarget += m_board.isTarget(boxes[k]) ? 0 : 1;
    const std::int64_t priority = m_settings.gFactor * static_cast<std::int64_t>(fresh.pushes) +
                                  m_settings.hFactor * bound +
                                  m_settings.offTargetFactor * static_cast<std::int64_t>(offTarget);
    const std::int64_t weighted = priority + extra;
    const std::uint64_t key = (static_cast<std::uint64_t>(weighted) << 40) |
                              (std::min<std::uint64_t>(offTarget, 255) << 32) |
                              (~index & 0xFFFFFFFFu);
    m_open.push_back(key);
    std::push_heap(m_open.begin(), m_open.end(), std::greater<>());
    if (++m_unreported == 256) {
        m_shared.states.fetch_add(m_unreported, std::memory_order_relaxed);
        m_unreported = 0;
    }
    return true;
}

// Marks the man's area from `start` with `stamp`; returns its lowest cell.
int BestFirstSearch::markReach(int start, std::vector<std::uint32_t>& stamps, std::uint32_t stamp) {
    int head = 0;
    int tail = 0;
    int lowest = start;
    stamps[static_cast<std::size_t>(start)] = stamp;
    m_queue[static_cast<std::size_t>(tail++)] = start;
    while (head < tail) {
        const int cell = m_queue[static_cast<std::size_t>(head++)];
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

void BestFirstSearch::expand(std::uint32_t index, SearchOutcome& outcome, bool& finished) {
    const Node parent = node(index);
    std::copy(boxesOf(index), boxesOf(index) + m_boxCount, m_current.begin());
    for (const std::uint16_t box : m_current)
        m_occupied[box] = 1;
    ++m_reachStamp;
    markReach(parent.man, m_reach, m_reachStamp);
    m_bound.solve(m_current.data());
    const bool corral = m_corral.find(m_occupied, m_reach, m_reachStamp);
    const std::uint8_t* frozenDead = m_frozen.deadMap(m_current.data(), m_boxCount);
    m_shared.depth.store(parent.pushes, std::memory_order_relaxed);
    ++m_stats.expanded;
    if (corral)
        ++m_stats.corralExpansions;
    m_stats.deepest = std::max<int>(m_stats.deepest, parent.pushes);

    for (int i = 0; i < m_boxCount && !finished; ++i) {
        // On boards with hundreds of boxes one expansion takes long (each child's bound costs
        // boxes x targets): the clock and the stop signals are read within it too. The caller
        // sees them before the next expansion and ends the search, so no child is missed.
        if (interrupted())
            break;
        const int box = m_current[static_cast<std::size_t>(i)];
        if (corral && !m_corral.isFence(box))
            continue;
        for (int d = 0; d < 4 && !finished; ++d) {
            const int behind = box - m_board.offset(d);
            int to = box + m_board.offset(d);
            if (m_reach[static_cast<std::size_t>(behind)] != m_reachStamp || m_board.isWall(to) ||
                m_occupied[static_cast<std::size_t>(to)] != 0 || m_board.isDead(to))
                continue;
            // Push, then keep pushing through a one-way tunnel.
            int man = box;
            int count = 1;
            m_occupied[static_cast<std::size_t>(box)] = 0;
            while (!m_board.isTarget(to) && m_board.inTunnel(to, d) && count < 250) {
                const int next = to + m_board.offset(d);
                if (m_board.isWall(next) || m_occupied[static_cast<std::size_t>(next)] != 0 ||
                    m_board.isDead(next))
                    break;
                man = to;
                to = next;
                ++count;
            }
            m_occupied[static_cast<std::size_t>(to)] = 1;
            // Goal macro: on from an entrance to the next target of the plan.
            bool macro = false;
            if (m_settings.goalMacro && m_plan.isEntrance(to) && !m_board.isTarget(box)) {
                const int target = m_plan.nextTarget(to, m_occupied);
                int manAfter = 0;
                if (target >= 0 && m_macro.findPath(m_occupied, to, man, target, 250 - count,
                                                    m_macroSteps, manAfter)) {
                    m_occupied[static_cast<std::size_t>(to)] = 0;
                    m_occupied[static_cast<std::size_t>(target)] = 1;
                    to = target;
                    man = manAfter;
                    macro = true;
                    m_skipped = true;
                }
            }
            const int total = count + (macro ? static_cast<int>(m_macroSteps.size()) : 0);
            const auto restore = [&] {
                m_occupied[static_cast<std::size_t>(to)] = 0;
                m_occupied[static_cast<std::size_t>(box)] = 1;
            };
            if (parent.pushes + total > kMaxPushes || isFreezeDeadlock(m_board, m_occupied, to)) {
                ++m_stats.freezePruned;
                restore();
                continue;
            }
            // The child's boxes, kept sorted, and the man's area: a position seen before costs
            // no more than that.
            std::copy(m_current.begin(), m_current.end(), m_child.begin());
            m_child[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(to);
            std::sort(m_child.begin(), m_child.end());
            ++m_childStamp;
            // After a single push the lowest cell of the man's area follows from the parent's
            // area; the area itself is flooded only for a position not seen before.
            int lowest = man == box && !macro
                             ? m_pushReach.lowestAfterPush(m_occupied, m_reach, m_reachStamp,
                                                           parent.man, box, to)
                             : -1;
            const bool flooded = lowest < 0;
            if (flooded)
                lowest = markReach(man, m_childReach, m_childStamp);
            Node child{};
            child.boxHash = parent.boxHash ^ m_board.boxKey(box) ^ m_board.boxKey(to);
            child.parent = index;
            child.man = static_cast<std::uint16_t>(lowest);
            child.pushes = static_cast<std::uint16_t>(parent.pushes + total);
            child.from = static_cast<std::uint16_t>(box);
            child.direction = static_cast<std::uint8_t>(d);
            child.count = static_cast<std::uint8_t>(total);
            child.path = 0;
            if (findState(child.boxHash ^ m_board.manKey(lowest), child.man, m_child.data())) {
                ++m_stats.duplicates;
                restore();
                continue;
            }
            // The child's area: made in place from the parent's (PushReach) and lent to this child,
            // or flooded.
            std::optional<ChildArea> childArea;
            if (!flooded)
                childArea.emplace(m_pushReach, m_reach, m_reachStamp, m_childReach, m_childStamp);
            const std::int64_t bound = m_bound.solveMoved(i, to);
            if (bound >= AssignmentBound::kInfeasible) {
                ++m_stats.boundPruned;
                restore();
                continue;
            }
            std::int64_t priorityBound = bound + kPackPenalty * packingPenalty();
            const std::int64_t extra = featureTerms();
            const bool closedNearby = touchesClosedFloor(to);
            restore();
            // Boxes frozen on targets close ways: a push onto a target may freeze more of them.
            if (m_board.isTarget(to) ? m_frozen.isDead(m_child.data(), m_boxCount)
                                     : frozenDead != nullptr && frozenDead[to] != 0) {
                ++m_stats.frozenPruned;
                continue;
            }
            if (closedNearby && m_deadlock.prepared()) {
                std::copy(m_child.begin(), m_child.end(), m_childCells.begin());
                ++m_stats.detectorCalls;
                if (m_deadlock.checkBoxes(m_childCells, man, to, kDeadlockBudget, m_childReach,
                                          m_childStamp) != DeadlockKind::None) {
                    ++m_stats.detectorPruned;
                    // Kept in the table (not queued) while memory lasts: other parents reach it
                    // too.
                    std::uint32_t deadIndex = 0;
                    static_cast<void>(addNode(child, m_child.data(), 0, 0, deadIndex, false));
                    continue;
                }
            }
            if (macro) {
                if (m_steps.size() + static_cast<std::size_t>(total) >= 0xFFFFFFF0u) {
                    m_outOfMemory = true;
                    continue;
                }
                child.path = static_cast<std::uint32_t>(m_steps.size()) + 1;
                m_steps.insert(m_steps.end(), static_cast<std::size_t>(count),
                               static_cast<std::uint8_t>(d));
                m_steps.insert(m_steps.end(), m_macroSteps.begin(), m_macroSteps.end());
            }
            std::uint32_t childIndex = 0;
            ++m_stats.generated;
            if (!addNode(child, m_child.data(), priorityBound, extra, childIndex)) {
                m_outOfMemory = true;
                continue;
            }
            if ((bound == 0 && m_board.isSolved(m_child.data(), m_boxCount)) ||
                (m_probe != nullptr && m_probe->holds(child.boxHash ^ m_board.manKey(child.man),
                                                      child.man, m_child.data()))) {
                m_met = !(bound == 0 && m_board.isSolved(m_child.data(), m_boxCount));
                outcome.end = SearchEnd::Solved;
                outcome.pushes = pushesTo(childIndex);
                finished = true;
            }
        }
    }
    for (const std::uint16_t box : m_current)
        m_occupied[box] = 0;
}

// The next node to expand: the one with the lowest key.
std::uint32_t BestFirstSearch::popOpen() {
    std::pop_heap(m_open.begin(), m_open.end(), std::greater<>());
    const std::uint32_t index = ~static_cast<std::uint32_t>(m_open.back() & 0xFFFFFFFFu);
    m_open.pop_back();
    return index;
}

// True when the boxes joined to the box on `cell` (through other boxes) border a free cell the
// man cannot reach in the child (its reach stamp and the occupied map). Only then can the
// deadlock detector find more than the freeze check: its corrals and closed-off squares all need
// such a cell next to the boxes of the push.
bool BestFirstSearch::touchesClosedFloor(int cell) {
    ++m_areaStamp;
    int tail = 0;
    m_areaMark[static_cast<std::size_t>(cell)] = m_areaStamp;
    m_queue[static_cast<std::size_t>(tail++)] = cell;
    for (int head = 0; head < tail; ++head) {
        const int box = m_queue[static_cast<std::size_t>(head)];
        for (int d = 0; d < 4; ++d) {
            const int next = box + m_board.offset(d);
            const std::size_t n = static_cast<std::size_t>(next);
            if (m_areaMark[n] == m_areaStamp || m_board.isWall(next))
                continue;
            if (m_occupied[n] == 0) {
                if (m_childReach[n] != m_childStamp)
                    return true;
                continue;
            }
            m_areaMark[n] = m_areaStamp;
            m_queue[static_cast<std::size_t>(tail++)] = next;
        }
    }
    return false;
}

// The priority's terms of the position in the occupied map and the child's reach stamp: the areas
// the man cannot reach.
std::int64_t BestFirstSearch::featureTerms() {
    std::int64_t terms = 0;
    if (m_settings.areaFactor != 0)
        terms += m_settings.areaFactor * static_cast<std::int64_t>(countOtherAreas());
    return terms;
}

// The areas of free cells apart from the man's (the child's reach stamp), in the occupied map.
int BestFirstSearch::countOtherAreas() {
    int areas = 0;
    ++m_areaStamp;
    for (int start = 0; start < m_board.size(); ++start) {
        const std::size_t s = static_cast<std::size_t>(start);
        if (m_board.isWall(start) || m_occupied[s] != 0 || m_childReach[s] == m_childStamp ||
            m_areaMark[s] == m_areaStamp)
            continue;
        ++areas;
        int tail = 0;
        m_areaMark[s] = m_areaStamp;
        m_queue[static_cast<std::size_t>(tail++)] = start;
        for (int head = 0; head < tail; ++head) {
            const int cell = m_queue[static_cast<std::size_t>(head)];
            for (int d = 0; d < 4; ++d) {
                const int next = cell + m_board.offset(d);
                const std::size_t n = static_cast<std::size_t>(next);
                if (m_areaMark[n] == m_areaStamp || m_board.isWall(next) || m_occupied[n] != 0)
                    continue;
                m_areaMark[n] = m_areaStamp;
                m_queue[static_cast<std::size_t>(tail++)] = next;
            }
        }
    }
    return areas;
}

// Boxes standing on targets of a lower packing layer than the highest empty target: they were
// packed too early and may close the way to the deeper targets. Reads the occupied map.
int BestFirstSearch::packingPenalty() const {
    int deepestEmpty = 0;
    for (const std::uint16_t target : m_board.targets())
        if (m_occupied[target] == 0)
            deepestEmpty = std::max(deepestEmpty, m_board.packLayer(target));
    int early = 0;
    for (const std::uint16_t target : m_board.targets())
        if (m_occupied[target] != 0 && m_board.packLayer(target) < deepestEmpty)
            ++early;
    return early;
}

std::vector<SolverPush> BestFirstSearch::pushesTo(std::uint32_t index) {
    std::vector<SolverPush> pushes;
    while (node(index).parent != index) {
        const Node& n = node(index);
        if (n.path == 0) {
            for (int k = n.count - 1; k >= 0; --k)
                pushes.push_back({n.from + k * m_board.offset(n.direction), n.direction});
        } else {
            const std::size_t first = pushes.size();
            int cell = n.from;
            for (int k = 0; k < n.count; ++k) {
                const int direction = m_steps[n.path - 1 + static_cast<std::uint32_t>(k)];
                pushes.push_back({cell, direction});
                cell += m_board.offset(direction);
            }
            std::reverse(pushes.begin() + static_cast<std::ptrdiff_t>(first), pushes.end());
        }
        index = n.parent;
    }
    std::reverse(pushes.begin(), pushes.end());
    return pushes;
}

bool BestFirstSearch::start(SearchOutcome& outcome) {
    std::vector<std::uint16_t> boxes = m_board.startBoxes();
    std::sort(boxes.begin(), boxes.end());
    if (m_board.isSolved(boxes.data(), m_boxCount)) {
        outcome.end = SearchEnd::Solved;
        return false;
    }
    const std::int64_t bound = m_bound.solve(boxes.data());
    if (bound >= AssignmentBound::kInfeasible) {
        outcome.end = SearchEnd::Exhausted;
        return false;
    }
    for (const std::uint16_t box : boxes)
        m_occupied[box] = 1;
    ++m_childStamp;
    const int lowest = markReach(m_board.startMan(), m_childReach, m_childStamp);
    const std::int64_t extra = featureTerms();
    for (const std::uint16_t box : boxes)
        m_occupied[box] = 0;
    Node root{};
    for (const std::uint16_t box : boxes)
        root.boxHash ^= m_board.boxKey(box);
    root.man = static_cast<std::uint16_t>(lowest);
    std::uint32_t rootIndex = 0;
    if (!addNode(root, boxes.data(), bound, extra, rootIndex)) {
        outcome.end = SearchEnd::Memory;
        return false;
    }
    return true;
}

bool BestFirstSearch::step(int expansions, SearchOutcome& outcome) {
    bool finished = false;
    for (int k = 0; k < expansions && !finished; ++k) {
        if (m_shared.stop.load(std::memory_order_relaxed) ||
            (m_shared.cancel != nullptr && m_shared.cancel->load(std::memory_order_relaxed))) {
            outcome.end = SearchEnd::Stopped;
            return true;
        }
        if (std::chrono::steady_clock::now() >= m_shared.deadline) {
            outcome.end = SearchEnd::Timeout;
            return true;
        }
        if (m_open.empty()) {
            // A search that let goal macros stand in for pushes has not seen every position.
            outcome.end = m_outOfMemory ? SearchEnd::Memory
                          : m_skipped   ? SearchEnd::Stopped
                                        : SearchEnd::Exhausted;
            return true;
        }
        if (m_outOfMemory) {
            outcome.end = SearchEnd::Memory;
            return true;
        }
        const std::uint32_t index = popOpen();
        expand(index, outcome, finished);
    }
    return finished;
}

void BestFirstSearch::finish(const SearchOutcome& outcome) {
    m_shared.states.fetch_add(m_unreported, std::memory_order_relaxed);
    m_unreported = 0;
    if (std::getenv("TEKAMORA_SOLVER_STATS") == nullptr)
        return;
    std::fprintf(stderr,
                 "search g%d h%d: end %d expanded %llu generated %llu duplicates %llu "
                 "freeze %llu bound %llu detector %llu/%llu frozen %llu corral %llu deepest "
                 "%d\n",
                 m_settings.gFactor, m_settings.hFactor, static_cast<int>(outcome.end),
                 static_cast<unsigned long long>(m_stats.expanded),
                 static_cast<unsigned long long>(m_stats.generated),
                 static_cast<unsigned long long>(m_stats.duplicates),
                 static_cast<unsigned long long>(m_stats.freezePruned),
                 static_cast<unsigned long long>(m_stats.boundPruned),
                 static_cast<unsigned long long>(m_stats.detectorPruned),
                 static_cast<unsigned long long>(m_stats.detectorCalls),
                 static_cast<unsigned long long>(m_stats.frozenPruned),
                 static_cast<unsigned long long>(m_stats.corralExpansions), m_stats.deepest);
}

bool BestFirstSearch::interrupted() const {
    return m_shared.stop.load(std::memory_order_relaxed) ||
           (m_shared.cancel != nullptr && m_shared.cancel->load(std::memory_order_relaxed)) ||
           std::chrono::steady_clock::now() >= m_shared.deadline;
}

SearchOutcome BestFirstSearch::run() {
    SearchOutcome outcome;
    if (start(outcome))
        while (!step(256, outcome)) {
        }
    finish(outcome);
    return outcome;
}

} // namespace tek
