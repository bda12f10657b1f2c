// Pasted text: classification, level text preparation and the layout of pasted moves.
#include "core/text/paste_text.h"

#include "core/moves/redo_normalizer.h"

#include <algorithm>
#include <vector>

namespace tek {
namespace {

// Reverse of the mapping in move_text.cpp: path letters become single-step letters at the same
// position.
constexpr std::string_view kPathLetters = "lrudLRUD";
constexpr std::string_view kStepLetters = "jkimJKIM";
constexpr std::string_view kTagOpen = "[soko=";
constexpr std::string_view kTagClose = "[/soko]";

// Splits the text at each CR or LF separately. When a decoded line ends its row with '|', the '\n'
// has already been written, so the text's own break is skipped (both characters of CR LF).
// Otherwise the original break character is copied. For example, "3#|\r\n#" gives "###\n#".
std::string decodeRunLengthText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (;;) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Spaces before a run-length line come from quoting or indentation, never from the
        // encoder (which writes floor marks): they would shift only the first joined row.
        if (isRunLengthLine(line))
            line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        const bool endsRow = decodeRunLengthLine(line, out);
        if (end == text.size())
            break;
        const char lineBreak = text[end];
        at = end + 1;
        if (!endsRow)
            out.push_back(lineBreak);
        else if (lineBreak == '\r' && at < text.size() && text[at] == '\n')
            ++at;
    }
    return out;
}

// A mail quote at the start of a line: blanks, then one or more '>' (each maybe followed by a
// blank, as in "> > "). Its length, 0 when the line is not quoted.
std::size_t quotePrefixLength(std::string_view line) {
    // Trace of "  > > x": `at` goes from 2 past '>' and blank to 4, then past '>' and blank to 6,
    // so the prefix length is 6.
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line[at] != '>')
        return 0;
    while (at < line.size() && line[at] == '>') {
        ++at;
        if (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
    }
    return at;
}

// Drops the quote marks in front of every line, so that the rows of a quoted board keep their
// columns whether a row is run-length encoded or not; a '>' left anywhere else becomes a blank.
std::string unquote(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    // Every line keeps its break (CR LF counts as one); the replace that follows turns every
    // remaining '>' into a space, titles included.
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            end += 2;
        else
            ++end;
        const std::string_view line = text.substr(at, end - at);
        out.append(line.substr(quotePrefixLength(line)));
        at = end;
    }
    std::replace(out.begin(), out.end(), '>', ' ');
    return out;
}

// 'H' becomes '#' between every "[soko=" and the "[/soko]" after it (or the end of the text);
// titles and other lines outside the blocks keep their letters.
void untagWalls(std::string& text) {
    // Replacement starts at the line feed after "[soko=", so the tag line itself keeps any 'H'. An
    // opening tag with no line feed after it ends the work, and the next search starts at the
    // closing tag.
    std::size_t at = 0;
    while ((at = text.find(kTagOpen, at)) != std::string::npos) {
        const std::size_t boardStart = text.find('\n', at);
        if (boardStart == std::string::npos)
            return;
        std::size_t end = text.find(kTagClose, boardStart);
        if (end == std::string::npos)
            end = text.size();
        std::replace(text.begin() + static_cast<std::ptrdiff_t>(boardStart),
                     text.begin() + static_cast<std::ptrdiff_t>(end), 'H', '#');
        at = end;
    }
}

} // namespace

// A single '#' or 'H' anywhere makes the whole text a level paste.
PasteKind classifyPaste(std::string_view text) {
    if (text.empty())
        return PasteKind::nothing;
    return text.find_first_of("#H") != std::string_view::npos ? PasteKind::level : PasteKind::moves;
}

std::string prepareLevelText(std::string_view text) {
    const bool tagged = text.find(kTagOpen) != std::string_view::npos ||
                        text.find(kTagClose) != std::string_view::npos;
    // Quote marks go first, so that a quoted run-length line is still recognised.
    std::string out = unquote(text);
    // Run-length decoding is tried only when a digit or '|' appears, and never for tagged texts.
    if (!tagged && out.find_first_of("0123456789|") != std::string::npos)
        out = decodeRunLengthText(out);
    if (tagged)
        untagWalls(out);
    return out;
}

std::string namePastedCollection(std::string text, std::string_view when) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line = std::string_view(text).substr(at, end - at);
        // The key is the text before the first ':' on the line, trimmed of blanks and upper-cased
        // for ASCII only, so "  collection : x" counts as a name.
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            std::string key(line.substr(0, colon));
            key.erase(0, key.find_first_not_of(" \t"));
            key.erase(key.find_last_not_of(" \t") + 1);
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
                return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            });
            if (key == "COLLECTION")
                return text;
        }
        // Skipping one break character turns CR LF into an extra empty line, which has no colon
        // and is passed over.
        at = end + 1;
    }
    // A line break is added only if the text does not already end in one; an empty text gets just
    // the collection line.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        text += "\n";
    text += "Collection: Pasted levels ";
    text.append(when);
    text += "\n";
    return text;
}

MovePaste placePastedMoves(std::string_view text, std::string_view history, bool stepFlag,
                           bool oneGroupPerMove, std::span<const Cell> cells, int width, int man) {
    MovePaste paste;
    // Headers are stripped before expansion, so digits in a header such as "Solution 2:" are not
    // read as repeat counts. On refusal, `moves` and `redo` stay empty.
    ExpandedMoves expanded = expandMoves(stripMoveHeaders(text));
    paste.status = expanded.status;
    if (expanded.status != ExpandStatus::Ok)
        return paste;
    paste.moves = std::move(expanded.moves);
    const std::string& moves = paste.moves;
    // In path letters: the window compares it with the history in path letters once solved.
    paste.loadedSolution = mapMoveLetters(history) + mapMoveLetters(moves);
    // From kGroupedRedoLimit on, the buffer is only reversed: `oneGroupPerMove` is ignored and
    // `stepwise` depends on `stepFlag` alone.
    if (moves.size() >= kGroupedRedoLimit) {
        paste.redo.assign(moves.rbegin(), moves.rend());
    } else if (oneGroupPerMove) {
        paste.oneGroupPerMove = true;
        std::string grouped;
        grouped.reserve(moves.size() * 2);
        // Each move becomes its single-step letter followed by '\t'; after reversal the tab comes
        // before each letter. For example, "lR" gives "j\tK\t", and the buffer becomes "\tK\tj".
        for (char c : moves) {
            const std::size_t at = kPathLetters.find(c);
            grouped.push_back(at != std::string_view::npos ? kStepLetters[at] : c);
            grouped.push_back('\t');
        }
        paste.redo.assign(grouped.rbegin(), grouped.rend());
    } else {
        paste.normalized = true;
        paste.redo.assign(moves.rbegin(), moves.rend());
        normalizeRedo(paste.redo, cells, width, man);
    }
    paste.stepwise = stepFlag || oneGroupPerMove;
    return paste;
}

PasteStop findPasteStop(std::string_view moves, std::span<const Cell> cells, int width, int man) {
    constexpr std::string_view kLower = "lrudjkim";
    // Pushed boxes are moved on a copy, so `cells` is not changed, and any index outside the board
    // is read as kBorder.
    std::vector<Cell> board(cells.begin(), cells.end());
    const auto size = static_cast<int>(board.size());
    const int offsets[] = {-1, 1, -width, width};
    const auto at = [&](int cell) -> Cell {
        return cell >= 0 && cell < size ? board[static_cast<std::size_t>(cell)] : kBorder;
    };
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const char c = moves[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        const std::size_t letter = kLower.find(lower);
        if (letter == std::string_view::npos)
            return {i + 1, PasteStop::Reason::notAMove};
        // `letter % 4` makes "lrud" and "jkim" share directions (-1, +1, -width, +width), so 'j'
        // steps like 'l'. Case is folded, so upper and lower case letters move alike.
        const int step = offsets[letter % 4];
        const int next = man + step;
        if ((at(next) & kWallBit) != 0)
            return {i + 1, PasteStop::Reason::wall};
        if ((at(next) & kBoxBit) != 0) {
            const int beyond = next + step;
            if ((at(beyond) & (kWallBit | kBoxBit)) != 0)
                return {i + 1, PasteStop::Reason::stuckBox};
            board[static_cast<std::size_t>(next)] &= static_cast<Cell>(~kBoxBit);
            board[static_cast<std::size_t>(beyond)] |= kBoxBit;
        }
        man = next;
    }
    // A value-initialised PasteStop has move 0 and Reason::none, meaning every move could be made.
    return {};
}

std::string pasteNotice(std::size_t moveCount, const PasteStop& stop) {
    std::string notice =
        std::to_string(moveCount) + (moveCount == 1 ? " move pasted" : " moves pasted");
    if (stop.reason == PasteStop::Reason::none)
        return notice;
    // For example, "12 moves pasted, stopped at move 3: a wall"; a count of one uses "move".
    notice += ", stopped at move " + std::to_string(stop.move) + ": ";
    switch (stop.reason) {
    case PasteStop::Reason::wall:
        return notice + "a wall";
    case PasteStop::Reason::stuckBox:
        return notice + "a box that cannot move";
    case PasteStop::Reason::notAMove:
        return notice + "not a move";
    case PasteStop::Reason::none:
        break;
    }
    return notice;
}

std::string pasteRefusal(ExpandStatus status) {
    switch (status) {
    case ExpandStatus::Ok:
        return {};
    case ExpandStatus::TooLong:
        // The numbers in these messages are written out, not taken from kMaxExpandedMoves and
        // kGroupStackSize - 1, so changing a limit means editing them too.
        return "The pasted moves would expand to more than 1000000 moves.\nNothing was pasted.";
    case ExpandStatus::TooDeep:
        return "The pasted moves nest more than 99 groups.\nNothing was pasted.";
    }
    return {};
}

std::string levelPasteTooLarge() {
    return "The pasted text is too large to be read as levels.\nSave it as a file and open that "
           "file instead.";
}

} // namespace tek
