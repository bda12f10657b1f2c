// Benchmarks of line reading over a large level file and of compact board packing.
#include "core/canonical/compact_board.h"
#include "core/level/level.h"
#include "core/streams/memory_stream.h"
#include "core/text/level_list_reader.h"
#include "persist/files/file_stream.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Both paths are built from TEKAMORA_LEVELS_DIR, which the build must define; only the file-stream
// benchmark checks that its file actually opens.
const std::string kBigFile = std::string(TEKAMORA_LEVELS_DIR) + "/perf/boxoban_10k.txt";
const std::string kManyLevels = std::string(TEKAMORA_LEVELS_DIR) + "/perf/Sven_1623.xsb";

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, because
// the stream iterator starts at its end.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every line of the 1.1 MB Boxoban file through a FileStream (one or two reads per line).
void BM_ReadLinesFromFile(benchmark::State& state) {
    std::int64_t bytes = 0;
    // A fresh stream is opened on each iteration, so opening and closing the file are timed
    // together with the reads.
    for (auto _ : state) {
        tek::FileStream stream;
        if (!stream.open(kBigFile, 0x301)) {
            state.SkipWithError("cannot open the Boxoban file");
            return;
        }
        std::string line;
        std::int64_t lines = 0;
        while (!stream.atEnd()) {
            stream.readLine(&line, 8);
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
        // Each iteration adds the whole file size, so the reported throughput is total bytes over
        // total time.
        bytes += stream.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadLinesFromFile)->Unit(benchmark::kMillisecond);

void BM_ReadLinesFromMemory(benchmark::State& state) {
    // The file is loaded once, outside the timed loop, so only line splitting from memory is
    // measured; set against the file benchmark, this shows what file access costs.
    const std::string text = fileText(kBigFile);
    for (auto _ : state) {
        tek::MemoryStream stream(text);
        std::string line;
        std::int64_t lines = 0;
        while (!stream.atEnd()) {
            stream.readLine(&line, 8);
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    // Example: 10 iterations over a text of N bytes report 10N bytes processed.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLinesFromMemory)->Unit(benchmark::kMillisecond);

// A plain copy of a level's cells and size, so packing is timed without the level object.
struct Board {
    std::vector<std::uint8_t> cells;
    int width;
    int height;
};

std::vector<Board> boardsOf(const std::string& path) {
    const std::string text = fileText(path);
    tek::MemoryStream stream(text);
    const tek::LevelList list = tek::readLevelList(stream, false);
    std::vector<Board> boards;
    // Null levels and levels without cells are dropped, so every board passed to compactBoard has
    // cells.
    for (const auto& level : list.levels)
        if (level && !level->cells().empty())
            boards.push_back({level->cells(), level->width(), level->height()});
    return boards;
}

// Packs the 1623 boards of the Sven collection.
void BM_CompactBoardPack(benchmark::State& state) {
    const std::vector<Board> boards = boardsOf(kManyLevels);
    for (auto _ : state) {
        for (const Board& b : boards) {
            auto packed = tek::compactBoard(b.cells, b.width, b.height);
            benchmark::DoNotOptimize(packed);
        }
    }
    // Each board packed in an iteration counts as one item: 3 iterations over 1623 boards report
    // 4869 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * boards.size()));
}
BENCHMARK(BM_CompactBoardPack)->Unit(benchmark::kMicrosecond);

void BM_CompactBoardUnpack(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> packed;
    for (const Board& b : boardsOf(kManyLevels)) {
        auto board = tek::compactBoard(b.cells, b.width, b.height);
        // Boards that compactBoard refuses are left out, so only successful packings are expanded
        // and the item count follows packed.size(), not the number of boards.
        if (board)
            packed.push_back(board->bytes);
    }
    for (auto _ : state) {
        for (const auto& bytes : packed) {
            auto board = tek::expandBoard(bytes);
            benchmark::DoNotOptimize(board);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * packed.size()));
}
BENCHMARK(BM_CompactBoardUnpack)->Unit(benchmark::kMicrosecond);

} // namespace
