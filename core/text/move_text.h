// Text forms of moves and boards for the clipboard: letter mapping, line breaks, run-length
// encoding and decoding, and the expansion of repeat counts and groups in pasted moves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tek {

// Each letter of "jkimJKIM" becomes the letter at the same position of "lrudLRUD"; every other
// character is kept.
std::string mapMoveLetters(std::string_view moves);

// Move lines of a level copy: unless `singleLine`, "\r\n  " is inserted after every 40
// characters (so a text of 80 letters ends with "\r\n  ").
std::string breakMoveLines(std::string_view moves, bool singleLine);

// Move lines of a move copy: "\r\n" after every 40 characters, no indentation.
std::string breakCopiedMoves(std::string_view moves);

// Run-length form of a board text or move text: CR LF rows are joined by '|', a run of three or
// more equal characters becomes its count and the character ("###" -> "3#"), spaces become
// `floor`, a run of '-' floor at the end of a row is dropped, and trailing '|' are removed.
std::string encodeRunLength(std::string_view text, char floor);

// Limits of the paste parser. A pasted move text that would expand past kMaxExpandedMoves (or
// with a single count above it), or that opens more groups than the group stack holds, is
// refused as a whole.
inline constexpr std::size_t kMaxExpandedMoves = 1'000'000;
inline constexpr int kGroupStackSize = 100; // buffer 0 and up to 99 open groups

enum class ExpandStatus {
    Ok,
    TooLong, // the expansion or one count goes past kMaxExpandedMoves
    TooDeep, // more groups open at once than the group stack holds
};

struct ExpandedMoves {
    std::string moves; // empty unless status is Ok
    ExpandStatus status = ExpandStatus::Ok;
};

// Expands repeat counts and groups: a number repeats the next character or the group that its
// '(' or '[' opens ("3(lR)u" -> "lRlRlRu"); a group without a number adds nothing; white
// space, '>' and '\' are skipped; a closing bracket without an open group ends the text;
// groups still open at the end are dropped. Other characters are kept as they are.
ExpandedMoves expandMoves(std::string_view text);

// Drops what stands before a move list on each line: everything up to the last ':' of a line
// ("Moves(pushes 3, ...):", "Solution 2:"), so that a pasted solution with its header gives
// only its moves.
std::string stripMoveHeaders(std::string_view text);

// Limits of one run-length line: a count above kMaxRunCount or an output above
// kMaxRunLineOutput characters ends the line.
inline constexpr long kMaxRunCount = 99'999;
inline constexpr std::size_t kMaxRunLineOutput = 999'999;

// True when `line` is a run-length board line: it holds a digit or '|', and its first character
// other than "-=_ " is '#' or '*', or a number (with '|') followed by '#' or '*'. A line that
// joins rows with '|' may also start with counted floor ("3-5#|#3-#"); a lone "3-3#" is not a
// run-length line.
bool isRunLengthLine(std::string_view line);

// Appends `line` to `output`, decoded when it is a run-length line ('|' becomes a line feed, a
// count repeats the next character) and unchanged otherwise. Returns true when the line was
// decoded and its last character other than a digit was '|' (the row ends there).
bool decodeRunLengthLine(std::string_view line, std::string& output);

} // namespace tek
