// Board painting speed, offscreen: the 80x80 board of Chrysalis_07.sok (level 28) with the
// 36-pixel skin. Goals: a full repaint at most 8 ms; one move's repaint (the squares a step
// changes) at most 1 ms; with the board fitted to a 1920x1080 view, a full repaint at most 8 ms
// and a resize to its first repainted frame (a tile size not seen before) at most 16 ms.
#include "core/prompter.h"
#include "persist/players/collection.h"
#include "persist/players/settings_store.h"
#include "ui/render/board_painter.h"
#include "ui/render/board_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Fixture {
    std::shared_ptr<tek::Collection> collection;
    std::unique_ptr<tek::Level> play;
    std::unique_ptr<tek::Skin> skin;
    tek::BoardSnapshot board;
    tek::BoardLayout layout;
    std::string error;

    Fixture() {
        tek::RecordingPrompter prompter;
        tek::MemorySettingsStore store;
        collection =
            tek::loadCollection(TEKAMORA_LEVELS_DIR "/perf/Chrysalis_07.sok", {}, prompter, store);
        tek::Level* level =
            collection && collection->slotCount() >= 28 ? collection->levelAt(27) : nullptr;
        skin = tek::Skin::fromFile(TEKAMORA_RESOURCES_DIR "/skin36.bmp");
        if (level == nullptr || !skin) {
            error = "needs ../shared/levels/perf/Chrysalis_07.sok and resources/skin36.bmp";
            return;
        }
        play = level->makePlayCopy();
        board = tek::BoardSnapshot::of(*play);
        layout.setBoard(board.width, board.height);
        layout.setTileSize(skin->tileSize());
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The whole board at once: a view as large as the board, every square painted.
void BM_FullRepaint(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const int t = f.skin->tileSize();
    const QSize size(t * (f.board.width - 2), t * (f.board.height - 2));
    f.layout.layoutBoard(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    tek::RenderOptions options;
    for (auto _ : state) {
        QPainter painter(&image);
        tek::BoardPainter::paint(painter, image.rect(), size, f.board, tek::DrawState(), *f.skin,
                                 f.layout, options);
    }
    state.counters["cells"] = (f.board.width - 2) * (f.board.height - 2);
    state.counters["pixels"] = size.width() * size.height();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// One step of the man pushing a box: the three squares it changes, through the widget's paint
// event on a view the size of a large window.
void BM_MoveRepaint(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    tek::BoardView view;
    view.setSkinFiles({QStringLiteral(TEKAMORA_RESOURCES_DIR "/skin36.bmp")}, QString());
    view.loadSkin(1);
    view.resize(1600, 1000);
    view.showLevel(f.play.get());
    view.followSelection(f.play->manCell(), true, true);
    const int w = f.board.width;
    const int man = f.play->manCell();
    QRegion changed;
    for (int cell : {man, man + 1, man + 2})
        changed += view.cellRect(cell % w, cell / w);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        view.render(&image, changed.boundingRect().topLeft(), changed);
}
BENCHMARK(BM_MoveRepaint)->Unit(benchmark::kMicrosecond);

// The whole window-sized view through the widget's paint event.
void BM_WindowRepaint(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    tek::BoardView view;
    view.setSkinFiles({QStringLiteral(TEKAMORA_RESOURCES_DIR "/skin36.bmp")}, QString());
    view.loadSkin(1);
    view.resize(1920, 1080);
    view.showLevel(f.play.get());
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        view.render(&image);
}
BENCHMARK(BM_WindowRepaint)->Unit(benchmark::kMillisecond);

// A view with the board fitted into it, resized at once (a hidden widget gets its resize event
// only when shown).
void resizeNow(QWidget& view, QSize size) {
    const QSize old = view.size();
    view.resize(size);
    QResizeEvent event(size, old);
    QCoreApplication::sendEvent(&view, &event);
}

void makeFittedView(tek::BoardView& view, Fixture& f, QSize size) {
    view.setSkinFiles({QStringLiteral(TEKAMORA_RESOURCES_DIR "/skin36.bmp")}, QString());
    view.loadSkin(1);
    view.setFitBoard(true);
    resizeNow(view, size);
    view.showLevel(f.play.get());
}

// The whole 1920x1080 view with the board fitted (13-pixel tiles scaled from the 36-pixel skin).
void BM_FittedRepaint(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    tek::BoardView view;
    makeFittedView(view, f, QSize(1920, 1080));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image); // the scaled copy is made at the first paint
    for (auto _ : state)
        view.render(&image);
    state.counters["tile"] = view.tileSize();
}
BENCHMARK(BM_FittedRepaint)->Unit(benchmark::kMillisecond);

// A resize to a size whose tile was not drawn before, then the whole view painted: the layout,
// the scaled copy of the skin and the first frame. The sizes cycle through more tile sizes than
// the view keeps, so every iteration scales the skin again.
void BM_ResizeToFirstFrame(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    tek::BoardView view;
    makeFittedView(view, f, QSize(1920, 1080));
    std::vector<QSize> sizes;
    for (int tile = 12; tile <= 24; ++tile) // 13 tile sizes, more than the 8 kept
        sizes.emplace_back(80 * tile + 40, 80 * tile + 40);
    QImage image(sizes.back(), QImage::Format_ARGB32_Premultiplied);
    std::size_t next = 0;
    for (auto _ : state) {
        resizeNow(view, sizes[next]);
        view.render(&image);
        next = (next + 1) % sizes.size();
    }
    state.counters["tile"] = view.tileSize();
}
BENCHMARK(BM_ResizeToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
