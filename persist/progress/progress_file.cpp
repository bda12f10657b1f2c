// The progress file's reader and writer (the layout is described in progress_file.h).
#include "persist/progress/progress_file.h"

#include <algorithm>
#include <charconv>

namespace tek {

namespace {

// History and redo both accept these 16 letters. Redo also holds space and tab, which the file
// writes as '_' and '|'.
constexpr std::string_view kMoveLetters = "lrudLRUDjkimJKIM";

// Only lowercase digits are accepted, matching what writeProgressText emits, so "0000ABCD" is
// rejected.
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Only digits and lowercase letters are accepted.
bool isHashChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

// Splits at single spaces; an empty field (two spaces in a row) is kept as empty.
std::vector<std::string_view> splitFields(std::string_view line) {
    // With npos, space minus start exceeds the remaining size, and substr clamps it to the rest of
    // the line. "G a  b " splits into G, a, an empty field, b and an empty field.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        fields.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos)
            return fields;
        start = space + 1;
    }
}

// "-" is no moves; otherwise every character must be a move letter (or, for redo, '_' or '|').
bool decodeMoves(std::string_view field, bool redo, std::string& out) {
    // An empty field, as produced by a double space, is rejected. Only "-" means no moves.
    if (field == "-")
        return true;
    if (field.empty() || field.size() > kMaxProgressMoves)
        return false;
    // Characters are appended to out. On failure out may hold a partial decode, which parseLine's
    // caller discards.
    out.reserve(field.size());
    for (const char c : field) {
        if (redo && c == '_')
            out.push_back(' ');
        else if (redo && c == '|')
            out.push_back('\t');
        else if (kMoveLetters.find(c) != std::string_view::npos)
            out.push_back(c);
        else
            return false;
    }
    return true;
}

// This is the inverse of decodeMoves: an empty string becomes "-", a space becomes '_' and a tab
// becomes '|'. "lr u" is written as "lr_u".
void encodeMoves(const std::string& moves, std::string& out) {
    if (moves.empty()) {
        out += '-';
        return;
    }
    for (const char c : moves)
        out += c == ' ' ? '_' : c == '\t' ? '|' : c;
}

// Why the line cannot be read, or empty when `key` and `game` now hold it.
std::string parseLine(std::string_view line, ProgressKey& key, KeptGame& game) {
    // Length is checked before splitting, so an overlong line is never split.
    if (line.size() > kMaxProgressLine)
        return "the line is too long";
    const std::vector<std::string_view> fields = splitFields(line);
    // The fields are G, key, hash, start cell, history and redo, in that order.
    if (fields.size() != 6 || fields[0] != "G")
        return "not a game line";
    const std::string_view keyText = fields[1];
    if (keyText.size() != 8 || !std::all_of(keyText.begin(), keyText.end(), isHexDigit))
        return "bad level key";
    // The result is not checked because exactly eight lowercase hex digits were already verified.
    std::from_chars(keyText.data(), keyText.data() + keyText.size(), key.levelKey, 16);
    const std::string_view hash = fields[2];
    if (hash.empty() || hash.size() > 16 || !std::all_of(hash.begin(), hash.end(), isHashChar))
        return "bad web hash";
    key.webHash = std::string(hash);
    const std::string_view start = fields[3];
    // The whole field must be a decimal integer in -1..0xFFFFFF. "12x" fails the end check and
    // "-2" fails the range.
    const auto [end, error] =
        std::from_chars(start.data(), start.data() + start.size(), key.startCell);
    if (error != std::errc() || end != start.data() + start.size() || key.startCell < -1 ||
        key.startCell > 0xFFFFFF)
        return "bad start cell";
    if (!decodeMoves(fields[4], false, game.history))
        return "bad moves";
    if (!decodeMoves(fields[5], true, game.redo))
        return "bad redo moves";
    // A line whose history and redo are both "-" is refused.
    if (game.empty())
        return "no moves";
    return {};
}

// This is the writer-side check. It looks for raw spaces and tabs where the file holds '_' and
// '|'.
bool validMoves(const std::string& moves, bool redo) {
    if (moves.size() > kMaxProgressMoves)
        return false;
    return std::all_of(moves.begin(), moves.end(), [redo](char c) {
        return kMoveLetters.find(c) != std::string_view::npos || (redo && (c == ' ' || c == '\t'));
    });
}

} // namespace

// It applies the limits parseLine enforces, so every line written reads back. levelKey is not
// checked, since any value prints as eight hex digits.
bool isStorableGame(const ProgressKey& key, const KeptGame& game) {
    const std::string& hash = key.webHash;
    return !hash.empty() && hash.size() <= 16 &&
           std::all_of(hash.begin(), hash.end(), isHashChar) && key.startCell >= -1 &&
           key.startCell <= 0xFFFFFF && !game.empty() && validMoves(game.history, false) &&
           validMoves(game.redo, true);
}

ProgressReadResult readProgressText(std::string_view text) {
    ProgressReadResult result;
    // Empty text gives an empty map, no warnings and ours left at its initial value.
    if (text.empty())
        return result;
    std::size_t lineNumber = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        ++lineNumber;
        // This tolerates CRLF line ends.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (lineNumber == 1) {
            // The header must match exactly. Otherwise nothing further is read.
            if (line != kProgressHeader) {
                result.ours = false;
                result.warnings.push_back("not a progress file");
                return result;
            }
            continue;
        }
        if (line.empty())
            continue;
        ProgressKey key;
        KeptGame game;
        const std::string why = parseLine(line, key, game);
        if (!why.empty()) {
            // Line numbers are 1-based and count the header. A bad line is skipped and does not
            // stop the read.
            result.warnings.push_back("line " + std::to_string(lineNumber) + ": " + why);
            continue;
        }
        // For a key that appears twice, the later line wins.
        result.games[std::move(key)] = std::move(game);
    }
    return result;
}

// Games are written in map order, and entries that fail isStorableGame are dropped without a
// warning.
std::string writeProgressText(const ProgressMap& games) {
    std::string text(kProgressHeader);
    text += '\n';
    char keyText[9];
    for (const auto& [key, game] : games) {
        if (!isStorableGame(key, game))
            continue;
        constexpr char kHex[] = "0123456789abcdef";
        // Nibbles are emitted from the most significant down, so 0x1A2B prints as "00001a2b".
        for (int i = 0; i < 8; ++i)
            keyText[i] = kHex[(key.levelKey >> (28 - 4 * i)) & 0xF];
        keyText[8] = '\0';
        text += "G ";
        text += keyText;
        text += ' ';
        text += key.webHash;
        text += ' ';
        text += std::to_string(key.startCell);
        text += ' ';
        encodeMoves(game.history, text);
        text += ' ';
        encodeMoves(game.redo, text);
        text += '\n';
    }
    return text;
}

} // namespace tek
