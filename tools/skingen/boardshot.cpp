// boardshot: renders a level with a skin offscreen into a PNG, through the game's own board view.
//
// Usage: boardshot <level file> <level number> <skin file> <out.png> [label mode] [grid 0|1]
// The picture is the board view fitted to the level, as the game shows it.
#include "core/prompter.h"
#include "persist/players/collection.h"
#include "persist/players/settings_store.h"
#include "ui/render/board_view.h"

#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: boardshot <level file> <level number> <skin file> <out.png> "
                             "[label mode] [grid 0|1]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::RecordingPrompter prompter;
    tek::MemorySettingsStore store;
    tek::CollectionLoadOptions options;
    const auto collection = tek::loadCollection(argv[1], options, prompter, store);
    const int number = std::atoi(argv[2]);
    tek::Level* level = collection && number >= 1 && number <= collection->slotCount()
                            ? collection->levelAt(number - 1)
                            : nullptr;
    if (level == nullptr) {
        std::fprintf(stderr, "boardshot: no level %s in %s\n", argv[2], argv[1]);
        return 1;
    }
    const std::unique_ptr<tek::Level> play = level->makePlayCopy();
    tek::BoardView view;
    view.setSkinFiles({QString::fromLocal8Bit(argv[3])}, QString());
    if (!view.loadSkin(1) || view.skinInUse() != 1) {
        std::fprintf(stderr, "boardshot: skin %s cannot be used\n", argv[3]);
        return 1;
    }
    view.setLabelMode(argc > 5 ? std::atoi(argv[5]) : 0);
    view.setShowNet(argc > 6 ? std::atoi(argv[6]) != 0 : true);
    view.showLevel(play.get());
    tek::BoardLayout layout = view.boardLayout();
    view.resize(layout.fitToLevel(true, view.size(), QSize(), true).size);
    if (!view.grab().toImage().save(QString::fromLocal8Bit(argv[4]), "PNG")) {
        std::fprintf(stderr, "boardshot: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
