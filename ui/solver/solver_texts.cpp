// Filling the solver's texts.
#include "ui/solver/solver_texts.h"

#include <cstdio>

namespace tek {

std::string formatSolverText(std::string_view pattern, std::string_view a, std::string_view b,
                             std::string_view c) {
    std::string out(pattern);
    // Fixed marks: building them with std::to_string trips a false -Wrestrict of GCC 12 at -O3.
    static constexpr std::string_view kMarks[] = {"%1%", "%2%", "%3%"};
    const std::string_view values[] = {a, b, c};
    // Marks are done in order, so a value holding a later mark would be filled in the next pass.
    for (int i = 0; i < 3; ++i) {
        const std::string_view mark = kMarks[i];
        // Searching resumes after the inserted value, so a value that contains its own mark is not
        // replaced again; for "%1% and %1%" with a = "7" the result is "7 and 7".
        for (std::size_t at = out.find(mark); at != std::string::npos;
             at = out.find(mark, at + values[i].size()))
            out.replace(at, mark.size(), values[i]);
    }
    return out;
}

std::string_view directionWord(int direction) {
    static constexpr std::string_view kWords[] = {"left", "right", "up", "down"};
    // Any other direction, negative included, gives "?" rather than indexing outside the table.
    return direction >= 0 && direction < 4 ? kWords[direction] : std::string_view("?");
}

std::string hintText(const Hint& hint, int boardWidth, double seconds) {
    char limit[32];
    // %g drops trailing zeros, so a limit of 5.0 reads "5".
    std::snprintf(limit, sizeof limit, "%g", seconds);
    switch (hint.kind) {
    case Hint::Kind::Push:
        // The cell index is split by the width: with a board 10 wide, cell 23 gives column 3 and
        // row 2.
        return formatSolverText(kHintText, std::to_string(hint.boxCell % boardWidth),
                                std::to_string(hint.boxCell / boardWidth),
                                directionWord(hint.direction));
    case Hint::Kind::Deadlock:
        return std::string(kDeadlockText);
    case Hint::Kind::AlreadySolved:
        return std::string(kAlreadySolvedText);
    case Hint::Kind::NotFound:
        // Falls out of the switch to the no-hint text with the time limit.
        break;
    }
    return formatSolverText(kNoHintText, limit);
}

} // namespace tek
