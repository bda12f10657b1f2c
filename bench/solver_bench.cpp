// The solver's goals on real collections. Each benchmark runs a set of levels once and reports
// how many were solved within the time limit and the median and worst times (counters), and
// prints a table with one line per level. Goals: microban_155 levels 1-40 within 1 s each, median
// at most 5 ms; at least 19 of Original_and_Extra levels 1-20 within 20 s each; the 90 classic
// levels (Original_and_Extra 1-90) within 60 s each run only with TEKAMORA_SOLVER_CLASSIC=1,
// because they take more than an hour. TEKAMORA_SOLVER_LEVELS=A-B narrows the range of a run.
#include "core/solver/level_solve.h"
#include "core/solver/solver.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tek;

LevelList readShared(const std::string& name) {
    std::ifstream in(std::string(TEKAMORA_LEVELS_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    StringStream stream(text.str());
    return readLevelList(stream, false);
}

void narrow(int& first, int& last) {
    const char* range = std::getenv("TEKAMORA_SOLVER_LEVELS");
    int a = 0;
    int b = 0;
    if (range != nullptr && std::sscanf(range, "%d-%d", &a, &b) == 2 && a >= first && b <= last &&
        a <= b) {
        first = a;
        last = b;
    }
}

// Solves levels first..last (1-based) of `file` with `seconds` each and reports the counts.
void runGoal(benchmark::State& state, const char* file, int first, int last, double seconds) {
    LevelList list = readShared(file);
    if (list.levels.size() < static_cast<std::size_t>(last)) {
        state.SkipWithError("level file missing or too short");
        return;
    }
    narrow(first, last);
    for (auto _ : state) {
        std::vector<double> times;
        int solved = 0;
        std::printf(
            "\n%s levels %d-%d, %.0f s each\nlevel\tstatus\tpushes\tmoves\tseconds\tstates\n", file,
            first, last, seconds);
        for (int number = first; number <= last; ++number) {
            Level& level = *list.levels[static_cast<std::size_t>(number - 1)];
            SolverOptions options;
            options.seconds = seconds;
            SolverControl control;
            SolverResult result = solvePosition(solverInputOf(level), options, control);
            CountedSolution counted;
            if (result.status == SolverStatus::Solved) {
                counted = countSolution(level, result.moves);
                if (counted.solves)
                    ++solved;
            }
            times.push_back(result.seconds);
            std::printf("%d\t%s\t%d\t%d\t%.3f\t%llu\n", number, solverStatusName(result.status),
                        counted.numbers[kPushes], counted.numbers[kMoves], result.seconds,
                        static_cast<unsigned long long>(result.states));
            std::fflush(stdout);
        }
        std::sort(times.begin(), times.end());
        state.counters["solved"] = solved;
        state.counters["levels"] = static_cast<double>(times.size());
        state.counters["median_ms"] = times[times.size() / 2] * 1000.0;
        state.counters["worst_ms"] = times.back() * 1000.0;
        std::printf("solved %d of %zu, median %.1f ms, worst %.1f ms\n", solved, times.size(),
                    times[times.size() / 2] * 1000.0, times.back() * 1000.0);
    }
}

void microban1To40(benchmark::State& state) {
    runGoal(state, "microban_155.xsb", 1, 40, 1.0);
}

void classic1To20(benchmark::State& state) {
    runGoal(state, "Original_and_Extra.sok", 1, 20, 20.0);
}

void classic1To90(benchmark::State& state) {
    if (std::getenv("TEKAMORA_SOLVER_CLASSIC") == nullptr) {
        state.SkipWithError("set TEKAMORA_SOLVER_CLASSIC=1 to run the 90 classic levels");
        return;
    }
    runGoal(state, "Original_and_Extra.sok", 1, 90, 60.0);
}

BENCHMARK(microban1To40)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(classic1To20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(classic1To90)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
