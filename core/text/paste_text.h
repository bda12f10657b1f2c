// Reading pasted text: telling level texts from move texts, preparing a level text for the
// collection loader, and placing pasted moves in the redo buffer.
#pragma once

#include "core/level/level.h"
#include "core/text/move_text.h"

#include <span>
#include <string>
#include <string_view>

namespace tek {

enum class PasteKind {
    nothing, // an empty text
    level,   // holds '#' or 'H' somewhere: one or more levels
    moves,   // anything else: moves, maybe with repeat counts, groups and headers
};

PasteKind classifyPaste(std::string_view text);

// A pasted level text larger than this is refused: it is opened as a file instead (the pasted
// text is also kept for the next start).
inline constexpr std::size_t kMaxPastedLevelText = 8u << 20;

// The level text as the collection loader reads it: mail quote marks at the start of every line
// dropped (blanks and one or more '>', as "> " or "> > "), any other '>' turned into a space,
// run-length lines decoded (unless the text is in the tagged "[soko=...]" form), and inside
// tagged blocks the 'H' walls turned into '#'.
std::string prepareLevelText(std::string_view text);

// A pasted level text whose collection has no name gets one: without a "Collection:" line, the
// line "Collection: Pasted levels " + `when` is appended (at the end, so that the line numbers of
// the levels stay those of the pasted text).
std::string namePastedCollection(std::string text, std::string_view when);

// normalizeRedo, which lays pasted moves out in replay groups, is in core/moves/redo_normalizer.h.

// Below this length the redo buffer of a paste is laid out in groups; from it on it is left as
// pasted (replayed as one group).
inline constexpr std::size_t kGroupedRedoLimit = 25000;

// A move paste ready to be taken over by the game.
struct MovePaste {
    ExpandStatus status = ExpandStatus::Ok; // anything else: nothing is placed
    std::string moves;                      // the expanded moves, in playing order
    std::string redo;                       // the new redo buffer (reverse playing order)
    std::string loadedSolution;             // the history and the pasted moves, path letters
    bool stepwise = false;                  // replay group by group (else everything at once)
    bool oneGroupPerMove = false;           // laid out one group per move
    bool normalized = false;                // grouped by normalizeRedo
};

// Expands `text` (headers before a ':' on a line dropped, see stripMoveHeaders) and lays the
// moves out as the redo buffer: with `oneGroupPerMove` every move in its own group written with
// single-step letters, otherwise grouped by normalizeRedo on the position given by `cells` and
// `man`. `stepFlag` or `oneGroupPerMove` make the replay stepwise.
MovePaste placePastedMoves(std::string_view text, std::string_view history, bool stepFlag,
                           bool oneGroupPerMove, std::span<const Cell> cells, int width, int man);

// Where pasted moves stop when they are played from a position: the 1-based number of the first
// move that cannot be made (0 when every move can be), and why.
struct PasteStop {
    enum class Reason { none, wall, stuckBox, notAMove };
    std::size_t move = 0;
    Reason reason = Reason::none;
};

// Walks `moves` (path or single-step letters, upper or lower case) from the man at `man` on
// `cells` (a board `width` cells wide): a step into a wall, or against a box with a wall or a
// box behind it, or a character that is no move, stops the walk.
PasteStop findPasteStop(std::string_view moves, std::span<const Cell> cells, int width, int man);

// The status-line note of a move paste: "12 moves pasted" and, when they stop early, where and
// why (", stopped at move 3: a wall").
std::string pasteNotice(std::size_t moveCount, const PasteStop& stop);

// The message shown when a paste is refused; empty for ExpandStatus::Ok.
std::string pasteRefusal(ExpandStatus status);
// The message shown when a level text is too large to paste.
std::string levelPasteTooLarge();

} // namespace tek
