// Clipboard text forms of moves and boards.
#include "core/text/move_text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tek {
namespace {

// The two tables are paired by position ('j' ↔ 'l', 'K' ↔ 'R', and so on), so mapMoveLetters
// depends on both having the same length and order.
constexpr std::string_view kStepLetters = "jkimJKIM";
constexpr std::string_view kPathLetters = "lrudLRUD";
constexpr std::size_t kLineLetters = 40;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Appends `lineBreak` only after a full 40-character piece, so a short last piece gets none; a
// text whose length is a multiple of 40 ends with a break, and an empty text gives an empty
// string. For example, 85 characters give 40, break, 40, break, 5.
std::string breakEvery40(std::string_view text, std::string_view lineBreak) {
    std::string out;
    out.reserve(text.size() + (text.size() / kLineLetters) * lineBreak.size());
    for (std::size_t i = 0; i < text.size(); i += kLineLetters) {
        const std::string_view piece = text.substr(i, kLineLetters);
        out += piece;
        if (piece.size() == kLineLetters)
            out += lineBreak;
    }
    return out;
}

} // namespace

std::string mapMoveLetters(std::string_view moves) {
    std::string out(moves);
    for (char& c : out) {
        const std::size_t at = kStepLetters.find(c);
        if (at != std::string_view::npos)
            c = kPathLetters[at];
    }
    return out;
}

std::string breakMoveLines(std::string_view moves, bool singleLine) {
    if (singleLine)
        return std::string(moves);
    return breakEvery40(moves, "\r\n  ");
}

std::string breakCopiedMoves(std::string_view moves) {
    return breakEvery40(moves, "\r\n");
}

// endRun writes a run of three or more as its count and character, and a shorter run as the
// character once or twice. A run of character 0 (what '\r' maps to) is never written, so CR
// vanishes and only LF, as '|', separates rows. Trace of "###  \r\n#" with floor '-': "3#", then
// the "--" run is dropped at '\r', '|' is written when '#' starts, and the final '#' is written at
// the terminating 0, giving "3#|#".
std::string encodeRunLength(std::string_view text, char floor) {
    std::string out;
    char runChar = 0;
    std::size_t runLength = 0;
    bool inRun = false;
    const auto endRun = [&] {
        if (!inRun || runChar == 0)
            return;
        if (runLength >= 3)
            out += std::to_string(runLength);
        out.append(runLength >= 3 ? 1 : runLength, runChar);
    };
    // One position past the end stands for a terminating character 0.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char in = i < text.size() ? text[i] : '\0';
        const bool lineEnd = in == '\n' || in == '\r';
        const char mapped = in == '\n' ? '|' : in == '\r' ? '\0' : in == ' ' ? floor : in;
        // Only the first line-end character can drop the floor run: in CR LF, the '\n' meets the
        // character-0 run left by '\r'. The drop also needs `floor` to be '-', since spaces become
        // `floor` before this test.
        if (lineEnd && inRun && runChar == '-')
            inRun = false; // '-' floor at the end of a row is not written
        if (inRun && mapped == runChar) {
            ++runLength;
            continue;
        }
        endRun();
        runChar = mapped;
        runLength = 1;
        inRun = true;
    }
    // Blank rows become runs of '|' ("3|" for three or more), and any such run at the end is
    // removed here.
    while (!out.empty() && out.back() == '|')
        out.pop_back();
    return out;
}

// stack[0] collects the result; each open bracket pushes a Group holding the count read before it,
// and each close bracket folds the group's text, repeated, into the buffer below. Trace of
// "3(lR)u": count 3, push {"",3}, "lR" goes to the top, ')' appends "lR" three times to stack[0],
// then 'u' gives "lRlRlRu".
ExpandedMoves expandMoves(std::string_view text) {
    struct Group {
        std::string text;
        std::size_t count = 0; // the repeat count that stood before its opening bracket
    };
    std::vector<Group> stack(1);
    std::size_t count = 0;
    // `held` never exceeds kMaxExpandedMoves, so the checks written as `x > kMaxExpandedMoves -
    // held` cannot wrap around.
    std::size_t held = 0; // characters held in all buffers together
    const auto refuse = [](ExpandStatus status) { return ExpandedMoves{{}, status}; };

    for (const char c : text) {
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '>' || c == '\\')
            continue;
        if (isDigit(c)) {
            // Saturates just past the cap: such a count is refused where it is used.
            count = std::min<std::size_t>(count * 10 + static_cast<std::size_t>(c - '0'),
                                          kMaxExpandedMoves + 1);
            continue;
        }
        // A pending count is checked only when a non-digit uses it; a count left at the end of the
        // text is ignored.
        if (count > kMaxExpandedMoves)
            return refuse(ExpandStatus::TooLong);
        if (c == '(' || c == '[') {
            // Buffer 0 takes one of the kGroupStackSize slots, so the 100th nested '(' is refused.
            if (stack.size() >= static_cast<std::size_t>(kGroupStackSize))
                return refuse(ExpandStatus::TooDeep);
            stack.push_back(Group{{}, count});
            count = 0;
            continue;
        }
        if (c == ')' || c == ']') {
            if (stack.size() == 1)
                break; // nothing open: the rest of the text is not read
            Group top = std::move(stack.back());
            stack.pop_back();
            // The group's text leaves `held` before its repeats are added back, so a group with
            // count 0 gives up its characters entirely.
            held -= top.text.size();
            if (top.count > 0 && !top.text.empty()) {
                if (top.text.size() * top.count > kMaxExpandedMoves - held)
                    return refuse(ExpandStatus::TooLong);
                std::string& below = stack.back().text;
                for (std::size_t i = 0; i < top.count; ++i)
                    below += top.text;
                held += top.text.size() * top.count;
            }
            count = 0;
            continue;
        }
        const std::size_t times = count == 0 ? 1 : count;
        if (times > kMaxExpandedMoves - held)
            return refuse(ExpandStatus::TooLong);
        stack.back().text.append(times, c);
        held += times;
        count = 0;
    }
    // Text still in groups that were never closed is left on the stack and not returned.
    return ExpandedMoves{std::move(stack.front().text), ExpandStatus::Ok};
}

// Each line keeps its own break character; with CR LF the '\n' starts an empty line that is copied
// as it is. Testing `lineStart <= text.size()` lets an empty last line be handled.
std::string stripMoveHeaders(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        const std::size_t colon = line.rfind(':');
        if (colon != std::string_view::npos)
            line.remove_prefix(colon + 1);
        out += line;
        if (lineEnd == text.size())
            break;
        out += text[lineEnd];
        lineStart = lineEnd + 1;
    }
    return out;
}

// Trace of "3-5#|#3-#": the row is joined, so "3-" is a counted floor run and is skipped; '5' is a
// digit whose next non-digit is '#', so the result is true. A lone "3-3#" stops at '3', and the
// first character after the digits is '-', so the result is false.
bool isRunLengthLine(std::string_view line) {
    if (line.find_first_of("0123456789|") == std::string_view::npos)
        return false;
    // A row joined to others by '|' may start with counted floor ("3-5#|..."), as the encoder
    // writes an indented row; a line on its own keeps the stricter test ("3-3#" is not a row).
    const bool joined = line.find('|') != std::string_view::npos;
    std::size_t at = 0;
    for (;;) {
        at = line.find_first_not_of("-=_ ", at);
        if (at == std::string_view::npos)
            return false;
        if (!joined || !isDigit(line[at]))
            break;
        const std::size_t after = line.find_first_not_of("0123456789", at);
        if (after == std::string_view::npos ||
            std::string_view("-=_ ").find(line[after]) == std::string_view::npos)
            break;
        at = after; // a counted run of floor: look past it
    }
    const char c = line[at];
    if (c == '#' || c == '*')
        return true;
    if (!isDigit(c))
        return false;
    const std::size_t after = line.find_first_not_of("0123456789|", at);
    return after != std::string_view::npos && (line[after] == '#' || line[after] == '*');
}

// Decoding stops early on a count above kMaxRunCount or on output past kMaxRunLineOutput; digits
// at the end of the line, with no character after them, add nothing.
bool decodeRunLengthLine(std::string_view line, std::string& output) {
    if (!isRunLengthLine(line)) {
        output += line;
        return false;
    }
    long count = 0;
    std::size_t produced = 0;
    bool endsRow = false;
    for (const char c : line) {
        if (isDigit(c)) {
            count = count * 10 + (c - '0');
            if (count > kMaxRunCount)
                break;
            continue;
        }
        // `endsRow` follows the last non-digit that was handled, so "3#|" returns true while
        // "3#|#" returns false.
        endsRow = c == '|';
        const char out = endsRow ? '\n' : c;
        std::size_t times = count == 0 ? 1 : static_cast<std::size_t>(count);
        // A count before a line break yields at most two breaks, so "5|" gives two line feeds.
        if ((out == '\n' || out == '\r') && times > 2)
            times = 2;
        if (produced + times > kMaxRunLineOutput)
            break;
        output.append(times, out);
        produced += times;
        count = 0;
    }
    return endsRow;
}

} // namespace tek
