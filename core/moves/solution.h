// Solution: a finished game in canonical form, its seven numbers and its packed move directions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tek {

// The seven solution numbers, in their fixed order; indexes 2..6 are the five metrics.
inline constexpr int kFirstPushCell = 0;   // man's cell at the first push (canonical cell)
inline constexpr int kMovesBeforePush = 1; // letters of the rebuilt string before the first push
inline constexpr int kPushes = 2;
inline constexpr int kMoves = 3; // walk letters only
inline constexpr int kInlines = 4;
inline constexpr int kChanges = 5;
inline constexpr int kSteps = 6;
inline constexpr int kSolutionNumberCount = 7;
using SolutionNumbers = std::array<int, kSolutionNumberCount>;

// A plain value: the numbers and the compact moves (directions only, core/compact_moves.h) of the
// rebuilt move string in canonical orientation, starting at the canonical man cell.
struct Solution {
    SolutionNumbers numbers{};
    std::vector<std::uint8_t> packedMoves;

    int pushes() const { return numbers[kPushes]; }
    int moves() const { return numbers[kMoves]; }
    int inlines() const { return numbers[kInlines]; }
    int changes() const { return numbers[kChanges]; }
    int steps() const { return numbers[kSteps]; }
    friend bool operator==(const Solution&, const Solution&) = default;
};

} // namespace tek
