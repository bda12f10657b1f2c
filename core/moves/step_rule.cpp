// The step rule, the remaining count and the metric rule of a push.
#include "core/moves/step_rule.h"

#include <algorithm>
#include <vector>

namespace tek {

// Upper and lower case give the same direction, and both letter sets map onto the same four
// directions, so 'j' and 'l' both mean left.
int directionOfLetter(char letter) {
    switch (letter) {
    case 'l':
    case 'L':
    case 'j':
    case 'J':
        return kLeft;
    case 'r':
    case 'R':
    case 'k':
    case 'K':
        return kRight;
    case 'u':
    case 'U':
    case 'i':
    case 'I':
        return kUp;
    case 'd':
    case 'D':
    case 'm':
    case 'M':
        return kDown;
    default:
        return -1;
    }
}

StepKind classifyStep(std::span<const std::uint8_t> cells, int width, int man, int dir) {
    const int offset = directionOffset(dir, width);
    const long size = static_cast<long>(cells.size());
    const long to = static_cast<long>(man) + offset;
    if (to < 0 || to >= size || (cells[to] & (kWallBit | kManBit)) != 0)
        return StepKind::Illegal;
    if ((cells[to] & kBoxBit) == 0)
        return StepKind::Walk;
    const long beyond = to + offset;
    // A box can be pushed only onto an in-range cell that holds neither a wall nor a box.
    if (beyond < 0 || beyond >= size || (cells[beyond] & (kWallBit | kBoxBit)) != 0)
        return StepKind::Illegal;
    return StepKind::Push;
}

StepKind applyStep(std::span<std::uint8_t> cells, int width, int& man, int dir, int& remaining) {
    const StepKind kind = classifyStep(cells, width, man, dir);
    if (kind == StepKind::Illegal)
        return kind;
    const int offset = directionOffset(dir, width);
    const int to = man + offset;
    if (kind == StepKind::Push) {
        const int beyond = to + offset;
        cells[to] = static_cast<std::uint8_t>(cells[to] & ~kBoxBit);
        cells[beyond] = static_cast<std::uint8_t>(cells[beyond] | kBoxBit);
        // Target bits are untouched by the box move, so a box leaving a target raises remaining
        // and one arriving lowers it; a push from target to target leaves it unchanged.
        if ((cells[to] & kTargetBit) != 0)
            ++remaining;
        if ((cells[beyond] & kTargetBit) != 0)
            --remaining;
    }
    man = to;
    return kind;
}

bool movesAreLegal(std::span<const std::uint8_t> cells, int width, int man,
                   std::string_view moves) {
    if (man < 0 || static_cast<std::size_t>(man) >= cells.size())
        return false;
    std::vector<std::uint8_t> board(cells.begin(), cells.end());
    // Clearing the start cell's man bit lets the walk come back to it, since classifyStep rejects
    // any cell with a man bit; remaining starts at 0 and is never read. An empty move string is
    // legal.
    board[man] = static_cast<std::uint8_t>(board[man] & ~kManBit);
    int remaining = 0;
    for (char letter : moves) {
        const int dir = directionOfLetter(letter);
        if (dir < 0 || applyStep(board, width, man, dir, remaining) == StepKind::Illegal)
            return false;
    }
    return true;
}

int countRemaining(std::span<const std::uint8_t> cells) {
    int boxesOff = 0;
    int emptyTargets = 0;
    for (std::uint8_t c : cells) {
        if ((c & kWallBit) != 0)
            continue;
        // Walls are skipped, and a box on a target counts for neither side. Example: three boxes
        // off target and two empty targets give 2.
        const std::uint8_t kind = c & (kBoxBit | kTargetBit);
        if (kind == kBoxBit)
            ++boxesOff;
        else if (kind == kTargetBit)
            ++emptyTargets;
    }
    return std::min(boxesOff, emptyTargets);
}

void PushCounter::countPush(int boxCell, int dir, int boxAfter, bool afterWalk) {
    // The record decodes only when dir is 0..3: record / 4 is the box cell after the previous
    // push, record % 4 its direction. The first push, or a push of another box, counts a change
    // and an inline; the same box in a new direction counts an inline only; the same box in the
    // same direction counts neither.
    if (m_lastRecord < 0 || boxCell != m_lastRecord / 4) {
        ++m_metrics.changes;
        ++m_metrics.inlines;
    } else if (dir != m_lastRecord % 4) {
        ++m_metrics.inlines;
    }
    if (afterWalk)
        ++m_metrics.steps;
    ++m_metrics.pushes;
    m_lastRecord = 4 * boxAfter + dir;
}

} // namespace tek
