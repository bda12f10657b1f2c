// Start-up speed of the whole game: from starting the process to the first painted frame of
// Crateline level 1, offscreen, in a portable folder with empty settings. The game quits right
// after that frame when TEKAMORA_QUIT_AFTER_FIRST_PAINT is set. Goal: at most 300 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

    // Runs the game once; true when it exited with status 0.
    bool run() const {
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
        char* argv[] = {program.data(), nullptr};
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

} // namespace
