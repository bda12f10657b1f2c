// The fixed facts of a position the solver works on: walls, targets, push distances, dead cells.
#pragma once

#include "core/solver/solver_types.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tek {

// Push distances ignore the other boxes: the number of pushes that bring a box from a cell to a
// target when the man can always get behind it. kNoDistance marks cells from which a box never
// reaches that target.
inline constexpr std::uint16_t kNoDistance = 0xFFFF;

class SolverBoard {
public:
    // Analyses `input`. False (leaving the board unusable) when the cells do not match the size,
    // the board is too large for 16-bit cell numbers, the man stands on a wall or a box, or the
    // board lacks a wall-like ring.
    bool build(const SolverInput& input);

    int width() const { return m_width; }
    int size() const { return m_size; }
    int offset(int direction) const { return m_offsets[static_cast<std::size_t>(direction)]; }
    bool isWall(int cell) const { return m_wall[static_cast<std::size_t>(cell)] != 0; }
    bool isTarget(int cell) const { return m_target[static_cast<std::size_t>(cell)] != 0; }
    // A box on this cell can reach no target (only meaningful while pruning is on).
    bool isDead(int cell) const { return m_dead[static_cast<std::size_t>(cell)] != 0; }
    // A label of the man's area on side `s` of a box on `cell`, with only that box and the walls
    // in his way: two sides with the same label are joined round the box. -1 for a wall. Boards
    // larger than 4096 cells give every free side the same label (no side areas).
    int sideArea(int cell, int s) const {
        return m_side[static_cast<std::size_t>(cell) * 4 + static_cast<std::size_t>(s)];
    }
    // Dead cells and frozen boxes prove a deadlock only when every box must end on a target,
    // that is when there are no more boxes than targets.
    bool pruning() const { return m_pruning; }

    const std::vector<std::uint16_t>& targets() const { return m_targets; }
    const std::vector<std::uint16_t>& startBoxes() const { return m_startBoxes; }
    int startMan() const { return m_startMan; }
    int boxCount() const { return static_cast<int>(m_startBoxes.size()); }
    int targetCount() const { return static_cast<int>(m_targets.size()); }

    // Pushes from `cell` to target number `targetIndex`, or kNoDistance.
    std::uint16_t distance(int targetIndex, int cell) const {
        return m_distance[static_cast<std::size_t>(targetIndex) * static_cast<std::size_t>(m_size) +
                          static_cast<std::size_t>(cell)];
    }

    // Zobrist keys of a box on a cell and of the man's (normalised) cell.
    std::uint64_t boxKey(int cell) const { return m_boxKeys[static_cast<std::size_t>(cell)]; }
    std::uint64_t manKey(int cell) const { return m_manKeys[static_cast<std::size_t>(cell)]; }

    // True when a box standing on `cell` after a push in `direction` sits in a one-way tunnel
    // with the man behind it: walls on both sides of the box and of the man's cell.
    bool inTunnel(int cell, int direction) const;

    // Packing layer of a target: targets are peeled off the full goal area from outside in
    // (layer 1 can be pulled out first, and so on), so higher layers are meant to be filled
    // first. 0 for cells that are not targets.
    int packLayer(int cell) const { return m_packLayer[static_cast<std::size_t>(cell)]; }

    // The position is solved: remaining = min(boxes off target, empty targets) is 0.
    bool isSolved(const std::uint16_t* boxes, int count) const;

private:
    void computeDistances();
    void computePackLayers();

    int m_width = 0;
    int m_size = 0;
    std::array<int, 4> m_offsets{};
    std::vector<std::uint8_t> m_wall;
    std::vector<std::uint8_t> m_target;
    std::vector<std::uint8_t> m_dead;
    std::vector<int> m_side; // see sideArea()
    std::vector<std::uint16_t> m_packLayer;
    std::vector<std::uint16_t> m_targets;
    std::vector<std::uint16_t> m_startBoxes;
    std::vector<std::uint16_t> m_distance;
    std::vector<std::uint64_t> m_boxKeys;
    std::vector<std::uint64_t> m_manKeys;
    int m_startMan = 0;
    bool m_pruning = true;
};

} // namespace tek
