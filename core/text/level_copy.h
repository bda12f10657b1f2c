// The clipboard texts of the game on screen: the moves (copyMovesText) and the level with its
// moves or kept solutions in five variants (copyLevelText).
#pragma once

#include "core/level/level.h"

#include <span>
#include <string>
#include <vector>

namespace tek {

// The variants of a level copy.
enum class LevelCopyVariant {
    plain = 0,       // boards as written, moves broken into lines of 40
    runLength = 1,   // boards and moves run-length encoded, boards with the floor mark
    floorMarked = 2, // every space of the boards replaced by the floor mark
    tagged = 3,      // boards inside a "[soko=W,H]" block, written with tag characters
    message = 4,     // plain board, title and author, then the tagged block; floor marks
};

// A kept solution as a level copy lists it: its long label and its moves in playing order, in
// the orientation shown.
struct CopiedSolution {
    std::string label;
    std::string moves;
};

// The five counters of the current game.
struct GameCounters {
    int pushes = 0;
    int moves = 0;
    int inlines = 0;
    int changes = 0;
    int steps = 0;
};

// Everything a level copy reads. Nothing here is changed by the copy.
struct LevelCopyInput {
    // The collection level shown (the origin of the play copy): the start position, the title,
    // the author and the line numbers. Not owned; must be set.
    Level* level = nullptr;
    // The play copy's cells and man cell, in the orientation shown (transformation below). Only
    // the boxes and the man are taken; empty cells mean "no move made" (the start position).
    std::span<const Cell> currentCells;
    int currentMan = -1;
    int transformation = 0; // 0..7, the orientation shown
    std::string history;    // the moves made so far, in the orientation shown
    bool solved = false;    // the game is in mode "solved"
    GameCounters counters;
    int labelFlags = 0; // kWriteNumberedColumns, kWriteLetteredColumns or 0, as shown on screen
    // The collection the level belongs to (inCollection false: none).
    bool inCollection = false;
    std::string collectionFile;
    std::string collectionName;
    std::string collectionAuthor;
    // Options.
    bool rleUnderscore = false;   // floor mark '_' instead of '-'
    bool oneLineSolution = false; // moves not broken into lines
    bool pushAddsMove = false;    // the moves counter shown as moves + pushes
    // The kept solutions listed when no moves were made (or the game is solved without moves);
    // see copiedSolutions. Ignored for a level without boxes, which lists its trivial solution.
    std::vector<CopiedSolution> solutions;
};

// The text of a level copy in `variant`, CR LF line ends; empty when there is no level.
std::string copyLevelText(const LevelCopyInput& input, LevelCopyVariant variant);

// The text of a move copy: the history, or `fallbackSolution` when the history is empty; with
// `redoSide` the redo buffer (held in reverse playing order) in playing order without its
// separators. Letters mapped to "lrudLRUD", "\r\n" after every 40. Empty: nothing to copy.
std::string copyMovesText(std::string_view history, std::string_view redo, bool redoSide,
                          std::string_view fallbackSolution);

// The kept solutions of `level` (its collection level) with long labels, in list order, their
// moves turned into orientation `transformation`.
std::vector<CopiedSolution> copiedSolutions(Level& level, int transformation);

// The solution played for drop-down position `position` of `list`-order indices: the trivial
// solution of a level without boxes, otherwise the kept solution the index names; in
// orientation `transformation`. Empty when there is none.
std::string shownSolutionText(Level& level, std::span<const int> indices, int position,
                              int transformation);

} // namespace tek
