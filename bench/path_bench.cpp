// Speed of the path searches on the largest real boards: each benchmark runs a sweep of calls and
// reports the median and the worst single call (counters median_ms and worst_ms; goal 16 ms).
#include "core/paths/path_planning.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tek;

struct BenchLevel {
    LevelList list;
    std::unique_ptr<Level> play;
    SokobanLevel& level() const { return static_cast<SokobanLevel&>(*play); }
};

// The play copy of level `number` (1-based) of a perf file; kept for the whole run.
const BenchLevel& benchLevel(const std::string& file, int number) {
    static std::vector<std::pair<std::string, std::unique_ptr<BenchLevel>>> cache;
    const std::string key = file + "#" + std::to_string(number);
    for (const auto& [name, level] : cache) {
        if (name == key) {
            return *level;
        }
    }
    std::ifstream in(std::string(TEKAMORA_LEVELS_DIR) + "/perf/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    StringStream stream(text.str());
    auto level = std::make_unique<BenchLevel>();
    level->list = readLevelList(stream, false);
    level->play = level->list.levels.at(static_cast<std::size_t>(number - 1))->makePlayCopy();
    cache.emplace_back(key, std::move(level));
    return *cache.back().second;
}

// `count` items spread evenly over `items`.
std::vector<int> spread(const std::vector<int>& items, std::size_t count) {
    std::vector<int> picked;
    if (items.empty()) {
        return picked;
    }
    for (std::size_t i = 0; i < count; ++i) {
        picked.push_back(items[i * (items.size() - 1) / std::max<std::size_t>(count - 1, 1)]);
    }
    return picked;
}

// The man's direct area, nearest first.
std::vector<int> manArea(SokobanLevel& level) {
    const std::vector<int> map = level.manReachMap(level.manCell(), false, false);
    std::vector<int> cells;
    for (int c = 0; c < static_cast<int>(map.size()); ++c) {
        if (map[c] > 0) {
            cells.push_back(c);
        }
    }
    std::stable_sort(cells.begin(), cells.end(), [&](int a, int b) { return map[a] < map[b]; });
    return cells;
}

// CPU time of this thread in milliseconds (the machine is shared, so wall time alone misleads).
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs `calls` once per iteration, timing each call; reports the median and the worst call in
// ms of CPU time (median_ms, worst_ms) and of wall time (wall_median_ms, wall_worst_ms).
void sweep(benchmark::State& state, const std::vector<std::function<void()>>& calls) {
    std::vector<double> cpu;
    std::vector<double> wall;
    for (auto _ : state) {
        for (const auto& call : calls) {
            const double cpuStart = threadCpuMs();
            const auto start = std::chrono::steady_clock::now();
            call();
            const auto stop = std::chrono::steady_clock::now();
            cpu.push_back(threadCpuMs() - cpuStart);
            wall.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        }
    }
    if (cpu.empty()) {
        state.SkipWithError("no calls in the sweep");
        return;
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    state.counters["calls"] = static_cast<double>(calls.size());
    state.counters["median_ms"] = cpu[cpu.size() / 2];
    state.counters["worst_ms"] = cpu.back();
    state.counters["wall_median_ms"] = wall[wall.size() / 2];
    state.counters["wall_worst_ms"] = wall.back();
}

struct Board {
    const char* file;
    int number;
};
const Board kBoards[] = {
    {"Chrysalis_07.sok", 28}, {"Chrysalis_07.sok", 42}, {"Sasquatch_VII_50.xsb", 50}};

const BenchLevel& boardOf(const benchmark::State& state) {
    const Board& board = kBoards[state.range(0)];
    return benchLevel(board.file, board.number);
}

void BM_ManPath(benchmark::State& state) {
    SokobanLevel& level = boardOf(state).level();
    std::vector<std::function<void()>> calls;
    for (int to : spread(manArea(level), 16)) {
        calls.push_back([&level, to] {
            std::string moves;
            benchmark::DoNotOptimize(level.manPath(level.manCell(), to, moves, 0));
        });
    }
    sweep(state, calls);
}

// Boxes the man can push now, each to the farthest cell it can reach and to a cell of the man's
// area it cannot reach (a full exploration).
std::vector<std::pair<int, int>> boxPairs(SokobanLevel& level) {
    const std::vector<Cell> marks = level.pushableMarks(level.manCell(), false);
    std::vector<int> movable;
    for (int c = 0; c < static_cast<int>(marks.size()); ++c) {
        if ((level.cells()[c] & kBoxBit) != 0 && marks[c] == level.cells()[c]) {
            movable.push_back(c);
        }
    }
    const std::vector<int> area = manArea(level);
    std::vector<std::pair<int, int>> pairs;
    const int width = level.width();
    for (int box : spread(movable, 8)) {
        const std::vector<int> reach = level.boxReachMap(box, false);
        int far = -1;
        int farDistance = -1;
        int unreachable = -1;
        for (int c = 0; c < static_cast<int>(reach.size()); ++c) {
            const int distance =
                std::abs(c % width - box % width) + std::abs(c / width - box / width);
            if (reach[c] == 1 && distance > farDistance) {
                far = c;
                farDistance = distance;
            }
        }
        for (auto it = area.rbegin(); it != area.rend(); ++it) {
            if (reach.empty() || reach[*it] == 0) {
                unreachable = *it;
                break;
            }
        }
        if (far >= 0) {
            pairs.emplace_back(box, far);
        }
        if (unreachable >= 0) {
            pairs.emplace_back(box, unreachable);
        }
    }
    return pairs;
}

void BM_BoxPath(benchmark::State& state) {
    SokobanLevel& level = boardOf(state).level();
    static const PushWeights kWeights[] = {{0, 100, 0, false}, {1, 1, 1, false}};
    const PushWeights* weights = state.range(1) == 0 ? nullptr : &kWeights[state.range(1) - 1];
    std::vector<std::function<void()>> calls;
    for (const auto& [box, target] : boxPairs(level)) {
        calls.push_back([&level, box, target, weights] {
            std::string moves;
            int manEnd = 0;
            benchmark::DoNotOptimize(level.boxPath(box, target, moves, false, manEnd, weights));
        });
    }
    sweep(state, calls);
}

// The show-pushable search for cells spread over the man's whole area (the far half first).
void BM_BoxesForTarget(benchmark::State& state) {
    SokobanLevel& level = boardOf(state).level();
    const bool through = state.range(1) != 0;
    std::vector<int> area = manArea(level);
    std::reverse(area.begin(), area.end());
    std::vector<std::function<void()>> calls;
    for (int cell : spread(area, 32)) {
        calls.push_back([&level, cell, through] {
            int best = 0;
            benchmark::DoNotOptimize(level.boxesForTarget(cell, best, through));
        });
    }
    sweep(state, calls);
}

// The reach map shown when a box is selected, for the boxes the man can push now.
void BM_BoxReachMap(benchmark::State& state) {
    SokobanLevel& level = boardOf(state).level();
    std::vector<std::function<void()>> calls;
    for (const auto& [box, target] : boxPairs(level)) {
        calls.push_back([&level, box] { benchmark::DoNotOptimize(level.boxReachMap(box, false)); });
    }
    sweep(state, calls);
}

// The whole click of a box drag as far as the engine goes: the press selects the box (the man's
// walks to its sides and its reach map), the release on a far cell plans the pushes, and the
// planned string is turned into the letters that would be queued (playing order).
void BM_ClickPush(benchmark::State& state) {
    SokobanLevel& level = boardOf(state).level();
    static const PushWeights kWeights[] = {{0, 100, 0, false}, {1, 1, 1, false}};
    const PushWeights* weights = state.range(1) == 0 ? nullptr : &kWeights[state.range(1) - 1];
    std::vector<std::function<void()>> calls;
    for (const auto& [box, target] : boxPairs(level)) {
        calls.push_back([&level, box, target, weights] {
            for (int direction = 0; direction < kDirectionCount; ++direction) {
                benchmark::DoNotOptimize(
                    level.manDistance(level.manCell(), box + level.offset(direction), 0));
            }
            benchmark::DoNotOptimize(level.boxReachMap(box, false));
            std::string reversed;
            int manEnd = 0;
            if (level.boxPath(box, target, reversed, false, manEnd, weights) > 0) {
                std::string moves(reversed.rbegin(), reversed.rend());
                benchmark::DoNotOptimize(moves);
            }
        });
    }
    sweep(state, calls);
}

// The whole click of a walk: the press selects the man (his reach map), the release on a far
// cell of his area plans the walk and makes the letters.
void BM_ClickWalk(benchmark::State& state) {
    SokobanLevel& level = boardOf(state).level();
    std::vector<int> area = manArea(level);
    std::reverse(area.begin(), area.end());
    std::vector<std::function<void()>> calls;
    for (int to : spread(std::vector<int>(area.begin(), area.begin() + area.size() / 4), 16)) {
        calls.push_back([&level, to] {
            benchmark::DoNotOptimize(level.manReachMap(level.manCell(), false, false));
            std::string moves;
            benchmark::DoNotOptimize(level.manPath(level.manCell(), to, moves, 0));
            benchmark::DoNotOptimize(moves);
        });
    }
    sweep(state, calls);
}

void BM_ManReachMapThrough(benchmark::State& state) {
    SokobanLevel& level = boardOf(state).level();
    sweep(state,
          {[&level] { benchmark::DoNotOptimize(level.manReachMap(level.manCell(), true, true)); }});
}

void BM_PushableMarks(benchmark::State& state) {
    SokobanLevel& level = boardOf(state).level();
    const bool through = state.range(1) != 0;
    sweep(state, {[&level, through] {
              benchmark::DoNotOptimize(level.pushableMarks(level.manCell(), through));
          }});
}

// Arguments: board (0 Chrysalis 80x80, 1 Chrysalis 69x69, 2 Sasquatch 43x43).
BENCHMARK(BM_ManPath)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
// Second argument: 0 plain, 1 weights 0,100,0, 2 weights 1,1,1.
BENCHMARK(BM_BoxPath)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
// Second argument: going through boxes off or on.
BENCHMARK(BM_BoxesForTarget)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_BoxReachMap)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(2);
// Second argument: 0 plain, 1 weights 0,100,0, 2 weights 1,1,1.
BENCHMARK(BM_ClickPush)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_ClickWalk)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ManReachMapThrough)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
// Second argument: going through boxes off or on.
BENCHMARK(BM_PushableMarks)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
