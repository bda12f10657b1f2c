// Tests of the push search and boxPath: fewest pushes against a brute-force search, move strings.
#include "core/paths/path_planning.h"
#include "core/paths/push_search.h"
#include "tests/core/path_helpers.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tek {
namespace {

using pathtest::playLevel;

TEST(BoxPath, DeliversTheMoveStringReversedWithTheManEndCell) {
    // The man is at 1,1 and the box at 2,2. Walking down to 1,2 and pushing right twice brings the
    // box to 4,2 in 2 pushes, and leaves the man at 3,2.
    pathtest::PlayLevel play = playLevel("#######\n"
                                         "#@    #\n"
                                         "# $   #\n"
                                         "#     #\n"
                                         "#######\n");
    std::string moves;
    int manEnd = -1;
    EXPECT_EQ(play.level().boxPath(play.at(2, 2), play.at(4, 2), moves, false, manEnd, nullptr), 2);
    // The string is last move first. Played forward it reads `dRR`, and the upper-case letters are
    // the pushes.
    EXPECT_EQ(moves, "RRd");
    EXPECT_EQ(manEnd, play.at(3, 2));
    // The box already there: no push, the man stays.
    EXPECT_EQ(play.level().boxPath(play.at(2, 2), play.at(2, 2), moves, false, manEnd, nullptr), 0);
    EXPECT_EQ(moves, "");
    // On zero pushes the man's end cell is his current cell.
    EXPECT_EQ(manEnd, play.at(1, 1));
    // Not a box, or a target off the board: nothing.
    EXPECT_EQ(play.level().boxPath(play.at(3, 2), play.at(4, 2), moves, false, manEnd, nullptr),
              -1);
    EXPECT_EQ(play.level().boxPath(play.at(2, 2), -7, moves, false, manEnd, nullptr), -1);
    // After a failed call the end cell is again the man's current cell.
    EXPECT_EQ(manEnd, play.at(1, 1));
}

TEST(PushSearch, BoxInACornerCannotMove) {
    // The box at 1,1 has walls above and to its left, so no push in any direction is possible.
    pathtest::PlayLevel play = playLevel("######\n"
                                         "#$   #\n"
                                         "#  @ #\n"
                                         "######\n");
    SokobanLevel& level = play.level();
    const int box = play.at(1, 1);
    // Asking for the box's own cell gives 0 pushes even though the box cannot move.
    EXPECT_EQ(level.pushSearch(box, box, nullptr), 0);
    for (int x = 1; x <= 4; ++x) {
        for (int y = 1; y <= 2; ++y) {
            if (play.at(x, y) != box) {
                EXPECT_EQ(level.pushSearch(box, play.at(x, y), nullptr), -1) << x << "," << y;
            }
        }
    }
    // A box that can reach no cell gets an empty reach map, not a map of zeros.
    EXPECT_TRUE(level.boxReachMap(box, false).empty());
    const std::vector<Cell> marks = level.pushableMarks(level.manCell(), false);
    ASSERT_EQ(marks.size(), level.cells().size());
    // The marked board keeps the box cell's own bits and adds `kMarkStuck`.
    EXPECT_EQ(marks[box], level.cells()[box] | kMarkStuck);
}

// Every box of small real levels to every inner cell: boxPath finds the fewest pushes the
// brute-force search finds, its move string is legal and brings the box there, and boxReachMap
// marks exactly the cells the box can reach.
// `reachable` counts the box and cell pairs where the box can get there.
void checkAgainstBruteForce(const pathtest::PlayLevel& play, int cellStep, int& reachable) {
    SokobanLevel& level = play.level();
    const std::vector<Cell>& cells = level.cells();
    const int width = level.width();
    // Each box gets one reach map, and that map is checked against every target tried for the box.
    for (int box = 0; box < static_cast<int>(cells.size()); ++box) {
        if ((cells[box] & kBoxBit) == 0) {
            continue;
        }
        const std::vector<int> reach = level.boxReachMap(box, false);
        // Targets start at `box % cellStep` and step by `cellStep`, so a step above 1 samples a
        // different set of cells for each box. With a step of 3, box 10 is tried against cells 1,
        // 4, 7 and so on. The callers pass 1, which tries every cell.
        for (int target = box % cellStep; target < static_cast<int>(cells.size());
             target += cellStep) {
            // Only cells whose low seven bits are clear are targets. The box's own cell is kept so
            // that the zero-push answer is checked too.
            if ((cells[target] & 0x7F) != 0 && target != box) {
                continue;
            }
            const int expected =
                pathtest::bruteForcePushes(cells, width, level.manCell(), box, target);
            std::string moves;
            int manEnd = -1;
            const int pushes = level.boxPath(box, target, moves, false, manEnd, nullptr);
            // ASSERT stops this helper at the first count that differs from the brute force.
            // Counts are compared even when the cell cannot be reached.
            ASSERT_EQ(pushes, expected) << "box " << box << " target " << target;
            if (target != box) {
                // An empty reach map means the box reaches nothing. Otherwise a 1 marks a cell the
                // box can be pushed onto.
                const bool marked = !reach.empty() && reach[target] == 1;
                EXPECT_EQ(marked, expected > 0) << "box " << box << " target " << target;
            }
            // Nothing is replayed for a target that needs no push or cannot be reached.
            if (pushes <= 0) {
                continue;
            }
            ++reachable;
            // `boxPath` gives the moves last first, so they are reversed before replaying.
            std::reverse(moves.begin(), moves.end());
            // The moves are replayed on a copy, so the level's cells stay as they were for the
            // next pair.
            std::vector<Cell> board = cells;
            int man = level.manCell();
            // `playMoves` must accept every step, and it moves `man` along.
            ASSERT_TRUE(pathtest::playMoves(board, width, man, moves)) << moves;
            EXPECT_NE(board[target] & kBoxBit, 0) << moves;
            // Each push is an upper-case letter, so their number must equal the push count
            // returned.
            EXPECT_EQ(std::count_if(moves.begin(), moves.end(), ::isupper), pushes) << moves;
            // The man must end where `boxPath` said he would.
            EXPECT_EQ(man, manEnd);
        }
    }
}

TEST(BoxPath, FewestPushesMatchBruteForceOnMicroban) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    LevelList list = pathtest::readLevelFile("microban_155.xsb");
    ASSERT_GE(list.levels.size(), 12u);
    int reachable = 0;
    // Each level is searched from its starting position.
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE("microban level " + std::to_string(i + 1));
        checkAgainstBruteForce(pathtest::playLevelFromList(list, i), 1, reachable);
    }
    // Guards against a run that passes only because almost no box could move.
    EXPECT_GT(reachable, 40) << "too few pairs to mean anything";
}

TEST(BoxPath, FewestPushesMatchBruteForceOnOriginal) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    LevelList list = pathtest::readLevelFile("Original_and_Extra.sok");
    ASSERT_GE(list.levels.size(), 6u);
    int reachable = 0;
    // The first six levels of the second collection are checked in the same way.
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("original level " + std::to_string(i + 1));
        checkAgainstBruteForce(pathtest::playLevelFromList(list, i), 1, reachable);
    }
    EXPECT_GT(reachable, 40) << "too few pairs to mean anything";
}

// A search that first marks the states worth searching (without walks) finds the same path as
// one that searches every state: the same pushes, moves and pushes one by one, plain and
// weighted, with and without the go-through map's seeds.
TEST(PushSearch, MarkingTheStatesWorthSearchingChangesNoPath) {
    // Skips when the shared level directory does not exist.
    if (!std::filesystem::is_directory(TEKAMORA_LEVELS_DIR)) {
        GTEST_SKIP() << "no shared levels at " << TEKAMORA_LEVELS_DIR;
    }
    LevelList list = pathtest::readLevelFile("Original_and_Extra.sok");
    ASSERT_GE(list.levels.size(), 10u);
    // Three weight sets are tried, next to the unweighted search.
    const PushWeights weightSets[] = {{1, 1, 1, false}, {0, 100, 0, false}, {2, 1, 3, true}};
    // Writes the push count, then for a success the moves of the best state and each push as its
    // start cell and direction letter. Two runs compare equal only if their whole chains match.
    auto path = [](PushSearch& search, SearchState& state, int pushes) {
        std::string text = std::to_string(pushes);
        if (pushes > 0) {
            text += " moves " + std::to_string(state.state(search.bestState()).moves) + ":";
            for (const PushStep& step : search.chain(search.bestState())) {
                text += " " + std::to_string(step.boxFrom) + kPushLetters[step.direction];
            }
        }
        return text;
    };
    int found = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        pathtest::PlayLevel play = pathtest::playLevelFromList(list, i);
        SokobanLevel& level = play.level();
        std::vector<Cell> board = level.cells();
        // The man's bit is cleared from the board copy, because the man's cell is passed
        // separately to both the map build and the search.
        for (Cell& c : board) {
            c &= static_cast<Cell>(~kManBit);
        }
        const int size = static_cast<int>(board.size());
        SearchState state;
        // The go-through codes are built once per level and shared by every box and target below.
        const std::vector<int> codes =
            buildGoThroughMap(state, board, level.width(), level.manCell(), true, false).codes;
        // One search object and one search state serve every run on the level. Results from one
        // run must therefore not carry over into the next.
        PushSearch search(state, level.width(), size);
        for (int box = 0; box < size; ++box) {
            if ((board[box] & kBoxBit) == 0) {
                continue;
            }
            for (int target = 0; target < size; ++target) {
                // Unlike the brute-force helper, the box's own cell is never a target here.
                if ((board[target] & 0x7F) != 0) {
                    continue;
                }
                // A null pointer asks for the plain search, and the three addresses ask for the
                // weighted ones.
                for (const PushWeights* weights :
                     {static_cast<const PushWeights*>(nullptr), &weightSets[0], &weightSets[1],
                      &weightSets[2]}) {
                    // Each weighting is tried without and with the go-through codes.
                    for (const std::vector<int>* goThrough :
                         {static_cast<const std::vector<int>*>(nullptr), &codes}) {
                        std::string paths[2];
                        // The marked run comes first and the unmarked run second, on the same
                        // object, so `useMarks` must take effect on the next `run`.
                        for (bool marks : {true, false}) {
                            search.useMarks(marks);
                            const int pushes =
                                search.run(board, level.manCell(), box, target, goThrough, weights);
                            paths[marks ? 0 : 1] = path(search, state, pushes);
                            // Only marked runs are counted, so each successful pair counts once.
                            found += marks && pushes > 0 ? 1 : 0;
                        }
                        // The first differing pair stops the test and names its level, box, target
                        // and variant.
                        ASSERT_EQ(paths[0], paths[1])
                            << "level " << i + 1 << " box " << box << " target " << target
                            << (weights != nullptr ? " weighted" : " plain")
                            << (goThrough != nullptr ? " through" : "");
                    }
                }
            }
        }
    }
    // Guards against a run where almost every search failed and the comparisons were trivial.
    EXPECT_GT(found, 1000);
}

} // namespace
} // namespace tek
