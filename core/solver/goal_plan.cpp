// Goal plan: the filling order by pulls out of the full goal area, and the goal macro's push path.
#include "core/solver/goal_plan.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tek {

namespace {

// Cells the man's floods of one search for an order may visit (a few tens of milliseconds on
// the largest levels; past it the search gives up and takes the best order found).
constexpr long kPlanBudget = 2000000;

std::size_t at(int cell) {
    return static_cast<std::size_t>(cell);
}

// The man's area from `start`: afterwards the cells he reaches hold `generation` in `stamp`.
// `blocked(cell)` says which cells stop him; `queue` is scratch.
template <typename Blocked>
void floodMan(const SolverBoard& board, int start, const Blocked& blocked,
              std::vector<std::uint32_t>& stamp, std::uint32_t generation,
              std::vector<int>& queue) {
    queue.clear();
    queue.push_back(start);
    stamp[at(start)] = generation;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int cell = queue[head];
        for (int d = 0; d < 4; ++d) {
            const int next = cell + board.offset(d);
            if (stamp[at(next)] == generation || blocked(next))
                continue;
            stamp[at(next)] = generation;
            queue.push_back(next);
        }
    }
}

} // namespace

GoalPlan::GoalPlan(const SolverBoard& board) : m_board(board) {
    const std::size_t size = at(board.size());
    m_entrance.assign(size, 0);
    for (int cell = 0; cell < board.size(); ++cell) {
        if (board.isWall(cell) || board.isTarget(cell) || board.isDead(cell))
            continue;
        for (int d = 0; d < 4; ++d)
            if (board.isTarget(cell + board.offset(d)))
                m_entrance[at(cell)] = 1;
    }
    m_group.assign(size, -1);
    int groups = 0;
    for (const std::uint16_t first : board.targets()) {
        if (m_group[first] >= 0)
            continue;
        std::vector<int> stack{first};
        m_group[first] = groups;
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            for (int d = 0; d < 4; ++d) {
                const int next = cell + board.offset(d);
                if (board.isTarget(next) && m_group[at(next)] < 0) {
                    m_group[at(next)] = groups;
                    stack.push_back(next);
                }
            }
        }
        ++groups;
    }
    if (board.targetCount() < 2 || board.boxCount() > board.targetCount())
        return;
    m_seen.assign(size * 4, 0);
    m_manStamp.assign(size, 0);
    m_queue.reserve(size * 4);
    m_manQueue.reserve(size);

    PlanState state;
    state.filled.assign(size, 0);
    for (const std::uint16_t target : board.targets())
        state.filled[target] = 1;
    state.left = board.targets();
    m_budget = kPlanBudget;
    PlanState best = state;
    const PlanState full = state;
    if (!emptyGoalArea(state, best)) {
        // The boxes need not come in where one alone can arrive: the man may pass through the
        // goal area before it is filled. Without that demand the order is looser but complete.
        PlanState loose = full;
        PlanState looseBest = full;
        m_useArrivals = false;
        m_failed.clear();
        m_budget = kPlanBudget;
        if (emptyGoalArea(loose, looseBest))
            state = std::move(loose);
        else
            state = looseBest.removed.size() > best.removed.size() ? looseBest : best;
    }
    const std::vector<std::uint16_t>& left = state.left;
    const std::vector<std::uint16_t>& removed = state.removed;
    // Targets that could not be emptied come first: nothing can be filled before them anyway.
    m_order = left;
    m_order.insert(m_order.end(), removed.rbegin(), removed.rend());
    m_enabled = !removed.empty();
    m_complete = left.empty();
    // The steps forward: the boxes still parked come first, then the reverse of the pulls.
    for (std::size_t k = 0; k < state.parked.size(); ++k)
        state.events.push_back({static_cast<std::uint16_t>(state.parked[k]), state.owners[k]});
    for (auto target = left.rbegin(); target != left.rend(); ++target)
        state.events.push_back({*target, -1});
    m_steps.assign(state.events.rbegin(), state.events.rend());
}

// Where a box can arrive: the pairs of a box cell and a side the man can stand on that a box
// reaches by pushes from a start box's cell, alone on the board but for the boxes on `filled`
// cells. A box pulled out of the goal area counts as out only on such a pair: the boxes come in
// from the start cells while the targets filled before stand in the way.
void GoalPlan::markArrivals(const std::vector<std::uint8_t>& filled) {
    const std::size_t size = at(m_board.size());
    m_arrival.assign(size * 4, 0);
    m_queue.clear();
    const auto blocked = [&](int cell) { return m_board.isWall(cell) || filled[at(cell)] != 0; };
    const auto enterSides = [&](int box, int start) {
        ++m_manGeneration;
        floodMan(
            m_board, start, [&](int cell) { return blocked(cell) || cell == box; }, m_manStamp,
            m_manGeneration, m_manQueue);
        m_budget -= static_cast<long>(m_manQueue.size());
        for (int s = 0; s < 4; ++s) {
            const std::size_t id = at(box) * 4 + static_cast<std::size_t>(s);
            if (m_manStamp[at(box + m_board.offset(s))] == m_manGeneration && m_arrival[id] == 0) {
                m_arrival[id] = 1;
                m_queue.push_back(static_cast<int>(id));
            }
        }
    };
    for (const std::uint16_t box : m_board.startBoxes())
        if (filled[box] == 0 && !blocked(m_board.startMan()))
            enterSides(box, m_board.startMan());
    for (std::size_t head = 0; head < m_queue.size() && m_budget > 0; ++head) {
        const int box = m_queue[head] / 4;
        const int side = m_queue[head] % 4;
        const int to = box + m_board.offset(side ^ 1); // pushed away from the man
        if (blocked(to) || m_board.isDead(to))
            continue;
        enterSides(to, box);
    }
}

// Takes the boxes out of the goal area one at a time (see the class comment), trying the boxes
// that get out in the fewest pulls first and backtracking from states where none can. When none
// can, a box may be parked: taken off its target to a cell of the ring where a box can arrive,
// for another to get out past it; a parked box leaves as soon as it can. True when every target
// was emptied, with the order in `state`; else `best` holds the state that emptied the most.
bool GoalPlan::emptyGoalArea(PlanState& state, PlanState& best) {
    if (state.left.empty())
        return true;
    if (state.removed.size() > best.removed.size())
        best = state;
    std::uint64_t key = 0;
    for (const std::uint16_t target : state.left)
        key ^= m_board.boxKey(target);
    for (const int cell : state.parked)
        key ^= m_board.manKey(cell);
    if (m_budget <= 0 || m_failed.count(key) != 0)
        return false;
    if (m_useArrivals)
        markArrivals(state.filled);
    // A parked box that gets out only frees the way; the order does not change.
    for (std::size_t k = 0; k < state.parked.size(); ++k) {
        if (pullsOut(state.parked[k], state.filled, nullptr) >= 0) {
            PlanState next = state;
            next.filled[at(next.parked[k])] = 0;
            next.events.push_back({static_cast<std::uint16_t>(next.parked[k]), next.owners[k]});
            next.parked.erase(next.parked.begin() + static_cast<std::ptrdiff_t>(k));
            next.owners.erase(next.owners.begin() + static_cast<std::ptrdiff_t>(k));
            if (emptyGoalArea(next, best)) {
                state = std::move(next);
                return true;
            }
            m_failed.insert(key);
            return false;
        }
    }
    std::vector<std::pair<int, std::size_t>> out;
    for (std::size_t k = 0; k < state.left.size() && m_budget > 0; ++k) {
        const int pulls = pullsOut(state.left[k], state.filled, nullptr);
        if (pulls >= 0)
            out.emplace_back(pulls, k);
    }
    std::sort(out.begin(), out.end());
    const auto take = [&](std::size_t k, int parking) {
        PlanState next = state;
        next.filled[next.left[k]] = 0;
        if (parking >= 0) {
            next.filled[at(parking)] = 1;
            next.parked.push_back(parking);
            next.owners.push_back(next.left[k]);
        }
        next.events.push_back({next.left[k], -1});
        next.removed.push_back(next.left[k]);
        next.left.erase(next.left.begin() + static_cast<std::ptrdiff_t>(k));
        if (!emptyGoalArea(next, best))
            return false;
        state = std::move(next);
        return true;
    };
    for (const auto& [pulls, k] : out)
        if (take(k, -1))
            return true;
    if (out.empty()) {
        std::vector<int> cells;
        for (std::size_t k = 0; k < state.left.size() && m_budget > 0; ++k) {
            // The deeper rounds tried before made their own arrival maps.
            if (m_useArrivals)
                markArrivals(state.filled);
            cells.clear();
            pullsOut(state.left[k], state.filled, &cells);
            for (const int cell : cells)
                if (take(k, cell))
                    return true;
        }
    }
    m_failed.insert(key);
    return false;
}

int GoalPlan::nextStep(const std::vector<std::uint8_t>& occupied) const {
    for (const PlanStep& step : m_steps) {
        if (occupied[step.cell] != 0)
            continue;
        if (step.owner < 0 || occupied[at(step.owner)] == 0)
            return step.cell;
    }
    return -1;
}

int GoalPlan::nextTarget(int cell, const std::vector<std::uint8_t>& occupied) const {
    int near[4];
    for (int d = 0; d < 4; ++d)
        near[d] = m_group[at(cell + m_board.offset(d))];
    for (const PlanStep& step : m_steps) {
        const int goal = step.owner < 0 ? step.cell : step.owner;
        if (occupied[step.cell] != 0 || occupied[at(goal)] != 0)
            continue;
        const int group = m_group[at(goal)];
        if (group == near[0] || group == near[1] || group == near[2] || group == near[3])
            return step.cell;
    }
    return -1;
}

// Pulls that bring the box on `target` to a cell beyond the targets' ring where a box can arrive
// (markArrivals), the boxes on the other `filled` cells and the walls in the way; -1 when it
// cannot get out. The man starts from his cell of the level. `parkings` (may be null) collects the
// cells of the ring the box reaches on the way where a box can arrive.
int GoalPlan::pullsOut(int target, const std::vector<std::uint8_t>& filled,
                       std::vector<int>* parkings) {
    const auto blocked = [&](int cell, int box) {
        return m_board.isWall(cell) || cell == box || (filled[at(cell)] != 0 && cell != target);
    };
    ++m_stamp;
    // The man's area with the box on `box`, from `start`; marks the sides of the box he reaches
    // and queues them with `pulls`.
    const auto enterSides = [&](int box, int start, int pulls) {
        ++m_manGeneration;
        floodMan(
            m_board, start, [&](int cell) { return blocked(cell, box); }, m_manStamp,
            m_manGeneration, m_manQueue);
        m_budget -= static_cast<long>(m_manQueue.size());
        for (int s = 0; s < 4; ++s) {
            const int side = box + m_board.offset(s);
            const std::size_t id = at(box) * 4 + static_cast<std::size_t>(s);
            if (m_manStamp[at(side)] == m_manGeneration && m_seen[id] != m_stamp) {
                m_seen[id] = m_stamp;
                m_queue.push_back(static_cast<int>(id));
                m_queue.push_back(pulls);
            }
        }
    };
    m_queue.clear();
    enterSides(target, m_board.startMan(), 0);
    for (std::size_t head = 0; head < m_queue.size() && m_budget > 0; head += 2) {
        const int box = m_queue[head] / 4;
        const int s = m_queue[head] % 4;
        const int pulls = m_queue[head + 1];
        const int to = box + m_board.offset(s); // the man's cell, where the box goes
        const int man = to + m_board.offset(s);
        if (blocked(man, box) || m_board.isWall(to))
            continue;
        const bool arrives =
            !m_useArrivals || m_arrival[at(to) * 4 + static_cast<std::size_t>(s)] != 0;
        if (arrives && !m_board.isTarget(to) && !isEntrance(to) && !m_board.isDead(to))
            return pulls + 1;
        if (parkings != nullptr && arrives && isEntrance(to) &&
            std::find(parkings->begin(), parkings->end(), to) == parkings->end())
            parkings->push_back(to);
        enterSides(to, man, pulls + 1);
    }
    return -1;
}

GoalMacro::GoalMacro(const SolverBoard& board) : m_board(board), m_sides(board) {
    const std::size_t size = at(board.size());
    m_seen.assign(size * 4, 0);
    m_parent.assign(size * 4, -1);
    m_manStamp.assign(size, 0);
    m_queue.reserve(size * 4);
    m_manQueue.reserve(size);
}

// The man's area from `start` with the boxes of `occupied` in his way, by m_manGeneration.
void GoalMacro::flood(const std::vector<std::uint8_t>& occupied, int start) {
    ++m_manGeneration;
    floodMan(
        m_board, start, [&](int cell) { return m_board.isWall(cell) || occupied[at(cell)] != 0; },
        m_manStamp, m_manGeneration, m_manQueue);
}

bool GoalMacro::findPath(std::vector<std::uint8_t>& occupied, int box, int man, int target,
                         int longest, std::vector<std::uint8_t>& steps, int& manAfter) {
    steps.clear();
    if (box == target)
        return false;
    ++m_stamp;
    m_queue.clear();
    // A state is (box cell, side of the man) as cell * 4 + side; the queue holds a state and its
    // pushes so far.
    const auto enterSides = [&](int cell, int start, int parent, int pushes) {
        occupied[at(cell)] = 1;
        flood(occupied, start);
        occupied[at(cell)] = 0;
        for (int s = 0; s < 4; ++s) {
            const std::size_t id = at(cell) * 4 + static_cast<std::size_t>(s);
            if (m_manStamp[at(cell + m_board.offset(s))] == m_manGeneration &&
                m_seen[id] != m_stamp) {
                m_seen[id] = m_stamp;
                m_parent[id] = parent;
                m_queue.push_back(static_cast<int>(id));
                m_queue.push_back(pushes);
            }
        }
    };
    occupied[at(box)] = 0;
    enterSides(box, man, -1, 0);
    // After a push the man stands beside the box: the sides he reaches are those in the same
    // block of the floor as his own (BoxSides), labelled once for the whole search.
    m_sides.build(occupied, box);
    const auto enterAfterPush = [&](int cell, int manSide, int parent, int pushes) {
        for (int s = 0; s < 4; ++s) {
            const std::size_t id = at(cell) * 4 + static_cast<std::size_t>(s);
            if (m_seen[id] != m_stamp && (s == manSide || m_sides.joined(cell, manSide, s))) {
                m_seen[id] = m_stamp;
                m_parent[id] = parent;
                m_queue.push_back(static_cast<int>(id));
                m_queue.push_back(pushes);
            }
        }
    };
    bool found = false;
    for (std::size_t head = 0; head < m_queue.size() && !found; head += 2) {
        const int id = m_queue[head];
        const int cell = id / 4;
        const int side = id % 4;
        const int pushes = m_queue[head + 1];
        if (pushes >= longest)
            continue;
        const int direction = side ^ 1; // away from the man
        const int to = cell + m_board.offset(direction);
        if (m_board.isWall(to) || occupied[at(to)] != 0 || m_board.isDead(to))
            continue;
        if (to == target) {
            for (int state = id; state >= 0; state = m_parent[at(state)])
                steps.push_back(static_cast<std::uint8_t>((state % 4) ^ 1));
            std::reverse(steps.begin(), steps.end());
            manAfter = cell;
            found = true;
            break;
        }
        enterAfterPush(to, side, id, pushes + 1);
    }
    occupied[at(box)] = 1;
    return found;
}

} // namespace tek
