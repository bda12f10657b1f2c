// Goal plan: the filling order by pulls out of the full goal area, and the goal macro's push path.
#include "core/solver/goal_plan.h"

#include <algorithm>
#include <vector>

namespace tek {

namespace {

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

    std::vector<std::uint8_t> filled(size, 0);
    for (const std::uint16_t target : board.targets())
        filled[target] = 1;
    std::vector<std::uint16_t> left = board.targets();
    std::vector<std::uint16_t> removed;
    while (!left.empty()) {
        int best = -1;
        int bestPulls = 0;
        for (std::size_t k = 0; k < left.size(); ++k) {
            const int pulls = pullsOut(left[k], filled);
            if (pulls >= 0 && (best < 0 || pulls < bestPulls)) {
                best = static_cast<int>(k);
                bestPulls = pulls;
            }
        }
        if (best < 0)
            break;
        const std::uint16_t target = left[static_cast<std::size_t>(best)];
        filled[target] = 0;
        removed.push_back(target);
        left.erase(left.begin() + best);
    }
    // Targets that could not be emptied come first: nothing can be filled before them anyway.
    m_order = left;
    m_order.insert(m_order.end(), removed.rbegin(), removed.rend());
    m_enabled = !removed.empty();
}

int GoalPlan::nextTarget(int cell, const std::vector<std::uint8_t>& occupied) const {
    int near[4];
    for (int d = 0; d < 4; ++d)
        near[d] = m_group[at(cell + m_board.offset(d))];
    for (const std::uint16_t target : m_order) {
        if (occupied[target] != 0)
            continue;
        const int group = m_group[target];
        if (group == near[0] || group == near[1] || group == near[2] || group == near[3])
            return target;
    }
    return -1;
}

// Pulls that bring the box on `target` to a cell beyond the targets' ring, the boxes on the other
// `filled` targets and the walls in the way; -1 when it cannot get out. The man starts from his
// cell of the level.
int GoalPlan::pullsOut(int target, const std::vector<std::uint8_t>& filled) {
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
    for (std::size_t head = 0; head < m_queue.size(); head += 2) {
        const int box = m_queue[head] / 4;
        const int s = m_queue[head] % 4;
        const int pulls = m_queue[head + 1];
        const int to = box + m_board.offset(s); // the man's cell, where the box goes
        const int man = to + m_board.offset(s);
        if (blocked(man, box) || m_board.isWall(to))
            continue;
        if (!m_board.isTarget(to) && !isEntrance(to) && !m_board.isDead(to))
            return pulls + 1;
        enterSides(to, man, pulls + 1);
    }
    return -1;
}

GoalMacro::GoalMacro(const SolverBoard& board) : m_board(board) {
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
        enterSides(to, cell, id, pushes + 1);
    }
    occupied[at(box)] = 1;
    return found;
}

} // namespace tek
