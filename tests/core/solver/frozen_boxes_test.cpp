// Boxes frozen on targets: which positions they make dead by shutting the other boxes out of the
// empty targets, and which stay open.
#include "core/path_helpers.h"
#include "core/solver/frozen_boxes.h"
#include "core/solver/level_solve.h"
#include "core/solver/solver_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace tek {
namespace {

using pathtest::PlayLevel;
using pathtest::playLevel;

// One board for the frozen-box judge. It holds the level text, whether its start position should
// be judged dead, and the boxes that must come out frozen. An empty list also means deadMap should
// return null for that position.
struct FrozenCase {
    const char* why;
    const char* board;
    // The expected answer of isDead on the level's start boxes.
    bool dead;
    std::vector<std::pair<int, int>> frozen; // column, line of the frozen boxes
};

// Each case builds the board and sorts the start boxes. It then asks isDead, checks that deadMap
// returns null exactly when no box is expected frozen, and finally pins the frozen set both by
// count and by cell.
TEST(FrozenBoxes, BoxesFrozenOnTargetsShutTheOthersOut) {
    const FrozenCase cases[] = {
        {"a pair packed in the corridor holds each other and shuts off the last target",
         "##########\n#@ $ **. #\n##########",
         true,
         {{5, 1}, {6, 1}}},
        {"a lone box on a target in the corridor can still be pushed on",
         "##########\n#@ $ * . #\n##########",
         false,
         {}},
        {"a box frozen in a corner out of everyone's way",
         "#######\n#*    #\n#  $ .#\n#@    #\n#######",
         false,
         {{1, 1}}},
        {"the frozen pair closes the doorway of the goal room",
         "#########\n#.  ## ##\n#.  **  #\n#   ##$ #\n#####   #\n#    @  #\n#########",
         true,
         {{4, 2}, {5, 2}}},
        {"the frozen doorway pair shuts an empty pocket target off while the boxes outside can "
         "still reach the target outside",
         "##########\n#.  ## ###\n#   **   #\n#   ##$  #\n#####  $.#\n#    @   #\n##########",
         true,
         {{4, 2}, {5, 2}}},
        {"the same pocket with a box of its own inside",
         "##########\n#.  ## ###\n# $ **   #\n#   ##   #\n#####  $.#\n#    @   #\n##########",
         false,
         {{4, 2}, {5, 2}}},
        {"a pocket target shut off is no deadlock when there are more targets than boxes",
         "##########\n#.  ## ###\n#   **   #\n#   ##   #\n#####  $.#\n#    @   #\n##########",
         false,
         {{4, 2}, {5, 2}}},
        {"the box can be pushed up into the corridor, but the man cannot get round it to push "
         "it on: his only way there runs through the frozen pair",
         "#########\n#.      #\n#### ##*#\n#@ $  #*#\n#       #\n#########",
         true,
         {{7, 2}, {7, 3}}},
        {"the same corridor beside a sealed room of seventy targets (too many for a search per "
         "target: one search from all of them)",
         "#########\n#.      #\n#### ##*#\n#@ $  #*#\n#       #\n#########\n#.......#\n"
         "#.......#\n#.......#\n#.......#\n#.......#\n#.......#\n#.......#\n#.......#\n"
         "#.......#\n#.......#\n#########",
         true,
         {{7, 2}, {7, 3}}},
        {"the same corridor with a second way round for the man",
         "#########\n#.      #\n####  #*#\n#@ $  #*#\n#       #\n#########",
         false,
         {{7, 2}, {7, 3}}},
        {"the same room with the doorway pair still movable",
         "#########\n#.  ## ##\n#.  $*  #\n#   ##$ #\n#####   #\n#    @  #\n#########",
         false,
         {}},
    };
    for (const FrozenCase& c : cases) {
        PlayLevel play = playLevel(c.board);
        SolverBoard board;
        // A case whose level the solver board refuses stops the whole test here, not only that
        // case.
        ASSERT_TRUE(board.build(solverInputOf(*play.copy))) << c.why;
        std::vector<std::uint16_t> boxes = board.startBoxes();
        // The sorted array is what isDead and deadMap are both given here, and what the random
        // test also passes.
        std::sort(boxes.begin(), boxes.end());
        FrozenBoxes frozen(board);
        EXPECT_EQ(frozen.isDead(boxes.data(), board.boxCount()), c.dead) << c.why;
        // Only whether the map exists is checked, not its contents.
        const std::uint8_t* dead = frozen.deadMap(boxes.data(), board.boxCount());
        EXPECT_EQ(dead != nullptr, !c.frozen.empty()) << c.why;
        // isFrozen is asked only after isDead and deadMap have seen this position. Counting over
        // the boxes alone means an extra frozen box or a missing one both change the count.
        int frozenCount = 0;
        for (const std::uint16_t box : boxes)
            frozenCount += frozen.isFrozen(box) ? 1 : 0;
        EXPECT_EQ(frozenCount, static_cast<int>(c.frozen.size())) << c.why;
        // Together with the count above, every listed cell being frozen fixes the frozen set
        // exactly.
        for (const auto& [x, y] : c.frozen)
            EXPECT_TRUE(frozen.isFrozen(play.at(x, y))) << c.why << " at " << x << "," << y;
    }
}

// The man's area in a position: the lowest cell he reaches.
int lowestReach(const SolverBoard& board, const std::vector<std::uint16_t>& boxes, int man,
                std::vector<int>* area) {
    // The marks are 2 for boxes and 1 for reached cells, so the flood treats boxes like walls and
    // never enters them.
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(board.size()), 0);
    for (const std::uint16_t box : boxes)
        seen[box] = 2;
    // The queue doubles as the list of reached cells. Head walks it while new cells are appended,
    // and at the end it is the whole area.
    std::vector<int> queue{man};
    seen[static_cast<std::size_t>(man)] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head)
        for (int d = 0; d < 4; ++d) {
            const int next = queue[head] + board.offset(d);
            if (board.isWall(next) || seen[static_cast<std::size_t>(next)] != 0)
                continue;
            seen[static_cast<std::size_t>(next)] = 1;
            queue.push_back(next);
        }
    // The caller gets the area itself when it passes a vector; otherwise only the lowest cell is
    // wanted.
    if (area != nullptr)
        *area = queue;
    // The lowest index names the area: a man on cell 12 or on cell 15 of the same area, reaching
    // down to 9, both give 9. Positions differing only in where the man stands inside his area
    // therefore become one state.
    return *std::min_element(queue.begin(), queue.end());
}

// Plain breadth-first search over push positions: 1 when the position solves, 0 when it cannot,
// -1 when it holds more positions than `limit`.
int bruteForceSolves(const SolverBoard& board, std::vector<std::uint16_t> boxes, int man,
                     std::size_t limit) {
    // Boxes are kept sorted so the same set of boxes always gives the same vector, and seen can
    // merge it.
    std::sort(boxes.begin(), boxes.end());
    std::set<std::vector<std::uint16_t>> seen;
    std::deque<std::vector<std::uint16_t>> queue; // the boxes, then the man's lowest cell
    // The man's lowest cell goes on the end of the box vector, so seen tells apart equal boxes
    // with the man in different areas.
    const auto enqueue = [&](std::vector<std::uint16_t> state, int at) {
        state.push_back(static_cast<std::uint16_t>(at));
        if (seen.insert(state).second)
            queue.push_back(std::move(state));
    };
    enqueue(boxes, lowestReach(board, boxes, man, nullptr));
    while (!queue.empty()) {
        // The limit is checked on all states ever seen, before each expansion. A search cut off
        // this way answers -1, never 0.
        if (seen.size() > limit)
            return -1;
        std::vector<std::uint16_t> state = std::move(queue.front());
        queue.pop_front();
        const int at = state.back();
        state.pop_back();
        // The goal test runs when a state is taken out of the queue, not when it is queued.
        if (board.isSolved(state.data(), static_cast<int>(state.size())))
            return 1;
        std::vector<int> area;
        // The area is flooded again from the stored lowest cell. That cell lies in the area, so
        // the flood gives the same area as from the man's real cell.
        lowestReach(board, state, at, &area);
        for (const int cell : area)
            for (int d = 0; d < 4; ++d) {
                // A push from `cell` in direction d moves the box next to it one step further.
                // With offset +1, a man on 20 pushes a box on 21 to 22. The push is skipped when
                // 21 holds no box, or when 22 is wall or another box.
                const int box = cell + board.offset(d);
                const int to = box + board.offset(d);
                const auto found = std::find(state.begin(), state.end(), box);
                if (found == state.end() || board.isWall(to) ||
                    std::find(state.begin(), state.end(), to) != state.end())
                    continue;
                std::vector<std::uint16_t> next = state;
                // Only the pushed box changes. Re-sorting keeps the state in the form that enqueue
                // and seen expect.
                next[static_cast<std::size_t>(found - state.begin())] =
                    static_cast<std::uint16_t>(to);
                std::sort(next.begin(), next.end());
                // After the push the man stands where the box was, so his new area is flooded from
                // there.
                enqueue(next, lowestReach(board, next, box, nullptr));
            }
    }
    // Reached only when every state within the limit was tried and none solved.
    return 0;
}

// Every position the frozen boxes call dead has no solution: random small rooms with a few boxes,
// random pushes from the start, each position judged and, when dead, searched through.
TEST(FrozenBoxes, DeadPositionsHaveNoSolution) {
    // A fixed seed makes every round, and so any failing round and step reported, repeat exactly.
    std::mt19937 random(20261213);
    int deadChecked = 0;
    for (int round = 0; round < 400; ++round) {
        // Sizes cycle through 7 to 9 columns and 6 to 7 lines.
        const int width = 7 + round % 3;
        const int height = 6 + round % 2;
        SolverInput input;
        input.width = width;
        input.height = height;
        input.cells.assign(static_cast<std::size_t>(width * height), 0);
        std::uniform_int_distribution<int> percent(0, 99);
        std::vector<int> open;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t cell = static_cast<std::size_t>(y * width + x);
                // The outer ring is always wall. Each inner cell is wall with chance 15 in 100,
                // otherwise open.
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1 || percent(random) < 15)
                    input.cells[cell] = kWallBit;
                else
                    open.push_back(static_cast<int>(cell));
            }
        // At most 4 boxes need 2·4+1 = 9 distinct open cells; at least 10 are required.
        if (open.size() < 10)
            continue;
        // After the shuffle, disjoint slices give targets, boxes and the man. With 3 boxes,
        // open[0..2] are targets, open[3..5] are boxes and open[6] is the man, so nothing
        // overlaps.
        std::shuffle(open.begin(), open.end(), random);
        const int boxes = 2 + round % 3;
        for (int k = 0; k < boxes; ++k) {
            input.cells[static_cast<std::size_t>(open[static_cast<std::size_t>(k)])] |= kTargetBit;
            input.cells[static_cast<std::size_t>(open[static_cast<std::size_t>(k + boxes)])] |=
                kBoxBit;
        }
        input.manCell = open[static_cast<std::size_t>(2 * boxes)];
        SolverBoard board;
        // A layout the board rejects is skipped without a check.
        if (!board.build(input))
            continue;
        FrozenBoxes frozen(board);
        std::vector<std::uint16_t> current = board.startBoxes();
        int man = board.startMan();
        // Up to 40 random pushes. Each position, the start included, is judged before the next
        // push.
        for (int step = 0; step < 40; ++step) {
            std::vector<std::uint16_t> sorted = current;
            std::sort(sorted.begin(), sorted.end());
            if (frozen.isDead(sorted.data(), board.boxCount())) {
                // The brute force may give up past 200000 states. EXPECT_NE(solves, 1) lets such a
                // -1 pass and fails only when a position judged dead is actually solved.
                const int solves = bruteForceSolves(board, sorted, man, 200000);
                EXPECT_NE(solves, 1) << "round " << round << " step " << step;
                // Only positions proven unsolvable count toward the minimum at the end.
                deadChecked += solves == 0 ? 1 : 0;
                // The first dead position ends the round, so pushes never continue from a dead
                // position.
                break;
            }
            // A random push the man can reach.
            std::vector<int> area;
            lowestReach(board, current, man, &area);
            // Each candidate push is stored as the index in `current` of the box, together with
            // the direction it is pushed.
            std::vector<std::pair<int, int>> pushes; // box index, direction
            for (const int cell : area)
                for (int d = 0; d < 4; ++d) {
                    const int box = cell + board.offset(d);
                    const int to = box + board.offset(d);
                    const auto found = std::find(current.begin(), current.end(), box);
                    if (found != current.end() && !board.isWall(to) &&
                        std::find(current.begin(), current.end(), to) == current.end())
                        pushes.emplace_back(static_cast<int>(found - current.begin()), d);
                }
            // The man can reach no push, so the round stops.
            if (pushes.empty())
                break;
            const auto [k, d] =
                pushes[std::uniform_int_distribution<std::size_t>(0, pushes.size() - 1)(random)];
            // The man steps into the box's old cell and the box moves one offset further in the
            // same direction.
            man = current[static_cast<std::size_t>(k)];
            current[static_cast<std::size_t>(k)] =
                static_cast<std::uint16_t>(man + board.offset(d));
        }
    }
    // The rooms give the judge enough dead positions to be checked.
    EXPECT_GE(deadChecked, 20);
}

} // namespace
} // namespace tek
