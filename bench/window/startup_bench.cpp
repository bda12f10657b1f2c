// Start-up speed of the whole game: from starting the process to the first painted frame,
// offscreen, in a portable folder with empty settings. The game quits right after that frame when
// TEKAMORA_QUIT_AFTER_FIRST_PAINT is set. Goals: Crateline level 1 at most 300 ms; a collection
// of 10,000 levels named on the command line at most 150 ms; the 80x80 level of Chrysalis_07 at
// most 50 ms beyond a start on a small level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A portable copy of the game with the bundled collection, and empty settings folders.
struct World {
    fs::path root;
    fs::path game;

    World() {
        char pattern[] = "/tmp/tekamora-startup.XXXXXX";
        root = ::mkdtemp(pattern);
        fs::create_directories(root / "app");
        fs::create_directories(root / "home");
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        game = root / "app" / "tekamora";
        fs::copy_file(TEKAMORA_GAME, game);
        fs::copy_file(fs::path(TEKAMORA_RESOURCES_DIR) / "Crateline.xsb",
                      root / "app" / "Crateline.xsb");
        for (const auto& entry : fs::directory_iterator(TEKAMORA_RESOURCES_DIR)) {
            if (entry.path().extension() == ".bmp")
                fs::copy_file(entry.path(), root / "app" / entry.path().filename());
        }
    }
    ~World() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Runs the game once, with `file` as its command-line level file when given; true when it
    // exited with status 0.
    bool run(const std::string& file = {}) const {
        std::vector<std::string> env = {
            "QT_QPA_PLATFORM=offscreen",
            "TEKAMORA_QUIT_AFTER_FIRST_PAINT=1",
            "HOME=" + (root / "home").string(),
            "XDG_CONFIG_HOME=" + (root / "home" / "config").string(),
            "XDG_DATA_HOME=" + (root / "home" / "data").string(),
            "XDG_RUNTIME_DIR=" + (root / "runtime").string(),
        };
        if (const char* path = std::getenv("PATH"))
            env.push_back(std::string("PATH=") + path);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = game.string();
        std::string argument = file;
        char* argv[] = {program.data(), file.empty() ? nullptr : argument.data(), nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return false;
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid)
            return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// Every start after the first: the player file exists, as for a player who comes back.
void BM_StartToFirstFrame(benchmark::State& state) {
    World world;
    if (!world.run()) {
        state.SkipWithError("the game did not start and quit cleanly");
        return;
    }
    for (auto _ : state) {
        if (!world.run()) {
            state.SkipWithError("the game did not start and quit cleanly");
            return;
        }
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The very first start: the player file is created.
void BM_FirstStartToFirstFrame(benchmark::State& state) {
    std::optional<World> world;
    for (auto _ : state) {
        state.PauseTiming();
        world.reset();
        world.emplace();
        state.ResumeTiming();
        if (!world->run()) {
            state.SkipWithError("the game did not start and quit cleanly");
            return;
        }
    }
}
BENCHMARK(BM_FirstStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A file of the shared collections, or empty when they are not beside the checkout.
std::string sharedLevels(const char* name) {
    const fs::path path = fs::path(TEKAMORA_LEVELS_DIR) / name;
    return fs::exists(path) ? path.string() : std::string();
}

// Writes the level titled `title` of the .sok file `from` (board lines first, then its keys) on
// its own into `to`. False when it is not found.
bool extractLevel(const std::string& from, const std::string& title, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "Title: " + title)
        ++at;
    if (at == lines.size() || at < 2)
        return false;
    std::size_t end = at - 1; // the ID line that follows the board
    std::size_t begin = end;
    while (begin > 0 && !lines[begin - 1].empty())
        --begin;
    std::ofstream out(to, std::ios::binary);
    for (std::size_t i = begin; i < end; ++i)
        out << lines[i] << '\n';
    out << "Title: " << title << '\n';
    return static_cast<bool>(out);
}

// Starts the game on `file` ten times after one start that creates the player file.
void startOn(benchmark::State& state, const World& world, const std::string& file) {
    if (!world.run(file)) {
        state.SkipWithError("the game did not start and quit cleanly");
        return;
    }
    for (auto _ : state) {
        if (!world.run(file)) {
            state.SkipWithError("the game did not start and quit cleanly");
            return;
        }
    }
}

// The baseline for the huge level: a small one-level file.
void BM_StartOnSmallLevel(benchmark::State& state) {
    World world;
    const fs::path file = world.root / "small.xsb";
    std::ofstream(file) << "#####\n#@$.#\n#####\nTitle: Small\n";
    startOn(state, world, file.string());
}
BENCHMARK(BM_StartOnSmallLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The 80x80 level 28 of Chrysalis_07 (890 boxes) in a file of its own.
void BM_StartOnHugeLevel(benchmark::State& state) {
    const std::string sok = sharedLevels("perf/Chrysalis_07.sok");
    World world;
    const fs::path file = world.root / "huge.xsb";
    if (sok.empty() || !extractLevel(sok, "Level 28", file)) {
        state.SkipWithError("perf/Chrysalis_07.sok is not beside the checkout");
        return;
    }
    startOn(state, world, file.string());
}
BENCHMARK(BM_StartOnHugeLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A collection of 10,000 levels named on the command line.
void BM_StartOnBigCollection(benchmark::State& state) {
    const std::string file = sharedLevels("perf/boxoban_10k.txt");
    if (file.empty()) {
        state.SkipWithError("perf/boxoban_10k.txt is not beside the checkout");
        return;
    }
    World world;
    startOn(state, world, file);
}
BENCHMARK(BM_StartOnBigCollection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
