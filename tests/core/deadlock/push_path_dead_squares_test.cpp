// The mouse's push paths and dead squares: a path planned to a square that is not dead never puts
// a box on a dead square on its way (a box once on a dead square can reach only dead squares, so
// such a path could not end where it was sent).
#include "core/deadlock/deadlock_detector.h"
#include "core/moves/step_rule.h"
#include "core/path_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tek {
namespace {

// Plays the path `reversed` (as boxPath gives it, last letter first) and returns the first cell
// where a push left a box on a dead square, or -1.
int firstDeadPush(const DeadlockDetector& detector, std::vector<Cell> cells, int width, int man,
                  std::string reversed) {
    std::reverse(reversed.begin(), reversed.end());
    int remaining = countRemaining(cells);
    for (char letter : reversed) {
        const int direction = directionOfLetter(letter);
        const StepKind kind = applyStep(cells, width, man, direction, remaining);
        EXPECT_NE(kind, StepKind::Illegal) << reversed;
        if (kind == StepKind::Illegal)
            return -1;
        const int box = man + directionOffset(direction, width);
        if (kind == StepKind::Push && detector.isDeadSquare(box))
            return box;
    }
    return -1;
}

TEST(PushPathDeadSquares, PathsToLiveSquaresAvoidDeadOnes) {
    LevelList list = pathtest::readLevelFile("Original_and_Extra.sok");
    int paths = 0;
    for (std::size_t index : {0U, 1U, 5U, 20U, 60U}) {
        if (index >= list.levels.size())
            continue;
        pathtest::PlayLevel play = pathtest::playLevelFromList(list, index);
        SokobanLevel& level = play.level();
        const DeadlockDetector detector(level.cells(), level.width(), level.height());
        const std::vector<Cell> cells = level.cells();
        for (int box = 0; box < static_cast<int>(cells.size()); ++box) {
            if ((cells[box] & kBoxBit) == 0)
                continue;
            for (int target = 0; target < static_cast<int>(cells.size()); target += 3) {
                if (!isWalkable(cells[target]) || detector.isDeadSquare(target))
                    continue;
                std::string moves;
                int manEnd = 0;
                if (level.boxPath(box, target, moves, true, manEnd, nullptr) <= 0)
                    continue;
                ++paths;
                EXPECT_EQ(firstDeadPush(detector, cells, level.width(), level.manCell(), moves), -1)
                    << "level " << index + 1 << " box " << box << " to " << target;
            }
        }
    }
    EXPECT_GT(paths, 0);
}

TEST(PushPathDeadSquares, APathToADeadSquareIsPlannedWhenClicked) {
    // The player may still send a box onto a dead square on purpose.
    pathtest::PlayLevel play = pathtest::playLevel("#######\n#     #\n#@$   #\n#    .#\n#######");
    SokobanLevel& level = play.level();
    const DeadlockDetector detector(level.cells(), level.width(), level.height());
    const int corner = play.at(5, 1);
    ASSERT_TRUE(detector.isDeadSquare(corner));
    std::string moves;
    int manEnd = 0;
    EXPECT_GT(level.boxPath(play.at(2, 2), corner, moves, false, manEnd, nullptr), 0);
}

} // namespace
} // namespace tek
