// Frozen boxes on targets: the fixpoint that finds them and the pull search of the cells that stay
// alive with them as walls.
#include "core/solver/frozen_boxes.h"

#include <algorithm>

namespace tek {

namespace {

// The dead maps kept; sets beyond this are worked out again each time.
constexpr std::size_t kCacheBytes = std::size_t{32} << 20;

} // namespace

FrozenBoxes::FrozenBoxes(const SolverBoard& board) : m_board(board), m_sides(board) {
    const std::size_t size = static_cast<std::size_t>(board.size());
    m_occupied.assign(size, 0);
    m_sideSeen.assign(size * 5, 0);
    m_states.reserve(size * 4);
    m_mark.assign(size, 0);
    m_queue.reserve(size);
    m_alive.assign(size, 0);
}

const std::uint8_t* FrozenBoxes::deadMap(const std::uint16_t* boxes, int count) {
    return find(boxes, count, m_uncached);
}

const std::uint8_t* FrozenBoxes::find(const std::uint16_t* boxes, int count,
                                      std::vector<std::uint8_t>& spare) {
    if (++m_stamp == 0) {
        std::fill(m_mark.begin(), m_mark.end(), 0);
        m_stamp = 1;
    }
    if (!m_board.pruning())
        return nullptr;
    // Greatest fixpoint: start from every box on a target and drop each one that has a push
    // whose cells ahead and behind are free of walls and of the set, and whose cell ahead is not
    // dead. Boxes off target are counted as movable, which only keeps the set smaller.
    m_work.clear();
    for (int k = 0; k < count; ++k) {
        if (m_board.isTarget(boxes[k])) {
            m_mark[boxes[k]] = m_stamp;
            m_work.push_back(boxes[k]);
        }
    }
    if (m_work.empty())
        return nullptr;
    std::vector<int>& pending = m_queue;
    pending.assign(m_work.begin(), m_work.end());
    while (!pending.empty()) {
        const int box = pending.back();
        pending.pop_back();
        if (m_mark[static_cast<std::size_t>(box)] != m_stamp)
            continue;
        bool moves = false;
        for (int d = 0; d < 4 && !moves; ++d) {
            const int front = box + m_board.offset(d);
            const int back = box - m_board.offset(d);
            moves = !held(front) && !held(back) && !m_board.isDead(front);
        }
        if (!moves)
            continue;
        m_mark[static_cast<std::size_t>(box)] = 0;
        for (int d = 0; d < 4; ++d) {
            const int next = box + m_board.offset(d);
            if (m_mark[static_cast<std::size_t>(next)] == m_stamp)
                pending.push_back(next);
        }
    }
    m_frozen.clear();
    std::uint64_t key = 0;
    for (const int cell : m_work) {
        if (m_mark[static_cast<std::size_t>(cell)] == m_stamp) {
            m_frozen.push_back(cell);
            key ^= m_board.boxKey(cell);
        }
    }
    if (m_frozen.empty())
        return nullptr;
    std::sort(m_frozen.begin(), m_frozen.end());
    return mapFor(key, spare);
}

bool FrozenBoxes::isDead(const std::uint16_t* boxes, int count) {
    const std::uint8_t* dead = find(boxes, count, m_uncachedChild);
    if (dead == nullptr)
        return false;
    std::uint64_t covered = 0;
    for (int k = 0; k < count; ++k) {
        if (isFrozen(boxes[k]))
            continue;
        if (dead[boxes[k]] != 0)
            return true;
        if (m_lastAllTargets != 0)
            covered |= m_lastReach[boxes[k]];
    }
    // With as many boxes as targets every empty target needs a box: one that no box can reach
    // closes the level (a goal room pocket shut off by boxes frozen in its doorway, with none of
    // the boxes inside). With more targets some may stay empty.
    return static_cast<std::size_t>(count) >= m_board.targets().size() &&
           (covered & m_lastAllTargets) != m_lastAllTargets;
}

// One pull search of a box from the empty `targets` together: calls `onCell` once for every cell
// from which a box can be pushed onto one of them (the targets included). A state is the box's
// cell and the side the man stands on; after a pull he may walk to every side of the box joined to
// his own (BoxSides, with the frozen set in the way), and the last push may come from any free
// side.
template <typename OnCell>
void FrozenBoxes::pullFrom(const std::vector<int>& targets, const OnCell& onCell) {
    if (++m_pullStamp == 0) {
        std::fill(m_sideSeen.begin(), m_sideSeen.end(), 0);
        m_pullStamp = 1;
    }
    // m_sideSeen holds a stamp per cell (reported to onCell), then one per (cell, side).
    const std::size_t states = static_cast<std::size_t>(m_board.size());
    m_states.clear();
    const auto enter = [&](int cell, int side) {
        if (m_sideSeen[static_cast<std::size_t>(cell)] != m_pullStamp) {
            m_sideSeen[static_cast<std::size_t>(cell)] = m_pullStamp;
            onCell(cell);
        }
        for (int other = 0; other < 4; ++other) {
            if (other != side && !m_sides.joined(cell, side, other))
                continue;
            const std::size_t id =
                static_cast<std::size_t>(cell) * 4 + static_cast<std::size_t>(other);
            if (m_sideSeen[states + id] == m_pullStamp)
                continue;
            m_sideSeen[states + id] = m_pullStamp;
            m_states.push_back(static_cast<int>(id));
        }
    };
    std::size_t head = 0;
    const auto drain = [&] {
        for (; head < m_states.size(); ++head) {
            const int box = m_states[head] / 4;
            const int side = m_states[head] % 4;
            // The man on that side steps away and the box follows him.
            const int to = box + m_board.offset(side);
            if (!held(to + m_board.offset(side)))
                enter(to, side);
        }
    };
    for (const int target : targets) {
        // The labels hold for the frozen set they were made with and the area they cover; the
        // states queued lie in that area, so they are done before the labels change.
        if (!m_sidesValid || !m_sides.covers(target)) {
            drain();
            m_sides.build(m_occupied, target);
            m_sidesValid = true;
        }
        for (int side = 0; side < 4; ++side)
            if (!held(target + m_board.offset(side)))
                enter(target, side);
    }
    drain();
}

// The dead map of the frozen set in m_frozen (marked with m_stamp): a pull search from every
// target not in the set (pullFrom), and per cell the targets it reaches when there are at most 64.
const std::uint8_t* FrozenBoxes::mapFor(std::uint64_t key, std::vector<std::uint8_t>& spare) {
    const auto range = m_index.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        const Entry& entry = m_entries[it->second];
        if (entry.frozen == m_frozen) {
            m_lastReach = entry.reach.data();
            m_lastAllTargets = entry.allTargets;
            return entry.dead.data();
        }
    }
    const std::size_t size = static_cast<std::size_t>(m_board.size());
    std::vector<std::uint8_t>* dead = &spare;
    std::vector<std::uint64_t>* reach = &m_uncachedReach;
    std::uint64_t* allTargets = &m_lastAllTargets;
    const std::size_t entryBytes =
        size * (1 + sizeof(std::uint64_t)) + m_frozen.size() * sizeof(int);
    if (m_bytes + entryBytes <= kCacheBytes) {
        m_entries.push_back({m_frozen, {}, {}, 0});
        m_index.emplace(key, m_entries.size() - 1);
        m_bytes += entryBytes;
        dead = &m_entries.back().dead;
        reach = &m_entries.back().reach;
        allTargets = &m_entries.back().allTargets;
    }
    // The search needs the set as a map of occupied cells; it is cleared again below.
    for (const int cell : m_frozen)
        m_occupied[static_cast<std::size_t>(cell)] = 1;
    m_sidesValid = false;
    std::fill(m_alive.begin(), m_alive.end(), 0);
    std::vector<int>& seeds = m_seeds;
    seeds.clear();
    for (const std::uint16_t target : m_board.targets())
        if (!held(target))
            seeds.push_back(target);
    *allTargets = 0;
    reach->clear();
    if (seeds.size() <= 64) {
        reach->assign(size, 0);
        // One search per target, for the targets each cell can still reach.
        std::vector<int> one(1);
        for (std::size_t bit = 0; bit < seeds.size(); ++bit) {
            const std::uint64_t mask = std::uint64_t{1} << bit;
            *allTargets |= mask;
            one[0] = seeds[bit];
            pullFrom(one, [&](int cell) {
                m_alive[static_cast<std::size_t>(cell)] = 1;
                (*reach)[static_cast<std::size_t>(cell)] |= mask;
            });
        }
    } else {
        pullFrom(seeds, [&](int cell) { m_alive[static_cast<std::size_t>(cell)] = 1; });
    }
    for (const int cell : m_frozen)
        m_occupied[static_cast<std::size_t>(cell)] = 0;
    m_lastReach = reach->data();
    m_lastAllTargets = *allTargets;
    dead->assign(size, 0);
    for (std::size_t cell = 0; cell < size; ++cell)
        (*dead)[cell] = m_alive[cell] == 0 && !m_board.isWall(static_cast<int>(cell)) ? 1 : 0;
    return dead->data();
}

} // namespace tek
