// Boxes frozen on targets, and the cells they make dead for the other boxes.
//
// A box on a target that can never be pushed again (walls and other such boxes hold it along
// both axes) stays where it is for the rest of the game: it is a wall. Walls added that way cut
// the ways to the targets still empty, so a cell from which a lone box could reach a target on the
// empty board may reach none of them any more. A box left on such a cell can never be placed, and
// the position is dead: the goal room was closed too early.
//
// A box reaches a target only along pushes the man can make: he must walk round the box to the
// side he pushes from, with the walls and the frozen boxes in his way (the other boxes are left
// out, so that the answer errs only towards "reachable"). A goal room whose only way in for the man
// runs through a room that frozen boxes have filled is dead even though the boxes could still be
// pushed into it from cells the man cannot get to.
//
// The frozen set only grows along a line of play (a frozen box never moves), and a push can add
// boxes to it only when the pushed box itself comes to rest on a target. The dead maps are kept
// per frozen set, so that most positions cost one lookup.
#pragma once

#include "core/solver/box_sides.h"
#include "core/solver/solver_board.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tek {

class FrozenBoxes {
public:
    explicit FrozenBoxes(const SolverBoard& board);

    // Finds the frozen boxes of the position given by its box cells, and returns the dead map for
    // them (non-zero on the cells from which a box can no longer reach an empty target), or null
    // when no box is frozen or the board does not prune.
    const std::uint8_t* deadMap(const std::uint16_t* boxes, int count);
    // After deadMap(): true when the last frozen set holds the box on `cell`.
    bool isFrozen(int cell) const { return m_mark[static_cast<std::size_t>(cell)] == m_stamp; }
    // Finds the frozen set as deadMap() does (its map stays valid): true when a box that is not
    // frozen stands on a dead cell of the set's map, or, with as many boxes as targets, when an
    // empty target (one not holding a frozen box) can be reached by no box that is not frozen
    // (with at most 64 such targets).
    bool isDead(const std::uint16_t* boxes, int count);
    // Bytes held by the cached dead maps (bounded by a fixed cap).
    std::size_t cacheBytes() const { return m_bytes; }

private:
    const std::uint8_t* mapFor(std::uint64_t key, std::vector<std::uint8_t>& spare);
    template <typename OnCell> void pullFrom(const std::vector<int>& targets, const OnCell& onCell);
    bool held(int cell) const {
        return m_board.isWall(cell) || m_mark[static_cast<std::size_t>(cell)] == m_stamp;
    }
    const std::uint8_t* find(const std::uint16_t* boxes, int count,
                             std::vector<std::uint8_t>& spare);

    const SolverBoard& m_board;
    std::vector<std::uint32_t> m_mark; // cells of the frozen set (stamp)
    std::uint32_t m_stamp = 0;
    std::vector<int> m_frozen; // cells of the frozen set, ascending
    std::vector<int> m_work;
    std::vector<int> m_queue;
    std::vector<std::uint8_t> m_alive;
    // Dead maps per frozen set: the key is the sets' Zobrist hash, the cells are kept to tell
    // sets with the same hash apart.
    // `reach` holds per cell the empty targets (bit j: the j-th target not in the set) a box there
    // could still be pushed to; empty when there are more than 64 of them.
    struct Entry {
        std::vector<int> frozen;
        std::vector<std::uint8_t> dead;
        std::vector<std::uint64_t> reach;
        std::uint64_t allTargets = 0;
    };
    std::unordered_multimap<std::uint64_t, std::size_t> m_index;
    std::vector<Entry> m_entries;
    std::size_t m_bytes = 0;
    // Maps of sets that did not fit in the cache: one for deadMap(), one for isDead(), so that
    // judging children leaves the parent's map alone.
    std::vector<std::uint8_t> m_uncached, m_uncachedChild;
    // The target reach of the last set found (cached or worked out into m_uncachedReach).
    const std::uint64_t* m_lastReach = nullptr;
    std::uint64_t m_lastAllTargets = 0;
    std::vector<std::uint64_t> m_uncachedReach;
    // The pull searches: the frozen set as obstacles for BoxSides, the (cell, side) states seen.
    BoxSides m_sides;
    bool m_sidesValid = false;
    std::vector<std::uint8_t> m_occupied;
    std::vector<std::uint32_t> m_sideSeen;
    std::uint32_t m_pullStamp = 0;
    std::vector<int> m_states;
    std::vector<int> m_seeds;
};

} // namespace tek
