// Going through boxes: building the pass map and rebuilding the moves of a way through boxes.
#include "core/paths/go_through.h"

#include "core/paths/box_path.h"
#include "core/paths/push_search.h"
#include "core/paths/walk_search.h"

#include <algorithm>

namespace tek {

namespace {
// Group numbers must fit the lower 16 bits of a code.
constexpr int kMaxGroups = 0xFFFF;
// Pass counts must fit the upper 16 bits as a negative signed number.
constexpr int kMaxPasses = 0x7FFF;
} // namespace

GoThroughMap buildGoThroughMap(SearchState& state, const std::vector<Cell>& board, int width,
                               int man, bool throughBoxes, bool markDirections) {
    GoThroughMap map;
    const int size = static_cast<int>(board.size());
    state.prepare(size);
    const SearchBoard view{board.data(), width, size};
    // An outer man cell returns both vectors empty.
    if (!view.isInner(man)) {
        return map;
    }
    std::vector<int>& codes = map.codes;
    codes.assign(board.size(), 0);
    // Entry 0 is a placeholder, so real group numbers start at 1 and a code whose lower half is 0
    // never names a pass.
    map.passes.assign(1, BoxPass{});
    std::vector<int> area;
    WalkSearch walk(state, view);
    walk.explore(man, &area);
    for (int cell : area) {
        codes[static_cast<std::size_t>(cell)] = state.distance(cell);
    }
    // Without any pass, the man has moved only when his walk area holds a cell besides his own.
    bool moved = area.size() > 1;
    if (throughBoxes) {
        // The push search and the return walk depend only on the board, X and the side, never on
        // the codes. A pass found to fail in one round would fail again, so it is skipped in later
        // rounds.
        std::vector<std::uint8_t> failed(board.size() * 4, 0); // (X, side) passes known to fail
        bool added = true;
        // Rounds repeat while the last round added a pass, because a newly opened area can make
        // new box sides reachable. They stop before group numbers would overflow 16 bits.
        while (added && static_cast<int>(map.passes.size()) <= kMaxGroups) {
            added = false;
            for (int x = size - 1; x >= 0; --x) {
                if (codes[x] != 0 || blocksPush(board[x]) || !view.isInner(x)) {
                    continue;
                }
                for (int side = 0; side < kDirectionCount; ++side) {
                    const int box = x + view.offset(side);
                    const int manSide = box + view.offset(side);
                    const std::size_t failIndex = static_cast<std::size_t>(x) * 4 + side;
                    // The box must stand beside X, and the man's side of it must already be
                    // reached, directly or by passes, and must not block pushes.
                    if ((board[box] & kBoxBit) == 0 || codes[manSide] == 0 ||
                        blocksPush(board[manSide]) || failed[failIndex] != 0 ||
                        passCount(codes[manSide]) >= kMaxPasses) {
                        continue;
                    }
                    // Push the box from `box` into x, then bring it back with the man on `box`.
                    PushSearch back(state, width, size);
                    // The box is placed on X with the man on B and must be brought back to B with
                    // at least one push. A box that never leaves X does not count.
                    bool allowed = back.run(board, box, x, box, nullptr, nullptr, box) >= 1;
                    int manEnd = 0;
                    if (allowed) {
                        // The box ends on B, so the man stands one step behind it against the last
                        // push direction.
                        manEnd = box - view.offset(state.state(back.bestState()).lastDirection);
                        // `area` is refilled with the walk area of X. The pass holds only if the
                        // man, after the return, ends inside that area.
                        walk.explore(x, &area);
                        allowed = state.walked(manEnd);
                    }
                    if (!allowed) {
                        failed[failIndex] = 1;
                        continue;
                    }
                    // For example, a direct man side (0 passes) with group 3 gives passCode(1, 3),
                    // a negative code whose upper half reads -1.
                    const int passes = passCount(codes[manSide]) + 1;
                    const int group = static_cast<int>(map.passes.size());
                    const int code = passCode(passes, group);
                    // Cells that already have a code keep it, so an earlier and possibly cheaper
                    // way is never overwritten.
                    for (int cell : area) {
                        if (codes[static_cast<std::size_t>(cell)] == 0) {
                            codes[static_cast<std::size_t>(cell)] = code;
                        }
                    }
                    // Directions come in opposite pairs, 0/1 and 2/3, so flipping the low bit
                    // reverses `side`.
                    const int direction = side ^ 1; // from the box towards x
                    if (markDirections && codes[box] == 0) {
                        codes[box] = passCode(passes, kDirectionBits[direction]);
                    }
                    map.passes.push_back(BoxPass{box, direction, manSide, manEnd});
                    added = true;
                    moved = true;
                    // One pass per X is enough, because X's area is now coded. The scan goes on
                    // with lower cells, which already see the new codes.
                    break;
                }
            }
        }
    }
    if (!moved) {
        // A man who can reach no other cell, even by passing boxes, gets empty codes.
        map.codes.clear();
    }
    return map;
}

bool goThroughPath(SearchState& state, const std::vector<Cell>& board, int width, int from, int to,
                   std::string& moves) {
    moves.clear();
    const GoThroughMap map = buildGoThroughMap(state, board, width, from, true, false);
    // Only a cell reached solely by passes (a negative code) that holds no box can be the target.
    // A direct target is left to the plain walk.
    if (map.codes.empty() || to < 0 || static_cast<std::size_t>(to) >= map.codes.size() ||
        map.codes[to] >= 0 || (board[to] & kBoxBit) != 0) {
        return false;
    }
    // Backwards from the target: the pass that opened each group, down to the direct area.
    std::vector<BoxPass> passes;
    // Each group's pass leads back to the code of its man side. The chain ends at a direct,
    // non-negative code. The size guard stops the walk back on a cycle.
    for (int code = map.codes[to]; code < 0;) {
        const int group = passGroup(code);
        if (group <= 0 || static_cast<std::size_t>(group) >= map.passes.size() ||
            passes.size() >= map.passes.size()) {
            return false;
        }
        passes.push_back(map.passes[static_cast<std::size_t>(group)]);
        code = map.codes[static_cast<std::size_t>(passes.back().manSide)];
    }
    // After the reverse, the passes run from the direct area outwards.
    std::reverse(passes.begin(), passes.end());

    const int size = static_cast<int>(board.size());
    const SearchBoard view{board.data(), width, size};
    std::string out;
    std::string walk;
    int man = from;
    std::vector<Cell> trial;
    for (const BoxPass& pass : passes) {
        // Each walk to a pass's side is a plain walk over the board with all boxes in place.
        if (manPathOn(state, view, board, man, pass.manSide, walk, 0) < 0) {
            return false;
        }
        out += walk;
        out += kPushLetters[pass.direction];
        // `trial` is the board with the passed box moved one cell in the pass direction.
        const int pushedTo = pass.box + view.offset(pass.direction);
        trial = board;
        trial[static_cast<std::size_t>(pass.box)] &= static_cast<Cell>(~kBoxBit);
        trial[static_cast<std::size_t>(pushedTo)] |= kBoxBit;
        std::string back;
        int manEnd = pass.box;
        // The return is searched without passing boxes. Its reversed move string is reversed again
        // so it can be appended in forward order.
        if (boxPathOn(state, trial, width, pass.box, pushedTo, pass.box, back, false, manEnd,
                      nullptr) < 1) {
            return false;
        }
        out.append(back.rbegin(), back.rend());
        // The man continues from where the return left him, inside the opened area.
        man = manEnd;
    }
    // A last plain walk leads from the end of the final return to `to`.
    if (manPathOn(state, view, board, man, to, walk, 0) < 0) {
        return false;
    }
    moves = out + walk;
    return true;
}

} // namespace tek
