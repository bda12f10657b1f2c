// Going through boxes: the man's map with passes of boxes, and the walk that makes those passes.
//
// Map codes, one int per cell: 0 unreached; positive = distance value of a direct walk (man's
// cell 1, each step + 1); negative = reached only by passing boxes: the upper 16 bits, read as a
// signed number, are -(number of passes), the lower 16 bits the number of the pass group that
// reached the cell. With direction marking, a passed box's cell gets the upper part of the area
// it opened and, in its lower 4 bits, the direction it was pushed for the pass (1 left, 2 right,
// 4 up, 8 down).
#pragma once

#include "core/level/level.h"
#include "core/paths/search_state.h"

#include <string>
#include <vector>

namespace tek {

// One pass: the man on `manSide` pushes the box on `box` one cell in `direction`, the box is
// brought back to `box` with the fewest pushes, and the man ends on `manEnd`.
struct BoxPass {
    int box = 0;
    int direction = 0;
    int manSide = 0;
    int manEnd = 0;
};

struct GoThroughMap {
    std::vector<int> codes;      // per cell; empty when the man cannot move
    std::vector<BoxPass> passes; // by pass group number; entry 0 is unused
};

// Code of a cell reached by `passes` passes in group `group` (or box direction bits).
constexpr int passCode(int passes, int low) {
    return static_cast<int>((static_cast<unsigned>(-passes) << 16) |
                            (static_cast<unsigned>(low) & 0xFFFFu));
}
// Number of passes needed for a code: 0 for direct codes.
constexpr int passCount(int code) {
    return code < 0 ? -(code >> 16) : 0;
}
constexpr int passGroup(int code) {
    return code & 0xFFFF;
}
inline constexpr int kDirectionBits[4] = {1, 2, 4, 8};

// The map of the man on `man` over `board` (all boxes in place, no man bits). With
// `throughBoxes`, repeats until nothing is added: every unreached push-free cell X, from the
// last cell to the first, beside a box B whose other side is reached, opens the area of X when
// the box pushed from B into X can be brought back to B (at least one push) and that return
// leaves the man in the area of X. Codes are empty when the man reaches no other cell.
GoThroughMap buildGoThroughMap(SearchState& state, const std::vector<Cell>& board, int width,
                               int man, bool throughBoxes, bool markDirections);

// The moves that take the man from `from` to `to` by passing boxes (walks, the pass push, the
// return of the box); false, with `moves` empty, when the map gives no such way.
bool goThroughPath(SearchState& state, const std::vector<Cell>& board, int width, int from, int to,
                   std::string& moves);

} // namespace tek
