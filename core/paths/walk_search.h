// Breadth-first walks of the man over a board: distances, rebuilt walks, reach tests.
#pragma once

#include "core/level/level.h"
#include "core/paths/search_state.h"

#include <string>
#include <vector>

namespace tek {

// A board the searches read: W x H row-major cells whose outer ring is wall-like.
struct SearchBoard {
    const Cell* cells = nullptr;
    int width = 0;
    int size = 0;

    int offset(int direction) const { return directionOffset(direction, width); }
    // In range and not on the outer ring.
    bool isInner(int cell) const {
        return cell > width && cell < size - width && cell % width != 0 &&
               cell % width != width - 1;
    }
    // The inner cell on the other side of `cell` from `from` (cells must be neighbours).
    int beyond(int from, int cell) const { return 2 * cell - from; }
};

// True when `cells` holds W x H bytes (W, H >= 3) and every cell of the outer ring is wall-like,
// so no search that stays on walkable or push-free cells can leave the array.
bool hasSoundRing(const std::vector<Cell>& cells, int width, int height);

// The walk searches over one board, using the walk marks of a SearchState.
class WalkSearch {
public:
    WalkSearch(SearchState& state, SearchBoard board) : m_state(state), m_board(board) {}

    // Steps from `from` to `to`: 0 when equal, -1 when not reachable. `to` must be walkable
    // unless `anyTarget`; `from` is taken as reached whatever it holds. Distance values stay
    // in the search state until the next walk (start 1, each step + 1).
    int distance(int from, int to, bool anyTarget);
    // Explores the whole area of `from`; returns the largest distance value (1 = only `from`).
    // `reached`, when given, receives every reached cell.
    int explore(int from, std::vector<int>* reached = nullptr);
    // The walk letters to `to` rebuilt from the distances of the last walk, which reached `to`
    // in `steps` steps: at each step back the neighbour in the direction of the previous step is
    // preferred, then left, right, up, down. Empty when the distances do not lead back.
    std::string rebuild(int to, int steps) const;
    // The inner walk of the push searches: 2 at once for a diagonal neighbour with a walkable
    // cell between, otherwise distance(from, to, false).
    int innerWalk(int from, int to);
    // Steps from `from` to each of the `count` walkable cells `targets` (-1 for those not
    // reachable), in one walk that stops when all are found.
    void distancesTo(int from, const int* targets, int count, int* steps);
    // True when the man on `from` can walk to one of the walkable cells `targets`.
    bool reachesAny(int from, const int* targets, int count);

private:
    bool walkable(int cell) const { return isWalkable(m_board.cells[cell]); }

    SearchState& m_state;
    SearchBoard m_board;
};

} // namespace tek
