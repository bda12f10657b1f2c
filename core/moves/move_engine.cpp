// The move engine on whole move strings: replay with its metrics, storing and expanding solutions.
#include "core/canonical/compact_board.h"
#include "core/canonical/compact_moves.h"
#include "core/level/level.h"
#include "core/level/transform.h"
#include "core/moves/move_strings.h"
#include "core/moves/step_rule.h"
#include "core/paths/search_state.h"
#include "core/paths/walk_search.h"
#include "core/prompter.h"

#include <algorithm>

namespace tek {

namespace {

// Shown whenever storeSolution cannot replay or pack the moves.
constexpr const char* kStoreFailedText =
    "Internal error during optimize!\nPlease report to author!";

// The board a replay runs on, with a ring that keeps every step inside it.
struct ReplayBoard {
    std::vector<Cell> cells;
    int width = 0;
    int start = 0;        // the man's cell
    int canonicalMan = 0; // canonical mode: the canonical man cell on this board
    int innerWidth = 0;   // canonical mode: the canonical board without the ring
    int innerHeight = 0;

    // Inner cells move one row down and one column right. Example: with innerWidth 5 and width 7,
    // inner cell 7 (row 1, column 2) maps to 17, and toInner(17) gives 7 back.
    int fromInner(int cell) const {
        return (cell / innerWidth + 1) * width + cell % innerWidth + 1;
    }
    int toInner(int cell) const { return (cell / width - 1) * innerWidth + cell % width - 1; }
};

// The canonical board expanded with a ring of 31 around it.
bool canonicalReplayBoard(const Level& level, ReplayBoard& board) {
    Result<ExpandedBoard> expanded = expandBoard(level.canonicalBoard());
    if (!expanded)
        return false;
    const int w = expanded->width;
    const int h = expanded->height;
    if (w <= 0 || h <= 0)
        return false;
    board.width = w + 2;
    board.innerWidth = w;
    board.innerHeight = h;
    // Every cell starts as kBorder, and each canonical row is copied one cell in, which leaves the
    // outer ring as kBorder.
    board.cells.assign(static_cast<std::size_t>(w + 2) * (h + 2), kBorder);
    for (int row = 0; row < h; ++row)
        std::copy_n(expanded->cells.begin() + row * w, w,
                    board.cells.begin() + (row + 1) * board.width + 1);
    const int man = level.canonicalManCell();
    if (man < 0 || man >= w * h)
        return false;
    board.canonicalMan = board.fromInner(man);
    return true;
}

} // namespace

bool Level::replay(std::string& moves, SolutionNumbers* numbers, int flags, int start) {
    if (numbers != nullptr)
        numbers->fill(0);
    const bool canonical = (flags & kReplayCanonical) != 0;
    const bool strict = (flags & kReplayStrict) != 0;
    ReplayBoard board;
    std::string input;
    SearchState state; // the searches here run on scratch boards of their own
    if (canonical) {
        if (m_canonicalBoard.empty())
            normalize();
        if (m_canonicalBoard.empty() || !canonicalReplayBoard(*this, board)) {
            moves.clear();
            return false;
        }
        board.start = board.canonicalMan;
        // A start of 0, or the canonical man cell itself, means replaying from the man's own cell.
        // Any other start must first walk to that cell.
        if (start != 0 && start != m_canonicalManCell) {
            if (start < 0 || start >= board.innerWidth * board.innerHeight) {
                moves.clear();
                return false;
            }
            board.start = board.fromInner(start);
            // The man bit is removed from the canonical cell. A shortest walk from `start` to that
            // cell is then placed before the moves, since the moves are written from the canonical
            // man cell.
            board.cells[board.canonicalMan] =
                static_cast<Cell>(board.cells[board.canonicalMan] & ~kManBit);
            if (!isWalkable(board.cells[board.start])) {
                moves.clear();
                return false;
            }
            const int size = static_cast<int>(board.cells.size());
            state.prepare(size);
            WalkSearch search(state, SearchBoard{board.cells.data(), board.width, size});
            const int steps = search.distance(board.start, board.canonicalMan, false);
            if (steps < 0) {
                moves.clear();
                return false;
            }
            input = search.rebuild(board.canonicalMan, steps);
        }
    } else {
        if (!hasSoundRing(m_cells, m_width, m_height) || m_manCell < 0 ||
            static_cast<std::size_t>(m_manCell) >= m_cells.size()) {
            moves.clear();
            return false;
        }
        board.cells = m_cells;
        board.width = m_width;
        board.start = m_manCell;
    }
    input += moves;

    std::vector<Cell>& cells = board.cells;
    const int size = static_cast<int>(cells.size());
    state.prepare(size);
    // Remaining is counted while the man is still on the board. After this, the man's position is
    // kept only in `man`.
    int remaining = countRemaining(cells);
    cells[board.start] = static_cast<Cell>(cells[board.start] & ~kManBit);

    int man = board.start;
    int walkStart = man;
    int walkLength = 0;
    bool firstPushPending = true;
    PushCounter counter;
    std::string output;
    output.reserve(input.size());
    bool failed = false;
    for (std::size_t k = 0; k < input.size() && !failed; ++k) {
        const char letter = input[k];
        const int dir = directionOfLetter(letter);
        // Any character that is not a move letter stops the replay.
        if (dir < 0) {
            failed = true;
            break;
        }
        const bool upper = isUpperMoveLetter(letter);
        const int before = man;
        const StepKind kind = classifyStep(cells, board.width, man, dir);
        // Strict mode also requires the letter's case to match the step: upper case for a push,
        // lower case for a walk.
        if (kind == StepKind::Illegal || (strict && (kind == StepKind::Push) != upper)) {
            failed = true;
            break;
        }
        // Walks are held back and written only once a push follows them, so steps after the last
        // push never reach the output.
        if (kind == StepKind::Walk) {
            if (walkLength == 0)
                walkStart = before;
            ++walkLength;
            applyStep(cells, board.width, man, dir, remaining);
            continue;
        }
        const bool afterWalk = walkLength > 0 || firstPushPending;
        // A walk that ends where it began is dropped. Walks of up to 2 steps are copied as walk
        // letters. Longer walks are replaced by a shortest walk on the current board, so a 5-step
        // detour ending 1 cell away becomes 1 letter.
        if (afterWalk && before != walkStart) {
            if (walkLength <= 2) {
                for (std::size_t j = k - walkLength; j < k; ++j)
                    output.push_back(kWalkLetters[directionOfLetter(input[j])]);
            } else {
                WalkSearch search(state, SearchBoard{cells.data(), board.width, size});
                output += search.rebuild(before, search.distance(walkStart, before, false));
            }
        }
        // The first push records the man's cell before the push and the number of walk letters
        // written before it.
        if (firstPushPending) {
            if (numbers != nullptr) {
                (*numbers)[kFirstPushCell] = before;
                (*numbers)[kMovesBeforePush] = static_cast<int>(output.size());
            }
            firstPushPending = false;
        }
        const int box = before + directionOffset(dir, board.width);
        // The counter gets the box's cell, its destination, and whether this push follows a walk
        // or is the first push.
        counter.countPush(box, dir, box + directionOffset(dir, board.width), afterWalk);
        output.push_back(kPushLetters[dir]);
        applyStep(cells, board.width, man, dir, remaining);
        walkLength = 0;
    }

    const SolutionMetrics& m = counter.metrics();
    if (numbers != nullptr) {
        // The first push cell is set only when there was a push, so only then is it converted back
        // to canonical indexes.
        if (canonical && m.pushes > 0)
            (*numbers)[kFirstPushCell] = board.toInner((*numbers)[kFirstPushCell]);
        (*numbers)[kPushes] = m.pushes;
        (*numbers)[kMoves] = static_cast<int>(output.size()) - m.pushes;
        (*numbers)[kInlines] = m.inlines;
        (*numbers)[kChanges] = m.changes;
        (*numbers)[kSteps] = m.steps;
    }
    // `moves` is rewritten even on failure, holding the output up to the failing letter.
    moves = std::move(output);
    return !failed && remaining == 0;
}

bool Level::storeSolution(Solution& solution, const std::string& moves, int start, bool optimize,
                          Prompter& prompter) {
    if (m_canonicalBoard.empty())
        normalize();
    // With optimizing, the letters are made standard and back-and-forth steps are cancelled before
    // anything else.
    std::string work = optimize ? cancelBackAndForth(toStandardLetters(moves)) : moves;
    // The forced moves are cut by length only, taking them as the prefix of the given moves. The
    // canonical walk and orientation then carry the moves onto the canonical board, and replay
    // rewrites them in normalized form.
    work.erase(0, std::min(work.size(), m_forcedMoves.size()));
    work.insert(0, m_canonicalWalk);
    transformMoveLetters(work, m_canonicalTransformation);
    Solution result;
    if (!replay(work, &result.numbers, kReplayCanonical, start)) {
        prompter.message(kStoreFailedText);
        return false;
    }
    Result<std::vector<std::uint8_t>> packed = packMoves(work);
    if (!packed) {
        prompter.message(kStoreFailedText);
        return false;
    }
    result.packedMoves = std::move(*packed);
    // `solution` is changed only on success.
    solution = std::move(result);
    return true;
}

std::string Level::solutionMoves(const Solution& solution) const {
    std::string moves = unpackMoves(solution.packedMoves);
    // Undoes the orientation that storeSolution applied. The canonical walk and forced moves are
    // not put back here.
    untransformMoveLetters(moves, m_canonicalTransformation);
    return moves;
}

std::string Level::expandedMoves(const Solution& solution) {
    if (m_canonicalBoard.empty())
        normalize();
    // Puts back, in front of the solution's own moves, the forced moves that storeSolution cut and
    // the canonical walk it prefixed, now reversed.
    return m_forcedMoves + reverseWalk(m_canonicalWalk) + solutionMoves(solution);
}

std::string Level::trivialSolution() {
    if (m_canonicalBoard.empty())
        normalize();
    // The same prefix as expandedMoves, with no solution moves after it.
    return m_forcedMoves + reverseWalk(m_canonicalWalk);
}

} // namespace tek
