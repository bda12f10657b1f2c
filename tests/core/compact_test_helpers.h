// Helpers shared by the compact board tests.
#pragma once

#include "core/level/level.h"

namespace tek {

// The cell as the compact board stores it: walls as 16, unlisted values as floor.
inline Cell storedAs(Cell c) {
    if ((c & kWallBit) != 0)
        return kWall;
    switch (c) {
    case kBoxBit:
    case kTargetBit:
    case kManBit:
    case kBoxOnTarget:
    case kManOnTarget:
        return c;
    default:
        return kFloor;
    }
}

} // namespace tek
