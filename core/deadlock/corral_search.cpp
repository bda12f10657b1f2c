// The corral check: an area the man cannot reach, fenced by boxes, searched push by push.
//
// A corral is a connected set of squares the man cannot walk to (boxes and closed-off floor),
// with at least one floor square. Its boxes alone are searched, every other box taken off the
// board: taking boxes away never forbids a move, so if even then the corral's boxes cannot all be
// brought onto targets, the position is dead. The search is kept small and local: it stops as
// "open" as soon as the man reaches a floor square of the corral, a box leaves the rectangle
// around the corral, the corral's boxes all stand on targets, or the budget is spent. Only when
// every position the corral's boxes can reach has been seen without any of these is the answer a
// deadlock. Outside the rectangle the man may walk anywhere: when he reaches its rim he is taken
// to reach the whole rim, which again only allows more.
#include "core/deadlock/deadlock_detector.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>

namespace tek {
namespace {

constexpr int kMostCorralBoxes = 24;

struct CorralState {
    std::vector<int> boxes; // ascending
    int man = 0;
};

} // namespace

bool DeadlockDetector::findCorralDeadlock(int man, int pushedBox, int& budget) {
    // The man's area with every box in his way: the caller's when given.
    const bool given = !m_givenArea.empty();
    if (!given)
        manReach(man, m_boxStamp, m_boxGeneration);
    const std::uint32_t reached = given ? m_givenStamp : m_reachGeneration;
    const std::span<const std::uint32_t> area =
        given ? m_givenArea : std::span<const std::uint32_t>(m_reachStamp);
    // squares of every corral of this judgement carry stamps above `first`
    if (m_corralGeneration > 0xFFFF0000U) {
        std::fill(m_corralStamp.begin(), m_corralStamp.end(), 0);
        m_corralGeneration = 0;
    }
    const std::uint32_t first = m_corralGeneration;
    std::vector<int> seeds;
    if (pushedBox >= 0)
        seeds.push_back(pushedBox);
    else
        seeds = m_boxes;
    for (int seed : seeds) {
        if (m_corralStamp[seed] > first)
            continue;
        const std::uint32_t generation = ++m_corralGeneration;
        m_corralBoxes.clear();
        m_corralFloor.clear();
        m_queue.clear();
        m_queue.push_back(seed);
        m_corralStamp[seed] = generation;
        bool tooLarge = false;
        for (std::size_t head = 0; head < m_queue.size(); ++head) {
            const int cell = m_queue[head];
            (hasBox(cell) ? m_corralBoxes : m_corralFloor).push_back(cell);
            if (static_cast<int>(m_corralBoxes.size()) > kMostCorralBoxes) {
                tooLarge = true;
                break;
            }
            for (int direction = 0; direction < kDirectionCount; ++direction) {
                const int next = cell + offset(direction);
                if (m_corralStamp[next] > first || isWall(next) ||
                    area[static_cast<std::size_t>(next)] == reached)
                    continue;
                m_corralStamp[next] = generation;
                m_queue.push_back(next);
            }
        }
        budget -= static_cast<int>(m_queue.size());
        if (tooLarge) {
            m_budgetSpent = true;
            continue;
        }
        if (m_corralFloor.empty())
            continue;
        if (std::all_of(m_corralBoxes.begin(), m_corralBoxes.end(),
                        [this](int box) { return isTargetCell(box); }))
            continue;
        if (budget <= 0) {
            m_budgetSpent = true;
            return false;
        }
        std::sort(m_corralBoxes.begin(), m_corralBoxes.end());
        if (corralIsDead(man, budget)) {
            m_involved = m_corralBoxes;
            return true;
        }
    }
    return false;
}

// Searches the pushes of m_corralBoxes (see the top of this file); true when none of the ways out
// was found and the search ran to its end within the budget.
bool DeadlockDetector::corralIsDead(int man, int& budget) {
    // the rectangle around the corral, one square wider on each side (the board's ring is wall)
    int left = m_width, right = 0, top = m_height, bottom = 0;
    auto widen = [&](int cell) {
        left = std::min(left, cell % m_width);
        right = std::max(right, cell % m_width);
        top = std::min(top, cell / m_width);
        bottom = std::max(bottom, cell / m_width);
    };
    for (int cell : m_corralBoxes)
        widen(cell);
    for (int cell : m_corralFloor)
        widen(cell);
    left = std::max(left - 1, 0);
    top = std::max(top - 1, 0);
    right = std::min(right + 1, m_width - 1);
    bottom = std::min(bottom + 1, m_height - 1);
    auto inside = [&](int cell) {
        const int column = cell % m_width;
        const int row = cell / m_width;
        return column >= left && column <= right && row >= top && row <= bottom;
    };
    auto onRim = [&](int cell) {
        const int column = cell % m_width;
        const int row = cell / m_width;
        return column == left || column == right || row == top || row == bottom;
    };
    std::vector<int> rim;
    for (int column = left; column <= right; ++column) {
        for (int row : {top, bottom}) {
            if (!isWall(row * m_width + column))
                rim.push_back(row * m_width + column);
        }
    }
    for (int row = top + 1; row < bottom; ++row) {
        for (int column : {left, right}) {
            if (!isWall(row * m_width + column))
                rim.push_back(row * m_width + column);
        }
    }
    const std::uint32_t corralFloorMark = ++m_corralGeneration; // marks the corral's floor apart
    for (int cell : m_corralFloor)
        m_corralStamp[cell] = corralFloorMark;

    std::vector<std::uint32_t>& boxAt = m_searchBoxStamp;
    std::vector<std::uint32_t>& seen = m_searchStamp;
    std::unordered_set<std::string> visited;
    std::vector<CorralState> queue;
    // the man starts on his own square, or, from outside the rectangle, on its rim (then on all of
    // it); with no way in at all he stays out (-1)
    queue.push_back({m_corralBoxes, inside(man) ? man : rim.empty() ? -1 : rim.front()});
    std::string key;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const CorralState state = std::move(queue[head]);
        if (++m_searchGeneration == 0) {
            std::fill(seen.begin(), seen.end(), 0);
            std::fill(boxAt.begin(), boxAt.end(), 0);
            m_searchGeneration = 1;
        }
        const std::uint32_t generation = m_searchGeneration;
        for (int box : state.boxes)
            boxAt[box] = generation;
        // the man's squares: from his own, and the whole rim once he reaches it
        m_queue.clear();
        auto visit = [&](int cell) {
            if (seen[cell] == generation || isWall(cell) || boxAt[cell] == generation ||
                !inside(cell))
                return;
            seen[cell] = generation;
            m_queue.push_back(cell);
        };
        if (state.man >= 0)
            visit(state.man);
        bool rimAdded = false;
        int lowest = state.man;
        for (std::size_t walk = 0; walk < m_queue.size(); ++walk) {
            const int cell = m_queue[walk];
            lowest = std::min(lowest, cell);
            if (m_corralStamp[cell] == corralFloorMark)
                return false; // the man reaches into the corral
            if (!rimAdded && onRim(cell)) {
                rimAdded = true;
                for (int rimCell : rim)
                    visit(rimCell);
            }
            for (int direction = 0; direction < kDirectionCount; ++direction)
                visit(cell + offset(direction));
        }
        budget -= static_cast<int>(m_queue.size()) + 1;
        if (budget <= 0) {
            m_budgetSpent = true;
            return false;
        }
        key.assign(reinterpret_cast<const char*>(state.boxes.data()),
                   state.boxes.size() * sizeof(int));
        key.append(reinterpret_cast<const char*>(&lowest), sizeof lowest);
        if (!visited.insert(key).second)
            continue;
        for (std::size_t n = 0; n < state.boxes.size(); ++n) {
            const int box = state.boxes[n];
            for (int direction = 0; direction < kDirectionCount; ++direction) {
                const int d = offset(direction);
                const int front = box + d;
                if (seen[box - d] != generation || isWall(front) || boxAt[front] == generation)
                    continue;
                if (!inside(front) || onRim(front))
                    return false; // a box leaves the corral's rectangle
                if (m_dead[front] != 0)
                    continue; // a box on a dead square never reaches a target
                CorralState next{state.boxes, box};
                next.boxes[n] = front;
                std::sort(next.boxes.begin(), next.boxes.end());
                if (std::all_of(next.boxes.begin(), next.boxes.end(),
                                [this](int cell) { return isTargetCell(cell); }))
                    return false; // every box of the corral on a target
                queue.push_back(std::move(next));
            }
        }
    }
    return true;
}

} // namespace tek
