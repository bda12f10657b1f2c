// tekamora-cli solve FILE: runs the solver on every level (or one) and prints one line per level.
#include "cli/commands.h"
#include "cli/level_input.h"

#include "core/level/level.h"
#include "core/solver/level_solve.h"
#include "core/solver/solver.h"
#include "core/text/level_list_reader.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <ostream>

namespace tek::cli {

namespace {

constexpr const char* kUsage =
    "usage: tekamora-cli solve FILE [--level N] [--seconds S] [--memory MiB]\n";

// Parses a whole positive integer: '0', '-3', '' and '5x' all give nullopt.
std::optional<long long> parseCount(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value < 1)
        return std::nullopt;
    return value;
}

// Accepts a whole decimal above 0 and at most 1e7. The test !(value > 0) also refuses NaN, and '0'
// and '-1' fail it as well.
std::optional<double> parseSeconds(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !(value > 0) ||
        value > 1e7)
        return std::nullopt;
    return value;
}

// Three decimals: 1.23456 prints as 1.235.
std::string formatSeconds(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", seconds);
    return buffer;
}

int runSolve(const Args& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> path;
    std::optional<long long> only;
    SolverOptions options;
    // An option given as the last argument has no value, so it falls to the last branches. It
    // starts with '--', so it is not taken as FILE and gives the usage text; a second plain
    // argument also gives the usage text.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--level" && hasValue) {
            only = parseCount(args[++i]);
            if (!only) {
                err << "tekamora-cli: --level takes a level number from 1\n";
                return 64;
            }
        } else if (args[i] == "--seconds" && hasValue) {
            const std::optional<double> seconds = parseSeconds(args[++i]);
            if (!seconds) {
                err << "tekamora-cli: --seconds takes a number of seconds above 0\n";
                return 64;
            }
            options.seconds = *seconds;
        } else if (args[i] == "--memory" && hasValue) {
            const std::optional<long long> memory = parseCount(args[++i]);
            // The memory bound is capped at 2^30 MiB.
            if (!memory || *memory > (1LL << 30)) {
                err << "tekamora-cli: --memory takes a number of MiB from 1\n";
                return 64;
            }
            options.memoryMiB = *memory;
        } else if (!path && !args[i].starts_with("--")) {
            path = args[i];
        } else {
            err << kUsage;
            return 64;
        }
    }
    if (!path) {
        err << kUsage;
        return 64;
    }
    LevelList list;
    if (const int status = readLevelFile(*path, false, list, err); status != 0)
        return status;
    const std::size_t count = list.levels.size();
    // A --level beyond the file's level count is a usage error (64), not a solver result.
    if (only && static_cast<std::size_t>(*only) > count) {
        err << "tekamora-cli: the file has " << count << " levels\n";
        return 64;
    }
    // With --level N the range is the single index N - 1; otherwise it covers every level, from 0
    // to count - 1.
    std::size_t first = only ? static_cast<std::size_t>(*only) - 1 : 0;
    std::size_t last = only ? first + 1 : count;
    bool allSolved = true;
    for (std::size_t i = first; i < last; ++i) {
        const std::unique_ptr<Level>& level = list.levels[i];
        SolverResult result;
        CountedSolution counted;
        // A null level, an empty board or a man count other than 1 is not solved; the
        // default-constructed result is printed for it.
        if (level && !level->cells().empty() && level->manCount() == 1) {
            SolverControl control;
            result = solvePosition(solverInputOf(*level), options, control);
            if (result.status == SolverStatus::Solved) {
                // A Solved result is replayed with countSolution. Moves that do not solve the
                // level are reported as Invalid, so only replayed solutions count as solved.
                counted = countSolution(*level, result.moves);
                if (!counted.solves)
                    result.status = SolverStatus::Invalid;
            }
        }
        const bool solved = result.status == SolverStatus::Solved;
        allSolved = allSolved && solved;
        // Pushes and moves come from the replay count, not from the solver, and unsolved lines
        // print 0, 0 and '-'. Each line is flushed so that progress shows while later levels are
        // still solving.
        out << i + 1 << '\t' << solverStatusName(result.status) << '\t'
            << (solved ? counted.numbers[kPushes] : 0) << '\t'
            << (solved ? counted.numbers[kMoves] : 0) << '\t' << formatSeconds(result.seconds)
            << '\t' << (solved && !counted.moves.empty() ? counted.moves : std::string("-")) << '\n'
            << std::flush;
    }
    // Exit 1 when any level in the range was not solved.
    return allSolved ? 0 : 1;
}

} // namespace

Command solveCommand() {
    return {"solve", "solve FILE [--level N] [--seconds S] [--memory MiB]",
            "Solves every level of FILE (or only level N, from 1) with a time limit of S seconds "
            "per level (default 60) and a memory bound of MiB (default 1024); prints one "
            "tab-separated line per level: level number, solved|unsolved (proved "
            "unsolvable)|timeout|memory|invalid (no sound board), pushes, moves, seconds used, "
            "and the solution's moves (lurd, pushes in upper case; \"-\" when none). Exit 0 when "
            "every level was solved, 1 otherwise, 2 when the file cannot be opened, 64 for bad "
            "arguments.",
            runSolve};
}

} // namespace tek::cli
