// The box finders and the box reach map against the per-box searches with walks they replaced:
// the same counts, the same best box and the same maps on every cell and box of real levels,
// with and without going through boxes.
#include "core/paths/box_finder.h"
#include "core/paths/go_through.h"
#include "core/paths/path_planning.h"
#include "core/paths/push_search.h"
#include "core/paths/walk_search.h"
#include "tests/core/path_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace tek {

// The finders as they were before the shared searches: every uncertain box gets its own forward
// push search with walks (kept unchanged as the reference).
namespace reference {

namespace {

// The preferred box among `counts`: off target first, then fewest pushes; `cells` in the order
// of preference on ties.
int chooseBest(const std::vector<int>& counts, const std::vector<Cell>& board, bool highestFirst) {
    // Keeps one best cell off target and one on target. Strict < keeps the first cell seen on
    // equal counts, so the scan order breaks ties. For example, counts 3, 2, 2 on off-target cells
    // 1, 2, 3 give 2 when scanning upward and 3 with highestFirst.
    int bestOff = -1;
    int bestOn = -1;
    const int size = static_cast<int>(counts.size());
    for (int i = 0; i < size; ++i) {
        const int cell = highestFirst ? size - 1 - i : i;
        // Cells with no count or a count of 0 are never chosen; -1 comes back when none is left.
        if (counts[cell] <= 0) {
            continue;
        }
        int& best = isTarget(board[cell]) ? bestOn : bestOff;
        if (best < 0 || counts[cell] < counts[best]) {
            best = cell;
        }
    }
    return bestOff >= 0 ? bestOff : bestOn;
}

// The man's distance values on `board` (steps + 1, 0 unreachable).
std::vector<int> manDistanceMap(SearchState& state, const std::vector<Cell>& board, int width,
                                int man) {
    // Cells the walk from `man` never reaches stay 0; each reached cell takes the distance the
    // search state holds after explore.
    std::vector<int> distances(board.size(), 0);
    std::vector<int> area;
    WalkSearch(state, SearchBoard{board.data(), width, static_cast<int>(board.size())})
        .explore(man, &area);
    for (int cell : area) {
        distances[static_cast<std::size_t>(cell)] = state.distance(cell);
    }
    return distances;
}

// Side marks of the backward search: side 1 right, 2 left, 3 below, 4 above of a cell.
struct BackwardSearch {
    SearchState& state;
    std::vector<Cell> work; // the board; boxes are moved on it and put back
    SearchBoard view;
    std::vector<int> reach;          // P: the man's map, all 0 when he cannot move
    std::vector<int> value;          // V
    std::vector<std::uint8_t> sides; // S, four per cell

    // side(cell, k) belongs to a box on `cell` with the man on its neighbour in direction k, as
    // sideCell gives it. Mark 1 is set when the man is known to reach a marked side, and 2 when
    // the state was visited without that.
    std::uint8_t& side(int cell, int k) {
        return sides[static_cast<std::size_t>(cell) * 4 + k - 1];
    }
    int sideCell(int cell, int k) const {
        constexpr int kDirection[5] = {0, kRight, kLeft, kDown, kUp};
        return cell + view.offset(kDirection[k]);
    }

    // Can the man on `man` walk to a walkable side cell of `p` whose mark is 1?
    bool reachesMarkedSide(int man, int p) {
        // Only sides marked 1 that are walkable on `work` become walk targets; boxes moved there
        // for a check count.
        int targets[4];
        int count = 0;
        for (int k = 1; k <= 4; ++k) {
            const int cell = sideCell(p, k);
            if (side(p, k) == 1 && isWalkable(work[cell])) {
                targets[count++] = cell;
            }
        }
        return count > 0 && WalkSearch(state, view).reachesAny(man, targets, count);
    }

    // A box on `box` that would be pushed onto `p` (via `man`, where the man stands after the
    // pushes; `behind` is where he stands before the first one); `v` is V of the cell the box
    // is pushed from last, plus one push per extra cell.
    void settleBox(int box, int p, int k, int v, int man, int behind) {
        // A positive odd value is final; any other value is overwritten by the later call.
        int& held = value[static_cast<std::size_t>(box)];
        if (held > 0 && held % 2 == 1) {
            return;
        }
        // V is -1 at the target and one less per step back, so the codes are positive: v = -1
        // gives 4 and v = -2 gives 6. The odd code adds 1 when the man is known to reach a marked
        // side after the pushes.
        const int even = 2 - 2 * v;
        // If the man cannot reach `behind`, the code stays even, which leaves the count to a full
        // push search.
        if (reach[static_cast<std::size_t>(behind)] == 0) {
            held = even;
        } else if (side(p, k) == 1) {
            held = even + 1;
        } else {
            // The box is moved onto `p` only for the walk check and then put back, so afterwards
            // `work` matches the board again.
            work[static_cast<std::size_t>(box)] &= static_cast<Cell>(~kBoxBit);
            work[static_cast<std::size_t>(p)] |= kBoxBit;
            held = even + (reachesMarkedSide(man, p) ? 1 : 0);
            work[static_cast<std::size_t>(p)] &= static_cast<Cell>(~kBoxBit);
            work[static_cast<std::size_t>(box)] |= kBoxBit;
        }
    }

    void run(int target) {
        // Each entry pairs a direction with that direction's side index in sideCell, so side(c, k)
        // is the man's cell c + d.
        constexpr int kSteps[4][2] = {{kLeft, 2}, {kRight, 1}, {kUp, 4}, {kDown, 3}};
        for (int k = 1; k <= 4; ++k) {
            side(target, k) = 1;
        }
        // The backward wave starts from the target, with all four of its sides marked 1 and its V
        // set to -1.
        value[static_cast<std::size_t>(target)] = -1;
        std::vector<int>& current = state.waveCurrent();
        std::vector<int>& next = state.waveNext();
        current.assign(1, target);
        while (!current.empty()) {
            next.clear();
            for (std::size_t i = current.size(); i-- > 0;) {
                const int p = current[i];
                // The wave steps back from p to c: a box on c pushed toward p needs the man on c +
                // d, which must not be wall.
                for (const auto& [direction, k] : kSteps) {
                    const int d = view.offset(direction);
                    const int c = p + d;
                    // Skips a state already marked 1 and any wall cell.
                    if (side(c, k) == 1 || (work[c] & kWallBit) != 0) {
                        continue;
                    }
                    const int vp = value[static_cast<std::size_t>(p)];
                    if ((work[c] & kBoxBit) != 0) {
                        // A box already on c takes one push onto p, and the man ends on c.
                        settleBox(c, p, k, vp, c, c + d);
                        continue;
                    }
                    if ((work[c + d] & kBoxBit) != 0) {
                        // A box on c + d takes two pushes, first onto c and then onto p, so its V
                        // is one less and the man starts on c + 2d.
                        settleBox(c + d, p, k, vp - 1, c, c + 2 * d);
                        continue;
                    }
                    if ((work[c + d] & kWallBit) != 0) {
                        continue;
                    }
                    // After the push the man stands on c, side k of p. If that state is marked 1
                    // the new one is too; otherwise the box is put on p and the walk decides.
                    if (side(p, k) == 1) {
                        side(c, k) = 1;
                    } else {
                        work[static_cast<std::size_t>(p)] |= kBoxBit;
                        const bool reached = reachesMarkedSide(c, p);
                        work[static_cast<std::size_t>(p)] &= static_cast<Cell>(~kBoxBit);
                        if (reached) {
                            side(c, k) = 1;
                        } else if (side(c, k) == 2) {
                            continue;
                        } else {
                            side(c, k) = 2;
                        }
                    }
                    // A cell may be queued again from another side, or when a state marked 2
                    // becomes 1; its V is overwritten with one less than its source's.
                    value[static_cast<std::size_t>(c)] = vp - 1;
                    next.push_back(c);
                }
            }
            std::swap(current, next);
        }
    }
};

} // namespace

std::vector<int> backwardSearchValues(SearchState& state, const std::vector<Cell>& board, int width,
                                      int man, int cell, bool throughBoxes,
                                      std::vector<int>* reach) {
    const int size = static_cast<int>(board.size());
    state.prepare(size);
    // `check` reads `board`; a target that is not inner or that blocks a push gives an empty
    // result.
    const SearchBoard check{board.data(), width, size};
    if (!check.isInner(cell) || blocksPush(board[static_cast<std::size_t>(cell)])) {
        return {};
    }
    // The aggregate copies `board` into `work`. `view` is set only afterwards, so it points at the
    // copy the search changes, not at `board`.
    BackwardSearch back{state, board, {}, {}, {}, {}};
    back.view = SearchBoard{back.work.data(), width, size};
    back.reach = buildGoThroughMap(state, board, width, man, throughBoxes, false).codes;
    // An empty go-through map becomes all zeros, so every box found gets an even code.
    if (back.reach.empty()) {
        back.reach.assign(board.size(), 0);
    }
    back.value.assign(board.size(), 0);
    back.sides.assign(board.size() * 4, 0);
    back.run(cell);
    if (reach != nullptr) {
        *reach = std::move(back.reach);
    }
    return std::move(back.value);
}

std::vector<int> boxesForTargetAllOn(SearchState& state, const std::vector<Cell>& board, int width,
                                     int man, int cell, int& best, bool throughBoxes) {
    // `best` is reset first, so every early return leaves it at -1.
    best = -1;
    const int size = static_cast<int>(board.size());
    state.prepare(size);
    if (!SearchBoard{board.data(), width, size}.isInner(cell)) {
        return {};
    }
    std::vector<int> codes;
    if (throughBoxes) {
        codes = buildGoThroughMap(state, board, width, man, true, false).codes;
    }
    // An empty map, or none requested, means walks without going through boxes.
    const std::vector<int>* goThrough = codes.empty() ? nullptr : &codes;
    std::vector<int> counts(board.size(), 0);
    bool any = false;
    PushSearch search(state, width, size);
    // One distance map, made from the board with every box on it, serves the search of every box.
    const std::vector<int> manDistances = manDistanceMap(state, board, width, man);
    search.useManDistances(&manDistances);
    // Boxes are searched from the highest cell down, and only positive push counts are kept.
    for (int box = size - 1; box >= 0; --box) {
        if ((board[box] & kBoxBit) == 0) {
            continue;
        }
        const int pushes = search.run(board, man, box, cell, goThrough, nullptr);
        if (pushes > 0) {
            counts[box] = pushes;
            any = true;
        }
    }
    if (!any) {
        return {};
    }
    // The best box is chosen before the target cell is set to -1; ties go to the highest cell.
    best = chooseBest(counts, board, true);
    counts[cell] = -1;
    return counts;
}

std::vector<int> boxesForTargetOn(SearchState& state, const std::vector<Cell>& board, int width,
                                  int man, int cell, int& best, bool throughBoxes) {
    best = -1;
    int boxes = 0;
    for (Cell c : board) {
        boxes += (c & kBoxBit) != 0 ? 1 : 0;
    }
    // With fewer than kBackwardSearchBoxes boxes, every box gets its own search.
    if (boxes < kBackwardSearchBoxes) {
        return reference::boxesForTargetAllOn(state, board, width, man, cell, best, throughBoxes);
    }
    const int size = static_cast<int>(board.size());
    std::vector<int> reach;
    const std::vector<int> values =
        reference::backwardSearchValues(state, board, width, man, cell, throughBoxes, &reach);
    if (values.empty()) {
        return {};
    }
    std::vector<int> counts(board.size(), 0);
    bool any = false;
    PushSearch search(state, width, size);
    const std::vector<int> manDistances = manDistanceMap(state, board, width, man);
    search.useManDistances(&manDistances);
    for (int c = 0; c < size; ++c) {
        const int m = values[static_cast<std::size_t>(c)];
        if (m <= 0) {
            continue;
        }
        int count = 0;
        // An odd code already holds the count. It is 3 - 2v, so v = -1 gives 5, then 5 / 2 = 2,
        // minus 1 gives 1 push; v = -2 gives 7, then 3, then 2 pushes.
        if (m % 2 == 1) {
            count = m / 2;
            if (count > 1) {
                --count;
            }
        } else {
            // An even code is checked by a full push search over the backward search's reach map;
            // a negative result counts as 0.
            count = std::max(0, search.run(board, man, c, cell, &reach, nullptr));
        }
        counts[static_cast<std::size_t>(c)] = count;
        any = any || count > 0;
    }
    if (!any) {
        return {};
    }
    // Here ties go to the lowest cell, unlike in boxesForTargetAllOn.
    best = chooseBest(counts, board, false);
    counts[static_cast<std::size_t>(cell)] = -1;
    return counts;
}

// The reach map of one box as SokobanLevel::boxReachMap found it: a push search with walks and
// no target, every cell with a state reached.
std::vector<int> boxReachMap(SearchState& state, const std::vector<Cell>& board, int width, int man,
                             int box, bool goThrough) {
    std::vector<int> codes;
    if (goThrough) {
        codes = buildGoThroughMap(state, board, width, man, true, false).codes;
    }
    const int size = static_cast<int>(board.size());
    PushSearch search(state, width, size);
    // Target -1 lets the search run to its end, after which the state holds every (cell, direction
    // plane) it reached.
    search.run(board, man, box, -1, codes.empty() ? nullptr : &codes, nullptr);
    std::vector<int> map(board.size(), 0);
    bool any = false;
    for (int cell = 0; cell < size; ++cell) {
        for (int plane = 0; plane < kDirectionCount; ++plane) {
            if (state.stateSet(PushSearch::idOf(cell, plane, size))) {
                map[static_cast<std::size_t>(cell)] = 1;
                any = true;
                break;
            }
        }
    }
    // A map with no reached cell comes back as an empty vector.
    return any ? map : std::vector<int>{};
}

} // namespace reference

namespace {

struct FinderFile {
    const char* file;
    std::size_t first; // 0-based levels [first, first + count)
    std::size_t count;
};

// Levels with 10 boxes or more (the backward pre-search) and a few with fewer.
constexpr FinderFile kFinderFiles[] = {
    {"Original_and_Extra.sok", 0, 12},
    {"Grigr2001.sok", 0, 6},
    {"microban_155.xsb", 140, 6},
};

TEST(BoxFinders, AgreeWithThePerBoxSearchesOnEveryCellAndBoxOfRealLevels) {
    // Without the level directory the test is skipped rather than failed.
    if (!std::filesystem::is_directory(TEKAMORA_LEVELS_DIR)) {
        GTEST_SKIP() << "no shared levels at " << TEKAMORA_LEVELS_DIR;
    }
    int compared = 0;
    int found = 0;
    int reachMaps = 0;
    for (const FinderFile& source : kFinderFiles) {
        LevelList list = pathtest::readLevelFile(source.file);
        // The file must hold at least first + count levels.
        ASSERT_GE(list.levels.size(), source.first + source.count) << source.file;
        for (std::size_t i = source.first; i < source.first + source.count; ++i) {
            pathtest::PlayLevel play = pathtest::playLevelFromList(list, i);
            SokobanLevel& level = play.level();
            std::vector<Cell> board = level.cells();
            // The man bits are cleared on the reference board, and the man's cell is passed
            // separately as level.manCell().
            for (Cell& c : board) {
                c &= static_cast<Cell>(~kManBit);
            }
            // One SearchState is reused by every reference call for this level, through both
            // settings of `through`.
            SearchState state;
            for (bool through : {false, true}) {
                for (int box = 0; box < static_cast<int>(board.size()); ++box) {
                    if ((board[static_cast<std::size_t>(box)] & kBoxBit) == 0) {
                        continue;
                    }
                    ASSERT_EQ(level.boxReachMap(box, through),
                              reference::boxReachMap(state, board, level.width(), level.manCell(),
                                                     box, through))
                        << source.file << " level " << i + 1 << " box " << box << " through "
                        << through;
                    ++reachMaps;
                }
                for (int cell = 0; cell < static_cast<int>(board.size()); ++cell) {
                    // Both bests start at -2, so each finder must write its own value for them to
                    // match.
                    int best = -2;
                    int expectedBest = -2;
                    const std::vector<int> counts = level.boxesForTarget(cell, best, through);
                    const std::vector<int> expected = reference::boxesForTargetOn(
                        state, board, level.width(), level.manCell(), cell, expectedBest, through);
                    ASSERT_EQ(counts, expected) << source.file << " level " << i + 1 << " cell "
                                                << cell << " through " << through;
                    ASSERT_EQ(best, expectedBest) << source.file << " level " << i + 1 << " cell "
                                                  << cell << " through " << through;
                    ++compared;
                    found += best >= 0 ? 1 : 0;
                }
            }
        }
    }
    // At least one cell in twenty must get a box, and more than 300 reach maps must be compared,
    // so matching empty results alone cannot pass.
    EXPECT_GT(found, compared / 20) << "the levels must give boxes to many cells";
    EXPECT_GT(reachMaps, 300);
}

} // namespace
} // namespace tek
