// Solution ranking: compares two solutions by one metric, then by all five in order.
#include "core/moves/solution_ranking.h"

#include <cstdint>

namespace tek {

namespace {

// Each number goes through uint32_t, so a negative value compares as a huge figure and ranks last.
std::uint64_t figure(const Solution& s, int metric, bool pushAddsMove) {
    const auto number = [&](int index) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.numbers[index]));
    };
    // Metric 1 is moves; with pushAddsMove it becomes pushes + moves, summed in 64 bits so it
    // cannot overflow. Example: pushes 10 and moves 50 against 12 and 49 ranks worse without the
    // flag (50 > 49) and better with it (60 < 61).
    if (metric == 1 && pushAddsMove)
        return number(kPushes) + number(kMoves);
    return number(kPushes + metric);
}

int compareFigure(const Solution& a, const Solution& b, int metric, bool pushAddsMove) {
    const std::uint64_t fa = figure(a, metric, pushAddsMove);
    const std::uint64_t fb = figure(b, metric, pushAddsMove);
    return fa < fb ? -1 : fa > fb ? 1 : 0;
}

} // namespace

int compareSolutions(const Solution& a, const Solution& b, int metric, bool pushAddsMove) {
    if (metric < 0 || metric > 4)
        return 0;
    if (int c = compareFigure(a, b, metric, pushAddsMove); c != 0)
        return c;
    for (int m = 0; m < 5; ++m) {
        if (int c = compareFigure(a, b, m, pushAddsMove); c != 0)
            return c;
    }
    return 0;
}

} // namespace tek
