// PI-corral finder: an area the man cannot reach, fenced by boxes, whose fence boxes can only be
// pushed into it and whose pushes into it the man can all make now.
//
// When such an area still holds work (a fence box off target, or an empty target inside while
// every box needs a target), some push of a fence box into the area must come first in a
// solution, and any solution can be reordered so that it does: pushes of other boxes cannot enter
// the area or unblock a fence box, so they commute with it. The search then needs to try only the
// pushes of that area's fence boxes.
//
// The fence is taken strictly: a push of a fence box that does not go into the area must be
// blocked by a wall, a dead cell, another fence box or a man's cell inside the area, things that
// no push of another box can change.
#pragma once

#include "core/solver/solver_board.h"

#include <cstdint>
#include <vector>

namespace tek {

class PiCorral {
public:
    explicit PiCorral(const SolverBoard& board);

    // Looks for PI-corrals in the position given by `occupied` (1 on box cells) and the man's
    // area (cells whose `reach` entry equals `reachStamp`). True when one holding work was found;
    // then isFence() names the boxes of the one with the fewest fence boxes.
    bool find(const std::vector<std::uint8_t>& occupied, const std::vector<std::uint32_t>& reach,
              std::uint32_t reachStamp);
    bool isFence(int cell) const {
        return m_chosen[static_cast<std::size_t>(cell)] == m_chosenStamp;
    }

private:
    // Judges the area labelled m_areaStamp with its fence in m_fence.
    bool isPiCorral(const std::vector<std::uint8_t>& occupied,
                    const std::vector<std::uint32_t>& reach, std::uint32_t reachStamp) const;
    bool holdsWork() const;

    const SolverBoard& m_board;
    std::vector<std::uint32_t> m_area; // cells of the area being judged (stamp) and of areas seen
    std::vector<std::uint32_t> m_fenceMark;
    std::vector<std::uint32_t> m_chosen; // fence boxes of the corral chosen
    std::uint32_t m_seenStamp = 0;       // areas labelled in this call are >= m_seenStamp
    std::uint32_t m_areaStamp = 0;
    std::uint32_t m_fenceStamp = 0;
    std::uint32_t m_chosenStamp = 0;
    std::vector<int> m_queue;
    std::vector<int> m_floor; // the cells that are not walls, in ascending order
    std::vector<int> m_fence;
    bool m_emptyTargetInside = false;
};

} // namespace tek
