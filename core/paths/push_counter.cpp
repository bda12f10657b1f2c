// Push counts from both ends: forward waves from the box's seeds, backward waves from the target.
//
// States are (box cell, man side) with ids plane * size + cell as in PushSearch (plane 0 man left
// of the box, 1 right, 2 above, 3 below). A push in direction d from (x, q) needs the cells on
// both sides of x along d push-free and the man able to get from side q to the side behind the
// box; it leads to (x + d, d ^ 1). Both searches take whole waves, the smaller one first. Before
// a wave, every state within f pushes of a seed and every state within g pushes of the target
// has been found, and none is in both, so the shortest path has more than f + g pushes; a state
// the next forward wave finds that the backward search has seen closes a path of f + 1 + g
// pushes, which is therefore the fewest (and the same for a backward wave).
#include "core/paths/push_counter.h"

#include "core/paths/push_search.h"

#include <algorithm>
#include <utility>

namespace tek {

namespace {
// Push directions in the order the push searches try them: right, left, down, up.
constexpr int kPushOrder[4] = {kRight, kLeft, kDown, kUp};
// The part of the searched box's own cell once the box has left it.
constexpr int kOpenedPart = -0x7FFFFFFF;
} // namespace

PushCounter::PushCounter(const std::vector<Cell>& board, int width, const WalkTree& tree,
                         const std::vector<int>& manDistances, const std::vector<int>* goThrough)
    : m_board(board), m_tree(tree), m_manDistances(manDistances),
      m_goThrough(goThrough), m_view{board.data(), width, static_cast<int>(board.size())},
      m_forward(4 * board.size(), 0), m_backward(4 * board.size(), 0) {}

bool PushCounter::sharesArea(int target) const {
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        const int cell = m_box + m_view.offset(direction);
        if (cell == target || (m_tree.walkable(cell) && m_tree.connected(cell, target))) {
            return true;
        }
    }
    return false;
}

void PushCounter::placeBox(int cell) {
    m_blocked = cell == m_box ? -1 : cell;
    m_openCount = m_blocked < 0 ? 0 : m_tree.openedParts(m_blocked, m_box, m_open);
}

int PushCounter::partOf(int cell) const {
    return m_blocked >= 0 && cell == m_box ? kOpenedPart : m_tree.partWithout(m_blocked, cell);
}

bool PushCounter::joined(int part) const {
    return part == kOpenedPart ||
           std::find(m_open, m_open + m_openCount, part) != m_open + m_openCount;
}

void PushCounter::seed(int box) {
    m_box = box;
    if (++m_generation == 0) {
        std::fill(m_forward.begin(), m_forward.end(), 0);
        std::fill(m_backward.begin(), m_backward.end(), 0);
        m_generation = 1;
    }
    const int size = m_view.size;
    // The seeds: each side of a push-free pair of sides that the man reaches.
    m_current.clear();
    for (int axis : {kLeft, kUp}) {
        if (!pushFree(box - m_view.offset(axis)) || !pushFree(box + m_view.offset(axis))) {
            continue;
        }
        for (int plane : {axis, axis + 1}) {
            const auto side = static_cast<std::size_t>(box + m_view.offset(plane));
            if (m_manDistances[side] > 0 || (m_goThrough != nullptr && side < m_goThrough->size() &&
                                             (*m_goThrough)[side] != 0)) {
                const int id = PushSearch::idOf(box, plane, size);
                m_forward[static_cast<std::size_t>(id)] = m_generation;
                m_current.push_back(id);
            }
        }
    }
}

bool PushCounter::reach(int box, std::vector<int>& map) {
    if (!m_view.isInner(box) || map.size() != m_board.size()) {
        return false;
    }
    seed(box);
    if (m_current.empty()) {
        return false;
    }
    map[static_cast<std::size_t>(box)] = 1;
    m_backCurrent.clear(); // no target: the forward waves never meet anything
    while (!m_current.empty()) {
        expandForward();
        for (int id : m_current) {
            map[static_cast<std::size_t>(id % m_view.size)] = 1;
        }
    }
    return true;
}

int PushCounter::count(int box, int target) {
    if (!m_view.isInner(box) || !m_view.isInner(target)) {
        return -1;
    }
    if (box == target) {
        return 0;
    }
    m_box = box;
    // The box moves over walkable cells only: the target must share its area.
    if (!isWalkable(m_board[static_cast<std::size_t>(target)]) || !sharesArea(target)) {
        return -1;
    }
    seed(box);
    // The target's states: the box on it with the man on any side.
    const int size = m_view.size;
    m_backCurrent.clear();
    for (int plane = 0; plane < kDirectionCount; ++plane) {
        const int id = PushSearch::idOf(target, plane, size);
        m_backward[static_cast<std::size_t>(id)] = m_generation;
        m_backCurrent.push_back(id);
    }
    int pushes = 0;
    while (!m_current.empty() && !m_backCurrent.empty()) {
        ++pushes;
        if (m_current.size() <= m_backCurrent.size() ? expandForward() : expandBackward()) {
            return pushes;
        }
    }
    return -1;
}

bool PushCounter::expandForward() {
    const int size = m_view.size;
    m_next.clear();
    for (int id : m_current) {
        const int from = id % size;
        const int man = from + m_view.offset(id / size);
        placeBox(from);
        const int manPart = partOf(man);
        for (int direction : kPushOrder) {
            const int step = m_view.offset(direction);
            const int behind = from - step;
            const int to = from + step;
            if (!pushFree(behind) || !pushFree(to)) {
                continue;
            }
            const auto next = static_cast<std::size_t>(PushSearch::idOf(to, direction ^ 1, size));
            if (m_forward[next] == m_generation ||
                (behind != man && !sameSide(manPart, partOf(behind)))) {
                continue;
            }
            if (m_backward[next] == m_generation) {
                return true;
            }
            m_forward[next] = m_generation;
            m_next.push_back(static_cast<int>(next));
        }
    }
    std::swap(m_current, m_next);
    return false;
}

bool PushCounter::expandBackward() {
    const int size = m_view.size;
    m_backNext.clear();
    for (int id : m_backCurrent) {
        // The box came to `to` from `from`, where the man stands now, pushed away from `behind`.
        const int to = id % size;
        const int plane = id / size;
        const int from = to + m_view.offset(plane);
        const int behind = from + m_view.offset(plane);
        if (!pushFree(from) || !pushFree(behind)) {
            continue;
        }
        placeBox(from);
        const int behindPart = partOf(behind);
        for (int side = 0; side < kDirectionCount; ++side) {
            const int man = from + m_view.offset(side);
            if (man != behind && (!pushFree(man) || !sameSide(partOf(man), behindPart))) {
                continue;
            }
            const auto previous = static_cast<std::size_t>(PushSearch::idOf(from, side, size));
            if (m_backward[previous] == m_generation) {
                continue;
            }
            if (m_forward[previous] == m_generation) {
                return true;
            }
            m_backward[previous] = m_generation;
            m_backNext.push_back(static_cast<int>(previous));
        }
    }
    std::swap(m_backCurrent, m_backNext);
    return false;
}

} // namespace tek
