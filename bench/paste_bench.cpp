// Speed of pasting (goal: a clipboard text of tens of megabytes is classified and refused, or a
// level text up to the paste limit prepared and read, without freezing the window for more than
// a moment: well under a second).
#include "core/streams/string_stream.h"
#include "core/text/level_copy.h"
#include "core/text/level_list_reader.h"
#include "core/text/move_text.h"
#include "core/text/paste_text.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace tek;

std::string fileText(const std::string& file) {
    std::ifstream in(std::string(TEKAMORA_LEVELS_DIR) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A move text of 40 MB: classification and the expansion, which stops at its cap.
void BM_RefuseHugeMoveText(benchmark::State& state) {
    const std::string text(40u << 20, 'l');
    for (auto _ : state) {
        benchmark::DoNotOptimize(classifyPaste(text));
        const ExpandedMoves e = expandMoves(stripMoveHeaders(text));
        benchmark::DoNotOptimize(e.status);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RefuseHugeMoveText)->Unit(benchmark::kMillisecond);

// A run-length solution expanded to nearly the cap.
void BM_ExpandLongSolution(benchmark::State& state) {
    const std::string text = "9999(" + std::string(100, 'l') + ")";
    for (auto _ : state) {
        const ExpandedMoves e = expandMoves(text);
        benchmark::DoNotOptimize(e.moves.data());
    }
}
BENCHMARK(BM_ExpandLongSolution)->Unit(benchmark::kMillisecond);

// A level text as large as a paste may be: preparing it and reading its levels (what the
// collection loader does before checking them).
void BM_PasteLargestLevelText(benchmark::State& state, bool runLength) {
    const std::string file = fileText("perf/boxoban_10k.txt");
    if (file.empty()) {
        state.SkipWithError("level file not found");
        return;
    }
    std::string text;
    if (!runLength) {
        while (text.size() + file.size() <= kMaxPastedLevelText)
            text += file;
    } else {
        // The same boards as run-length copies, one level after another.
        StringStream in(file);
        LevelList list = readLevelList(in, false);
        std::string copies;
        for (const auto& level : list.levels) {
            if (!level || level->width() == 0)
                continue;
            LevelCopyInput input;
            input.level = level.get();
            copies += copyLevelText(input, LevelCopyVariant::runLength) + "\r\n";
        }
        while (text.size() + copies.size() <= kMaxPastedLevelText)
            text += copies;
    }
    std::size_t levels = 0;
    for (auto _ : state) {
        StringStream stream(prepareLevelText(text));
        const LevelList list = readLevelList(stream, false);
        levels = list.levels.size();
    }
    state.counters["levels"] = static_cast<double>(levels);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_PasteLargestLevelText, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PasteLargestLevelText, runLength, true)->Unit(benchmark::kMillisecond);

} // namespace
