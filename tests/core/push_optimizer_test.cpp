// Tests of the weighted push search: the cost, the weight rules and the cheapest paths found.
#include "core/path_planning.h"
#include "path_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <queue>

namespace tek {
namespace {

using pathtest::playLevel;

// One row of the table: the weights, the counts given to cost, and the expected total.
struct CostCase {
    PushWeights weights;
    long long pushes, moves, lines, cost;
};

TEST(PushWeights, CostAddsWeightedPushesMovesAndLines) {
    // Worked with 3 pushes, 7 moves and 2 lines. pushAddsMove turns 700 into (7+3)*100 = 1000.
    // {2,3,5,true} sums 2*3, 3*10 and 5*2. The last row charges only the 2 lines.
    const CostCase cases[] = {
        {{0, 100, 0, false}, 3, 7, 2, 700}, {{0, 100, 0, true}, 3, 7, 2, 1000},
        {{1, 1, 0, false}, 3, 7, 2, 10},    {{2, 3, 5, true}, 3, 7, 2, 6 + 30 + 10},
        {{0, 0, 1, false}, 3, 7, 2, 2},
    };
    for (const CostCase& c : cases) {
        EXPECT_EQ(c.weights.cost(c.pushes, c.moves, c.lines), c.cost);
    }
    // A move or line weight makes the weights active. A push weight does not, even with
    // pushAddsMove.
    EXPECT_TRUE((PushWeights{0, 100, 0, false}.active()));
    EXPECT_TRUE((PushWeights{0, 0, 1, false}.active()));
    EXPECT_FALSE((PushWeights{100, 0, 0, true}.active()));
}

// Pushes, moves and lines of a forward move string.
struct Counted {
    long long pushes = 0, moves = 0, lines = 0;
};
// A push starts a line when its letter differs from the previous push's letter, with moves in
// between ignored. "RRRulUrdd" counts 4 pushes, 2 lines and 5 moves.
Counted countMoves(const std::string& forward) {
    Counted c;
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
    // Breadth-first over row-major cells, where neighbours are plus or minus 1 and plus or minus
    // width. Any 0x30 bit blocks a cell. The first arrival at `to` is the shortest distance, and
    // -1 means unreachable.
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
    // The copy keeps the caller's board intact while the box bit is toggled.
    std::vector<Cell> cells = original;
    cells[box] &= static_cast<Cell>(~kBoxBit);
    const int size = static_cast<int>(cells.size());
    const int sides[4] = {-1, 1, -width, width};
    std::vector<long long> best(4 * cells.size(), std::numeric_limits<long long>::max());
    using Item = std::pair<long long, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> todo;
    // While the seed walks are measured the box blocks the man. A seed also needs the cell
    // opposite its side free, so a first push from there is possible.
    cells[box] |= kBoxBit;
    for (int s = 0; s < 4; ++s) {
        const int side = box + sides[s];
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
        // Entries beaten after being queued are skipped.
        if (cost != best[id]) {
            continue;
        }
        const int b = id % size;
        // Costs pop in nondecreasing order, so the first pop on the target is the cheapest.
        if (b == target) {
            return cost;
        }
        const int m = b + sides[id / size];
        // The box is placed on b only while this state's pushes are tried, then removed.
        cells[b] |= kBoxBit;
        for (int s = 0; s < 4; ++s) { // the man on side s pushes away from it
            const int behind = b + sides[s];
            const int ahead = b - sides[s];
            if ((cells[behind] & 0x30) != 0 || (cells[ahead] & 0x30) != 0) {
                continue;
            }
            const int w = walkLength(cells, width, m, behind);
            if (w < 0) {
                continue;
            }
            // Each push costs the push weight plus the walk, and one more move with pushAddsMove.
            // For example, {5,2,0,false} with a 4-step walk adds 5 + 8 = 13. Lines are never
            // charged.
            const long long next = cost + weights.push * 1LL +
                                   weights.move * 1LL * (w + (weights.pushAddsMove ? 1 : 0));
            // The man ends on b, which is side s of the new box cell.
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
    // The first 30 levels are used.
    LevelList list = pathtest::readLevelFile("microban_155.xsb");
    ASSERT_GE(list.levels.size(), 30u);
    // All three sets leave lines uncharged, matching what cheapestCost models.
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
                // Targets are cells with no 0x7F bit set.
                if ((cells[target] & 0x7F) != 0) {
                    continue;
                }
                std::string plain;
                int manEnd = 0;
                // The baseline is the unweighted path, reversed to read forward.
                const int plainPushes = level.boxPath(box, target, plain, false, manEnd, nullptr);
                std::reverse(plain.begin(), plain.end());
                for (const PushWeights& weights : weightSets) {
                    std::string moves;
                    const int pushes = level.boxPath(box, target, moves, false, manEnd, &weights);
                    const long long cheapest =
                        cheapestCost(cells, level.width(), level.manCell(), box, target, weights);
                    // The weighted and reference searches must agree on whether the target can be
                    // reached.
                    ASSERT_EQ(pushes < 0, cheapest < 0) << "level " << i + 1;
                    if (pushes < 0) {
                        EXPECT_TRUE(moves.empty());
                        continue;
                    }
                    std::reverse(moves.begin(), moves.end());
                    std::vector<Cell> board = cells;
                    int man = level.manCell();
                    // Replaying the moves proves the path is legal and the box lands on the
                    // target. The man must end on manEnd.
                    ASSERT_TRUE(pathtest::playMoves(board, level.width(), man, moves));
                    EXPECT_NE(board[target] & kBoxBit, 0);
                    EXPECT_EQ(man, manEnd);
                    const Counted got = countMoves(moves);
                    EXPECT_EQ(got.pushes, pushes);
                    EXPECT_EQ(weights.cost(got.pushes, got.moves, 0), cheapest)
                        << "level " << i + 1 << " box " << box << " target " << target << " "
                        << moves;
                    const Counted p = countMoves(plain);
                    EXPECT_LE(cheapest, weights.cost(p.pushes, p.moves, 0));
                    // This counts the pairs where weights 1, 1, 0 took more pushes than the plain
                    // path.
                    morePushes += weights.push == 1 && pushes > plainPushes ? 1 : 0;
                    ++compared;
                }
                // Lines weigh heavily: never more lines than the plain path, at no worse cost.
                const PushWeights lineWeights{0, 1, 100, false};
                std::string moves;
                // For a reachable target, line weight 100 must give no more lines and no higher
                // cost than the plain path.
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
    // The test fails when fewer than 101 comparisons ran or no pair took extra pushes to save
    // moves.
    EXPECT_GT(compared, 100);
    EXPECT_GT(morePushes, 0) << "no pair where saving moves was worth more pushes";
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
    // The line-weighted call reuses the same string and end cell.
    ASSERT_EQ(level.boxPath(play.at(2, 2), play.at(5, 1), moves, false, manEnd, &lines), 4);
    EXPECT_EQ(moves, "RRRulUrdd");
    EXPECT_EQ(manEnd, play.at(4, 1));
}

TEST(WeightedSearch, UnreachableTargetGivesNoMoves) {
    pathtest::PlayLevel play = playLevel("#######\n"
                                         "#@ $ ##\n"
                                         "#######\n");
    // "x" shows the string is emptied when no path exists.
    std::string moves = "x";
    int manEnd = 0;
    const PushWeights weights{1, 1, 0, false};
    EXPECT_EQ(play.level().boxPath(play.at(3, 1), play.at(1, 1), moves, false, manEnd, &weights),
              -1);
    EXPECT_TRUE(moves.empty());
    // The man cannot pass the box, so manEnd stays on his own cell.
    EXPECT_EQ(manEnd, play.at(1, 1));
}

TEST(WeightedSearch, WeightsWithoutMovesOrLinesRunThePlainSearch) {
    // The second level of the file is used.
    LevelList list = pathtest::readLevelFile("Original_and_Extra.sok");
    pathtest::PlayLevel play = pathtest::playLevelFromList(list, 1);
    SokobanLevel& level = play.level();
    const std::vector<Cell>& cells = level.cells();
    int checked = 0;
    for (int box = 0; box < static_cast<int>(cells.size()); ++box) {
        if ((cells[box] & kBoxBit) == 0) {
            continue;
        }
        for (int target = 0; target < static_cast<int>(cells.size()); ++target) {
            std::string plain;
            int plainEnd = 0;
            const int pushes = level.boxPath(box, target, plain, false, plainEnd, nullptr);
            // Both sets are inactive, so they must match the plain search's pushes, moves and end
            // cell for every target.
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
    EXPECT_GT(checked, 5);
}

} // namespace
} // namespace tek
