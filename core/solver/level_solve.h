// Solving a level: its live position as solver input, and the solution counted by the move engine.
#pragma once

#include "core/moves/solution.h"
#include "core/solver/solver_types.h"

#include <string>

namespace tek {

class Level;

// The level's live cells and man cell (a collection level or a play copy in any position).
SolverInput solverInputOf(const Level& level);

struct CountedSolution {
    bool solves = false;       // the move engine replayed the moves and the level ends solved
    std::string moves;         // the moves as rebuilt by the replay
    SolutionNumbers numbers{}; // the seven solution numbers of the replay
};

// Replays `moves` on the level's live position with the move engine (the level does not change)
// and counts the five metrics. Uses the level's search state: call on the level's own thread.
CountedSolution countSolution(Level& level, const std::string& moves);

// What a hint shows: the next push of a solution from the current position, or why there is none.
struct Hint {
    enum class Kind { Push, Deadlock, AlreadySolved, NotFound };
    Kind kind = Kind::NotFound;
    int boxCell = 0;   // the box to push (Kind::Push)
    int direction = 0; // and where (0 left, 1 right, 2 up, 3 down)
};

// The hint of a solve from the current position: its first push, Deadlock when the solver proved
// the position unsolvable, AlreadySolved for a solution without pushes, NotFound otherwise.
Hint hintFrom(const SolverResult& result);

} // namespace tek
