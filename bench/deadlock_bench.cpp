// Speed of the deadlock detector, and what it finds on random playouts of the shared levels.
//
// JudgeAfterPush plays random pushes on a level and times each judgement of the position after a
// push in CPU time of the thread (counters median_us and worst_us; goals: worst 1 ms on the 80x80
// and 69x69 levels, median 50 us on a 20x20 one). DeadSquares times the preparation of a level
// (goal 5 ms on 80x80). RandomPlayouts pushes boxes at random on every level of the shared
// collections until a deadlock is found or a push limit is reached, and counts the deadlocks found
// per kind.
#include "core/deadlock/deadlock_detector.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tek;

LevelList readFile(const std::string& path) {
    std::ifstream in(std::string(TEKAMORA_LEVELS_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    StringStream stream(text.str());
    return readLevelList(stream, false);
}

// The play copy of level `number` (1-based) of a shared file; kept for the whole run.
Level* benchLevel(const std::string& file, int number) {
    static std::vector<std::pair<std::string, std::pair<LevelList, std::unique_ptr<Level>>>> cache;
    const std::string key = file + "#" + std::to_string(number);
    for (auto& [name, entry] : cache) {
        if (name == key)
            return entry.second.get();
    }
    LevelList list = readFile(file);
    if (static_cast<int>(list.levels.size()) < number || !list.levels[number - 1])
        return nullptr;
    std::unique_ptr<Level> play = list.levels[number - 1]->makePlayCopy();
    cache.emplace_back(key, std::make_pair(std::move(list), std::move(play)));
    return cache.back().second.second.get();
}

// Random pushes on a copy of a board: the man walks to any side he can reach and pushes.
class RandomPusher {
public:
    RandomPusher(std::vector<Cell> cells, int width, int man, unsigned seed)
        : m_cells(std::move(cells)), m_width(width), m_man(man), m_random(seed) {}

    // Makes one random push; false when no push is possible. `box` gets the pushed box's cell.
    bool push(int& box) {
        const int size = static_cast<int>(m_cells.size());
        std::vector<std::uint8_t> seen(static_cast<std::size_t>(size), 0);
        std::vector<int> queue{m_man};
        seen[m_man] = 1;
        std::vector<std::pair<int, int>> pushes; // man cell, direction
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int cell = queue[head];
            for (int direction = 0; direction < kDirectionCount; ++direction) {
                const int d = directionOffset(direction, m_width);
                const int next = cell + d;
                if ((m_cells[next] & kBoxBit) != 0 && (m_cells[next + d] & 0x30) == 0)
                    pushes.emplace_back(cell, direction);
                if (seen[next] == 0 && isWalkable(m_cells[next])) {
                    seen[next] = 1;
                    queue.push_back(next);
                }
            }
        }
        if (pushes.empty())
            return false;
        const auto [from, direction] =
            pushes[std::uniform_int_distribution<std::size_t>(0, pushes.size() - 1)(m_random)];
        const int d = directionOffset(direction, m_width);
        m_cells[from + d] &= static_cast<Cell>(~kBoxBit);
        m_cells[from + 2 * d] |= kBoxBit;
        m_man = from + d;
        box = from + 2 * d;
        return true;
    }
    const std::vector<Cell>& cells() const { return m_cells; }
    int man() const { return m_man; }

private:
    std::vector<Cell> m_cells;
    int m_width;
    int m_man;
    std::mt19937 m_random;
};

// CPU time of this thread: a busy machine's other work does not count into a single call.
double threadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void judgeAfterPush(benchmark::State& state, const char* file, int number) {
    Level* level = benchLevel(file, number);
    if (level == nullptr) {
        state.SkipWithError("level not found");
        return;
    }
    DeadlockDetector detector(level->cells(), level->width(), level->height());
    // the per-target maps and a first whole matching, made once per level
    detector.check(level->cells(), level->manCell(), -1, 1 << 30);
    std::vector<double> times;
    unsigned seed = 1;
    for (auto _ : state) {
        RandomPusher pusher(level->cells(), level->width(), level->manCell(), seed++);
        for (int push = 0; push < 200; ++push) {
            int box = -1;
            if (!pusher.push(box))
                break;
            const double start = threadMicroseconds();
            benchmark::DoNotOptimize(detector.check(pusher.cells(), pusher.man(), box));
            times.push_back(threadMicroseconds() - start);
        }
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_us"] = times[times.size() / 2];
        state.counters["worst_us"] = times.back();
        state.counters["judgements"] = static_cast<double>(times.size());
    }
}

BENCHMARK_CAPTURE(judgeAfterPush, Chrysalis07_28_80x80, "perf/Chrysalis_07.sok", 28)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(judgeAfterPush, Chrysalis07_42_69x69, "perf/Chrysalis_07.sok", 42)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(judgeAfterPush, Sasquatch7_40_19x19, "perf/Sasquatch_VII_50.xsb", 40)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void deadSquares(benchmark::State& state, const char* file, int number) {
    Level* level = benchLevel(file, number);
    if (level == nullptr) {
        state.SkipWithError("level not found");
        return;
    }
    DeadlockDetector detector;
    for (auto _ : state)
        benchmark::DoNotOptimize(detector.prepare(level->cells(), level->width(), level->height()));
}

BENCHMARK_CAPTURE(deadSquares, Chrysalis07_28_80x80, "perf/Chrysalis_07.sok", 28)
    ->Unit(benchmark::kMillisecond);

// The first judgement of a level: preparing it and the per-target maps that the matching uses,
// made once per level (no goal; the window pays it once when a level is shown and pushed).
void firstJudgement(benchmark::State& state, const char* file, int number) {
    Level* level = benchLevel(file, number);
    if (level == nullptr) {
        state.SkipWithError("level not found");
        return;
    }
    for (auto _ : state) {
        DeadlockDetector detector(level->cells(), level->width(), level->height());
        benchmark::DoNotOptimize(detector.check(level->cells(), level->manCell()));
    }
}

BENCHMARK_CAPTURE(firstJudgement, Chrysalis07_28_80x80, "perf/Chrysalis_07.sok", 28)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstJudgement, Chrysalis07_42_69x69, "perf/Chrysalis_07.sok", 42)
    ->Unit(benchmark::kMillisecond);

// Random playouts of every level of the shared collections: pushes until a deadlock or 300 pushes,
// five playouts per level; the counters give the deadlocks found per kind.
void randomPlayouts(benchmark::State& state) {
    const char* files[] = {"Original_and_Extra.sok", "MicroCosmos.sol", "Grigr2001.sok",
                           "microban_155.xsb", "boxoban_hard_000.txt"};
    std::array<double, kDeadlockKindCount> found{};
    double playouts = 0;
    for (auto _ : state) {
        found.fill(0);
        playouts = 0;
        for (const char* file : files) {
            LevelList list = readFile(file);
            for (const auto& read : list.levels) {
                if (!read || read->cells().empty() || read->manCount() != 1)
                    continue;
                std::unique_ptr<Level> play = read->makePlayCopy();
                DeadlockDetector detector(play->cells(), play->width(), play->height());
                for (unsigned seed = 1; seed <= 5; ++seed) {
                    ++playouts;
                    RandomPusher pusher(play->cells(), play->width(), play->manCell(), seed);
                    for (int push = 0; push < 300; ++push) {
                        int box = -1;
                        if (!pusher.push(box))
                            break;
                        const DeadlockKind kind = detector.check(pusher.cells(), pusher.man(), box);
                        if (kind != DeadlockKind::None) {
                            ++found[static_cast<int>(kind)];
                            break;
                        }
                    }
                }
            }
        }
    }
    state.counters["playouts"] = playouts;
    for (int kind = 1; kind < kDeadlockKindCount; ++kind)
        state.counters[std::string(deadlockKindName(static_cast<DeadlockKind>(kind)))] =
            found[kind];
}

BENCHMARK(randomPlayouts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
