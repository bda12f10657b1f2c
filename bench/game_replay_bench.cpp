// Speed of an instant-mode replay (goal: the longest solution in the shared levels played to
// the solved state within 50 ms): F2 with the "IM" box on, then timer ticks until solved.
#include "core/level/level.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"
#include "ui/game/game_session.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace tek;

// Hands the replay its solution; everything the window would do on screen is left out.
struct ReplayHost : GameHost {
    bool canReplay() override { return true; }
    std::string replayMoves(int) override { return moves; }
    std::string moves;
};

struct Longest {
    LevelList list;
    Level* level = nullptr;
    std::string moves;
    std::string file;
};

// The longest solution written in any collection of the shared levels folder.
Longest findLongestSolution() {
    Longest best;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(TEKAMORA_LEVELS_DIR, error)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        StringStream stream(text.str());
        LevelList list = readLevelList(stream, true);
        Level* found = nullptr;
        std::string moves;
        for (const auto& level : list.levels) {
            if (!level)
                continue;
            for (const std::string& solution : level->readSolutions()) {
                if (solution.size() > std::max(moves.size(), best.moves.size())) {
                    found = level.get();
                    moves = solution;
                }
            }
        }
        if (found) {
            best.list = std::move(list);
            best.level = found;
            best.moves = moves;
            best.file = entry.path().filename().string();
        }
    }
    return best;
}

void BM_InstantReplayOfLongestSolution(benchmark::State& state) {
    static Longest longest = findLongestSolution();
    if (!longest.level) {
        state.SkipWithError("no solution found in the shared levels");
        return;
    }
    Settings settings;
    ReplayHost host;
    host.moves = longest.moves;
    int ticks = 0;
    for (auto _ : state) {
        std::unique_ptr<Level> play = longest.level->makePlayCopy();
        GameSession session(host, settings);
        session.startLevel(play.get());
        session.setInstantMoves(true);
        session.replaySolution(false, false, false);
        ticks = 0;
        while (session.mode() != GameMode::solved && ticks < 1000000) {
            session.tick();
            ++ticks;
        }
        if (session.mode() != GameMode::solved) {
            state.SkipWithError("the replay did not solve the level");
            return;
        }
        benchmark::DoNotOptimize(session.counters());
    }
    state.counters["moves"] = static_cast<double>(longest.moves.size());
    state.counters["ticks"] = ticks;
    state.SetLabel(longest.file);
}
BENCHMARK(BM_InstantReplayOfLongestSolution)->Unit(benchmark::kMillisecond);

} // namespace
