// Selection: the cell the mouse selected, its reach map and the box a show-pushable proposes.
#pragma once

#include <vector>

namespace tek {

struct Selection {
    // Selected man or box, or the cell a button was pressed on; -1 when none. Cell 0 (column 0,
    // row 0, a border cell) stands for "reset": the next walk starts from the man.
    int cell = -1;
    // Where the last button was released; -1 when cleared.
    int releasedCell = -1;
    // One entry per board cell: where the selected man or box can go, or which boxes can reach
    // a clicked cell (that cell holds -1). Empty when there is no map.
    std::vector<int> reachMap;
    // The box a show-pushable proposes, or -1.
    int autoselectCell = -1;

    bool hasReachMap() const { return !reachMap.empty(); }
};

} // namespace tek
