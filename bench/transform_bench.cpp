// Speed of the board orientations: all eight over 10,000 levels, and a turn of the largest board.
#include "core/level/level.h"
#include "core/level/transform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Board lines: the first character that is not floor (" -_") is '#', and every character is
// one of the plain board characters. Consecutive board lines make one level.
bool isPlainBoardLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" -_");
    return first != std::string_view::npos && line[first] == '#' &&
           line.find_first_not_of(" #@+$*.-_") == std::string_view::npos;
}

std::vector<std::unique_ptr<tek::SokobanLevel>> loadLevels(const std::string& name) {
    std::ifstream in(std::string(TEKAMORA_LEVELS_DIR) + "/perf/" + name);
    std::vector<std::unique_ptr<tek::SokobanLevel>> levels;
    std::vector<std::string> board;
    auto finish = [&] {
        if (!board.empty()) {
            auto level = std::make_unique<tek::SokobanLevel>();
            if (level->parseBoard(board)) {
                levels.push_back(std::move(level));
            }
            board.clear();
        }
    };
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (isPlainBoardLine(line)) {
            board.push_back(line);
        } else {
            finish();
        }
    }
    finish();
    return levels;
}

// All eight orientations of every level of a 10,000-level collection into one reused buffer.
void BM_EightOrientationsOfEveryLevel(benchmark::State& state) {
    const auto levels = loadLevels("boxoban_10k.txt");
    if (levels.empty()) {
        state.SkipWithError("no levels found");
        return;
    }
    std::vector<std::uint8_t> buffer;
    for (auto _ : state) {
        for (const auto& level : levels) {
            buffer.resize(level->cells().size());
            for (int code = 0; code < tek::kTransformCount; ++code) {
                tek::transformGrid(level->cells(), level->width(), level->height(), code, buffer);
                benchmark::DoNotOptimize(buffer.data());
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(levels.size()));
}
BENCHMARK(BM_EightOrientationsOfEveryLevel)->Unit(benchmark::kMillisecond);

// One quarter turn ("R": two primitives) of the play copy of the largest board, with a long
// history and its push records carried along.
void BM_QuarterTurnOfLargestPlayCopy(benchmark::State& state) {
    auto levels = loadLevels("Chrysalis_07.sok");
    if (levels.empty()) {
        state.SkipWithError("no levels found");
        return;
    }
    auto largest = std::max_element(levels.begin(), levels.end(), [](auto& a, auto& b) {
        return a->cells().size() < b->cells().size();
    });
    auto play = (*largest)->makePlayCopy();
    std::string history(20000, 'l');
    std::vector<int> records(5000, 4 * play->manCell() + 1);
    std::string* moves[] = {&history};
    for (auto _ : state) {
        play->applyTransformLetter('R', {{}, records, moves});
        benchmark::DoNotOptimize(play->cells().data());
    }
    state.SetLabel(std::to_string(play->width()) + "x" + std::to_string(play->height()));
}
BENCHMARK(BM_QuarterTurnOfLargestPlayCopy)->Unit(benchmark::kMicrosecond);

} // namespace
