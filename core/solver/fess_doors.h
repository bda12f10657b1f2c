// Doors of a board: floor cells whose loss splits the floor (articulation cells of the graph of
// non-wall cells), the narrow links between rooms and the cells of corridors. A box off target on
// a door blocks the way between the parts it joins.
#pragma once

#include "core/solver/solver_board.h"

#include <cstdint>
#include <vector>

namespace tek {

class FessDoors {
public:
    explicit FessDoors(const SolverBoard& board);

    bool isDoor(int cell) const { return m_door[static_cast<std::size_t>(cell)] != 0; }

private:
    std::vector<std::uint8_t> m_door;
};

} // namespace tek
