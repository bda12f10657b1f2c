// Tests of the weighted push search: the cost, the weight rules and the cheapest paths found.
#include "core/paths/path_planning.h"
#include "tests/core/path_helpers.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <queue>
#include <sstream>

namespace tek {
namespace {

using pathtest::playLevel;

// One row of the cost table: the weights, the numbers of pushes, moves and lines passed to cost,
// and the total cost must return.
struct CostCase {
    PushWeights weights;
    long long pushes, moves, lines, cost;
};

TEST(PushWeights, CostAddsWeightedPushesMovesAndLines) {
    // Each row uses 3 pushes, 7 moves and 2 lines. {0,100,0,false} gives 7*100 = 700. Setting
    // pushAddsMove counts each push as a move too: (7+3)*100 = 1000. {2,3,5,true} gives 2*3 +
    // 3*(7+3) + 5*2 = 46. {0,0,1,false} charges only the 2 lines.
    const CostCase cases[] = {
        {{0, 100, 0, false}, 3, 7, 2, 700}, {{0, 100, 0, true}, 3, 7, 2, 1000},
        {{1, 1, 0, false}, 3, 7, 2, 10},    {{2, 3, 5, true}, 3, 7, 2, 6 + 30 + 10},
        {{0, 0, 1, false}, 3, 7, 2, 2},
    };
    for (const CostCase& c : cases) {
        EXPECT_EQ(c.weights.cost(c.pushes, c.moves, c.lines), c.cost);
    }
    // These three cases show that a nonzero move or line weight makes the weights active. A push
    // weight alone is not active, even with pushAddsMove set.
    EXPECT_TRUE((PushWeights{0, 100, 0, false}.active()));
    EXPECT_TRUE((PushWeights{0, 0, 1, false}.active()));
    EXPECT_FALSE((PushWeights{100, 0, 0, true}.active()));
}

// Pushes, moves and lines of a forward move string.
struct Counted {
    long long pushes = 0, moves = 0, lines = 0;
};
// Uppercase letters are pushes and every other letter is a move. A push opens a new line when its
// letter differs from the previous push's letter, whatever walking lies between them. For example,
// "RRulUrdRd" has pushes R,R,U,R, so 3 lines, plus 5 moves.
Counted countMoves(const std::string& forward) {
    Counted c;
    // Because last starts at 0, the first push always counts as a line.
    char last = 0;
    for (char letter : forward) {
        if (std::isupper(static_cast<unsigned char>(letter))) {
            ++c.pushes;
            c.lines += letter != last ? 1 : 0;
            last = letter;
        } else {
            ++c.moves;
        }
    }
    return c;
}

// Walk length by a plain breadth-first search (independent of the searches under test).
int walkLength(const std::vector<Cell>& cells, int width, int from, int to) {
    if (from == to) {
        return 0;
    }
    // Cells are indexed row by row, so the four neighbours are one cell left and right and one
    // width up and down. A cell with any of the 0x30 bits set blocks the walk. In breadth-first
    // order the first time `to` is reached gives its shortest distance, which is returned at once.
    // -1 means `to` cannot be reached.
    std::vector<int> dist(cells.size(), -1);
    std::queue<int> todo;
    dist[from] = 0;
    todo.push(from);
    while (!todo.empty()) {
        const int c = todo.front();
        todo.pop();
        for (int d : {-1, 1, -width, width}) {
            const int n = c + d;
            if (dist[n] < 0 && (cells[n] & 0x30) == 0) {
                dist[n] = dist[c] + 1;
                if (n == to) {
                    return dist[n];
                }
                todo.push(n);
            }
        }
    }
    return -1;
}

// The cheapest cost of bringing the box to the target with the inline weight 0: Dijkstra over
// (box cell, man side) states; -1 when impossible.
long long cheapestCost(const std::vector<Cell>& original, int width, int man, int box, int target,
                       const PushWeights& weights) {
    // Working on a copy lets the box bit be toggled freely without touching the caller's board.
    // Every other box keeps its bit.
    std::vector<Cell> cells = original;
    cells[box] &= static_cast<Cell>(~kBoxBit);
    const int size = static_cast<int>(cells.size());
    // Side s of a cell is the cell at offset sides[s]. A state id is s * size + box cell, meaning
    // the man stands on side s of the box.
    const int sides[4] = {-1, 1, -width, width};
    std::vector<long long> best(4 * cells.size(), std::numeric_limits<long long>::max());
    using Item = std::pair<long long, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> todo;
    // The box bit is set only while the seeds' walks are measured, so the man has to walk round
    // the box to reach a side.
    cells[box] |= kBoxBit;
    for (int s = 0; s < 4; ++s) {
        const int side = box + sides[s];
        // A side becomes a seed only when both it and the opposite cell are free, so a first push
        // from there can happen. Its cost is the walk alone: a 3-step walk with move weight 2
        // costs 6.
        if ((cells[side] & 0x30) == 0 && (cells[box - sides[s]] & 0x30) == 0) {
            const int w = walkLength(cells, width, man, side);
            if (w >= 0) {
                best[s * size + box] = weights.cost(0, w, 0);
                todo.push({best[s * size + box], s * size + box});
            }
        }
    }
    cells[box] &= static_cast<Cell>(~kBoxBit);
    while (!todo.empty()) {
        const auto [cost, id] = todo.top();
        todo.pop();
        // Stale queue entries, whose cost was later beaten for the same id, are skipped here
        // instead of being removed from the queue.
        if (cost != best[id]) {
            continue;
        }
        const int b = id % size;
        // Dijkstra pops costs in nondecreasing order, so the first popped state with the box on
        // the target holds the cheapest cost.
        if (b == target) {
            return cost;
        }
        const int m = b + sides[id / size];
        // The box is set on b only while this state's pushes are tried. It is lifted again after
        // the loop, so the next popped state starts from a board without it.
        cells[b] |= kBoxBit;
        for (int s = 0; s < 4; ++s) { // the man on side s pushes away from it
            const int behind = b + sides[s];
            const int ahead = b - sides[s];
            if ((cells[behind] & 0x30) != 0 || (cells[ahead] & 0x30) != 0) {
                continue;
            }
            // The walk goes from the man's current side to the side he must push from, round the
            // box standing on b.
            const int w = walkLength(cells, width, m, behind);
            if (w < 0) {
                continue;
            }
            // A push adds the push weight and the walk's moves, plus one more move when
            // pushAddsMove counts the push step itself. With weights 1, 1, 0 and a 3-step walk
            // this is cost + 1 + 3. Lines are never charged, so this reference fits only inline
            // weight 0.
            const long long next = cost + weights.push * 1LL +
                                   weights.move * 1LL * (w + (weights.pushAddsMove ? 1 : 0));
            // After pushing away from side s the man stands on b, which is side s of the new box
            // cell `ahead`.
            const int nid = s * size + ahead;
            if (next < best[nid]) {
                best[nid] = next;
                todo.push({next, nid});
            }
        }
        cells[b] &= static_cast<Cell>(~kBoxBit);
    }
    return -1;
}

// With the inline weight 0 the weighted search finds the cheapest path; the plain search's
// path is never cheaper; with weights 1, 1, 0 it sometimes takes more pushes to save moves.
TEST(WeightedSearch, FindsTheCheapestPathOnRealLevels) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    // Only the first 30 levels are checked, so the file must hold at least that many.
    LevelList list = pathtest::readLevelFile("microban_155.xsb");
    ASSERT_GE(list.levels.size(), 30u);
    // Every set here has inline weight 0, the only case cheapestCost models.
    const PushWeights weightSets[] = {{1, 1, 0, false}, {0, 1, 0, true}, {5, 2, 0, false}};
    int morePushes = 0;
    int compared = 0;
    for (std::size_t i = 0; i < 30; ++i) {
        pathtest::PlayLevel play = pathtest::playLevelFromList(list, i);
        SokobanLevel& level = play.level();
        const std::vector<Cell>& cells = level.cells();
        for (int box = 0; box < static_cast<int>(cells.size()); ++box) {
            if ((cells[box] & kBoxBit) == 0) {
                continue;
            }
            for (int target = 0; target < static_cast<int>(cells.size()); ++target) {
                // Only cells with none of the 0x7F bits set are tried as targets.
                if ((cells[target] & 0x7F) != 0) {
                    continue;
                }
                std::string plain;
                int manEnd = 0;
                // The unweighted search gives the baseline path, reversed to read forward like the
                // weighted ones. Each later boxPath call overwrites manEnd.
                const int plainPushes = level.boxPath(box, target, plain, false, manEnd, nullptr);
                std::reverse(plain.begin(), plain.end());
                for (const PushWeights& weights : weightSets) {
                    std::string moves;
                    const int pushes = level.boxPath(box, target, moves, false, manEnd, &weights);
                    const long long cheapest =
                        cheapestCost(cells, level.width(), level.manCell(), box, target, weights);
                    // Reachability must agree with the reference search before any cost is
                    // compared.
                    ASSERT_EQ(pushes < 0, cheapest < 0) << "level " << i + 1;
                    if (pushes < 0) {
                        EXPECT_TRUE(moves.empty());
                        continue;
                    }
                    std::reverse(moves.begin(), moves.end());
                    std::vector<Cell> board = cells;
                    int man = level.manCell();
                    // Replaying the forward moves on a copy of the board checks that every step is
                    // legal. It also checks that the box ends on the target and the man where
                    // boxPath reported.
                    ASSERT_TRUE(pathtest::playMoves(board, level.width(), man, moves));
                    EXPECT_NE(board[target] & kBoxBit, 0);
                    EXPECT_EQ(man, manEnd);
                    const Counted got = countMoves(moves);
                    EXPECT_EQ(got.pushes, pushes);
                    // Lines are passed as 0 because these weights give them no cost.
                    EXPECT_EQ(weights.cost(got.pushes, got.moves, 0), cheapest)
                        << "level " << i + 1 << " box " << box << " target " << target << " "
                        << moves;
                    const Counted p = countMoves(plain);
                    EXPECT_LE(cheapest, weights.cost(p.pushes, p.moves, 0));
                    // Only the set with push weight 1 is counted, where taking extra pushes to
                    // save moves can pay.
                    morePushes += weights.push == 1 && pushes > plainPushes ? 1 : 0;
                    ++compared;
                }
                // Lines weigh heavily: never more lines than the plain path, at no worse cost.
                const PushWeights lineWeights{0, 1, 100, false};
                std::string moves;
                // The line check runs only when the weighted search needs at least one push. It
                // compares line counts and costs against the plain path.
                if (level.boxPath(box, target, moves, false, manEnd, &lineWeights) > 0) {
                    std::reverse(moves.begin(), moves.end());
                    const Counted got = countMoves(moves);
                    const Counted p = countMoves(plain);
                    EXPECT_LE(got.lines, p.lines) << moves << " vs " << plain;
                    EXPECT_LE(lineWeights.cost(got.pushes, got.moves, got.lines),
                              lineWeights.cost(p.pushes, p.moves, p.lines));
                }
            }
        }
    }
    // These lower bounds fail the test if the levels yield too few pairs, or no pair where the
    // weighted path took more pushes than the plain one.
    EXPECT_GT(compared, 100);
    EXPECT_GT(morePushes, 0) << "no pair where saving moves was worth more pushes";
}

// The walk lengths between the four sides of a box on each cell of a board with no other box:
// sideWalks[cell * 16 + from * 4 + to], -1 when there is no walk.
std::vector<int> sideWalks(std::vector<Cell> cells, int width) {
    // Each cell has 16 entries, one per ordered pair of sides. Blocked cells, and pairs with a
    // blocked side, keep -1.
    std::vector<int> walks(cells.size() * 16, -1);
    const int sides[4] = {-1, 1, -width, width};
    for (int b = 0; b < static_cast<int>(cells.size()); ++b) {
        if ((cells[b] & 0x30) != 0) {
            continue;
        }
        // The box stands on b while its walks are measured, so each walk goes round it. cells is a
        // by-value copy, so the caller's board is untouched.
        cells[b] |= kBoxBit;
        for (int from = 0; from < 4; ++from) {
            for (int to = 0; to < 4; ++to) {
                // When from equals to, walkLength returns 0 at once.
                if ((cells[b + sides[from]] & 0x30) == 0 && (cells[b + sides[to]] & 0x30) == 0) {
                    walks[b * 16 + from * 4 + to] =
                        walkLength(cells, width, b + sides[from], b + sides[to]);
                }
            }
        }
        cells[b] &= static_cast<Cell>(~kBoxBit);
    }
    return walks;
}

// The cheapest cost of bringing the box on `box` to each cell (-1 where it cannot get), with
// every weight: Dijkstra over (box cell, man side, last push direction or none) states on a
// board where `box` is the only box.
std::vector<long long> cheapestCosts(const std::vector<Cell>& cells, int width, int man, int box,
                                     const std::vector<int>& walks, const PushWeights& weights) {
    const int size = static_cast<int>(cells.size());
    const int sides[4] = {-1, 1, -width, width};
    // id = (last direction + 1) * 4 * size + side * size + cell
    std::vector<long long> best(20 * cells.size(), std::numeric_limits<long long>::max());
    using Item = std::pair<long long, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> todo;
    // Seed walks are measured on a copy with the box set. Unlike cheapestCost, a seed needs only
    // its own side cell free, because each push direction is checked when the state is expanded.
    std::vector<Cell> start = cells;
    start[box] |= kBoxBit;
    for (int s = 0; s < 4; ++s) {
        const int w = (cells[box + sides[s]] & 0x30) == 0
                          ? walkLength(start, width, man, box + sides[s])
                          : -1;
        if (w >= 0) {
            // Seeds use the first block of ids, last direction -1, because no push has happened
            // yet.
            best[s * size + box] = weights.cost(0, w, 0);
            todo.push({best[s * size + box], s * size + box});
        }
    }
    std::vector<long long> costs(cells.size(), -1);
    while (!todo.empty()) {
        const auto [cost, id] = todo.top();
        todo.pop();
        if (cost != best[id]) {
            continue;
        }
        // The id is decoded into cell, man's side and last push direction. For example, with size
        // 100, id 637 gives cell 37, side 637/100 % 4 = 2 and last direction 637/400 - 1 = 0.
        const int b = id % size;
        const int side = id / size % 4;
        const int last = id / (4 * size) - 1;
        // Dijkstra pops in cost order, so the first pop for a cell gives that cell's cheapest
        // cost.
        if (costs[b] < 0) {
            costs[b] = cost;
        }
        for (int d = 0; d < 4; ++d) { // push direction d: the man behind, on side d ^ 1
            // Sides come in opposite pairs (0,1) and (2,3), so d ^ 1 is the side opposite
            // direction d. The man must stand there to push that way.
            const int behind = d ^ 1;
            const int ahead = b + sides[d];
            // The precomputed walk from the man's side to the pushing side is -1 when either side
            // is blocked. It assumes this box is the only one, which holds on the cleared boards
            // passed here.
            const int w = walks[b * 16 + side * 4 + behind];
            if ((cells[ahead] & 0x30) != 0 || w < 0) {
                continue;
            }
            // A push in the same direction as the last one continues a line and adds no inline
            // weight. Any other push, including the first, starts a new line. With weights 1, 1, 1
            // and a 2-step walk, a turn costs cost + 1 + 2 + 1 = cost + 4.
            const long long next = cost + weights.push +
                                   weights.move * (w + (weights.pushAddsMove ? 1LL : 0LL)) +
                                   (last == d ? 0 : weights.inlineWeight);
            // The man ends on b, which is side d ^ 1 of the new box cell, and d becomes the last
            // direction.
            const int nid = (d + 1) * 4 * size + behind * size + ahead;
            if (next < best[nid]) {
                best[nid] = next;
                todo.push({next, nid});
            }
        }
    }
    // The start cell costs nothing, whatever a push back onto it would have cost.
    costs[box] = 0;
    return costs;
}

// The level text of `cells` with only the box on `box` kept (the man on `man`).
std::string boardWithOneBox(const std::vector<Cell>& cells, int width, int box, int man) {
    // Cells are read row by row. Every box except the one on `box` is dropped, and target marks
    // are kept under the box and the man.
    std::string text;
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
        const bool target = isTarget(cells[c]);
        if ((cells[c] & kWallBit) != 0) {
            text += '#';
        } else if (c == box) {
            text += target ? '*' : '$';
        } else if (c == man) {
            text += target ? '+' : '@';
        } else {
            text += target ? '.' : ' ';
        }
        // A newline follows the last cell of each row of width cells.
        if (c % width == width - 1) {
            text += '\n';
        }
    }
    return text;
}

// With every weight in force, on real levels with all boxes but one taken away (open boards,
// where pushing the box back over its start cell pays), the weighted path costs what an
// independent search over (box cell, man side, last direction) finds cheapest.
TEST(WeightedSearch, FindsTheCheapestPathWithLinesOnOpenBoards) {
    // The test is skipped when the shared level directory is missing.
    if (!std::filesystem::is_directory(TEKAMORA_LEVELS_DIR)) {
        GTEST_SKIP() << "no shared levels at " << TEKAMORA_LEVELS_DIR;
    }
    LevelList list = pathtest::readLevelFile("Original_and_Extra.sok");
    ASSERT_GE(list.levels.size(), 8u);
    const PushWeights weightSets[] = {
        {1, 1, 1, false}, {0, 1, 3, false}, {2, 1, 1, true}, {1, 3, 2, false}, {0, 0, 1, false}};
    int compared = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        pathtest::PlayLevel source = pathtest::playLevelFromList(list, i);
        const std::vector<Cell>& cells = source.level().cells();
        const int width = source.level().width();
        std::vector<int> boxes;
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            if ((cells[c] & kBoxBit) != 0) {
                boxes.push_back(c);
            }
        }
        // Every third box is used, each on its own board with the man on his original cell.
        for (std::size_t k = 0; k < boxes.size(); k += 3) { // every third box
            pathtest::PlayLevel play =
                playLevel(boardWithOneBox(cells, width, boxes[k], source.level().manCell()));
            SokobanLevel& level = play.level();
            const std::vector<Cell>& open = level.cells();
            // The box is found again by its column and row on the rebuilt board.
            const int box = play.at(boxes[k] % width, boxes[k] / width);
            ASSERT_NE(open[box] & kBoxBit, 0);
            // Clearing box and man bits gives sideWalks and cheapestCosts an empty floor.
            // cheapestCosts puts this box back itself.
            std::vector<Cell> floor = open;
            for (Cell& c : floor) {
                c &= static_cast<Cell>(~(kBoxBit | kManBit));
            }
            // The side walks depend only on the floor, so they are computed once and shared by all
            // weight sets.
            const std::vector<int> walks = sideWalks(floor, level.width());
            for (const PushWeights& weights : weightSets) {
                const std::vector<long long> cheapest =
                    cheapestCosts(floor, level.width(), level.manCell(), box, walks, weights);
                for (int target = 0; target < static_cast<int>(open.size()); ++target) {
                    // The start cell, and cells with any 0x7F bit set, are not targets.
                    if (target == box || (open[target] & 0x7F) != 0) {
                        continue;
                    }
                    std::string moves;
                    int manEnd = 0;
                    const int pushes = level.boxPath(box, target, moves, false, manEnd, &weights);
                    ASSERT_EQ(pushes < 0, cheapest[target] < 0)
                        << "level " << i + 1 << " box " << box << " target " << target;
                    if (pushes < 0) {
                        continue;
                    }
                    std::reverse(moves.begin(), moves.end());
                    std::vector<Cell> board = open;
                    int man = level.manCell();
                    ASSERT_TRUE(pathtest::playMoves(board, level.width(), man, moves)) << moves;
                    ASSERT_NE(board[target] & kBoxBit, 0) << moves;
                    const Counted got = countMoves(moves);
                    // All weights apply here, so the lines counted in the replayed moves are
                    // charged as well.
                    ASSERT_EQ(weights.cost(got.pushes, got.moves, got.lines), cheapest[target])
                        << "level " << i + 1 << " box " << box << " target " << target << " "
                        << moves << " weights " << weights.push << "," << weights.move << ","
                        << weights.inlineWeight << (weights.pushAddsMove ? "+" : "");
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

// Pushing the box away and back over its start cell is cheaper here than walking round it; the
// search used to lose that path because the state back on the start cell tied with the seed.
TEST(WeightedSearch, PushingBackOverTheStartCellCanBeCheapest) {
    // The box starts on the target cell at column 4 of row 3 and must reach column 5, where the
    // man stands. Walking round costs 8 moves and 1 push. Pushing it left, stepping u, l, l, d,
    // then pushing right twice costs 3 pushes, 4 moves and 2 lines.
    pathtest::PlayLevel play = playLevel("####\n"
                                         "#  ###\n"
                                         "#    ###\n"
                                         "#   *@ #\n"
                                         "###  # #\n"
                                         "  #    #\n"
                                         "  ######\n");
    SokobanLevel& level = play.level();
    const int box = play.at(4, 3);
    const int target = play.at(5, 3);
    struct Expected {
        PushWeights weights;
        const char* moves; // forward
        long long cost;
    };
    // With {1,1,1} the push-back path costs 3+4+2 = 9. With {1,1,0} it costs 7, and with {0,100,0}
    // it costs 4*100 = 400. With push weight 100 the walk round wins at 100 + 8 = 108 against 300
    // + 4.
    const Expected cases[] = {
        {{1, 1, 1, false}, "LulldRR", 9},
        {{1, 1, 0, false}, "LulldRR", 7},
        {{0, 100, 0, false}, "LulldRR", 400},
        {{100, 1, 0, false}, "rddllluuR", 108},
    };
    for (const Expected& c : cases) {
        std::string moves;
        int manEnd = 0;
        ASSERT_GT(level.boxPath(box, target, moves, false, manEnd, &c.weights), 0);
        std::reverse(moves.begin(), moves.end());
        EXPECT_EQ(moves, c.moves);
        const Counted got = countMoves(moves);
        EXPECT_EQ(c.weights.cost(got.pushes, got.moves, got.lines), c.cost) << moves;
    }
    std::string plain;
    int manEnd = 0;
    // The unweighted search takes the single-push walk round.
    ASSERT_EQ(level.boxPath(box, target, plain, false, manEnd, nullptr), 1);
    std::reverse(plain.begin(), plain.end());
    EXPECT_EQ(plain, "rddllluuR");
}

TEST(WeightedSearch, LargeInlineWeightPrefersStraightPushes) {
    pathtest::PlayLevel play = playLevel("#######\n"
                                         "#@    #\n"
                                         "# $ # #\n"
                                         "#     #\n"
                                         "#     #\n"
                                         "#######\n");
    SokobanLevel& level = play.level();
    std::string moves;
    int manEnd = 0;
    // Both paths: 4 pushes and 5 moves; the plain one turns twice, the weighted one once.
    ASSERT_EQ(level.boxPath(play.at(2, 2), play.at(5, 1), moves, false, manEnd, nullptr), 4);
    EXPECT_EQ(moves, "RRulUrdRd");
    const PushWeights lines{0, 1, 100, false};
    // countMoves gives the plain string's pushes R,R,U,R 3 lines and the weighted string's R,R,R,U
    // 2 lines. With line weight 100 the weighted search must pick the latter.
    ASSERT_EQ(level.boxPath(play.at(2, 2), play.at(5, 1), moves, false, manEnd, &lines), 4);
    EXPECT_EQ(moves, "RRRulUrdd");
    EXPECT_EQ(manEnd, play.at(4, 1));
}

TEST(WeightedSearch, UnreachableTargetGivesNoMoves) {
    // The man cannot get past the box in the one-row corridor to reach the side he would push it
    // from.
    pathtest::PlayLevel play = playLevel("#######\n"
                                         "#@ $ ##\n"
                                         "#######\n");
    // Starting the string as "x" proves that boxPath empties it when there is no path.
    std::string moves = "x";
    int manEnd = 0;
    const PushWeights weights{1, 1, 0, false};
    EXPECT_EQ(play.level().boxPath(play.at(3, 1), play.at(1, 1), moves, false, manEnd, &weights),
              -1);
    EXPECT_TRUE(moves.empty());
    // With no path, manEnd is the man's own cell.
    EXPECT_EQ(manEnd, play.at(1, 1));
}

TEST(WeightedSearch, WeightsWithoutMovesOrLinesRunThePlainSearch) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    LevelList list = pathtest::readLevelFile("Original_and_Extra.sok");
    pathtest::PlayLevel play = pathtest::playLevelFromList(list, 1);
    SokobanLevel& level = play.level();
    const std::vector<Cell>& cells = level.cells();
    int checked = 0;
    for (int box = 0; box < static_cast<int>(cells.size()); ++box) {
        if ((cells[box] & kBoxBit) == 0) {
            continue;
        }
        // Every cell is tried as a target, so pairs with no path are compared as well.
        for (int target = 0; target < static_cast<int>(cells.size()); ++target) {
            std::string plain;
            int plainEnd = 0;
            const int pushes = level.boxPath(box, target, plain, false, plainEnd, nullptr);
            // Neither set is active, so each must reproduce the unweighted search exactly: pushes,
            // move string and end cell.
            for (const PushWeights& weights :
                 {PushWeights{100, 0, 0, false}, PushWeights{1, 0, 0, true}}) {
                std::string moves;
                int manEnd = 0;
                EXPECT_EQ(level.boxPath(box, target, moves, false, manEnd, &weights), pushes);
                EXPECT_EQ(moves, plain);
                EXPECT_EQ(manEnd, plainEnd);
            }
            checked += pushes > 0 ? 1 : 0;
        }
    }
    // At least six pairs must need one push or more.
    EXPECT_GT(checked, 5);
}

} // namespace
} // namespace tek
