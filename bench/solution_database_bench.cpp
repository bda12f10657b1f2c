// Benchmarks of the solution database: importing the shared solution files, 100,000 saves over
// 10,000 levels, opening a file and loading one level, and the dump of all levels.
#include "core/canonical/compact_moves.h"
#include "core/level/level.h"
#include "core/prompter.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"
#include "persist/database/solution_database.h"
#include "persist/database/solution_record.h"
#include "persist/files/file_stream.h"
#include "persist/store/block_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kLevelsDir = TEKAMORA_LEVELS_DIR;

std::string benchFile(const std::string& name) {
    std::string file = "tek_db_bench_";
    file.append(std::to_string(::getpid()));
    file.push_back('_');
    file.append(name);
    return (fs::temp_directory_path() / file).string();
}

bool openDb(tek::SolutionDatabase& db, const std::string& path) {
    auto stream = std::make_unique<tek::FileStream>();
    if (!stream->open(path, tek::FileStream::kReadWrite | tek::FileStream::kOpenAlways))
        return false;
    return db.open(std::move(stream), 0) == tek::SolutionDatabase::kOpened;
}

tek::LevelList readLevels(const std::string& path, bool solutions) {
    tek::FileStream stream;
    if (!stream.open(path, tek::FileStream::kOpenExisting | tek::FileStream::kRead))
        return {};
    tek::LevelList list = tek::readLevelList(stream, solutions);
    for (auto& level : list.levels) {
        if (level && level->width() > 0)
            level->normalize();
    }
    return list;
}

// The payload bytes of the records the file keeps for `levels`: level records, indexes with their
// overflow, and the kept solution records.
double keptPayloadBytes(tek::SolutionDatabase& db, tek::LevelList& levels,
                        const tek::KeepLimits& keep) {
    double payload = 0;
    for (auto& level : levels.levels) {
        if (!level || level->width() == 0)
            continue;
        level->keptSolutions().unlink();
        db.loadSolutions(*level, false, keep);
        const tek::KeptSolutions& kept = level->keptSolutions();
        if (!kept.isLinked())
            continue;
        payload += static_cast<double>(
            tek::encodeLevelRecord({kept.levelSerial, level->canonicalBoard()}).size());
        payload += 24; // the index block
        const std::size_t entries = kept.all.size() + kept.startPositions.size();
        if (entries > 5)
            payload += static_cast<double>(4 * (entries - 5));
        for (const tek::KeptSolutionPtr& s : kept.all)
            payload += static_cast<double>(tek::encodeSolutionRecord(*s).size());
    }
    return payload;
}

// Every solution of the shared files, replayed, stored and saved into a fresh file.
void BM_ImportSharedSolutions(benchmark::State& state) {
    std::vector<tek::LevelList> files;
    for (const char* name : {"/Original_and_Extra.sok", "/MicroCosmos.sol"})
        files.push_back(readLevels(kLevelsDir + name, true));
    std::int64_t saved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = benchFile("import.SokoInfo");
        fs::remove(path);
        tek::SolutionDatabase db;
        if (!openDb(db, path)) {
            state.SkipWithError("cannot create the database");
            return;
        }
        for (auto& list : files) {
            for (auto& level : list.levels) {
                if (level)
                    level->keptSolutions().unlink();
            }
        }
        state.ResumeTiming();
        for (auto& list : files) {
            for (auto& level : list.levels) {
                if (!level || level->width() == 0)
                    continue;
                for (const std::string& text : level->readSolutions()) {
                    std::string moves = text;
                    if (!level->replay(moves, nullptr, 0))
                        continue;
                    tek::RecordingPrompter silent;
                    tek::Solution solution;
                    if (level->storeSolution(solution, text, 0, true, silent)) {
                        db.saveSolution(*level, tek::KeepLimits{}, std::move(solution));
                        ++saved;
                    }
                }
            }
        }
        state.PauseTiming();
        {
            // File size against the kept records' payloads, for real solutions.
            double payload = 0;
            for (auto& list : files)
                payload += keptPayloadBytes(db, list, tek::KeepLimits{});
            const double size = static_cast<double>(fs::file_size(path));
            state.counters["file_bytes"] = size;
            state.counters["payload_bytes"] = payload;
            state.counters["size_ratio"] = payload > 0 ? size / payload : 0;
        }
        fs::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(saved);
}
BENCHMARK(BM_ImportSharedSolutions)->Unit(benchmark::kMillisecond);

// A random walk of legal steps on the level's board (pushes included), with its numbers from a
// replay: a solution-sized record for the level.
tek::Solution randomSolution(tek::Level& level, std::mt19937& random) {
    std::vector<tek::Cell> cells = level.cells();
    const int width = level.width();
    int man = level.manCell();
    cells[static_cast<std::size_t>(man)] &= static_cast<tek::Cell>(~tek::kManBit);
    std::string moves;
    const int length = 150 + static_cast<int>(random() % 250);
    for (int attempts = 0; static_cast<int>(moves.size()) < length && attempts < 4 * length;
         ++attempts) {
        // Every other step pushes when some box next to the man can be pushed, so that the
        // moves run on to a late last push (records of a realistic length).
        int d = static_cast<int>(random() % 4);
        if (random() % 2 == 0) {
            for (int k = 0; k < 4; ++k) {
                const int e = (d + k) % 4;
                const int box = man + tek::directionOffset(e, width);
                if ((cells[static_cast<std::size_t>(box)] & tek::kBoxBit) &&
                    !tek::blocksPush(
                        cells[static_cast<std::size_t>(box + tek::directionOffset(e, width))])) {
                    d = e;
                    break;
                }
            }
        }
        const int to = man + tek::directionOffset(d, width);
        const tek::Cell target = cells[static_cast<std::size_t>(to)];
        if (target & tek::kWallBit)
            continue;
        if (target & tek::kBoxBit) {
            const int beyond = to + tek::directionOffset(d, width);
            if (tek::blocksPush(cells[static_cast<std::size_t>(beyond)]))
                continue;
            cells[static_cast<std::size_t>(to)] &= static_cast<tek::Cell>(~tek::kBoxBit);
            cells[static_cast<std::size_t>(beyond)] |= tek::kBoxBit;
            moves.push_back(tek::kPushLetters[d]);
        } else {
            moves.push_back(tek::kWalkLetters[d]);
        }
        man = to;
    }
    tek::Solution solution;
    level.replay(moves, &solution.numbers, 0); // unsolved: the numbers are still counted
    if (moves.empty())
        moves.push_back('l');
    solution.packedMoves = *tek::packMoves(moves);
    return solution;
}

struct SaveRun {
    ~SaveRun() {
        if (!path.empty())
            fs::remove(path);
    }
    std::string path;
    tek::LevelList levels;
    std::vector<double> microseconds;
    bool made = false;
};

// The 10,000-level file filled with 100,000 saves (ten per level), made once and shared.
SaveRun& saveRun() {
    static SaveRun run;
    if (run.made)
        return run;
    run.made = true;
    run.path = benchFile("10k.SokoInfo");
    fs::remove(run.path);
    run.levels = readLevels(kLevelsDir + "/perf/boxoban_10k.txt", false);
    tek::SolutionDatabase db;
    // The 100,000 saves measure the merge and the writes; syncing each to disk is measured on
    // its own (BM_DurableSave).
    db.setDurable(false);
    if (!openDb(db, run.path))
        return run;
    std::mt19937 random(10000);
    std::vector<tek::Level*> levels;
    for (auto& level : run.levels.levels) {
        if (level && level->width() > 0)
            levels.push_back(level.get());
    }
    tek::KeepLimits keep;
    keep.best = {2, 2, 2, 2, 2};
    run.microseconds.reserve(100000);
    for (int round = 0; round < 10; ++round) {
        for (tek::Level* level : levels) {
            tek::Solution solution = randomSolution(*level, random);
            const auto start = std::chrono::steady_clock::now();
            db.saveSolution(*level, keep, std::move(solution));
            const auto stop = std::chrono::steady_clock::now();
            run.microseconds.push_back(
                std::chrono::duration<double, std::micro>(stop - start).count());
        }
    }
    return run;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

// 100,000 saves of generated solutions over the 10,000 levels of boxoban_10k.txt.
void BM_Save100kOver10kLevels(benchmark::State& state) {
    for (auto _ : state) {
        SaveRun& run = saveRun();
        benchmark::DoNotOptimize(run.microseconds.size());
    }
    SaveRun& run = saveRun();
    state.counters["saves"] = static_cast<double>(run.microseconds.size());
    state.counters["median_us"] = percentile(run.microseconds, 0.5);
    state.counters["p90_us"] = percentile(run.microseconds, 0.9);
    state.counters["p99_us"] = percentile(run.microseconds, 0.99);

    // File size against the payloads of the records the file keeps.
    tek::SolutionDatabase db;
    if (!openDb(db, run.path)) {
        state.SkipWithError("cannot open the filled database");
        return;
    }
    tek::KeepLimits keep;
    keep.best = {2, 2, 2, 2, 2};
    const double payload = keptPayloadBytes(db, run.levels, keep);
    // What the blocks of the file hold, by their flags (0 released, 1 record, 2 node,
    // 3 index overflow).
    std::array<double, 4> byFlags{};
    {
        tek::FileStream stream;
        if (stream.open(run.path, tek::FileStream::kReadWrite | tek::FileStream::kOpenExisting)) {
            tek::BlockStore store(stream, tek::SolutionDatabase::kHeaderSize,
                                  tek::BlockStore::kNoLock);
            const std::uint64_t end = static_cast<std::uint64_t>(stream.size());
            for (std::uint64_t at = tek::SolutionDatabase::kHeaderSize; at < end;) {
                tek::Result<tek::BlockInfo> info = store.blockInfo(static_cast<std::uint32_t>(at));
                if (!info || info->size == 0)
                    break;
                byFlags[info->flags] += info->size;
                at += info->size;
            }
        }
    }
    state.counters["released_bytes"] = byFlags[0];
    state.counters["record_block_bytes"] = byFlags[1] + byFlags[3];
    state.counters["node_bytes"] = byFlags[2];
    const double size = static_cast<double>(fs::file_size(run.path));
    state.counters["file_bytes"] = size;
    state.counters["payload_bytes"] = payload;
    state.counters["size_ratio"] = payload > 0 ? size / payload : 0;
}
BENCHMARK(BM_Save100kOver10kLevels)->Iterations(1)->Unit(benchmark::kSecond);

// Opening the filled file and loading one level's kept solutions.
void BM_OpenAndLoadOneLevel(benchmark::State& state) {
    SaveRun& run = saveRun();
    std::mt19937 random(7);
    tek::KeepLimits keep;
    keep.best = {2, 2, 2, 2, 2};
    for (auto _ : state) {
        tek::Level& level = *run.levels.levels[random() % run.levels.levels.size()];
        level.keptSolutions().unlink();
        tek::SolutionDatabase db;
        if (!openDb(db, run.path)) {
            state.SkipWithError("cannot open the filled database");
            return;
        }
        benchmark::DoNotOptimize(db.loadSolutions(level, false, keep));
    }
}
BENCHMARK(BM_OpenAndLoadOneLevel)->Unit(benchmark::kMicrosecond);

// Loading one level's kept solutions from an open file.
void BM_LoadOneLevel(benchmark::State& state) {
    SaveRun& run = saveRun();
    tek::SolutionDatabase db;
    if (!openDb(db, run.path)) {
        state.SkipWithError("cannot open the filled database");
        return;
    }
    std::mt19937 random(8);
    tek::KeepLimits keep;
    keep.best = {2, 2, 2, 2, 2};
    for (auto _ : state) {
        tek::Level& level = *run.levels.levels[random() % run.levels.levels.size()];
        level.keptSolutions().unlink();
        benchmark::DoNotOptimize(db.loadSolutions(level, false, keep));
    }
}
BENCHMARK(BM_LoadOneLevel)->Unit(benchmark::kMicrosecond);

// The dump of every level of the filled file, with hash codes.
void BM_DumpAll(benchmark::State& state) {
    SaveRun& run = saveRun();
    tek::SolutionDatabase db;
    if (!openDb(db, run.path)) {
        state.SkipWithError("cannot open the filled database");
        return;
    }
    std::int64_t bytes = 0;
    for (auto _ : state) {
        tek::StringStream out;
        (void)db.dumpAll(out, true);
        bytes += static_cast<std::int64_t>(out.text().size());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DumpAll)->Unit(benchmark::kMillisecond);

// Saves into the filled file as the game makes them: durable, with the file synced to disk
// before and after each commit (and before a new level's record is linked). 200 saves of
// generated solutions; the median and the 90th percentile per save.
void BM_DurableSave(benchmark::State& state) {
    SaveRun& run = saveRun();
    std::vector<double> microseconds;
    std::vector<double> written;
    std::mt19937 random(2027);
    tek::KeepLimits keep;
    keep.best = {2, 2, 2, 2, 2};
    for (auto _ : state) {
        tek::SolutionDatabase db;
        if (!openDb(db, run.path) || !db.durable()) {
            state.SkipWithError("cannot open the filled database");
            return;
        }
        for (int i = 0; i < 200; ++i) {
            tek::Level& level = *run.levels.levels[random() % run.levels.levels.size()];
            tek::Solution solution = randomSolution(level, random);
            const auto start = std::chrono::steady_clock::now();
            const tek::SaveResult result = db.saveSolution(level, keep, std::move(solution));
            const auto stop = std::chrono::steady_clock::now();
            const double us = std::chrono::duration<double, std::micro>(stop - start).count();
            microseconds.push_back(us);
            if (result == tek::SaveResult::Saved)
                written.push_back(us);
        }
    }
    // Saves that keep nothing write nothing and sync nothing; the written ones pay the syncs.
    state.counters["saves"] = static_cast<double>(microseconds.size());
    state.counters["median_us"] = percentile(microseconds, 0.5);
    state.counters["written"] = static_cast<double>(written.size());
    state.counters["written_median_us"] = percentile(written, 0.5);
    state.counters["written_p90_us"] = percentile(written, 0.9);
}
BENCHMARK(BM_DurableSave)->Iterations(1)->Unit(benchmark::kSecond);

// The quick check a player file gets when it is opened (header, last block, every tree node,
// 64 sampled levels with their records), on the filled file of 10,000 levels.
void BM_QuickCheckAtOpen(benchmark::State& state) {
    SaveRun& run = saveRun();
    for (auto _ : state) {
        tek::SolutionDatabase db;
        if (!openDb(db, run.path)) {
            state.SkipWithError("cannot open the filled database");
            return;
        }
        const tek::Status checked = db.quickCheck();
        if (!checked) {
            state.SkipWithError(checked.message().c_str());
            return;
        }
    }
    // The solution records the file holds.
    double solutions = 0;
    tek::FileStream stream;
    if (stream.open(run.path, tek::FileStream::kOpenExisting | tek::FileStream::kRead)) {
        tek::BlockStore store(stream, tek::SolutionDatabase::kHeaderSize, tek::BlockStore::kNoLock);
        const auto end = static_cast<std::uint64_t>(stream.size());
        for (std::uint64_t at = tek::SolutionDatabase::kHeaderSize; at < end;) {
            const auto position = static_cast<std::uint32_t>(at);
            tek::Result<tek::BlockInfo> info = store.blockInfo(position);
            if (!info || info->size == 0)
                break;
            if (info->flags == 1) {
                tek::Result<tek::Block> block = store.readBlock(position);
                if (block && block->payload.size() > 1 && block->payload[1] == 14)
                    ++solutions;
            }
            at += info->size;
        }
    }
    state.counters["solutions"] = solutions;
}
BENCHMARK(BM_QuickCheckAtOpen)->Unit(benchmark::kMillisecond);

} // namespace
