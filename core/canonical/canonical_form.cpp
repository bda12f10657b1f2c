// The canonical form of a level: simplify, crop, pick the greatest orientation, place the man.
#include "core/canonical/canonical_steps.h"
#include "core/canonical/compact_board.h"
#include "core/level/level.h"
#include "core/level/transform.h"
#include "core/moves/move_strings.h"
#include "core/paths/search_state.h"
#include "core/paths/walk_search.h"

#include <algorithm>
#include <array>

namespace tek {

namespace {

// One orientation of the cropped board with the man placed on it.
struct Placement {
    std::vector<Cell> board; // the orientation with the man bit on the canonical man cell
    int manCell = 0;         // canonical man cell
    int ownCell = 0;         // the man's own cell in this orientation
    int offsetColumn = 0;    // from the man's own cell to the canonical man cell
    int offsetRow = 0;
    std::string walk; // from the canonical man cell back to the man's own cell
};

// Puts the men of the cropped board (indexes in it, `width` x `height`) on `board`, the
// orientation `code` of it. With exactly one man, moves him to the first cell of his area in
// row-major order and records the walk back to his own cell.
Placement placeCanonicalMan(const std::vector<Cell>& board, int width, int height, int code,
                            const std::vector<int>& men, SearchState& state) {
    Placement p;
    p.board = board;
    const GridSize size = transformedSize(width, height, code);
    for (int man : men) {
        const int cell = transformCellIndex(man, width, height, code);
        p.board[cell] = static_cast<Cell>(p.board[cell] | kManBit);
        p.manCell = p.ownCell = cell;
    }
    if (men.size() != 1)
        return p;

    // A copy with a ring of 31 so the walk searches cannot leave it.
    const int rw = size.width + 2;
    const int rh = size.height + 2;
    std::vector<Cell> ringed(static_cast<std::size_t>(rw) * rh, kBorder);
    for (int row = 0; row < size.height; ++row)
        std::copy_n(p.board.begin() + row * size.width, size.width,
                    ringed.begin() + (row + 1) * rw + 1);
    auto toRinged = [&](int cell) { return (cell / size.width + 1) * rw + cell % size.width + 1; };

    const int own = toRinged(p.ownCell);
    state.prepare(rw * rh);
    WalkSearch search(state, SearchBoard{ringed.data(), rw, rw * rh});
    std::vector<int> reached;
    search.explore(own, &reached);
    const int first = *std::min_element(reached.begin(), reached.end());
    const int firstRow = first / rw - 1;
    const int firstColumn = first % rw - 1;
    p.manCell = firstRow * size.width + firstColumn;
    p.offsetColumn = firstColumn - p.ownCell % size.width;
    p.offsetRow = firstRow - p.ownCell / size.width;
    p.board[p.ownCell] = static_cast<Cell>(p.board[p.ownCell] & ~kManBit);
    p.board[p.manCell] = static_cast<Cell>(p.board[p.manCell] | kManBit);
    if (first != own) {
        const int steps = state.distance(first) - 1;
        p.walk = reverseWalk(search.rebuild(first, steps));
    }
    return p;
}

} // namespace

void Level::normalize() {
    m_canonicalBoard.clear();
    m_forcedMoves.clear();
    m_canonicalWalk.clear();
    m_webHash.clear();
    m_canonicalWidth = m_canonicalHeight = 0;
    m_cropLeft = m_cropTop = 0;
    m_canonicalTransformation = 0;
    m_canonicalManCell = m_canonicalOwnCell = 0;
    m_canonicalBoxCount = m_canonicalWallCount = 0;
    m_walkOffsetColumn = m_walkOffsetRow = 0;
    if (!hasSoundRing(m_cells, m_width, m_height))
        return;

    // 1-2. Simplify a scratch copy: first with the man kept in place, then letting him move.
    std::vector<Cell> scratch = m_cells;
    int man = m_manCell;
    for (bool manMayMove : {false, true}) {
        do {
            sealUnreachable(scratch, m_width, m_height);
            fillDeadEnds(scratch, m_width, m_height, man, manMayMove, m_forcedMoves);
        } while (freezeStuckBoxes(scratch, m_width, m_height));
    }

    // 3-5. Crop to the open cells, walls as 16, men taken off.
    const CropRect rect = findCrop(scratch, m_width, m_height);
    std::vector<Cell> cropped = cropBoard(scratch, m_width, rect);
    const std::vector<int> men = takeMen(cropped);
    m_cropLeft = rect.left;
    m_cropTop = rect.top;

    // 6-8. The greatest orientation; on a tie the one whose placed man comes first wins.
    std::array<std::vector<Cell>, kTransformCount> boards;
    for (int code = 0; code < kTransformCount; ++code)
        boards[code] = transformGrid(cropped, rect.width, rect.height, code);
    SearchState state; // the searches here run on scratch boards of their own
    int best = 0;
    Placement bestPlacement;
    bool placed = false;
    for (int code = kTransformCount - 1; code >= 1; --code) {
        if (boards[code] > boards[best]) {
            best = code;
            placed = false;
        } else if (boards[code] == boards[best]) {
            if (!placed) {
                bestPlacement =
                    placeCanonicalMan(boards[best], rect.width, rect.height, best, men, state);
                placed = true;
            }
            Placement other =
                placeCanonicalMan(boards[code], rect.width, rect.height, code, men, state);
            if (other.board > bestPlacement.board) {
                best = code;
                bestPlacement = std::move(other);
            }
        }
    }
    if (!placed)
        bestPlacement = placeCanonicalMan(boards[best], rect.width, rect.height, best, men, state);

    // 9-11. Keep the placement, the code, the walk in live orientation and the compact board.
    const GridSize size = transformedSize(rect.width, rect.height, best);
    Result<CompactBoard> compact = compactBoard(bestPlacement.board, size.width, size.height);
    if (!compact)
        return;
    m_canonicalTransformation = static_cast<std::uint8_t>(best);
    m_canonicalManCell = bestPlacement.manCell;
    m_canonicalOwnCell = bestPlacement.ownCell == bestPlacement.manCell ? 0 : bestPlacement.ownCell;
    m_walkOffsetColumn = static_cast<std::int16_t>(bestPlacement.offsetColumn);
    m_walkOffsetRow = static_cast<std::int16_t>(bestPlacement.offsetRow);
    m_canonicalWalk = std::move(bestPlacement.walk);
    untransformMoveLetters(m_canonicalWalk, best);
    m_canonicalWidth = size.width;
    m_canonicalHeight = size.height;
    m_canonicalWallCount = compact->wallCount;
    m_canonicalBoxCount = compact->boxCount;
    m_canonicalBoard = std::move(compact->bytes);
}

std::uint32_t Level::levelKey() {
    if (m_canonicalBoard.empty())
        normalize();
    if (m_canonicalBoard.empty())
        return 0;
    return checksum(m_canonicalBoard, static_cast<std::uint32_t>(m_canonicalWidth) +
                                          static_cast<std::uint32_t>(m_canonicalHeight) * 65536u);
}

int Level::toCanonicalCell(int cell) const {
    if (m_canonicalBoard.empty() || m_width <= 0 || cell < 0 ||
        static_cast<std::size_t>(cell) >= m_cells.size())
        return -1;
    int row = cell / m_width - m_cropTop;
    int column = cell % m_width - m_cropLeft;
    if ((m_canonicalTransformation & kTranspose) != 0)
        std::swap(row, column);
    if (row < 0 || row >= m_canonicalHeight || column < 0 || column >= m_canonicalWidth)
        return -1;
    if ((m_canonicalTransformation & kRowFlip) != 0)
        row = m_canonicalHeight - 1 - row;
    if ((m_canonicalTransformation & kColumnFlip) != 0)
        column = m_canonicalWidth - 1 - column;
    return column + row * m_canonicalWidth;
}

bool Level::hasTrivialSolution() {
    if (m_canonicalBoard.empty())
        normalize();
    return m_canonicalBoard.empty() || m_canonicalBoxCount == 0;
}

} // namespace tek
