// Freeze deadlock test: recursive blocking along the two axes, blocked boxes acting as walls.
#include "core/solver/freeze_check.h"

namespace tek {

namespace {

constexpr std::uint8_t kBox = 1;
constexpr std::uint8_t kHeld = 2; // a box under test, counted as a wall by its neighbours
constexpr int kDeepest = 24;      // chains longer than this count as movable

struct FreezeWalk {
    const SolverBoard& board;
    std::vector<std::uint8_t>& occupied;
    bool offTarget = false;
};

// True when the box on `cell` can never move along `axis` (0 horizontal, 1 vertical): one side is
// a wall or a box held in place, both sides are dead cells, or a neighbouring box is itself
// blocked along the other axis.
bool blocked(FreezeWalk& walk, int cell, int axis, int depth) {
    const int step = walk.board.offset(axis == 0 ? 0 : 2) * -1;
    const int a = cell - step;
    const int b = cell + step;
    const auto at = [&](int c) { return walk.occupied[static_cast<std::size_t>(c)]; };
    if (walk.board.isWall(a) || walk.board.isWall(b) || at(a) == kHeld || at(b) == kHeld)
        return true;
    if (walk.board.isDead(a) && walk.board.isDead(b))
        return true;
    if (depth >= kDeepest)
        return false;
    const std::uint8_t saved = at(cell);
    walk.occupied[static_cast<std::size_t>(cell)] = kHeld;
    bool result = false;
    for (const int neighbour : {a, b}) {
        if (at(neighbour) == kBox && blocked(walk, neighbour, 1 - axis, depth + 1)) {
            if (!walk.board.isTarget(neighbour))
                walk.offTarget = true;
            result = true;
            break;
        }
    }
    walk.occupied[static_cast<std::size_t>(cell)] = saved;
    return result;
}

} // namespace

bool isFreezeDeadlock(const SolverBoard& board, std::vector<std::uint8_t>& occupied, int cell) {
    if (!board.pruning())
        return false;
    FreezeWalk walk{board, occupied};
    walk.offTarget = !board.isTarget(cell);
    const std::uint8_t saved = occupied[static_cast<std::size_t>(cell)];
    occupied[static_cast<std::size_t>(cell)] = kBox;
    const bool frozen = blocked(walk, cell, 0, 0) && blocked(walk, cell, 1, 0);
    occupied[static_cast<std::size_t>(cell)] = saved;
    return frozen && walk.offTarget;
}

} // namespace tek
