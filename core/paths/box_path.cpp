// The full move strings: the man's walk (direct or through boxes) and the box brought to a cell.
#include "core/paths/box_path.h"

#include "core/paths/go_through.h"
#include "core/paths/push_search.h"

#include <algorithm>

namespace tek {

int manPathOn(SearchState& state, SearchBoard walkBoard, const std::vector<Cell>& board, int from,
              int to, std::string& moves, int flags) {
    moves.clear();
    // Both ends must be inner cells. Otherwise the call returns -1 with `moves` empty and never
    // touches the search state.
    if (!walkBoard.isInner(from) || !walkBoard.isInner(to)) {
        return -1;
    }
    state.prepare(walkBoard.size);
    WalkSearch walk(state, walkBoard);
    // The direct walk is always tried first. Only a negative step count lets the through-boxes way
    // below be considered.
    const int steps = walk.distance(from, to, (flags & kWalkAnyTarget) != 0);
    if (steps >= 0) {
        moves = walk.rebuild(to, steps);
        return steps;
    }
    // The fallback needs kWalkThroughBoxes and runs only after the direct walk failed. Its step
    // count is the length of the whole move string, so the pushes are counted as steps too.
    if ((flags & kWalkThroughBoxes) != 0 &&
        goThroughPath(state, board, walkBoard.width, from, to, moves)) {
        return static_cast<int>(moves.size());
    }
    return -1;
}

int boxPathOn(SearchState& state, const std::vector<Cell>& board, int width, int man, int box,
              int target, std::string& reversedMoves, bool throughBoxes, int& manEnd,
              const PushWeights* weights) {
    reversedMoves.clear();
    manEnd = man;
    const int size = static_cast<int>(board.size());
    PushSearch search(state, width, size);
    int pushes = search.run(board, man, box, target, nullptr, weights);
    // The pass map is built only when the plain search found nothing. If the man cannot move, its
    // codes are empty and the second search is skipped, so `pushes` stays negative.
    if (pushes < 0 && throughBoxes) {
        const GoThroughMap map = buildGoThroughMap(state, board, width, man, true, false);
        if (!map.codes.empty()) {
            pushes = search.run(board, man, box, target, &map.codes, weights);
        }
    }
    // 0 pushes means the box already stands on `target`. The call then returns 0 with no moves and
    // `manEnd` still `man`.
    if (pushes <= 0) {
        return pushes;
    }
    const std::vector<PushStep> steps = search.chain(search.bestState());
    if (steps.empty()) {
        return -1;
    }
    // Walk the man to the cell behind the box before each push, the box on its cell.
    std::vector<Cell> walkCells = board;
    // The moved box is lifted off the walk board and set back only on its current cell during each
    // walk. The man then walks around the box where it stands now, while all other boxes stay in
    // place.
    walkCells[static_cast<std::size_t>(box)] &= static_cast<Cell>(~kBoxBit);
    const SearchBoard view{walkCells.data(), width, size};
    std::string out;
    std::string walk;
    int current = man;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const PushStep& step = steps[i];
        // The man must stand opposite the push direction. For example, a push with offset +1 from
        // cell 25 needs the man on 24.
        const int behind = step.boxFrom - view.offset(step.direction);
        walkCells[static_cast<std::size_t>(step.boxFrom)] |= kBoxBit;
        // Only the walk before the first push may pass boxes.
        const int flags = (i == 0 && throughBoxes) ? kWalkThroughBoxes : 0;
        const int walked = manPathOn(state, view, board, current, behind, walk, flags);
        walkCells[static_cast<std::size_t>(step.boxFrom)] &= static_cast<Cell>(~kBoxBit);
        if (walked < 0) {
            return -1;
        }
        out += walk;
        out += kPushLetters[step.direction];
        // After the push the man stands on the box's old cell, which is where the next walk
        // starts.
        current = step.boxFrom;
    }
    manEnd = current;
    reversedMoves.assign(out.rbegin(), out.rend());
    return static_cast<int>(steps.size());
}

} // namespace tek
