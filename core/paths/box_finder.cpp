// Which boxes can reach a cell: the backward pre-search and push counts shared by all boxes.
//
// Both finders work on one depth-first forest of the man's walking graph (core/walk_tree.h),
// built once per call: "can the man get from one side of a box to another" and "can he reach a
// side of this cell with a box moved onto it" are lookups in it instead of walks. The push
// counts of the forward searches need no walks either: the plain push search finds the fewest
// pushes wave by wave, and which states a wave reaches depends only on where the man can go, not
// on how far he walks (the moves only choose among paths with the same pushes).
#include "core/paths/box_finder.h"

#include "core/paths/go_through.h"
#include "core/paths/push_counter.h"
#include "core/paths/walk_search.h"
#include "core/paths/walk_tree.h"

#include <algorithm>
#include <utility>

namespace tek {

namespace {

// The preferred box among `counts`: off target first, then fewest pushes; `cells` in the order
// of preference on ties.
int chooseBest(const std::vector<int>& counts, const std::vector<Cell>& board, bool highestFirst) {
    int bestOff = -1;
    int bestOn = -1;
    const int size = static_cast<int>(counts.size());
    for (int i = 0; i < size; ++i) {
        const int cell = highestFirst ? size - 1 - i : i;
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

// The board the finders search: man bits cleared, and any cell that a box could enter but the
// man could not walk on (a stray mark) made a wall, so that "push-free" and "walkable" agree.
std::vector<Cell> finderBoard(const std::vector<Cell>& board) {
    std::vector<Cell> cells = board;
    for (Cell& cell : cells) {
        cell &= static_cast<Cell>(~kManBit);
        if (!blocksPush(cell) && !isWalkable(cell)) {
            cell = kWall;
        }
    }
    return cells;
}

// The man's distance values on `board` (steps + 1, 0 unreachable; his own cell always 1).
std::vector<int> manDistanceMap(SearchState& state, const std::vector<Cell>& board, int width,
                                int man) {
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
    const std::vector<Cell>& work; // the board, all boxes in place
    SearchBoard view;
    const WalkTree& tree;            // the forest of `work`
    std::vector<int> reach;          // P: the man's map, all 0 when he cannot move
    std::vector<int> value;          // V
    std::vector<std::uint8_t> sides; // S, four per cell

    std::uint8_t& side(int cell, int k) {
        return sides[static_cast<std::size_t>(cell) * 4 + k - 1];
    }
    int sideCell(int cell, int k) const {
        constexpr int kDirection[5] = {0, kRight, kLeft, kDown, kUp};
        return cell + view.offset(kDirection[k]);
    }

    // With a box on the free cell `p`, and the box on `opened` taken away (-1: none), can the
    // man on `man` walk to a walkable side cell of `p` whose mark is 1?
    bool reachesMarkedSide(int man, int p, int opened) {
        for (int k = 1; k <= 4; ++k) {
            const int cell = sideCell(p, k);
            if (side(p, k) == 1 && isWalkable(work[static_cast<std::size_t>(cell)]) &&
                tree.connectedAround(p, opened, man, cell)) {
                return true;
            }
        }
        return false;
    }

    // A box on `box` that would be pushed onto `p` (via `man`, where the man stands after the
    // pushes; `behind` is where he stands before the first one); `v` is V of the cell the box
    // is pushed from last, plus one push per extra cell.
    void settleBox(int box, int p, int k, int v, int man, int behind) {
        int& held = value[static_cast<std::size_t>(box)];
        if (held > 0 && held % 2 == 1) {
            return;
        }
        const int even = 2 - 2 * v;
        if (reach[static_cast<std::size_t>(behind)] == 0) {
            held = even;
        } else if (side(p, k) == 1) {
            held = even + 1;
        } else {
            held = even + (reachesMarkedSide(man, p, box) ? 1 : 0);
        }
    }

    void run(int target) {
        constexpr int kSteps[4][2] = {{kLeft, 2}, {kRight, 1}, {kUp, 4}, {kDown, 3}};
        for (int k = 1; k <= 4; ++k) {
            side(target, k) = 1;
        }
        value[static_cast<std::size_t>(target)] = -1;
        std::vector<int>& current = state.waveCurrent();
        std::vector<int>& next = state.waveNext();
        current.assign(1, target);
        while (!current.empty()) {
            next.clear();
            for (std::size_t i = current.size(); i-- > 0;) {
                const int p = current[i];
                for (const auto& [direction, k] : kSteps) {
                    const int d = view.offset(direction);
                    const int c = p + d;
                    if (side(c, k) == 1 || (work[c] & kWallBit) != 0) {
                        continue;
                    }
                    const int vp = value[static_cast<std::size_t>(p)];
                    if ((work[c] & kBoxBit) != 0) {
                        settleBox(c, p, k, vp, c, c + d);
                        continue;
                    }
                    if ((work[c + d] & kBoxBit) != 0) {
                        settleBox(c + d, p, k, vp - 1, c, c + 2 * d);
                        continue;
                    }
                    if ((work[c + d] & kWallBit) != 0) {
                        continue;
                    }
                    if (side(p, k) == 1) {
                        side(c, k) = 1;
                    } else if (reachesMarkedSide(c, p, -1)) {
                        side(c, k) = 1;
                    } else if (side(c, k) == 2) {
                        continue;
                    } else {
                        side(c, k) = 2;
                    }
                    value[static_cast<std::size_t>(c)] = vp - 1;
                    next.push_back(c);
                }
            }
            std::swap(current, next);
        }
    }
};

// The backward values of `cell` on a finder board whose forest is `tree`; empty when `cell` is
// not an inner push-free cell.
std::vector<int> backwardValues(SearchState& state, const std::vector<Cell>& board, int width,
                                const WalkTree& tree, int man, int cell, bool throughBoxes,
                                std::vector<int>* reach) {
    const int size = static_cast<int>(board.size());
    state.prepare(size);
    const SearchBoard view{board.data(), width, size};
    if (!view.isInner(cell) || blocksPush(board[static_cast<std::size_t>(cell)])) {
        return {};
    }
    BackwardSearch back{state, board, view, tree, {}, {}, {}};
    back.reach = buildGoThroughMap(state, board, width, man, throughBoxes, false).codes;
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

// What a push counter over `board` needs, built once per call: the finder's board, the man's
// go-through codes (when passing boxes is allowed), the walking forest and the man's distances.
struct CounterSetup {
    std::vector<Cell> cells;
    std::vector<int> codes;
    WalkTree tree;
    std::vector<int> manDistances;

    CounterSetup(SearchState& state, const std::vector<Cell>& board, int width, int man,
                 bool throughBoxes)
        : cells(finderBoard(board)) {
        if (throughBoxes)
            codes = buildGoThroughMap(state, cells, width, man, true, false).codes;
        tree.build(cells.data(), width, static_cast<int>(cells.size()));
        manDistances = manDistanceMap(state, cells, width, man);
    }
    PushCounter counter(int width) const {
        return PushCounter(cells, width, tree, manDistances, codes.empty() ? nullptr : &codes);
    }
};

} // namespace

std::vector<int> backwardSearchValues(SearchState& state, const std::vector<Cell>& board, int width,
                                      int man, int cell, bool throughBoxes,
                                      std::vector<int>* reach) {
    const std::vector<Cell> cells = finderBoard(board);
    WalkTree tree;
    tree.build(cells.data(), width, static_cast<int>(cells.size()));
    return backwardValues(state, cells, width, tree, man, cell, throughBoxes, reach);
}

std::vector<int> boxReachOn(SearchState& state, const std::vector<Cell>& board, int width, int man,
                            int box, bool throughBoxes) {
    const int size = static_cast<int>(board.size());
    state.prepare(size);
    const SearchBoard view{board.data(), width, size};
    if (!view.isInner(man) || !view.isInner(box) ||
        (board[static_cast<std::size_t>(box)] & kBoxBit) == 0) {
        return {};
    }
    const CounterSetup setup(state, board, width, man, throughBoxes);
    PushCounter counter = setup.counter(width);
    std::vector<int> map(board.size(), 0);
    return counter.reach(box, map) ? map : std::vector<int>{};
}

std::vector<int> boxesForTargetAllOn(SearchState& state, const std::vector<Cell>& board, int width,
                                     int man, int cell, int& best, bool throughBoxes) {
    best = -1;
    const int size = static_cast<int>(board.size());
    state.prepare(size);
    const SearchBoard view{board.data(), width, size};
    if (!view.isInner(cell) || !view.isInner(man)) {
        return {};
    }
    const CounterSetup setup(state, board, width, man, throughBoxes);
    const std::vector<Cell>& cells = setup.cells;
    PushCounter counter = setup.counter(width);
    std::vector<int> counts(board.size(), 0);
    bool any = false;
    for (int box = size - 1; box >= 0; --box) {
        if ((cells[static_cast<std::size_t>(box)] & kBoxBit) == 0) {
            continue;
        }
        const int pushes = counter.count(box, cell);
        if (pushes > 0) {
            counts[static_cast<std::size_t>(box)] = pushes;
            any = true;
        }
    }
    if (!any) {
        return {};
    }
    best = chooseBest(counts, cells, true);
    counts[static_cast<std::size_t>(cell)] = -1;
    return counts;
}

std::vector<int> boxesForTargetOn(SearchState& state, const std::vector<Cell>& board, int width,
                                  int man, int cell, int& best, bool throughBoxes) {
    best = -1;
    int boxes = 0;
    for (Cell c : board) {
        boxes += (c & kBoxBit) != 0 ? 1 : 0;
    }
    if (boxes < kBackwardSearchBoxes) {
        return boxesForTargetAllOn(state, board, width, man, cell, best, throughBoxes);
    }
    const int size = static_cast<int>(board.size());
    state.prepare(size);
    if (!SearchBoard{board.data(), width, size}.isInner(man)) {
        return {};
    }
    const std::vector<Cell> cells = finderBoard(board);
    WalkTree tree;
    tree.build(cells.data(), width, size);
    std::vector<int> reach;
    const std::vector<int> values =
        backwardValues(state, cells, width, tree, man, cell, throughBoxes, &reach);
    if (values.empty()) {
        return {};
    }
    const std::vector<int> manDistances = manDistanceMap(state, cells, width, man);
    PushCounter counter(cells, width, tree, manDistances, &reach);
    std::vector<int> counts(board.size(), 0);
    bool any = false;
    for (int c = 0; c < size; ++c) {
        const int m = values[static_cast<std::size_t>(c)];
        if (m <= 0) {
            continue;
        }
        int count = 0;
        if (m % 2 == 1) {
            count = m / 2;
            if (count > 1) {
                --count;
            }
        } else {
            count = std::max(0, counter.count(c, cell));
        }
        counts[static_cast<std::size_t>(c)] = count;
        any = any || count > 0;
    }
    if (!any) {
        return {};
    }
    best = chooseBest(counts, cells, false);
    counts[static_cast<std::size_t>(cell)] = -1;
    return counts;
}

} // namespace tek
