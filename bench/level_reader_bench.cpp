// Speed of reading level files (goal: the 10,000 Boxoban levels in under 50 ms of CPU from
// memory; from a file the stream's calls per line come on top), of play copies and of the writer.
#include "core/streams/memory_stream.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"
#include "persist/files/file_stream.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace tek;

std::string levelsPath(const std::string& file) {
    return std::string(TEKAMORA_LEVELS_DIR) + "/" + file;
}

std::string fileText(const std::string& file) {
    std::ifstream in(levelsPath(file), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reading from memory: the reader and board building alone.
void BM_ReadLevelsFromMemory(benchmark::State& state, const char* file) {
    const std::string text = fileText(file);
    if (text.empty()) {
        state.SkipWithError("level file not found");
        return;
    }
    std::size_t levels = 0;
    for (auto _ : state) {
        MemoryStream stream(text);
        const LevelList list = readLevelList(stream, true);
        levels = list.levels.size();
        benchmark::DoNotOptimize(levels);
    }
    state.counters["levels"] = static_cast<double>(levels);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_ReadLevelsFromMemory, boxoban_10k, "perf/boxoban_10k.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLevelsFromMemory, sven_1623, "perf/Sven_1623.xsb")
    ->Unit(benchmark::kMillisecond);

// Reading from a file, as a collection is loaded.
void BM_ReadLevelsFromFile(benchmark::State& state, const char* file) {
    for (auto _ : state) {
        FileStream stream;
        if (!stream.open(levelsPath(file), FileStream::kOpenExisting | FileStream::kRead)) {
            state.SkipWithError("level file not found");
            return;
        }
        const LevelList list = readLevelList(stream, false);
        benchmark::DoNotOptimize(list.levels.size());
    }
}
BENCHMARK_CAPTURE(BM_ReadLevelsFromFile, boxoban_10k, "perf/boxoban_10k.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadLevelsFromFile, sven_1623, "perf/Sven_1623.xsb")
    ->Unit(benchmark::kMillisecond);

// Play copy of the largest board (80 x 80) and writing it as text.
void BM_PlayCopyAndWriteLargest(benchmark::State& state) {
    const std::string text = fileText("perf/Chrysalis_07.sok");
    MemoryStream stream(text);
    const LevelList list = readLevelList(stream, false);
    if (list.levels.empty()) {
        state.SkipWithError("level file not found");
        return;
    }
    Level* largest = list.levels.front().get();
    for (const auto& level : list.levels) {
        if (level->cells().size() > largest->cells().size()) {
            largest = level.get();
        }
    }
    for (auto _ : state) {
        auto copy = largest->makePlayCopy();
        StringStream out;
        copy->writeLiveBoard(out, kWriteDetails | kWriteNumberedColumns, 1);
        benchmark::DoNotOptimize(out.text().size());
    }
}
BENCHMARK(BM_PlayCopyAndWriteLargest)->Unit(benchmark::kMicrosecond);

} // namespace
