// PathTiming: the path-search timing diagnostic of F3 and Alt+F3: the box path search from the
// last box to the last target of the board, repeated "TestCycles" times and timed. Plain C++;
// it runs on a copy of the level, so a worker thread may run it while the window goes on.
#pragma once

#include "core/level/level.h"

#include <atomic>
#include <stop_token>
#include <string>

namespace tek {

// The most cycles one run makes, whatever "TestCycles" says: a few seconds to minutes on big
// levels instead of hours.
inline constexpr int kMaxTestCycles = 1'000'000;

// "TestCycles" as the diagnostic uses it: below 0 counts as 0 (no diagnostic), above
// kMaxTestCycles as kMaxTestCycles.
int boundedTestCycles(int stored);

// The cells the diagnostic searches between: the box and the target with the highest index (a
// box already on a target counts as both). -1 where the board has none.
struct PathTimingCells {
    int box = -1;
    int target = -1;
};
PathTimingCells pathTimingCells(const Level& level);

struct PathTimingResult {
    int cycles = 0;       // asked for
    int done = 0;         // searches made (the failing one included)
    double seconds = 0.0; // spent in them
    bool stopped = false; // the player stopped the run before the end
};

// Runs the box path search (not through boxes, without weights) from `cells.box` to
// `cells.target` up to `cycles` times on `level`, which nobody else may use meanwhile. Ends
// early when a search fails or `stop` is requested; `progress` (may be null) holds the searches
// made so far.
PathTimingResult timePathSearch(SokobanLevel& level, PathTimingCells cells, int cycles,
                                std::stop_token stop = {}, std::atomic<int>* progress = nullptr);

// The message of a run: "Cycles %d, Total time %0.5f seconds\nExecution time %0.10f seconds\n"
// (the time per asked cycle); a stopped run says after how many cycles it stopped and gives
// the time per cycle made.
std::string pathTimingMessage(const PathTimingResult& result);

} // namespace tek
