// The progress file: the games in progress of one player, one line per level, as text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace tek {

// Layout of the file (plain text, lines end in LF; a CR before the LF is ignored):
//
//   Tekamora progress 1
//   G <key> <hash> <start> <history> <redo>
//   G ...
//
//   key      the level key, 8 lower-case hexadecimal digits
//   hash     the level's web hash, 1..16 characters of [0-9a-z]
//   start    the man's own cell on the canonical board, a decimal number from -1 to 16777215
//   history  the moves played, in playing order, in the canonical orientation: letters of
//            "lrudLRUDjkimJKIM"; "-" for none
//   redo     the moves that can be redone, as the game keeps them (next move last): the same
//            letters, '_' for a space (the end of an undo group) and '|' for a TAB (the end
//            of a replay group); "-" for none
//
// Fields are separated by single spaces. A later line for the same level replaces an earlier
// one. A line that breaks any rule above (or is longer than kMaxProgressLine) is skipped with a
// warning; everything else in the file is still read. A file whose first line is not the
// header is not ours: none of it is read, and it is never overwritten.
inline constexpr std::string_view kProgressHeader = "Tekamora progress 1";
inline constexpr std::size_t kMaxProgressMoves = 4'000'000;
inline constexpr std::size_t kMaxProgressLine = 2 * kMaxProgressMoves + 64;

// Which level a game belongs to: the same level in another collection or orientation has the
// same key, hash and start cell.
struct ProgressKey {
    std::uint32_t levelKey = 0;
    std::string webHash;
    int startCell = 0;
    friend bool operator<(const ProgressKey& a, const ProgressKey& b) {
        return std::tie(a.levelKey, a.webHash, a.startCell) <
               std::tie(b.levelKey, b.webHash, b.startCell);
    }
    friend bool operator==(const ProgressKey&, const ProgressKey&) = default;
};

// A game in progress: its history in playing order and its redo buffer (next move last, ' ' and
// TAB as separators), in whatever orientation the holder says.
struct KeptGame {
    std::string history;
    std::string redo;
    bool empty() const { return history.empty() && redo.empty(); }
    friend bool operator==(const KeptGame&, const KeptGame&) = default;
};

using ProgressMap = std::map<ProgressKey, KeptGame>;

struct ProgressReadResult {
    ProgressMap games;
    // One text per skipped line ("line 7: ..."), or one for a file that is not a progress file.
    std::vector<std::string> warnings;
    // False when the text is not empty and does not start with the header.
    bool ours = true;
};

// True when the writer can write `key` and `game` so that the reader reads them back: a hash of
// 1..16 characters of [0-9a-z], a start cell from -1 to 16777215, only move letters in the
// history and only move letters, spaces and TABs in the redo buffer, each at most
// kMaxProgressMoves long, and at least one move.
bool isStorableGame(const ProgressKey& key, const KeptGame& game);

// Reads the text of a progress file. Never fails: bad lines are skipped with a warning.
ProgressReadResult readProgressText(std::string_view text);
// The text of a progress file holding `games` (games that are not storable are left out).
std::string writeProgressText(const ProgressMap& games);

} // namespace tek
