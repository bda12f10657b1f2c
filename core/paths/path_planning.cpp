// Path planning operations of SokobanLevel: the man's walks, box paths, reach maps and box marks.
#include "core/paths/path_planning.h"

#include "core/level/level.h"
#include "core/paths/box_finder.h"
#include "core/paths/flood_fill.h"
#include "core/paths/push_search.h"
#include "core/paths/walk_search.h"

#include <algorithm>
#include <span>

namespace tek {

namespace {

// The live cells without man bits, or empty when the board has no wall-like ring.
std::vector<Cell> searchBoard(const std::vector<Cell>& cells, int width, int height) {
    // A board without a ring yields an empty vector. Every caller then fails through `inner`,
    // which rejects an empty board.
    if (!hasSoundRing(cells, width, height)) {
        return {};
    }
    std::vector<Cell> board = cells;
    for (Cell& cell : board) {
        // The man bits are cleared because the searches take the man's cell as a number, and his
        // cell must count as free to walk.
        cell &= static_cast<Cell>(~kManBit);
    }
    return board;
}

bool inner(const std::vector<Cell>& board, int width, int cell) {
    return !board.empty() &&
           SearchBoard{board.data(), width, static_cast<int>(board.size())}.isInner(cell);
}

bool holdsBox(const std::vector<Cell>& board, int width, int cell) {
    return inner(board, width, cell) && (board[static_cast<std::size_t>(cell)] & kBoxBit) != 0;
}

} // namespace

void SokobanLevel::markReached(std::vector<Cell>& board, int width, int size, int start) const {
    // The span is capped by both the vector's length and `size`, and a negative `size` gives an
    // empty span, so the fill never runs past either.
    const std::size_t used = std::min(board.size(), static_cast<std::size_t>(std::max(size, 0)));
    floodFillReached(std::span<Cell>(board.data(), used), width, start);
}

int SokobanLevel::manDistance(int from, int to, int flags) {
    // With kWalkPreparedBoard the search state's board is used and the live cells are not copied.
    const bool prepared = (flags & kWalkPreparedBoard) != 0;
    const std::vector<Cell> own =
        prepared ? std::vector<Cell>{} : searchBoard(m_cells, m_width, m_height);
    const std::vector<Cell>& board = prepared ? m_search.board() : own;
    // The ring check is repeated because a prepared board skipped `searchBoard`'s own check. A
    // `to` of -1 means no target.
    if (!hasSoundRing(board, m_width, m_height) || !inner(board, m_width, from) ||
        (to != -1 && !inner(board, m_width, to))) {
        return -1;
    }
    m_search.prepare(static_cast<int>(board.size()));
    WalkSearch walk(m_search, SearchBoard{board.data(), m_width, static_cast<int>(board.size())});
    if (to == -1) {
        // With no target the whole walk area from `from` is explored, and its result is returned
        // instead of a distance.
        return walk.explore(from);
    }
    return walk.distance(from, to, (flags & kWalkAnyTarget) != 0);
}

int SokobanLevel::manPath(int from, int to, std::string& moves, int flags) {
    moves.clear();
    const std::vector<Cell> live = searchBoard(m_cells, m_width, m_height);
    const bool prepared = (flags & kWalkPreparedBoard) != 0;
    // The live board is built even for a prepared walk, since the through-boxes fallback needs all
    // boxes in place.
    const std::vector<Cell>& board = prepared ? m_search.board() : live;
    // An empty live board means the level itself has no sound ring.
    if (live.empty() || !hasSoundRing(board, m_width, m_height)) {
        return -1;
    }
    const std::vector<Cell> walkCells = board; // the state's board may be reused by a pass
    const SearchBoard view{walkCells.data(), m_width, static_cast<int>(walkCells.size())};
    return manPathOn(m_search, view, live, from, to, moves, flags);
}

std::vector<int> SokobanLevel::manReachMap(int man, bool goThrough, bool markDirections) {
    const std::vector<Cell> board = searchBoard(m_cells, m_width, m_height);
    if (!inner(board, m_width, man)) {
        return {};
    }
    return buildGoThroughMap(m_search, board, m_width, man, goThrough, markDirections).codes;
}

int SokobanLevel::pushSearch(int box, int target, const std::vector<int>* goThroughMap) {
    const std::vector<Cell> board = searchBoard(m_cells, m_width, m_height);
    // A target of -1 runs the search without a target. A pass map must hold one entry per board
    // cell.
    if (!holdsBox(board, m_width, box) || (target != -1 && !inner(board, m_width, target)) ||
        (goThroughMap != nullptr && goThroughMap->size() != board.size())) {
        return -1;
    }
    PushSearch search(m_search, m_width, static_cast<int>(board.size()));
    return search.run(board, m_manCell, box, target, goThroughMap, nullptr);
}

int SokobanLevel::boxPath(int box, int target, std::string& moves, bool goThrough, int& manEnd,
                          const PushWeights* weights) {
    moves.clear();
    // `manEnd` is set before the checks, so a failed call leaves it on the man's cell.
    manEnd = m_manCell;
    const std::vector<Cell> board = searchBoard(m_cells, m_width, m_height);
    if (!holdsBox(board, m_width, box) || !inner(board, m_width, target) ||
        !inner(board, m_width, m_manCell)) {
        return -1;
    }
    return boxPathOn(m_search, board, m_width, m_manCell, box, target, moves, goThrough, manEnd,
                     weights);
}

std::vector<int> SokobanLevel::boxReachMap(int box, bool goThrough) {
    const std::vector<Cell> board = searchBoard(m_cells, m_width, m_height);
    if (!holdsBox(board, m_width, box) || !inner(board, m_width, m_manCell)) {
        return {};
    }
    return boxReachOn(m_search, board, m_width, m_manCell, box, goThrough);
}

std::vector<int> SokobanLevel::boxesForTarget(int cell, int& best, bool goThrough) {
    // `best` is reset before the checks, so every early return reports no best box.
    best = -1;
    const std::vector<Cell> board = searchBoard(m_cells, m_width, m_height);
    if (!inner(board, m_width, cell) || !inner(board, m_width, m_manCell)) {
        return {};
    }
    return boxesForTargetOn(m_search, board, m_width, m_manCell, cell, best, goThrough);
}

std::vector<int> SokobanLevel::boxesForTargetAll(int cell, int& best, bool goThrough) {
    best = -1;
    const std::vector<Cell> board = searchBoard(m_cells, m_width, m_height);
    if (!inner(board, m_width, cell) || !inner(board, m_width, m_manCell)) {
        return {};
    }
    return boxesForTargetAllOn(m_search, board, m_width, m_manCell, cell, best, goThrough);
}

std::vector<Cell> SokobanLevel::pushableMarks(int man, bool goThrough) {
    const std::vector<Cell> board = searchBoard(m_cells, m_width, m_height);
    if (!inner(board, m_width, man)) {
        return {};
    }
    std::vector<int> codes =
        buildGoThroughMap(m_search, board, m_width, man, goThrough, true).codes;
    if (codes.empty()) { // the man cannot move: only his own cell is reached
        codes.assign(board.size(), 0);
        codes[static_cast<std::size_t>(man)] = 1;
    }
    std::vector<Cell> marks = m_cells;
    const SearchBoard view{board.data(), m_width, static_cast<int>(board.size())};
    // Each box is classified by how the man reaches its sides. A box with a direct push keeps no
    // new mark.
    for (int box = 0; box < view.size; ++box) {
        if ((board[static_cast<std::size_t>(box)] & kBoxBit) == 0) {
            continue;
        }
        // A negative code on a box cell comes from the direction marking and means the box can be
        // passed.
        if (codes[static_cast<std::size_t>(box)] < 0) {
            marks[static_cast<std::size_t>(box)] |= kMarkPassable;
            continue;
        }
        bool direct = false;
        bool throughOnly = false;
        for (int direction = 0; direction < kDirectionCount; ++direction) {
            const int side = box + view.offset(direction);
            // A push goes from the man on `side` across the box to `ahead`. It counts only if
            // `ahead` can be walked and `side` does not block pushes.
            const int ahead = box - view.offset(direction);
            if (!isWalkable(board[static_cast<std::size_t>(ahead)]) ||
                blocksPush(board[static_cast<std::size_t>(side)])) {
                continue;
            }
            // A usable side reached by a direct walk makes the box directly pushable. A side
            // reached only through passes sets `throughOnly`.
            direct = direct || codes[static_cast<std::size_t>(side)] > 0;
            throughOnly = throughOnly || codes[static_cast<std::size_t>(side)] < 0;
        }
        if (!direct) {
            // Boxes that cannot be pushed directly are marked through-only when some usable side
            // is reached by passes, and stuck otherwise.
            marks[static_cast<std::size_t>(box)] |= throughOnly ? kMarkThroughOnly : kMarkStuck;
        }
    }
    return marks;
}

} // namespace tek
