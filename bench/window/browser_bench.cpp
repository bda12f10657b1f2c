// Level browser speed, offscreen, over ../shared/levels/perf/boxoban_10k.txt. Goals: opening the
// browser (built, shown and painted) within 100 ms for 1,000 levels, and the 10,000 levels open
// as fast, since pictures are drawn only as they come into view; scrolling a page (new pictures
// drawn) and filtering by title stay within a frame or two (16 ms).
#include "core/prompter.h"
#include "persist/players/collection.h"
#include "persist/players/settings_store.h"
#include "ui/browser/level_browser.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The first `limit` levels of the collection; nothing solved, nothing in progress.
class Host : public tek::BrowserHost {
public:
    std::shared_ptr<tek::Collection> collection;
    int limit = 0;

    int browserLevelCount() const override {
        return collection ? std::min(limit, collection->slotCount()) : 0;
    }
    tek::Level* browserLevel(int index) override { return collection->levelAt(index); }
    tek::LevelSummary browserSummary(int) override { return {}; }
    int browserCurrentIndex() const override { return 0; }
    void openBrowsedLevel(int) override {}
};

std::shared_ptr<tek::Collection>& boxoban() {
    static std::shared_ptr<tek::Collection> collection = [] {
        tek::RecordingPrompter prompter;
        tek::MemorySettingsStore store;
        return tek::loadCollection(TEKAMORA_LEVELS_DIR "/perf/boxoban_10k.txt", {}, prompter,
                                   store);
    }();
    return collection;
}

// Lays the items out and paints the browser as the screen would show it.
void paint(tek::LevelBrowser& browser) {
    browser.view().doItemsLayout();
    const QPixmap shot = browser.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
}

bool ready(benchmark::State& state) {
    if (!boxoban() || boxoban()->slotCount() < 10000) {
        state.SkipWithError("needs ../shared/levels/perf/boxoban_10k.txt");
        return false;
    }
    return true;
}

// Built, shown and painted once; argument: the number of levels.
void BM_OpenBrowser(benchmark::State& state) {
    if (!ready(state))
        return;
    Host host;
    host.collection = boxoban();
    host.limit = static_cast<int>(state.range(0));
    int drawn = 0;
    for (auto _ : state) {
        tek::LevelBrowser browser(host);
        browser.show();
        paint(browser);
        drawn = browser.model().picturesDrawn();
        browser.hide();
    }
    state.counters["pictures"] = drawn;
}
BENCHMARK(BM_OpenBrowser)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One page further down the 10,000 levels and painted: the pictures of a new page are drawn.
void BM_ScrollPage(benchmark::State& state) {
    if (!ready(state))
        return;
    Host host;
    host.collection = boxoban();
    host.limit = 10000;
    tek::LevelBrowser browser(host);
    browser.show();
    paint(browser);
    QScrollBar* bar = browser.view().verticalScrollBar();
    for (auto _ : state) {
        int next = bar->value() + bar->pageStep();
        if (next >= bar->maximum())
            next = 0;
        bar->setValue(next);
        paint(browser);
    }
    state.counters["pictures"] = browser.model().picturesDrawn();
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond);

// Typing a filter over 10,000 titles and clearing it again, painted each time.
void BM_FilterByTitle(benchmark::State& state) {
    if (!ready(state))
        return;
    Host host;
    host.collection = boxoban();
    host.limit = 10000;
    tek::LevelBrowser browser(host);
    browser.show();
    paint(browser);
    for (auto _ : state) {
        browser.setFilterText(QStringLiteral("99"));
        paint(browser);
        browser.setFilterText(QString());
        paint(browser);
    }
}
BENCHMARK(BM_FilterByTitle)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
