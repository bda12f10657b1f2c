// Ordering and labelling the kept solutions of a level.
#include "core/text/solution_list.h"

#include "core/level/level.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tek {
namespace {

// The solution an entry of a ranked list stands for: a derived solution (replayed from an extra
// start position) stands for its base.
const KeptSolution* resolved(const KeptSolutionPtr& entry) {
    if (!entry)
        return nullptr;
    return entry->base ? entry->base.get() : entry.get();
}

// Matches by pointer identity in `kept.all`; -1 when the solution is not held there.
int indexInTable(const KeptSolutions& kept, const KeptSolution* solution) {
    const auto found = std::find_if(kept.all.begin(), kept.all.end(),
                                    [&](const KeptSolutionPtr& s) { return s.get() == solution; });
    return found == kept.all.end() ? -1 : static_cast<int>(found - kept.all.begin());
}

const SolutionNumbers& liveNumbers(Level& level, KeptSolution& solution) {
    // A pushes count of 0 means "not computed yet", so a solution with zero pushes is replayed on
    // every call.
    if (solution.liveNumbers[kPushes] == 0) {
        std::string moves = level.expandedMoves(solution.solution);
        level.replay(moves, &solution.liveNumbers, 0);
    }
    return solution.liveNumbers;
}

std::string label(const SolutionNumbers& n, bool longLabels) {
    char text[160];
    // The long labels spell out each metric; the short form starts with a blank and gives the five
    // numbers in the same order. Output past 160 bytes is truncated by snprintf.
    std::snprintf(text, sizeof text,
                  longLabels ? "pushes %d, moves %d, inlines %d, changes %d, steps %d"
                             : " %d, %d, %d, %d, %d",
                  n[kPushes], n[kMoves], n[kInlines], n[kChanges], n[kSteps]);
    return text;
}

// The "PMICS" tag of the entry taken from metric list `metric` at rank 0, or "" when it is not
// shown.
std::string tag(const KeptSolutions& kept, const KeptSolution* solution, int metric) {
    // The letters follow the metric order used to index `kept.ranked`.
    static constexpr std::array<char, kMetricCount> kLetters = {'P', 'M', 'I', 'C', 'S'};
    std::string letters;
    bool informative = metric > 0;
    // Only metrics from `metric` on are checked, so a column's tag never repeats letters of
    // earlier columns.
    for (int m = metric; m < kMetricCount; ++m) {
        const KeptList& list = kept.ranked[static_cast<std::size_t>(m)];
        if (list.empty())
            continue;
        const KeptSolution* best = resolved(list.front());
        bool gives = best == solution;
        // For moves, a solution whose move count is no more than the best's also gets 'M', even
        // when it is not that list's first entry.
        if (!gives && m == kMetricMoves && best != nullptr)
            gives = solution->solution.moves() <= best->solution.moves();
        if (gives)
            letters.push_back(kLetters[static_cast<std::size_t>(m)]);
        if (list.size() > 1 || !gives)
            informative = true;
    }
    // The tag is suppressed when it would only say that the single kept solution is best in
    // everything: metric 0, every list holds one entry, and each of them gives its letter. The
    // same solution read from metric 2 would get " ICS".
    if (letters.empty() || !informative)
        return {};
    return " " + letters;
}

} // namespace

SolutionList buildSolutionList(Level& level, bool longLabels) {
    SolutionList result;
    KeptSolutions& kept = level.keptSolutions();
    // With fewer ranked lists than metrics, the result is empty.
    if (kept.ranked.size() < kMetricCount)
        return result;
    // The list each metric column is read from: the moves column from the first start
    // position's list when the level keeps one.
    std::array<const KeptList*, kMetricCount> columns{};
    for (int m = 0; m < kMetricCount; ++m)
        columns[static_cast<std::size_t>(m)] = &kept.ranked[static_cast<std::size_t>(m)];
    if (kept.ranked.size() > kMetricCount)
        columns[kMetricMoves] = &kept.ranked[kMetricCount];

    std::vector<const KeptSolution*> listed;
    // The table is filled rank by rank across the columns, so all rank-0 entries come first in
    // metric order, then rank 1, and so on. A solution is listed only the first time it is met,
    // and the loop ends at the first rank that no column reaches.
    for (std::size_t rank = 0;; ++rank) {
        bool anyEntry = false;
        for (int m = 0; m < kMetricCount; ++m) {
            const KeptList& column = *columns[static_cast<std::size_t>(m)];
            if (rank >= column.size())
                continue;
            anyEntry = true;
            const KeptSolution* solution = resolved(column[rank]);
            if (solution == nullptr ||
                std::find(listed.begin(), listed.end(), solution) != listed.end())
                continue;
            const int index = indexInTable(kept, solution);
            if (index < 0)
                continue; // not in the table: nothing the window could load
            listed.push_back(solution);
            SolutionListEntry entry;
            entry.solutionIndex = index;
            // The numbers are read through the table's own entry, so liveNumbers can fill them in
            // there.
            entry.label =
                label(liveNumbers(level, *kept.all[static_cast<std::size_t>(index)]), longLabels);
            if (rank == 0)
                entry.label += tag(kept, solution, m);
            result.indices.push_back(index);
            result.entries.push_back(std::move(entry));
        }
        if (!anyEntry)
            break;
    }
    return result;
}

// An index out of range or a null entry gives an empty string; otherwise the result is the
// expanded moves, which are also replayed without collecting numbers.
std::string keptSolutionText(Level& level, int solutionIndex) {
    const KeptSolutions& kept = level.keptSolutions();
    if (solutionIndex < 0 || static_cast<std::size_t>(solutionIndex) >= kept.all.size() ||
        !kept.all[static_cast<std::size_t>(solutionIndex)])
        return {};
    std::string moves =
        level.expandedMoves(kept.all[static_cast<std::size_t>(solutionIndex)]->solution);
    level.replay(moves, nullptr, 0);
    return moves;
}

} // namespace tek
