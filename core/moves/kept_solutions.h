// KeptSolutions: the part of a level that mirrors its entry in the solution database: the link to
// its records, the extra start positions, the all-solutions list and the ranked best lists.
#pragma once

#include "core/moves/solution.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tek {

class Level;

// Metric numbers of the ranked lists and keep limits (pushes, moves, inlines, changes, steps).
inline constexpr int kMetricPushes = 0;
inline constexpr int kMetricMoves = 1;
inline constexpr int kMetricCount = 5;

// How many solutions a level keeps per metric (settings BestPushN .. BestStepN); a limit of 0 or
// less counts as 1.
struct KeepLimits {
    std::array<int, kMetricCount> best{1, 1, 1, 1, 1};
    int limit(int metric) const {
        const int value = best[static_cast<std::size_t>(metric)];
        return value < 1 ? 1 : value;
    }
};

// A solution held by a level's lists. Several lists share one object; `listCount` is the number
// of ranked lists (or derived solutions in them) that hold it. A derived solution (a solution
// replayed from an extra start position) has a `base` and no compact moves of its own.
struct KeptSolution {
    Solution solution;
    std::uint32_t recordPosition = 0; // 0 while not stored
    std::uint32_t levelSerial = 0;
    int listCount = 0;
    std::shared_ptr<KeptSolution> base;
    // The numbers of the solution replayed on the level as shown (live orientation, from the
    // man's own cell); all 0 until a list of the level's solutions computes them.
    SolutionNumbers liveNumbers{};

    // The compact moves that identify the solution: the base's for a derived one.
    const std::vector<std::uint8_t>& moves() const {
        return base ? base->solution.packedMoves : solution.packedMoves;
    }
};
using KeptSolutionPtr = std::shared_ptr<KeptSolution>;
using KeptList = std::vector<KeptSolutionPtr>;

class KeptSolutions {
public:
    // ---- link to the database file (all 0 while the level is not linked) ----
    std::uint32_t levelSerial = 0;
    std::uint32_t recordPosition = 0;
    std::uint32_t indexPosition = 0;

    // Extra start positions of the man (canonical cells); list 5 + i ranks the solutions
    // replayed from startPositions[i].
    std::vector<int> startPositions;
    // Every distinct kept solution, ordered by the pushes metric.
    KeptList all;
    // 5 + P ranked lists: pushes, moves, inlines, changes, steps, then one per start position.
    std::vector<KeptList> ranked = std::vector<KeptList>(kMetricCount);

    bool isLinked() const { return levelSerial != 0; }
    void link(std::uint32_t serial, std::uint32_t record, std::uint32_t index) {
        levelSerial = serial;
        recordPosition = record;
        indexPosition = index;
    }
    void unlink() { link(0, 0, 0); }

    // Empties the lists and the start positions (the link stays).
    void clearLists();

    // Keeps `solution` in `level`'s lists (the level owning these lists; it must have its
    // canonical form): inserts it into the five metric lists and a solution derived for each
    // start position into its list. True when any list took it or one of its derived solutions.
    // `pushAddsMove` makes the moves figure of the ranking pushes + moves.
    bool addSolution(Level& level, const KeptSolutionPtr& solution, const KeepLimits& limits,
                     bool pushAddsMove);

    // Inserts `solution` into ranked list `list` under `metric` with at most `limit` entries
    // (cutting the list to the limit). `inAll` is set once the base has gone to the
    // all-solutions list during this add. True when the list took it.
    bool insertBest(int list, const KeptSolutionPtr& solution, int metric, int limit, bool& inAll,
                    bool pushAddsMove);

    // Drops from the all-solutions list every solution that no list holds any more.
    void dropUnreferenced();

private:
    void insertIntoAll(const KeptSolutionPtr& solution, bool pushAddsMove);
};

} // namespace tek
