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
#include <utility>

namespace tek {
namespace {

constexpr int kMostCorralBoxes = 24;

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
// was found and the search ran to its end within the budget. The states wait in one flat pool
// (boxes, then the man) and the ones searched are kept in another (boxes, then the man's lowest
// square) with an open-addressing table over it, compared in full.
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
    // The rectangle's squares: `rim` on its edge, `inner` within.
    if (m_rectGeneration > 0xFFFFFFF0U) {
        std::fill(m_rectStamp.begin(), m_rectStamp.end(), 0);
        m_rectGeneration = 0;
    }
    const std::uint32_t inner = ++m_rectGeneration;
    const std::uint32_t rimMark = ++m_rectGeneration;
    std::vector<int>& rim = m_rim;
    rim.clear();
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const int cell = row * m_width + column;
            const bool edge = column == left || column == right || row == top || row == bottom;
            m_rectStamp[cell] = edge ? rimMark : inner;
            if (edge && !isWall(cell))
                rim.push_back(cell);
        }
    }
    auto inside = [&](int cell) {
        return m_rectStamp[cell] == inner || m_rectStamp[cell] == rimMark;
    };
    auto onRim = [&](int cell) { return m_rectStamp[cell] == rimMark; };
    const std::uint32_t corralFloorMark = ++m_corralGeneration; // marks the corral's floor apart
    for (int cell : m_corralFloor)
        m_corralStamp[cell] = corralFloorMark;

    std::vector<std::uint32_t>& boxAt = m_searchBoxStamp;
    std::vector<std::uint32_t>& seen = m_searchStamp;
    const std::size_t count = m_corralBoxes.size();
    const std::size_t stride = count + 1;
    std::vector<int>& queue = m_corralQueue;
    std::vector<int>& visited = m_corralVisited;
    queue.clear();
    visited.clear();
    m_corralTable.assign(64, 0);
    std::size_t tableMask = m_corralTable.size() - 1;
    std::size_t visitedCount = 0;
    auto hashOf = [&](const int* state) {
        std::uint64_t hash = 0x9E3779B97F4A7C15ULL;
        for (std::size_t k = 0; k < stride; ++k)
            hash = (hash ^ static_cast<std::uint32_t>(state[k])) * 0x100000001B3ULL;
        return static_cast<std::size_t>(hash ^ (hash >> 29));
    };
    // Adds the state at the end of `visited` to the table unless it is there already.
    auto insertVisited = [&]() {
        const int* fresh = &visited[visitedCount * stride];
        for (std::size_t slot = hashOf(fresh) & tableMask;; slot = (slot + 1) & tableMask) {
            const std::uint32_t entry = m_corralTable[slot];
            if (entry == 0)
                break;
            if (std::equal(fresh, fresh + stride, &visited[(entry - 1) * stride]))
                return false;
        }
        ++visitedCount;
        if (visitedCount * 2 > m_corralTable.size()) {
            m_corralTable.assign(m_corralTable.size() * 2, 0);
            tableMask = m_corralTable.size() - 1;
            for (std::size_t index = 0; index < visitedCount; ++index) {
                std::size_t slot = hashOf(&visited[index * stride]) & tableMask;
                while (m_corralTable[slot] != 0)
                    slot = (slot + 1) & tableMask;
                m_corralTable[slot] = static_cast<std::uint32_t>(index + 1);
            }
        } else {
            std::size_t slot = hashOf(fresh) & tableMask;
            while (m_corralTable[slot] != 0)
                slot = (slot + 1) & tableMask;
            m_corralTable[slot] = static_cast<std::uint32_t>(visitedCount);
        }
        return true;
    };
    // the man starts on his own square, or, from outside the rectangle, on its rim (then on all of
    // it); with no way in at all he stays out (-1)
    queue.insert(queue.end(), m_corralBoxes.begin(), m_corralBoxes.end());
    queue.push_back(inside(man) ? man : rim.empty() ? -1 : rim.front());
    int boxes[kMostCorralBoxes + 1];
    for (std::size_t head = 0; head < queue.size(); head += stride) {
        std::copy(queue.begin() + static_cast<std::ptrdiff_t>(head),
                  queue.begin() + static_cast<std::ptrdiff_t>(head + count), boxes);
        const int stateMan = queue[head + count];
        if (++m_searchGeneration == 0) {
            std::fill(seen.begin(), seen.end(), 0);
            std::fill(boxAt.begin(), boxAt.end(), 0);
            m_searchGeneration = 1;
        }
        const std::uint32_t generation = m_searchGeneration;
        for (std::size_t n = 0; n < count; ++n)
            boxAt[boxes[n]] = generation;
        // the man's squares: from his own, and the whole rim once he reaches it
        m_queue.clear();
        auto visit = [&](int cell) {
            if (seen[cell] == generation || isWall(cell) || boxAt[cell] == generation ||
                !inside(cell))
                return;
            seen[cell] = generation;
            m_queue.push_back(cell);
        };
        if (stateMan >= 0)
            visit(stateMan);
        bool rimAdded = false;
        int lowest = stateMan;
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
        visited.resize((visitedCount + 1) * stride);
        std::copy(boxes, boxes + count,
                  visited.begin() + static_cast<std::ptrdiff_t>(visitedCount * stride));
        visited[visitedCount * stride + count] = lowest;
        if (!insertVisited())
            continue;
        for (std::size_t n = 0; n < count; ++n) {
            const int box = boxes[n];
            for (int direction = 0; direction < kDirectionCount; ++direction) {
                const int d = offset(direction);
                const int front = box + d;
                if (seen[box - d] != generation || isWall(front) || boxAt[front] == generation)
                    continue;
                if (!inside(front) || onRim(front))
                    return false; // a box leaves the corral's rectangle
                if (m_dead[front] != 0)
                    continue; // a box on a dead square never reaches a target
                // the state after the push, its boxes kept in ascending order
                const std::size_t at = queue.size();
                queue.insert(queue.end(), boxes, boxes + count);
                int* next = &queue[at];
                std::size_t k = n;
                next[k] = front;
                while (k > 0 && next[k - 1] > next[k]) {
                    std::swap(next[k - 1], next[k]);
                    --k;
                }
                while (k + 1 < count && next[k + 1] < next[k]) {
                    std::swap(next[k + 1], next[k]);
                    ++k;
                }
                if (std::all_of(next, next + count,
                                [this](int cell) { return isTargetCell(cell); }))
                    return false; // every box of the corral on a target
                queue.push_back(box);
            }
        }
    }
    return true;
}

} // namespace tek
