// Building the clipboard texts of a level copy and a move copy.
#include "core/text/level_copy.h"

#include "core/level/transform.h"
#include "core/streams/string_stream.h"
#include "core/text/board_writer.h"
#include "core/text/move_text.h"
#include "core/text/solution_list.h"

#include <algorithm>
#include <cstdio>

namespace tek {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// A board in the orientation shown, bordered, with the man bit on the man's cell.
struct CopyBoard {
    std::vector<Cell> cells;
    int width = 0;
    int height = 0;
};

// Turns the level's start cells into orientation `transformation` with transformGrid, and takes
// width and height from transformedSize so that both match the transformed grid.
CopyBoard startBoard(const Level& level, int transformation) {
    CopyBoard board;
    const GridSize size = transformedSize(level.width(), level.height(), transformation);
    board.cells = transformGrid(level.cells(), level.width(), level.height(), transformation);
    board.width = size.width;
    board.height = size.height;
    return board;
}

// The start board with the boxes and the man taken from the play copy (same orientation).
CopyBoard currentBoard(const CopyBoard& start, std::span<const Cell> current, int man) {
    // Falls back to the start board unchanged when the play copy's size differs or the man index
    // lies outside it. An empty `current` (no move made) therefore copies the start position.
    if (current.size() != start.cells.size() || man < 0 ||
        static_cast<std::size_t>(man) >= current.size())
        return start;
    CopyBoard board = start;
    for (std::size_t i = 0; i < board.cells.size(); ++i) {
        // Walls, targets and every other bit come from the start board. Only the box and man bits
        // are cleared here and then taken from the play copy.
        Cell c = static_cast<Cell>(board.cells[i] & ~(kBoxBit | kManBit));
        // A box bit is copied only onto non-wall cells.
        if ((board.cells[i] & kWallBit) == 0)
            c = static_cast<Cell>(c | (current[i] & kBoxBit));
        board.cells[i] = c;
    }
    // The man bit is set on just the `man` cell, so the copy shows the man where the play copy has
    // him.
    board.cells[static_cast<std::size_t>(man)] =
        static_cast<Cell>(board.cells[static_cast<std::size_t>(man)] | kManBit);
    return board;
}

std::string written(const CopyBoard& board, const Level& level, int flags) {
    StringStream out;
    // Level number 0 writes no "; Level n" line.
    writeBoardText(out, board.cells, board.width, board.height, flags, 0, level);
    return out.takeText();
}

std::string taggedBlock(const CopyBoard& board, const Level& level) {
    // The block header gives width - 2 and height - 2, leaving out the border columns and rows. A
    // 12 x 9 board gives "[soko=10,7]".
    return "[soko=" + std::to_string(board.width - 2) + "," + std::to_string(board.height - 2) +
           "]" + std::string(kCrLf) + written(board, level, kWriteTagCharacters) + "[/soko]" +
           std::string(kCrLf);
}

void replaceSpaces(std::string& text, char floor) {
    std::replace(text.begin(), text.end(), ' ', floor);
}

// With pushAddsMove the moves figure is moves + pushes: 30 moves and 8 pushes print "moves 38".
std::string counterLabel(const GameCounters& c, bool pushAddsMove) {
    char text[200];
    std::snprintf(text, sizeof text, "pushes %d, moves %d, inlines %d, changes %d, steps %d",
                  c.pushes, pushAddsMove ? c.moves + c.pushes : c.moves, c.inlines, c.changes,
                  c.steps);
    return text;
}

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    // Only spaces and tabs are stripped. A text of nothing but blanks gives an empty string.
    return std::string(text.substr(first, last - first + 1));
}

// The moves of a copy: run-length counted for the run-length variant, else lines of 40.
std::string copiedMoves(std::string_view moves, LevelCopyVariant variant, bool oneLine) {
    // Letters are mapped first. The run-length variant encodes them with ' ' as the floor
    // argument; every other variant breaks them into lines.
    const std::string mapped = mapMoveLetters(moves);
    if (variant == LevelCopyVariant::runLength)
        return encodeRunLength(mapped, ' ');
    return breakMoveLines(mapped, oneLine);
}

std::string trivialSection(Level& level, int transformation) {
    const std::string trivial = level.trivialSolution();
    // replay works on its own copy, so the text transformed below is the one trivialSolution
    // returned. The replay only fills the counters for the heading.
    std::string replayed = trivial;
    SolutionNumbers n{};
    level.replay(replayed, &n, 0);
    char head[220];
    std::snprintf(head, sizeof head,
                  "\r\n\r\nSolution (trivial pushes %d, moves %d, inlines %d, changes %d, steps "
                  "%d):",
                  n[kPushes], n[kMoves], n[kInlines], n[kChanges], n[kSteps]);
    return head + level.transformMoves(trivial, transformation) + "\r\n\r\n";
}

} // namespace

std::string copyLevelText(const LevelCopyInput& input, LevelCopyVariant variant) {
    if (input.level == nullptr || input.level->cells().empty())
        return {};
    Level& level = *input.level;
    // An invalid transformation code falls back to orientation 0.
    const int id = isTransformCode(input.transformation) ? input.transformation : 0;
    const bool moved = !input.history.empty();
    const char floor = input.rleUnderscore ? '_' : '-';
    const bool tagged = variant == LevelCopyVariant::tagged || variant == LevelCopyVariant::message;

    // 1-2. The two positions as board texts.
    const CopyBoard startCells = startBoard(level, id);
    const CopyBoard currentCells =
        moved ? currentBoard(startCells, input.currentCells, input.currentMan) : startCells;
    std::string current;
    std::string start;
    std::size_t p = 0; // message variant: where the title and author go in the start text
    // Plain, runLength and floorMarked write both boards with the screen's label flags. The tagged
    // variant leaves both texts empty here, so it gets only the tagged block. The message variant
    // writes unlabelled boards, and p marks the point after the start board and one CR LF where
    // the title and author lines go.
    if (!tagged) {
        current = written(currentCells, level, input.labelFlags);
        start = written(startCells, level, input.labelFlags);
    } else if (variant == LevelCopyVariant::message) {
        current = written(currentCells, level, 0) + "\r\n\r\n";
        start = written(startCells, level, 0) + "\r\n";
        p = start.size();
        start += kCrLf;
    }
    if (tagged) {
        current += taggedBlock(currentCells, level);
        start += taggedBlock(startCells, level);
    }
    // 3. Floor marks.
    if (variant == LevelCopyVariant::runLength) {
        current = encodeRunLength(current, floor);
        start = encodeRunLength(start, floor);
    } else if (variant == LevelCopyVariant::floorMarked || variant == LevelCopyVariant::message) {
        replaceSpaces(current, floor);
        replaceSpaces(start, floor);
    }
    // 4. Details block.
    std::string details;
    // kWriteNoBoard writes only the detail lines. They come only for a level in a collection, and
    // never in the message variant.
    if (input.inCollection && variant != LevelCopyVariant::message)
        details = "\r\n" +
                  written(currentCells, level, kWriteNoBoard | kWriteDetails | kWriteLineNumbers);
    // 5-6. Moves and counters.
    const std::string moves = copiedMoves(input.history, variant, input.oneLineSolution);
    const std::string counters = counterLabel(input.counters, input.pushAddsMove);

    std::string body;
    // An unsolved game with moves lists the moves, the position after them and then the original
    // level. The message variant always takes this branch, also without moves, so it never lists
    // solutions.
    if ((moved && !input.solved) || variant == LevelCopyVariant::message) {
        std::size_t q = 0;
        if (moved && !input.solved) {
            body = "\r\n\r\nMoves(" + counters + "):\r\n  " + moves +
                   "\r\n\r\nPosition after moves:\r\n\r\n";
            // q is where the start text begins inside body. With no moves q stays 0 and body
            // begins with the start text, so q + p is always the title slot inside it. std::min
            // keeps the insert position within the body.
            q = body.size();
            body += current + "\r\n\r\n\r\nOriginal level:\r\n\r\n";
        }
        body += start + details;
        if (variant == LevelCopyVariant::message) {
            std::string titleLines;
            if (!level.title().empty())
                titleLines += "Title: " + level.title() + "\r\n";
            const std::string& author =
                level.author().empty() ? input.collectionAuthor : level.author();
            if (!author.empty())
                titleLines += "Author: " + author + "\r\n";
            body.insert(std::min(q + p, body.size()), titleLines);
        }
    } else {
        // The other layout starts with the current board, which equals the start board when no
        // move was made. A solved game with moves lists the moves as "Just solved". A level with
        // no canonical boxes lists its trivial solution. Any other level lists every entry of
        // input.solutions.
        body = current + details;
        if (input.solved && moved) {
            body += "\r\n\r\nJust solved(" + counters + "):\r\n  " + moves;
        } else if (level.canonicalBoxCount() == 0) {
            body += trivialSection(level, id);
        } else {
            for (const CopiedSolution& s : input.solutions)
                body += "\r\n\r\nSolution(" + trimmed(s.label) + "):\r\n  " +
                        copiedMoves(s.moves, variant, input.oneLineSolution);
        }
    }
    // 9. Collection lines.
    if (input.inCollection && variant != LevelCopyVariant::message) {
        // Each insert goes to the front, so they run in reverse. The final order is file,
        // Collection, Author, one blank line, then the body.
        body.insert(0, kCrLf);
        if (!input.collectionAuthor.empty())
            body.insert(0, "Author: " + input.collectionAuthor + "\r\n");
        if (!input.collectionName.empty())
            body.insert(0, "Collection: " + input.collectionName + "\r\n");
        if (!input.collectionFile.empty())
            body.insert(0, "file: " + input.collectionFile + "\r\n");
    }
    return body + "\r\n";
}

std::string copyMovesText(std::string_view history, std::string_view redo, bool redoSide,
                          std::string_view fallbackSolution) {
    std::string text;
    if (!redoSide) {
        text = history.empty() ? std::string(fallbackSolution) : std::string(history);
    } else {
        // The redo buffer is read back to front to get playing order. Bytes of value 32 or below
        // (space and control characters) are dropped as separators.
        for (auto it = redo.rbegin(); it != redo.rend(); ++it)
            if (static_cast<unsigned char>(*it) > 32)
                text.push_back(*it);
    }
    return breakCopiedMoves(mapMoveLetters(text));
}

std::vector<CopiedSolution> copiedSolutions(Level& level, int transformation) {
    std::vector<CopiedSolution> out;
    // Entries come in the order buildSolutionList gives. Each entry's kept solution is fetched by
    // its index and transformed into the orientation shown.
    const SolutionList list = buildSolutionList(level, true);
    for (const SolutionListEntry& entry : list.entries)
        out.push_back(
            {entry.label,
             level.transformMoves(keptSolutionText(level, entry.solutionIndex), transformation)});
    return out;
}

std::string shownSolutionText(Level& level, std::span<const int> indices, int position,
                              int transformation) {
    // A trivial solution is returned whatever `indices` and `position` hold.
    if (level.hasTrivialSolution())
        return level.transformMoves(level.trivialSolution(), transformation);
    // The index list must cover exactly the kept solutions, and `position` must fall inside it;
    // otherwise nothing is shown.
    if (position < 0 || static_cast<std::size_t>(position) >= indices.size() ||
        indices.size() != level.keptSolutions().all.size())
        return {};
    return level.transformMoves(
        keptSolutionText(level, indices[static_cast<std::size_t>(position)]), transformation);
}

} // namespace tek
