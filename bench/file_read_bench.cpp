// Speed of reading big level files from disk (goal: `tekamora-cli levels` on the 10,000 Boxoban
// levels in at most 40 ms as a whole process): lines through the read-ahead of a read-only
// FileStream against direct reads, a whole collection load, and the CLI command in-process.
#include "cli/cli.h"
#include "core/prompter.h"
#include "persist/files/file_stream.h"
#include "persist/players/collection.h"
#include "persist/players/settings_store.h"

#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <string>

namespace {

using namespace tek;

const std::string kBoxoban = std::string(TEKAMORA_LEVELS_DIR) + "/perf/boxoban_10k.txt";

// Every line of the file, as the level reader reads them. Read-only handles read ahead;
// read-and-write handles read and seek with a system call each.
void BM_ReadLines(benchmark::State& state) {
    const std::uint32_t mode = state.range(0) != 0
                                   ? FileStream::kOpenExisting | FileStream::kRead
                                   : FileStream::kOpenExisting | FileStream::kReadWrite;
    std::int64_t bytes = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        FileStream stream;
        if (!stream.open(kBoxoban, mode)) {
            state.SkipWithError("boxoban_10k.txt not found");
            return;
        }
        std::string line;
        lines = 0;
        while (!stream.atEnd()) {
            stream.readLine(&line, 8);
            ++lines;
        }
        bytes = stream.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadLines)->ArgName("readAhead")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Loading the file as the window loads a collection (reading, checks, the collection).
void BM_LoadCollection(benchmark::State& state) {
    RecordingPrompter prompter;
    MemorySettingsStore store;
    for (auto _ : state) {
        auto collection = loadCollection(kBoxoban, CollectionLoadOptions{}, prompter, store);
        if (!collection) {
            state.SkipWithError("boxoban_10k.txt not found");
            return;
        }
        benchmark::DoNotOptimize(collection->slotCount());
    }
}
BENCHMARK(BM_LoadCollection)->Unit(benchmark::kMillisecond);

// Discards what it is given.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// `tekamora-cli levels` without the process around it (its start and exit add about 1 ms).
void BM_CliLevels(benchmark::State& state) {
    NullBuffer sink;
    std::ostream out(&sink);
    for (auto _ : state) {
        if (cli::run({"levels", kBoxoban}, out, out) != 0) {
            state.SkipWithError("boxoban_10k.txt not found");
            return;
        }
    }
}
BENCHMARK(BM_CliLevels)->Unit(benchmark::kMillisecond);

} // namespace
