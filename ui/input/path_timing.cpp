// The path-search timing diagnostic.
#include "ui/input/path_timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace tek {

int boundedTestCycles(int stored) {
    // Keeps a stored count within 0..kMaxTestCycles; a negative value becomes 0.
    return std::clamp(stored, 0, kMaxTestCycles);
}

PathTimingCells pathTimingCells(const Level& level) {
    PathTimingCells cells;
    const std::vector<Cell>& board = level.cells();
    // Scans from the last cell backwards, so it picks the last box cell and the last target cell
    // and stops as soon as both are found; a field with no match keeps its initial value.
    for (int i = static_cast<int>(board.size()) - 1; i >= 0; --i) {
        const Cell c = board[static_cast<std::size_t>(i)];
        if (cells.box < 0 && (c & kBoxBit) != 0 && (c & kWallBit) == 0)
            cells.box = i;
        if (cells.target < 0 && isTarget(c))
            cells.target = i;
        if (cells.box >= 0 && cells.target >= 0)
            break;
    }
    return cells;
}

PathTimingResult timePathSearch(SokobanLevel& level, PathTimingCells cells, int cycles,
                                std::stop_token stop, std::atomic<int>* progress) {
    using Clock = std::chrono::steady_clock;
    PathTimingResult result;
    result.cycles = cycles;
    // Without both a box and a target, it returns with no cycles done.
    if (cells.box < 0 || cells.target < 0)
        return result;
    const Clock::time_point start = Clock::now();
    std::string moves;
    while (result.done < cycles) {
        if (stop.stop_requested()) {
            result.stopped = true;
            break;
        }
        int manEnd = 0;
        moves.clear();
        // Repeats the same search each cycle, checking for a stop request before each one; the
        // relaxed store only publishes the count for a progress display.
        const int pushes = level.boxPath(cells.box, cells.target, moves, false, manEnd, nullptr);
        ++result.done;
        if (progress != nullptr)
            progress->store(result.done, std::memory_order_relaxed);
        // A failed search is still counted, then ends the loop early.
        if (pushes < 0)
            break;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

std::string pathTimingMessage(const PathTimingResult& result) {
    char text[200];
    if (result.stopped) {
        // Averages over the cycles done when stopped, or over all requested cycles otherwise; a
        // zero count gives 0.0 instead of dividing by zero.
        std::snprintf(text, sizeof text,
                      "Stopped after %d of %d cycles, Total time %0.5f seconds\n"
                      "Execution time %0.10f seconds\n",
                      result.done, result.cycles, result.seconds,
                      result.done > 0 ? result.seconds / result.done : 0.0);
    } else {
        std::snprintf(text, sizeof text,
                      "Cycles %d, Total time %0.5f seconds\nExecution time %0.10f seconds\n",
                      result.cycles, result.seconds,
                      result.cycles > 0 ? result.seconds / result.cycles : 0.0);
    }
    return text;
}

} // namespace tek
