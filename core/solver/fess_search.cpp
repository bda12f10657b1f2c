// Feature-space search: feature cells, the cycle through them, advisors and pruned expansion.
#include "core/solver/fess_search.h"

#include "core/solver/freeze_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace tek {

namespace {

constexpr std::uint32_t kMaxPushes = 0xFFFF0;
constexpr int kLongestMove = 250;
// Work units the deadlock detector may spend on one child.
constexpr int kDeadlockBudget = 1000;
// Boxes the packing advisor tries to bring to the next target, nearest first.
constexpr int kAdvisorBoxes = 10;
// The packing advisor's macro may take this many pushes more than the box's push distance.
constexpr int kAdvisorDetour = 60;
constexpr std::uint64_t kWeightCap = (1u << 12) - 1;
constexpr std::uint64_t kBoundCap = (1u << 20) - 1;

std::size_t at(int cell) {
    return static_cast<std::size_t>(cell);
}

} // namespace

FessSearch::FessSearch(const SolverBoard& board, const GoalPlan& plan, SearchSettings settings,
                       SearchShared& shared)
    : m_board(board), m_plan(plan), m_settings(settings), m_shared(shared), m_bound(board),
      m_corral(board), m_pushReach(board), m_frozen(board), m_macro(board), m_doors(board),
      m_store(board, settings.memoryBytes), m_boxCount(board.boxCount()) {
    const char* stats = std::getenv("TEKAMORA_SOLVER_STATS");
    m_showBest = stats != nullptr && std::string(stats) == "2";
    const std::size_t size = at(board.size());
    m_occupied.assign(size, 0);
    m_reach.assign(size, 0);
    m_childReach.assign(size, 0);
    m_areaMark.assign(size, 0);
    m_queue.assign(size, 0);
    m_depth.assign(size, 0);
    m_current.assign(static_cast<std::size_t>(m_boxCount), 0);
    m_child.assign(static_cast<std::size_t>(m_boxCount), 0);
    m_childCells.assign(static_cast<std::size_t>(m_boxCount), 0);
    for (int cell = 0; cell < board.size(); ++cell)
        if (!board.isWall(cell))
            m_floor.push_back(cell);
    std::vector<Cell> walls(size, 0);
    for (int cell = 0; cell < board.size(); ++cell)
        walls[at(cell)] = static_cast<Cell>((board.isWall(cell) ? kWallBit : 0) |
                                            (board.isTarget(cell) ? kTargetBit : 0));
    m_deadlock.prepare(walls, board.width(), board.size() / board.width());
}

bool FessSearch::stopRequested() const {
    return m_shared.stop.load(std::memory_order_relaxed) ||
           (m_shared.cancel != nullptr && m_shared.cancel->load(std::memory_order_relaxed));
}

bool FessSearch::mustStop() const {
    return stopRequested() || std::chrono::steady_clock::now() >= m_shared.deadline;
}

std::size_t FessSearch::memoryUsed() const {
    return m_store.memoryUsed() + m_frozen.cacheBytes() +
           m_openEntries * sizeof(std::uint64_t) * 2 + m_cells.size() * (sizeof(FeatureCell) + 64);
}

// Marks the man's area from `start` with `stamp` in the occupied map; returns its lowest cell.
int FessSearch::markReach(int start, std::vector<std::uint32_t>& stamps, std::uint32_t stamp) {
    int tail = 0;
    int lowest = start;
    stamps[at(start)] = stamp;
    m_queue[at(tail++)] = start;
    for (int head = 0; head < tail; ++head) {
        const int cell = m_queue[at(head)];
        lowest = std::min(lowest, cell);
        for (int d = 0; d < 4; ++d) {
            const int next = cell + m_board.offset(d);
            if (stamps[at(next)] == stamp || m_board.isWall(next) || m_occupied[at(next)] != 0)
                continue;
            stamps[at(next)] = stamp;
            m_queue[at(tail++)] = next;
        }
    }
    return lowest;
}

// The areas of free cells in the occupied map, the man's included; his area is the one marked
// with `stamp` in `reach` (by markReach), so only the cells he cannot reach are flooded here.
int FessSearch::countAreas(const std::vector<std::uint32_t>& reach, std::uint32_t stamp) {
    int areas = 1;
    ++m_areaStamp;
    for (const int start : m_floor) {
        if (m_occupied[at(start)] != 0 || reach[at(start)] == stamp ||
            m_areaMark[at(start)] == m_areaStamp)
            continue;
        ++areas;
        int tail = 0;
        m_areaMark[at(start)] = m_areaStamp;
        m_queue[at(tail++)] = start;
        for (int head = 0; head < tail; ++head) {
            const int cell = m_queue[at(head)];
            for (int d = 0; d < 4; ++d) {
                const int next = cell + m_board.offset(d);
                if (m_areaMark[at(next)] == m_areaStamp || m_board.isWall(next) ||
                    m_occupied[at(next)] != 0)
                    continue;
                m_areaMark[at(next)] = m_areaStamp;
                m_queue[at(tail++)] = next;
            }
        }
    }
    return areas;
}

int FessSearch::packed() const {
    int count = 0;
    for (const std::uint16_t target : m_board.targets())
        count += m_occupied[target] != 0 ? 1 : 0;
    return count;
}

// Targets filled while a target of a deeper packing layer is still empty, in the occupied map.
int FessSearch::earlyPacked() const {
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

int FessSearch::boxesOnDoors(const std::uint16_t* boxes) const {
    int count = 0;
    for (int k = 0; k < m_boxCount; ++k)
        count += m_doors.isDoor(boxes[k]) && !m_board.isTarget(boxes[k]) ? 1 : 0;
    return count;
}

std::uint32_t FessSearch::featureKey(int areas, const std::uint16_t* boxes) const {
    const auto capped = [](int value) { return static_cast<std::uint32_t>(std::min(value, 255)); };
    return capped(packed()) | capped(areas) << 8 | capped(earlyPacked()) << 16 |
           capped(boxesOnDoors(boxes)) << 24;
}

// Queues the stored node `index` in its feature cell.
bool FessSearch::queue(std::uint32_t index, std::uint32_t key, std::int64_t bound) {
    auto found = m_cellOfKey.find(key);
    if (found == m_cellOfKey.end()) {
        found = m_cellOfKey.emplace(key, static_cast<std::uint32_t>(m_cells.size())).first;
        m_cells.emplace_back();
    }
    FeatureCell& cell = m_cells[found->second];
    const std::uint64_t weight = std::min<std::uint64_t>(m_store.node(index).weight, kWeightCap);
    const std::uint64_t capped =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(bound), kBoundCap);
    cell.open.push_back(weight << 52 | capped << 32 | (~index & 0xFFFFFFFFu));
    std::push_heap(cell.open.begin(), cell.open.end(), std::greater<>());
    ++m_openEntries;
    ++m_unreported;
    return true;
}

// True when the boxes joined to the box on `cell` border a free cell the man cannot reach in the
// child (m_childReach): only then can the deadlock detector find more than the freeze check.
bool FessSearch::touchesClosedFloor(int cell) {
    ++m_areaStamp;
    int tail = 0;
    m_areaMark[at(cell)] = m_areaStamp;
    m_queue[at(tail++)] = cell;
    for (int head = 0; head < tail; ++head) {
        const int box = m_queue[at(head)];
        for (int d = 0; d < 4; ++d) {
            const int next = box + m_board.offset(d);
            if (m_areaMark[at(next)] == m_areaStamp || m_board.isWall(next))
                continue;
            if (m_occupied[at(next)] == 0) {
                if (m_childReach[at(next)] != m_childStamp)
                    return true;
                continue;
            }
            m_areaMark[at(next)] = m_areaStamp;
            m_queue[at(tail++)] = next;
        }
    }
    return false;
}

void FessSearch::addChild(std::uint32_t parentIndex, int row, int box, int to, int man,
                          int direction, int count, const std::vector<std::uint8_t>* macroSteps,
                          bool advised, SearchOutcome& outcome, bool& finished) {
    if (m_parent.pushes + static_cast<std::uint32_t>(count) > kMaxPushes ||
        isFreezeDeadlock(m_board, m_occupied, to))
        return;
    std::copy(m_current.begin(), m_current.end(), m_child.begin());
    m_child[at(row)] = static_cast<std::uint16_t>(to);
    std::sort(m_child.begin(), m_child.end());
    ++m_childStamp;
    // After a single push the lowest cell of the man's area follows from the parent's area; the
    // area itself is flooded only for a position not seen before.
    int lowest =
        man == box && count == 1 && macroSteps == nullptr
            ? m_pushReach.lowestAfterPush(m_occupied, m_reach, m_reachStamp, m_parent.man, box, to)
            : -1;
    const bool flooded = lowest < 0;
    if (flooded)
        lowest = markReach(man, m_childReach, m_childStamp);
    FessNode child{};
    child.boxHash = m_parent.boxHash ^ m_board.boxKey(box) ^ m_board.boxKey(to);
    child.man = static_cast<std::uint16_t>(lowest);
    if (m_store.contains(child.boxHash, child.man, m_child.data()))
        return;
    // The child's area: made in place from the parent's (PushReach) and lent to this child,
    // or flooded.
    std::optional<ChildArea> childArea;
    if (!flooded)
        childArea.emplace(m_pushReach, m_reach, m_reachStamp, m_childReach, m_childStamp);
    const std::int64_t bound = m_bound.solveMoved(row, to);
    if (bound >= AssignmentBound::kInfeasible)
        return;
    // A box come to rest on a target may freeze more boxes there, and those may shut a target
    // off from every box (the goal room's doorway filled before its back).
    if (m_board.isTarget(to) && m_frozen.isDead(m_child.data(), m_boxCount))
        return;
    if (touchesClosedFloor(to) && m_deadlock.prepared()) {
        std::copy(m_child.begin(), m_child.end(), m_childCells.begin());
        if (m_deadlock.checkBoxes(m_childCells, man, to, kDeadlockBudget, m_childReach,
                                  m_childStamp) != DeadlockKind::None)
            return;
    }
    const int areas = countAreas(m_childReach, m_childStamp);
    const bool onTarget = m_board.isTarget(to) && !m_board.isTarget(box);
    const bool fewerAreas = areas < m_parentAreas || (m_doors.isDoor(box) && !m_doors.isDoor(to));
    const bool free = advised || onTarget || fewerAreas;
    child.parent = parentIndex;
    child.from = static_cast<std::uint16_t>(box);
    child.direction = static_cast<std::uint8_t>(direction);
    child.count = static_cast<std::uint16_t>(count);
    child.pushes = m_parent.pushes + static_cast<std::uint32_t>(count);
    child.weight = static_cast<std::uint16_t>(
        std::min<int>(m_parent.weight + (free ? 0 : 1), static_cast<int>(kWeightCap)));
    const std::uint32_t key = featureKey(areas, m_child.data());
    std::uint32_t index = 0;
    const std::size_t others = memoryUsed() - m_store.memoryUsed();
    if (others >= m_settings.memoryBytes) {
        m_outOfMemory = true;
        return;
    }
    m_store.setMemoryBytes(m_settings.memoryBytes - others);
    if (!m_store.add(child, m_child.data(), macroSteps, index)) {
        m_outOfMemory = true;
        return;
    }
    if (bound == 0 && m_board.isSolved(m_child.data(), m_boxCount)) {
        outcome.end = SearchEnd::Solved;
        outcome.pushes = m_store.pushesTo(index);
        finished = true;
        return;
    }
    queue(index, key, bound);
    if (m_showBest && packed() > m_bestPacked) {
        m_bestPacked = packed();
        std::fprintf(stderr, "fess: %d packed after %llu expansions, weight %d, pushes %u\n",
                     m_bestPacked, static_cast<unsigned long long>(m_expansions), child.weight,
                     child.pushes);
        printPosition(man);
    }
}

// The position in the occupied map with the man on `man`, as level text on stderr.
void FessSearch::printPosition(int man) const {
    std::string text;
    for (int cell = 0; cell < m_board.size(); ++cell) {
        char c = m_board.isWall(cell) ? '#' : ' ';
        if (m_occupied[at(cell)] != 0)
            c = m_board.isTarget(cell) ? '*' : '$';
        else if (cell == man)
            c = m_board.isTarget(cell) ? '+' : '@';
        else if (m_board.isTarget(cell))
            c = '.';
        text.push_back(c);
        if ((cell + 1) % m_board.width() == 0)
            text.push_back('\n');
    }
    std::fputs(text.c_str(), stderr);
}

// The goal plan's steps as line and column of the board (a parking with the target it waits for)
// on stderr, and whether the plan holds the demand that boxes come in where they can arrive.
void FessSearch::printPlan() const {
    if (!m_plan.enabled())
        return;
    std::fprintf(stderr, "fess: plan (%s):", m_plan.demandsArrivals() ? "arrivals" : "loose");
    const int width = m_board.width();
    for (const PlanStep& step : m_plan.steps()) {
        std::fprintf(stderr, " %d,%d", step.cell / width, step.cell % width);
        if (step.owner >= 0)
            std::fprintf(stderr, " (parked for %d,%d)", step.owner / width, step.owner % width);
    }
    std::fputs("\n", stderr);
}

// True when the man can push the box on `box` one step from where he stands.
bool FessSearch::canPush(int box) const {
    for (int d = 0; d < 4; ++d) {
        const int to = box + m_board.offset(d);
        if (m_reach[at(box - m_board.offset(d))] == m_reachStamp && !m_board.isWall(to) &&
            m_occupied[at(to)] == 0 && !m_board.isDead(to))
            return true;
    }
    return false;
}

// True when the box on `box` could reach `target` if the man could walk everywhere, with the
// other boxes fixed where they are (each push needs a free cell behind the box and before it).
// A cheap filter before GoalMacro's search, which floods the man's area at every box cell.
bool FessSearch::mayReach(int box, int target, int longest) {
    ++m_areaStamp;
    int tail = 0;
    m_areaMark[at(box)] = m_areaStamp;
    m_queue[at(tail++)] = box;
    m_depth[at(box)] = 0;
    for (int head = 0; head < tail; ++head) {
        const int cell = m_queue[at(head)];
        if (m_depth[at(cell)] >= longest)
            continue;
        for (int d = 0; d < 4; ++d) {
            const int next = cell + m_board.offset(d);
            const int behind = cell - m_board.offset(d);
            if (m_areaMark[at(next)] == m_areaStamp || m_board.isWall(next) ||
                m_board.isDead(next) || m_board.isWall(behind) ||
                (m_occupied[at(next)] != 0 && next != box) ||
                (m_occupied[at(behind)] != 0 && behind != box))
                continue;
            if (next == target)
                return true;
            m_areaMark[at(next)] = m_areaStamp;
            m_depth[at(next)] = m_depth[at(cell)] + 1;
            m_queue[at(tail++)] = next;
        }
    }
    return false;
}

// Packing advisor: brings a box to the first empty target of the goal plan's order in one move.
void FessSearch::packingAdvisor(std::uint32_t index, SearchOutcome& outcome, bool& finished) {
    if (!m_plan.enabled())
        return;
    const int target = m_plan.nextStep(m_occupied);
    if (target < 0)
        return;
    // A parking's distances are those of the target it waits for.
    int goal = target;
    for (const PlanStep& step : m_plan.steps())
        if (step.cell == target && step.owner >= 0)
            goal = step.owner;
    int targetIndex = 0;
    while (m_board.targets()[at(targetIndex)] != goal)
        ++targetIndex;
    // Boxes off target, nearest to the target first.
    std::vector<std::pair<int, int>> candidates;
    for (int i = 0; i < m_boxCount; ++i) {
        const int box = m_current[at(i)];
        const std::uint16_t distance = m_board.distance(targetIndex, box);
        if (!m_board.isTarget(box) && distance != kNoDistance)
            candidates.emplace_back(distance, i);
    }
    std::sort(candidates.begin(), candidates.end());
    int tried = 0;
    for (const auto& [distance, row] : candidates) {
        if (tried++ == kAdvisorBoxes || finished || mustStop())
            break;
        const int box = m_current[at(row)];
        const int longest = std::min(kLongestMove, distance + kAdvisorDetour);
        if (!canPush(box) || !mayReach(box, target, longest))
            continue;
        int manAfter = 0;
        if (!m_macro.findPath(m_occupied, box, m_parent.man, target, longest, m_advisorSteps,
                              manAfter))
            continue;
        // A one-push move is found by the plain expansion as well.
        if (m_advisorSteps.size() < 2)
            continue;
        m_occupied[at(box)] = 0;
        m_occupied[at(target)] = 1;
        addChild(index, row, box, target, manAfter, m_advisorSteps.front(),
                 static_cast<int>(m_advisorSteps.size()), &m_advisorSteps, true, outcome, finished);
        m_occupied[at(target)] = 0;
        m_occupied[at(box)] = 1;
    }
}

void FessSearch::expand(std::uint32_t index, SearchOutcome& outcome, bool& finished) {
    ++m_expansions;
    m_parent = m_store.node(index);
    std::copy(m_store.boxes(index), m_store.boxes(index) + m_boxCount, m_current.begin());
    for (const std::uint16_t box : m_current)
        m_occupied[box] = 1;
    ++m_reachStamp;
    markReach(m_parent.man, m_reach, m_reachStamp);
    m_parentAreas = countAreas(m_reach, m_reachStamp);
    m_bound.solve(m_current.data());
    const bool corral = m_corral.find(m_occupied, m_reach, m_reachStamp);
    m_shared.depth.store(static_cast<int>(std::min<std::uint32_t>(m_parent.pushes, 1u << 30)),
                         std::memory_order_relaxed);
    if (m_relay != nullptr && m_relay->wanted()) {
        RelayedPosition position;
        position.boxes = m_current;
        position.man = m_parent.man;
        position.pushes = m_store.pushesTo(index);
        m_relay->offer(std::move(position));
    }

    packingAdvisor(index, outcome, finished);
    for (int i = 0; i < m_boxCount && !finished; ++i) {
        // A long expansion (hundreds of boxes) heeds the clock too; run() ends the search next.
        if (mustStop())
            break;
        const int box = m_current[at(i)];
        if (corral && !m_corral.isFence(box))
            continue;
        for (int d = 0; d < 4 && !finished && !m_outOfMemory; ++d) {
            const int behind = box - m_board.offset(d);
            int to = box + m_board.offset(d);
            if (m_reach[at(behind)] != m_reachStamp || m_board.isWall(to) ||
                m_occupied[at(to)] != 0 || m_board.isDead(to))
                continue;
            // Push, then keep pushing through a one-way tunnel.
            int man = box;
            int count = 1;
            m_occupied[at(box)] = 0;
            while (!m_board.isTarget(to) && m_board.inTunnel(to, d) && count < kLongestMove) {
                const int next = to + m_board.offset(d);
                if (m_board.isWall(next) || m_occupied[at(next)] != 0 || m_board.isDead(next))
                    break;
                man = to;
                to = next;
                ++count;
            }
            m_occupied[at(to)] = 1;
            addChild(index, i, box, to, man, d, count, nullptr, false, outcome, finished);
            // Goal macro: a box pushed onto an entrance goes on to the next target of the plan,
            // as a second child beside the plain push.
            if (!finished && m_plan.enabled() && m_plan.isEntrance(to) && !m_board.isTarget(box)) {
                const int target = m_plan.nextTarget(to, m_occupied);
                int manAfter = 0;
                if (target >= 0 && mayReach(to, target, kLongestMove - count) &&
                    m_macro.findPath(m_occupied, to, man, target, kLongestMove - count,
                                     m_macroSteps, manAfter)) {
                    m_occupied[at(to)] = 0;
                    m_occupied[at(target)] = 1;
                    m_macroSteps.insert(m_macroSteps.begin(), static_cast<std::size_t>(count),
                                        static_cast<std::uint8_t>(d));
                    addChild(index, i, box, target, manAfter, d,
                             static_cast<int>(m_macroSteps.size()), &m_macroSteps, true, outcome,
                             finished);
                    m_occupied[at(target)] = 0;
                    m_occupied[at(to)] = 1;
                }
            }
            m_occupied[at(to)] = 0;
            m_occupied[at(box)] = 1;
        }
    }
    for (const std::uint16_t box : m_current)
        m_occupied[box] = 0;
}

SearchOutcome FessSearch::run() {
    SearchOutcome outcome;
    std::vector<std::uint16_t> boxes = m_board.startBoxes();
    std::sort(boxes.begin(), boxes.end());
    if (m_board.isSolved(boxes.data(), m_boxCount)) {
        outcome.end = SearchEnd::Solved;
        return outcome;
    }
    const std::int64_t bound = m_bound.solve(boxes.data());
    if (bound >= AssignmentBound::kInfeasible) {
        // Not a proof this search gives; the complete search says so.
        outcome.end = SearchEnd::Stopped;
        return outcome;
    }
    for (const std::uint16_t box : boxes)
        m_occupied[box] = 1;
    ++m_childStamp;
    FessNode root{};
    root.man =
        static_cast<std::uint16_t>(markReach(m_board.startMan(), m_childReach, m_childStamp));
    for (const std::uint16_t box : boxes)
        root.boxHash ^= m_board.boxKey(box);
    const std::uint32_t key = featureKey(countAreas(m_childReach, m_childStamp), boxes.data());
    for (const std::uint16_t box : boxes)
        m_occupied[box] = 0;
    std::uint32_t rootIndex = 0;
    if (!m_store.add(root, boxes.data(), nullptr, rootIndex)) {
        outcome.end = SearchEnd::Memory;
        return outcome;
    }
    queue(rootIndex, key, bound);
    if (m_showBest)
        printPlan();
    m_shared.states.fetch_add(std::exchange(m_unreported, 0), std::memory_order_relaxed);

    bool finished = false;
    while (!finished) {
        if (stopRequested()) {
            outcome.end = SearchEnd::Stopped;
            break;
        }
        if (std::chrono::steady_clock::now() >= m_shared.deadline) {
            outcome.end = SearchEnd::Timeout;
            break;
        }
        if (m_outOfMemory) {
            outcome.end = SearchEnd::Memory;
            break;
        }
        if (m_openEntries == 0) {
            outcome.end = SearchEnd::Stopped;
            break;
        }
        // The next feature cell in the cycle that holds an unexpanded position.
        while (m_cells[m_cursor].open.empty())
            m_cursor = (m_cursor + 1) % m_cells.size();
        FeatureCell& cell = m_cells[m_cursor];
        m_cursor = (m_cursor + 1) % m_cells.size();
        std::pop_heap(cell.open.begin(), cell.open.end(), std::greater<>());
        const std::uint32_t index = ~static_cast<std::uint32_t>(cell.open.back() & 0xFFFFFFFFu);
        cell.open.pop_back();
        --m_openEntries;
        expand(index, outcome, finished);
        // The count shown is brought up to date after each expansion (and after the root), so
        // progress shows stored positions from the start even while the other thread's first
        // search keeps its own count.
        m_shared.states.fetch_add(std::exchange(m_unreported, 0), std::memory_order_relaxed);
    }
    m_shared.states.fetch_add(m_unreported, std::memory_order_relaxed);
    m_unreported = 0;
    if (std::getenv("TEKAMORA_SOLVER_STATS") != nullptr)
        std::fprintf(stderr, "fess: end %d expanded %llu stored %u cells %zu\n",
                     static_cast<int>(outcome.end), static_cast<unsigned long long>(m_expansions),
                     m_store.count(), m_cells.size());
    return outcome;
}

} // namespace tek
