// tekamora-cli push FILE LEVEL FROM TO: brings a box to a cell with boxPath and prints the moves.
#include "cli/commands.h"

#include "cli/path_args.h"
#include "core/paths/path_planning.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>
#include <sstream>

namespace tek::cli {

namespace {

constexpr const char* kUsage =
    "usage: tekamora-cli push FILE LEVEL FROM TO [--weights P,M,I[,A]] [--through]\n";

// "P,M,I" or "P,M,I,A": three weights from 0 and push-adds-move 0 or 1.
std::optional<PushWeights> parseWeights(const std::string& text) {
    std::vector<int> numbers;
    std::stringstream in(text);
    std::string item;
    // getline yields no empty last item for a trailing comma, so '1,2,3,' reads three numbers and
    // is rejected only by the text.back() test below.
    while (std::getline(in, item, ',')) {
        int value = 0;
        const char* end = item.data() + item.size();
        const auto result = std::from_chars(item.data(), end, value);
        // Each item must be a whole non-negative decimal: empty items such as the one in '1,,2',
        // signs and trailing text are refused.
        if (item.empty() || result.ec != std::errc() || result.ptr != end || value < 0) {
            return std::nullopt;
        }
        numbers.push_back(value);
    }
    // The size test comes first, so text.back() is reached only after three or four numbers were
    // read, which means the text is not empty.
    if ((numbers.size() != 3 && numbers.size() != 4) || text.back() == ',' ||
        (numbers.size() == 4 && numbers[3] > 1)) {
        return std::nullopt;
    }
    // A missing fourth number means push-adds-move is off.
    return PushWeights{numbers[0], numbers[1], numbers[2], numbers.size() == 4 && numbers[3] == 1};
}

int runPush(const Args& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    std::optional<PushWeights> weights;
    bool through = false;
    // Options may stand anywhere among the positionals. A '--weights' given as the last argument
    // has no value, so it is kept as a positional, and the count check then rejects it.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--through") {
            through = true;
        } else if (args[i] == "--weights" && i + 1 < args.size()) {
            weights = parseWeights(args[++i]);
            if (!weights) {
                err << "tekamora-cli: --weights takes P,M,I[,A] (numbers from 0, A 0 or 1)\n";
                return 64;
            }
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 4) {
        err << kUsage;
        return 64;
    }
    PathLevel level;
    if (const int code = loadPathLevel(positional[0], positional[1], level, err); code != 0) {
        return code;
    }
    // Both cells are parsed against the playable board; a negative result means the text was not a
    // cell inside that board.
    const int from = parseCell(positional[2], *level.play);
    const int to = parseCell(positional[3], *level.play);
    if (from < 0 || to < 0) {
        err << "tekamora-cli: cells are column,row inside the board, from 1,1 at the top left\n";
        return 64;
    }
    std::string moves;
    int manEnd = 0;
    const int pushes =
        level.level().boxPath(from, to, moves, through, manEnd, weights ? &*weights : nullptr);
    // The string is reversed before printing so that it reads in playing order, as the help text
    // states.
    std::reverse(moves.begin(), moves.end());
    out << pushes << '\t' << moves << '\n';
    return 0;
}

} // namespace

Command pushCommand() {
    return {"push", "push FILE LEVEL FROM TO [--weights P,M,I[,A]] [--through]",
            "On level LEVEL (from 1) of FILE brings the box on FROM to TO (cells column,row from "
            "1,1 at the top-left inner cell) and prints the pushes (-1 when impossible), a tab and "
            "the moves in playing order. --weights: push, move and inline weights and "
            "push-adds-move (0 or 1); --through: the man may pass boxes. Exit 0 when a line was "
            "printed, 1 for a missing or invalid level, 2 when the file cannot be opened, 64 for "
            "bad arguments.",
            runPush};
}

} // namespace tek::cli
