// kill_soak: two processes save solutions into one database while a third kills them with SIGKILL
// at random moments; afterwards every save that reported success must be in the file and the
// file must check without errors. Not part of the test suite (it runs for minutes).
//
//   kill_soak [KILLS] [SEED] [FILE]      (defaults: 200, the time, a file in /tmp)
//
// Each saver process saves numbered solutions round-robin into 150 generated levels, with keep
// limits so high that every solution ranks; solution n has n + 1 pushes, which makes it unique.
// After each Saved result it writes n to a pipe. The killer reads the pipes, so what it holds
// is exactly the saves that reported success before the kill.
#include "core/canonical/compact_moves.h"
#include "core/level/level.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"
#include "persist/database/solution_database.h"
#include "persist/files/file_stream.h"
#include "persist/store/block_check.h"
#include "tests/generated_levels.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tek;

constexpr int kLevels = 150;
constexpr int kNumbersPerSaver = 1000000; // saver k saves k * kNumbersPerSaver + 0, 1, ...

KeepLimits keepAll() {
    KeepLimits limits;
    limits.best = {10000, 10000, 10000, 10000, 10000};
    return limits;
}

LevelList makeLevels() {
    StringStream text(testdata::generatedCollection(0, kLevels, 2));
    LevelList list = readLevelList(text, false);
    for (auto& level : list.levels)
        level->normalize();
    return list;
}

// A solution with `n + 1` pushes and moves made unique by `n` (the database never replays it).
Solution numberedSolution(int n) {
    Solution s;
    s.numbers = {0, 0, n + 1, 1000, 1, 1, 1};
    std::string letters;
    for (unsigned v = static_cast<unsigned>(n) + 1; v != 0; v >>= 2) {
        letters.push_back("lrud"[v & 3]);
        letters.push_back('u');
    }
    s.packedMoves = *packMoves(letters);
    return s;
}

int openDatabase(SolutionDatabase& db, const std::string& path) {
    auto stream = std::make_unique<FileStream>();
    if (!stream->open(path, FileStream::kReadWrite | FileStream::kOpenAlways))
        return -100;
    return db.open(std::move(stream), SolutionDatabase::kNoUpgrade);
}

// The saver's loop; never returns.
[[noreturn]] void runSaver(const std::string& path, int saver, int reportFd) {
    LevelList levels = makeLevels();
    SolutionDatabase db;
    if (openDatabase(db, path) != SolutionDatabase::kOpened)
        std::_Exit(2);
    const KeepLimits keep = keepAll();
    for (int i = 0;; ++i) {
        const int n = saver * kNumbersPerSaver + i;
        Level& level = *levels.levels[static_cast<std::size_t>(n % kLevels)];
        const SaveResult result = db.saveSolution(level, keep, numberedSolution(n));
        if (result == SaveResult::Saved) {
            if (::write(reportFd, &n, sizeof n) != sizeof n)
                std::_Exit(3);
        } else if (result != SaveResult::Locked) {
            std::_Exit(4); // NotKept or Failed cannot happen to a unique, ranking solution
        }
    }
}

struct Saver {
    pid_t pid = -1;
    int pipe = -1;
};

Saver startSaver(const std::string& path, int saver) {
    int fds[2];
    if (::pipe(fds) != 0)
        std::exit(2);
    const pid_t pid = ::fork();
    if (pid < 0)
        std::exit(2);
    if (pid == 0) {
        ::close(fds[0]);
        runSaver(path, saver, fds[1]);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Reads what the saver reported before it ended.
void drain(int fd, std::set<int>& reported) {
    int n = 0;
    while (::read(fd, &n, sizeof n) == sizeof n)
        reported.insert(n);
    ::close(fd);
}

} // namespace

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 200;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2]))
                                   : static_cast<unsigned>(std::time(nullptr));
    const std::string path =
        argc > 3 ? argv[3] : "/tmp/tekamora_kill_soak_" + std::to_string(::getpid()) + ".SokoInfo";
    std::remove(path.c_str());
    {
        SolutionDatabase db;
        if (openDatabase(db, path) != SolutionDatabase::kOpened) {
            std::fprintf(stderr, "cannot create %s\n", path.c_str());
            return 2;
        }
    }
    std::mt19937 random(seed);
    const auto start = std::chrono::steady_clock::now();
    std::set<int> reported;
    int nextSaver = 0;
    Saver savers[2] = {startSaver(path, nextSaver++), startSaver(path, nextSaver++)};
    int killed = 0;
    int endedByThemselves = 0;
    while (killed < kills) {
        ::usleep(1000 + static_cast<useconds_t>(random() % 40000));
        Saver& victim = savers[random() % 2];
        ::kill(victim.pid, SIGKILL);
        int status = 0;
        ::waitpid(victim.pid, &status, 0);
        if (WIFSIGNALED(status))
            ++killed;
        else
            ++endedByThemselves; // a saver that exits has met an error: reported below
        drain(victim.pipe, reported);
        if (killed < kills)
            victim = startSaver(path, nextSaver++);
        else
            victim.pid = -1;
    }
    for (Saver& s : savers) {
        if (s.pid > 0) {
            ::kill(s.pid, SIGKILL);
            ::waitpid(s.pid, nullptr, 0);
            drain(s.pipe, reported);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Every reported save must be in the file, and the file must check clean.
    LevelList levels = makeLevels();
    SolutionDatabase db;
    if (openDatabase(db, path) != SolutionDatabase::kOpened) {
        std::fprintf(stderr, "cannot open %s afterwards\n", path.c_str());
        return 1;
    }
    std::set<int> stored;
    for (auto& level : levels.levels) {
        db.loadSolutions(*level, false, keepAll());
        for (const KeptSolutionPtr& s : level->keptSolutions().all)
            stored.insert(s->solution.pushes() - 1);
    }
    int missing = 0;
    for (int n : reported) {
        if (!stored.count(n)) {
            if (++missing <= 10)
                std::fprintf(stderr, "reported save %d is missing\n", n);
        }
    }
    CheckReport report;
    db.check(report);
    for (const std::string& e : report.errors())
        std::fprintf(stderr, "check error: %s\n", e.c_str());
    FileStream file;
    const std::int64_t size =
        file.open(path, FileStream::kRead | FileStream::kOpenExisting) ? file.size() : -1;
    std::printf("kills %d (savers that ended by themselves: %d), seed %u, %.1f s\n", killed,
                endedByThemselves, seed, seconds);
    std::printf("saves reported %zu, stored solutions %zu, reported but missing %d\n",
                reported.size(), stored.size(), missing);
    std::printf("check: %zu errors, %zu warnings (leaked blocks); file %lld bytes\n",
                report.errors().size(), report.warnings().size(), static_cast<long long>(size));
    const bool ok = missing == 0 && report.ok() && endedByThemselves == 0;
    if (ok)
        std::remove(path.c_str());
    else
        std::printf("file kept: %s\n", path.c_str());
    return ok ? 0 : 1;
}
