// The timing diagnostic in a worker thread, with its progress window.
#include "ui/input/path_timing_run.h"

#include "ui/dialogs/progress_window.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <thread>

namespace tek {

// Blocks in a nested event loop until the worker ends. Returns nullopt only when another run is
// already under way; when the play copy is not a SokobanLevel or `cycles` is not positive, it
// returns a result with `done` 0 and starts no thread.
std::optional<PathTimingResult> runPathTiming(QWidget* owner, Level& level, int cycles,
                                              SettingsStore* store) {
    // Set only after the early returns below and cleared just before the final return, so a run
    // that never started leaves no flag behind.
    static bool running = false; // the local event loop would let F3 start a second run
    if (running)
        return std::nullopt;
    // The worker searches this copy; the cells are found on the caller's level, whose board the
    // copy was made from.
    const std::unique_ptr<Level> copy = level.makePlayCopy();
    auto* sokoban = dynamic_cast<SokobanLevel*>(copy.get());
    const PathTimingCells cells = pathTimingCells(level);
    if (sokoban == nullptr || cycles <= 0)
        return PathTimingResult{cycles, 0, 0.0, false};
    running = true;

    std::atomic<int> progress{0};
    std::atomic<bool> finished{false};
    PathTimingResult result;
    // The lambda captures these locals by reference, so the join below must come before they leave
    // scope. `finished` is stored with release after `result`, so the poller's acquire load sees
    // the finished result.
    std::jthread worker([&](std::stop_token stop) {
        result = timePathSearch(*sokoban, cells, cycles, stop, &progress);
        finished.store(true, std::memory_order_release);
    });

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(25);
    QElapsedTimer since;
    since.start();
    std::unique_ptr<ProgressWindow> window;
    // Runs every 25 ms on this thread. It quits the loop once the worker is done, so a run under
    // kPathTimingQuietMs shows no window. Otherwise it opens the window once, moves it to the
    // count made so far, and turns Cancel into a stop request that timePathSearch sees through its
    // stop token.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished.load(std::memory_order_acquire)) {
            loop.quit();
            return;
        }
        if (!window && since.elapsed() >= kPathTimingQuietMs) {
            window = std::make_unique<ProgressWindow>(owner, "Path search timing", true, store);
            window->setMessage("Cycles " + std::to_string(cycles));
            window->setRange(0, cycles);
            window->beginModal();
        }
        if (!window)
            return;
        window->setPosition(progress.load(std::memory_order_relaxed));
        if (window->cancelled())
            worker.request_stop();
    });
    poll.start();
    loop.exec();
    poll.stop();
    // After a stop request the worker still finishes its current search, so this can wait for one
    // more search to end.
    worker.join();
    if (window)
        window->finish();
    running = false;
    return result;
}

} // namespace tek
