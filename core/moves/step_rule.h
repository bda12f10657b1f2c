// The step rule and the metric rule: one move of the man on a cell array, and how a push counts.
#pragma once

#include "core/level/level.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tek {

// Direction of a move letter of either set ("lrudLRUD", "jkimJKIM"); -1 for any other character.
int directionOfLetter(char letter);

// True for the upper-case (push) letters of either set.
inline constexpr bool isUpperMoveLetter(char letter) {
    return letter >= 'A' && letter <= 'Z';
}

enum class StepKind { Illegal, Walk, Push };

// What a step of the man at `man` in direction `dir` would be, without changing anything.
StepKind classifyStep(std::span<const std::uint8_t> cells, int width, int man, int dir);

// Applies one step of the man at `man` in direction `dir` to `cells` (row-major, `width` columns).
// The man is located by `man` only; a man bit on the target cell blocks the step. A push moves the
// box bit and keeps `remaining` up to date. On Illegal nothing changes. The cell array must have
// a border ring so that every neighbour of a reachable cell exists.
StepKind applyStep(std::span<std::uint8_t> cells, int width, int& man, int dir, int& remaining);

// True when every letter of `moves` is a move letter and a legal step, starting with the man on
// `man` (his man bit, if any, is ignored). Whether the level ends solved does not matter.
bool movesAreLegal(std::span<const std::uint8_t> cells, int width, int man, std::string_view moves);

// min(boxes not on a target, targets without a box) over the whole array.
int countRemaining(std::span<const std::uint8_t> cells);

// The five solution metrics, in the order the kept lists index them.
struct SolutionMetrics {
    int pushes = 0;
    int moves = 0;
    int inlines = 0;
    int changes = 0;
    int steps = 0;
};

// Classifies pushes by the previous push record (4 x box cell after the push + direction).
class PushCounter {
public:
    // Counts a push of the box standing at `boxCell` in direction `dir`, whose box ends on
    // `boxCell` + offset; `afterWalk` is true when a walk letter (or nothing) precedes it.
    void countPush(int boxCell, int dir, int boxAfter, bool afterWalk);
    void setMoves(int moves) { m_metrics.moves = moves; }
    const SolutionMetrics& metrics() const { return m_metrics; }
    int lastRecord() const { return m_lastRecord; }

private:
    SolutionMetrics m_metrics;
    int m_lastRecord = -1;
};

} // namespace tek
