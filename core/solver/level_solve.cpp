// Level glue of the solver: input from the live cells, replay with the move engine, hints.
#include "core/solver/level_solve.h"

#include "core/level/level.h"

namespace tek {

// Copies the level's live cells, width, height and man cell; no other field of SolverInput is set
// here, so the rest keep their defaults.
SolverInput solverInputOf(const Level& level) {
    SolverInput input;
    input.cells = level.cells();
    input.width = level.width();
    input.height = level.height();
    input.manCell = level.manCell();
    return input;
}

CountedSolution countSolution(Level& level, const std::string& moves) {
    CountedSolution counted;
    counted.moves = moves;
    // The replay fills counted.numbers and rebuilds counted.moves, so the input is copied into the
    // result first and that copy, not `moves`, is handed over.
    counted.solves = level.replay(counted.moves, &counted.numbers, 0);
    return counted;
}

Hint hintFrom(const SolverResult& result) {
    Hint hint;
    // Unsolvable is tested first. A Solved result with no pushes means the position is already
    // solved, and any other status keeps the default NotFound.
    if (result.status == SolverStatus::Unsolvable) {
        hint.kind = Hint::Kind::Deadlock;
    } else if (result.status == SolverStatus::Solved && result.pushes.empty()) {
        hint.kind = Hint::Kind::AlreadySolved;
    } else if (result.status == SolverStatus::Solved) {
        hint.kind = Hint::Kind::Push;
        hint.boxCell = result.pushes.front().boxCell;
        hint.direction = result.pushes.front().direction;
    }
    return hint;
}

} // namespace tek
