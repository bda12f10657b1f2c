// normalizeRedo: walks a redo buffer on a scratch board and marks where the pushed box changes.
#include "core/moves/redo_normalizer.h"

#include "core/moves/step_rule.h"

#include <vector>

namespace tek {

namespace {

// The upper-case single-step letter of a push letter; a single-step letter stays as it is.
char singleStepPushLetter(char letter) {
    switch (letter) {
    case 'l':
    case 'L':
        return 'J';
    case 'r':
    case 'R':
        return 'K';
    case 'u':
    case 'U':
        return 'I';
    case 'd':
    case 'D':
        return 'M';
    default:
        return letter;
    }
}

} // namespace

void normalizeRedo(std::string& redo, std::span<const Cell> cells, int width, int man) {
    const long size = static_cast<long>(cells.size());
    if (man < 0 || man >= size || width <= 0)
        return;
    std::vector<Cell> board(cells.begin(), cells.end());
    long lastBox = -1;  // square of the box the previous push moved
    long lastPush = -1; // buffer position of the previous push
    long p = man;
    // Playing order runs from the end of the buffer to its start; inserting a TAB at a position
    // above the current one leaves the current position where it is.
    for (long i = static_cast<long>(redo.size()) - 1; i >= 0; --i) {
        const char c = redo[static_cast<std::size_t>(i)];
        const int dir = directionOfLetter(c);
        if (dir < 0)
            return;
        const long step = directionOffset(dir, width);
        const long to = p + step;
        if (to < 0 || to >= size || (board[to] & kWallBit) != 0)
            return;
        if ((board[to] & kBoxBit) != 0) {
            const long beyond = to + step;
            if (beyond < 0 || beyond >= size || blocksPush(board[beyond]))
                return;
            if (lastPush >= 0 && to != lastBox) {
                redo.insert(static_cast<std::size_t>(lastPush), 1, '\t');
                redo[static_cast<std::size_t>(i)] = singleStepPushLetter(c);
            }
            board[to] = static_cast<Cell>(board[to] & ~kBoxBit);
            board[beyond] = static_cast<Cell>(board[beyond] | kBoxBit);
            lastBox = beyond;
            lastPush = i;
        }
        p = to;
    }
}

} // namespace tek
