// Speed of the canonical form and of replay: normalize per level over 10,000 Boxoban levels and
// over the largest Chrysalis levels (goals 20 us for 10x10, 5 ms for 80x80), and replay of the
// longest shared solutions on the live and on the canonical board.
#include "core/prompter.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using namespace tek;

// The levels of a file below the shared levels folder, read once and kept for the whole run.
LevelList& levelsOf(const std::string& file, bool solutionsMode) {
    static std::map<std::string, LevelList> cache;
    auto it = cache.find(file);
    if (it == cache.end()) {
        std::ifstream in(std::string(TEKAMORA_LEVELS_DIR) + "/" + file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        StringStream stream(text.str());
        it = cache.emplace(file, readLevelList(stream, solutionsMode)).first;
    }
    return it->second;
}

void BM_NormalizeBoxoban(benchmark::State& state) {
    LevelList& list = levelsOf("perf/boxoban_10k.txt", false);
    if (list.levels.empty()) {
        state.SkipWithError("perf/boxoban_10k.txt not found");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        Level& level = *list.levels[next];
        level.normalize();
        benchmark::DoNotOptimize(level.canonicalBoard().data());
        next = next + 1 == list.levels.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("per level, 10x10");
}
BENCHMARK(BM_NormalizeBoxoban)->Unit(benchmark::kMicrosecond);

// The largest levels of the three Chrysalis files by board area: argument = rank (0 = largest).
void BM_NormalizeChrysalisLargest(benchmark::State& state) {
    std::vector<Level*> levels;
    for (const char* file :
         {"perf/Chrysalis_07.sok", "perf/Chrysalis_09.sok", "perf/Chrysalis_10.sok"})
        for (auto& level : levelsOf(file, false).levels)
            if (level->manCount() == 1)
                levels.push_back(level.get());
    if (levels.empty()) {
        state.SkipWithError("Chrysalis files not found");
        return;
    }
    std::sort(levels.begin(), levels.end(), [](const Level* a, const Level* b) {
        return a->width() * a->height() > b->width() * b->height();
    });
    Level& level = *levels.at(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        level.normalize();
        benchmark::DoNotOptimize(level.canonicalBoard().data());
    }
    state.SetLabel(std::to_string(level.width() - 2) + "x" + std::to_string(level.height() - 2) +
                   ", " + std::to_string(level.boxCount()) + " boxes");
}
BENCHMARK(BM_NormalizeChrysalisLargest)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The longest solutions of the shared files: argument = rank (0 = longest).
struct SolutionRef {
    Level* level = nullptr;
    std::string moves;
};

std::vector<SolutionRef> longestSolutions() {
    std::vector<SolutionRef> all;
    for (const char* file : {"Original_and_Extra.sok", "MicroCosmos.sol"})
        for (auto& level : levelsOf(file, true).levels)
            for (const std::string& moves : level->readSolutions())
                all.push_back({level.get(), moves});
    std::sort(all.begin(), all.end(), [](const SolutionRef& a, const SolutionRef& b) {
        return a.moves.size() > b.moves.size();
    });
    return all;
}

const SolutionRef* solutionOfRank(benchmark::State& state) {
    static const std::vector<SolutionRef> all = longestSolutions();
    if (all.size() <= static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("shared solutions not found");
        return nullptr;
    }
    return &all[static_cast<std::size_t>(state.range(0))];
}

// replay on the live board, with the numbers.
void BM_ReplayLongest(benchmark::State& state) {
    const SolutionRef* ref = solutionOfRank(state);
    if (ref == nullptr)
        return;
    for (auto _ : state) {
        std::string work = ref->moves;
        SolutionNumbers numbers{};
        benchmark::DoNotOptimize(ref->level->replay(work, &numbers, 0));
        benchmark::DoNotOptimize(numbers.data());
    }
    state.SetLabel(std::to_string(ref->moves.size()) + " letters");
}
BENCHMARK(BM_ReplayLongest)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// storeSolution: cancelling, the replay on the canonical board and packing (canonical form kept).
void BM_StoreLongest(benchmark::State& state) {
    const SolutionRef* ref = solutionOfRank(state);
    if (ref == nullptr)
        return;
    RecordingPrompter prompter;
    for (auto _ : state) {
        Solution solution;
        benchmark::DoNotOptimize(
            ref->level->storeSolution(solution, ref->moves, 0, true, prompter));
        benchmark::DoNotOptimize(solution.packedMoves.data());
    }
    state.SetLabel(std::to_string(ref->moves.size()) + " letters");
}
BENCHMARK(BM_StoreLongest)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
