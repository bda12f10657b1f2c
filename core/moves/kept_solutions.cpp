// KeptSolutions: merging a solution into a level's ranked lists under the keep limits.
#include "core/moves/kept_solutions.h"

#include "core/level/level.h"
#include "core/moves/solution_ranking.h"
#include "core/prompter.h"

#include <algorithm>

namespace tek {

namespace {

// Compares through moves(), so a derived solution matches on its base's compact moves.
bool sameMoves(const KeptSolution& a, const KeptSolution& b) {
    return a.moves() == b.moves();
}

// Answers nothing and keeps nothing: a derived solution that does not replay is simply not kept.
class SilentPrompter : public Prompter {
public:
    void message(std::string_view) override {}
    Answer ask(std::string_view, Buttons) override { return Answer::No; }
};

} // namespace

// Returns to the five metric lists; the per-start lists go along with the start positions. The
// listCount of solutions that were held is not changed here.
void KeptSolutions::clearLists() {
    startPositions.clear();
    all.clear();
    ranked.assign(kMetricCount, {});
}

bool KeptSolutions::insertBest(int list, const KeptSolutionPtr& solution, int metric, int limit,
                               bool& inAll, bool pushAddsMove) {
    // An unknown list or a null solution is refused, with nothing changed.
    if (list < 0 || static_cast<std::size_t>(list) >= ranked.size() || !solution)
        return false;
    limit = std::max(limit, 1);
    KeptList& target = ranked[static_cast<std::size_t>(list)];
    // The list must already be sorted by compareSolutions under `metric`. The two bounds find the
    // run of entries that rank equal to `solution`.
    const auto before = [&](const KeptSolutionPtr& element, const KeptSolutionPtr& x) {
        return compareSolutions(element->solution, x->solution, metric, pushAddsMove) < 0;
    };
    const auto after = [&](const KeptSolutionPtr& x, const KeptSolutionPtr& element) {
        return compareSolutions(x->solution, element->solution, metric, pushAddsMove) < 0;
    };
    // Equal elements form one run; a duplicate among them is not inserted, a new one goes after
    // the last of them (the later of two equal solutions ranks after the earlier).
    const auto first = std::lower_bound(target.begin(), target.end(), solution, before);
    const auto last = std::upper_bound(first, target.end(), solution, after);
    for (auto it = first; it != last; ++it) {
        if (sameMoves(**it, *solution))
            return false;
    }
    // A new entry would sit after every equal one. At or past the limit it would be cut at once,
    // so it is refused before any count changes. Example: with limit 3 and three entries ranking
    // no worse, the index is 3, so the result is false.
    const auto index = static_cast<std::size_t>(last - target.begin());
    if (index >= static_cast<std::size_t>(limit))
        return false;
    // Only the first list that takes a solution during one add puts it into `all`. A derived
    // solution goes in as its base.
    if (!inAll) {
        inAll = true;
        insertIntoAll(solution->base ? solution->base : solution, pushAddsMove);
    }
    target.insert(target.begin() + static_cast<std::ptrdiff_t>(index), solution);
    // Counts the hold on a derived solution and also on its base, so the base keeps a count while
    // any derived copy is held.
    ++solution->listCount;
    if (solution->base)
        ++solution->base->listCount;
    // Entries pushed off the end lose a count. dropUnreferenced later removes those left at 0.
    while (target.size() > static_cast<std::size_t>(limit)) {
        const KeptSolutionPtr out = target.back();
        target.pop_back();
        --out->listCount;
        if (out->base)
            --out->base->listCount;
    }
    return true;
}

void KeptSolutions::insertIntoAll(const KeptSolutionPtr& solution, bool pushAddsMove) {
    const auto before = [&](const KeptSolutionPtr& element, const KeptSolutionPtr& x) {
        return compareSolutions(element->solution, x->solution, kMetricPushes, pushAddsMove) < 0;
    };
    const auto after = [&](const KeptSolutionPtr& x, const KeptSolutionPtr& element) {
        return compareSolutions(x->solution, element->solution, kMetricPushes, pushAddsMove) < 0;
    };
    // `all` is ordered by the pushes metric. A pointer or compact moves already present in the
    // equal run are not added a second time.
    const auto first = std::lower_bound(all.begin(), all.end(), solution, before);
    const auto last = std::upper_bound(first, all.end(), solution, after);
    for (auto it = first; it != last; ++it) {
        if (*it == solution || sameMoves(**it, *solution))
            return;
    }
    all.insert(last, solution);
}

bool KeptSolutions::addSolution(Level& level, const KeptSolutionPtr& solution,
                                const KeepLimits& limits, bool pushAddsMove) {
    if (!solution)
        return false;
    // Grows `ranked` to hold one list per start position after the five metric lists.
    ranked.resize(kMetricCount + startPositions.size());
    bool inAll = false;
    bool kept = false;
    for (int m = 0; m < kMetricCount; ++m)
        kept = insertBest(m, solution, m, limits.limit(m), inAll, pushAddsMove) || kept;
    if (startPositions.empty())
        return kept;
    SilentPrompter silent;
    // The solution is expanded to the level's full moves and stored again from each start
    // position, without optimizing and with SilentPrompter. A start position it does not replay
    // from is skipped.
    const std::string expanded = level.expandedMoves(solution->solution);
    for (std::size_t i = 0; i < startPositions.size(); ++i) {
        auto derived = std::make_shared<KeptSolution>();
        if (!level.storeSolution(derived->solution, expanded, startPositions[i], false, silent))
            continue;
        // Cleared so that the derived solution is identified by its base's moves.
        derived->solution.packedMoves.clear();
        derived->base = solution;
        derived->levelSerial = solution->levelSerial;
        // Every start-position list ranks by the moves metric and uses the moves limit.
        kept = insertBest(static_cast<int>(kMetricCount + i), derived, kMetricMoves,
                          limits.limit(kMetricMoves), inAll, pushAddsMove) ||
               kept;
    }
    return kept;
}

void KeptSolutions::dropUnreferenced() {
    std::erase_if(all, [](const KeptSolutionPtr& s) { return s->listCount <= 0; });
}

} // namespace tek
