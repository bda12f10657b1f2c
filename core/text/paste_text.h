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

// The level text as the collection loader reads it: run-length lines decoded (unless the text is
// in the tagged "[soko=...]" form), '>' quote marks turned into spaces, and inside tagged blocks
// the 'H' walls turned into '#'.
std::string prepareLevelText(std::string_view text);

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

// The message shown when a paste is refused; empty for ExpandStatus::Ok.
std::string pasteRefusal(ExpandStatus status);
// The message shown when a level text is too large to paste.
std::string levelPasteTooLarge();

} // namespace tek
