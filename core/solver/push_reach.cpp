// The man's area after one push: the ring test round the filled cell and the floods of the areas
// that join at the freed one.
#include "core/solver/push_reach.h"

#include <algorithm>

namespace tek {

PushReach::PushReach(const SolverBoard& board) : m_board(board), m_blocks(board) {
    const std::size_t size = static_cast<std::size_t>(board.size());
    m_mark.assign(size, 0);
    m_queue.assign(size, 0);
    const int w = board.width();
    // The eight cells round a cell in order round it; the even ones are its four neighbours.
    const int ring[8] = {-w, -w + 1, 1, w + 1, w, w - 1, -1, -w - 1};
    std::copy(ring, ring + 8, m_ring);
}

// True when the free neighbours of `cell` all lie in one run of free cells round it, so that a
// way through `cell` can go round it instead.
bool PushReach::staysJoinedWithout(const std::vector<std::uint8_t>& occupied, int cell) const {
    bool free[8];
    int start = -1;
    for (int k = 0; k < 8; ++k) {
        const int c = cell + m_ring[k];
        free[k] = !m_board.isWall(c) && occupied[static_cast<std::size_t>(c)] == 0;
        if (!free[k] && start < 0)
            start = k;
    }
    if (start < 0)
        return true;
    int runsWithNeighbour = 0;
    bool inRun = false;
    bool counted = false;
    for (int step = 1; step <= 8; ++step) {
        const int k = (start + step) % 8;
        if (!free[k]) {
            inRun = false;
            continue;
        }
        if (!inRun) {
            inRun = true;
            counted = false;
        }
        if (k % 2 == 0 && !counted) {
            counted = true;
            ++runsWithNeighbour;
        }
    }
    return runsWithNeighbour <= 1;
}

// The lowest cell of the free area round `start`, with `excluded` counted as blocked.
int PushReach::lowestOfArea(const std::vector<std::uint8_t>& occupied, int start, int excluded) {
    int lowest = start;
    int tail = 0;
    m_mark[static_cast<std::size_t>(start)] = m_stamp;
    m_queue[static_cast<std::size_t>(tail++)] = start;
    for (int head = 0; head < tail; ++head) {
        const int cell = m_queue[static_cast<std::size_t>(head)];
        lowest = std::min(lowest, cell);
        m_joined.push_back(cell);
        for (int d = 0; d < 4; ++d) {
            const int next = cell + m_board.offset(d);
            const std::size_t n = static_cast<std::size_t>(next);
            if (next == excluded || m_mark[n] == m_stamp || m_board.isWall(next) ||
                occupied[n] != 0)
                continue;
            m_mark[n] = m_stamp;
            m_queue[static_cast<std::size_t>(tail++)] = next;
        }
    }
    return lowest;
}

// True when the free neighbours of `to` in the area before the push (the box then on `from`) are
// joined there by ways that do not pass `to`: the edges to them lie in one block.
bool PushReach::sameBlockWithout(std::vector<std::uint8_t>& occupied, std::uint32_t stamp, int from,
                                 int to) {
    const std::size_t f = static_cast<std::size_t>(from);
    const std::size_t t = static_cast<std::size_t>(to);
    // The position before the push.
    occupied[t] = 0;
    occupied[f] = 1;
    if (m_blocksStamp != stamp) {
        // The man stood behind the box: a cell of the area.
        m_blocks.build(occupied, from - (to - from));
        m_blocksStamp = stamp;
    }
    int first = -1;
    bool joined = true;
    for (int side = 0; side < 4 && joined; ++side) {
        const int next = to + m_board.offset(side);
        if (m_board.isWall(next) || occupied[static_cast<std::size_t>(next)] != 0)
            continue;
        if (first < 0)
            first = side;
        else
            joined = m_blocks.joined(to, first, side);
    }
    occupied[f] = 0;
    occupied[t] = 1;
    return joined;
}

int PushReach::lowestAfterPush(std::vector<std::uint8_t>& occupied,
                               const std::vector<std::uint32_t>& reach, std::uint32_t stamp,
                               int lowest, int from, int to) {
    const bool wasReached = reach[static_cast<std::size_t>(to)] == stamp;
    if (wasReached && (lowest == to || (!staysJoinedWithout(occupied, to) &&
                                        !sameBlockWithout(occupied, stamp, from, to))))
        return -1;
    if (++m_stamp == 0) {
        std::fill(m_mark.begin(), m_mark.end(), 0);
        m_stamp = 1;
    }
    m_from = from;
    m_to = to;
    m_joined.clear();
    int result = std::min(lowest, from);
    // The cells beside `from` across the push: areas the man could not reach join his.
    const int across = to - from == 1 || from - to == 1 ? m_board.width() : 1;
    for (const int side : {from - across, from + across}) {
        const std::size_t s = static_cast<std::size_t>(side);
        if (m_board.isWall(side) || occupied[s] != 0 || reach[s] == stamp || m_mark[s] == m_stamp)
            continue;
        result = std::min(result, lowestOfArea(occupied, side, from));
    }
    return result;
}

void PushReach::applyTo(std::vector<std::uint32_t>& reach, std::uint32_t stamp) {
    m_saved.clear();
    const auto set = [&](int cell, std::uint32_t value) {
        m_saved.emplace_back(cell, reach[static_cast<std::size_t>(cell)]);
        reach[static_cast<std::size_t>(cell)] = value;
    };
    if (reach[static_cast<std::size_t>(m_to)] == stamp)
        set(m_to, stamp - 1);
    set(m_from, stamp);
    for (const int cell : m_joined)
        set(cell, stamp);
}

void PushReach::restore(std::vector<std::uint32_t>& reach) {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        reach[static_cast<std::size_t>(it->first)] = it->second;
    m_saved.clear();
}

ChildArea::ChildArea(PushReach& pushReach, std::vector<std::uint32_t>& parent,
                     std::uint32_t parentStamp, std::vector<std::uint32_t>& child,
                     std::uint32_t& childStamp)
    : m_pushReach(pushReach), m_parent(parent), m_child(child), m_childStamp(childStamp),
      m_savedStamp(childStamp) {
    m_pushReach.applyTo(m_parent, parentStamp);
    std::swap(m_parent, m_child);
    m_childStamp = parentStamp;
}

ChildArea::~ChildArea() {
    std::swap(m_parent, m_child);
    m_pushReach.restore(m_parent);
    m_childStamp = m_savedStamp;
}

} // namespace tek
