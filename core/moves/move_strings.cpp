// Reversing walks and cancelling back-and-forth walks in move strings.
#include "core/moves/move_strings.h"

#include <algorithm>

namespace tek {

namespace {

char oppositeLetter(char c) {
    constexpr std::string_view kFrom = "lrudLRUDjkimJKIM";
    constexpr std::string_view kTo = "rlduRLDUkjmiKJMI";
    const auto at = kFrom.find(c);
    return at == std::string_view::npos ? c : kTo[at];
}

} // namespace

std::string reverseWalk(std::string_view moves) {
    std::string out(moves.rbegin(), moves.rend());
    std::transform(out.begin(), out.end(), out.begin(), oppositeLetter);
    return out;
}

std::string toStandardLetters(std::string_view moves) {
    constexpr std::string_view kFrom = "jkimJKIM";
    constexpr std::string_view kTo = "lrudLRUD";
    std::string out(moves);
    for (char& c : out) {
        const auto at = kFrom.find(c);
        if (at != std::string_view::npos)
            c = kTo[at];
    }
    return out;
}

// The pairs form a confluent rewriting system, so the repeated passes end in the same string as
// cancelling greedily against the letters already kept; this does it in one pass, in linear time.
std::string cancelBackAndForth(std::string_view moves) {
    std::string out;
    out.reserve(moves.size());
    for (char c : moves) {
        if (!out.empty()) {
            const char last = out.back();
            const bool cancels = (last == 'l' && c == 'r') || (last == 'r' && c == 'l') ||
                                 (last == 'u' && c == 'd') || (last == 'd' && c == 'u');
            if (cancels) {
                out.pop_back();
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

} // namespace tek
