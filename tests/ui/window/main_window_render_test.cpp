// What the main window hands to the board drawing: the selection's animation between ticks, the
// modes the Space rules write, the top strip's width when the window fits a narrow level, the
// frame at start-up, another player's skin files, and the status line while moves play.
#include "core/prompter.h"
#include "persist/language/text_registry.h"
#include "persist/players/settings.h"
#include "persist/players/settings_store.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/language/language_apply.h"
#include "ui/render/fit_board_setting.h"
#include "ui/window/control_layout.h"
#include "ui/window/main_window.h"

#include "../render/render_fixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tek {

namespace {

const QStringList kNoArguments{QStringLiteral("tekamora")};

// A portable application folder with the bundled collection; the settings in memory. The board
// keeps the fixed tile sizes unless a test says otherwise.
struct World {
    QTemporaryDir dir;
    MemorySettingsStore store;
    RecordingPrompter prompter;

    explicit World(bool fixedTiles = true) {
        QFile::copy(QStringLiteral(TEKAMORA_RESOURCES_DIR "/Crateline.xsb"),
                    dir.filePath(QStringLiteral("Crateline.xsb")));
        if (fixedTiles)
            store.writeNumber("", "FitBoard", 0);
    }
    std::unique_ptr<MainWindow> start(const QStringList& arguments = kNoArguments) {
        WindowSetup setup;
        setup.prompter = &prompter;
        setup.store = &store;
        setup.locations = AppLocations::choose(dir.path().toStdString() + "/", true, false, "");
        auto window = std::make_unique<MainWindow>(setup);
        window->start(arguments);
        return window;
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // A level file of one rectangular room `columns` x `rows` (walls included, at least 5 x 5),
    // the man in its top-left corner, a box at (2, 2) and its target at (3, 3).
    QString room(const QString& name, int columns, int rows) {
        QByteArray text;
        for (int r = 0; r < rows; ++r) {
            QByteArray line(columns, ' ');
            line[0] = line[columns - 1] = '#';
            if (r == 0 || r == rows - 1)
                line.fill('#');
            if (r == 1)
                line[1] = '@';
            if (r == 2)
                line[2] = '$';
            if (r == 3)
                line[3] = '.';
            text += line + '\n';
        }
        return write(name, text);
    }
};

void playOut(MainWindow& window) {
    GameSession& session = window.session();
    for (int i = 0; i < 100000; ++i) {
        const bool moving = session.mode() != GameMode::idle && session.mode() != GameMode::solved;
        if (!moving && session.history().pending.empty())
            break;
        session.tick();
    }
}

QString textOf(const MainWindow& window, int id) {
    auto* label = qobject_cast<QLabel*>(window.control(id));
    return label != nullptr ? label->text() : QString();
}

// The pixels of level cell (column, row) as the board view draws it now.
QImage cellImage(BoardView& view, int cell) {
    const int w = view.snapshot().width;
    return view.grab().toImage().copy(view.cellRect(cell % w, cell / w));
}

} // namespace

class MainWindowRenderTest : public QObject {
    Q_OBJECT
private slots:
    // The timer's ticks must not put the selected man back to the first frame: every paint of
    // his cell shows the next one.
    void selectedManCyclesThroughHisFrames() {
        World world;
        auto window = world.start({QStringLiteral("tekamora"), world.room("room.xsb", 9, 6)});
        GameSession& session = window->session();
        const int man = window->currentLevel()->manCell();
        session.selection().cell = man;
        session.setMode(GameMode::manSelected);
        BoardView& view = window->boardView();
        QCOMPARE(view.drawState().mode, DrawState::kManSelected);
        QSet<QByteArray> frames;
        for (int i = 0; i < 4; ++i) {
            const QImage cell = cellImage(view, man);
            frames.insert(QByteArray(reinterpret_cast<const char*>(cell.constBits()),
                                     static_cast<int>(cell.sizeInBytes())));
            QTest::qWait(250); // two or more ticks of the move timer
        }
        QVERIFY2(frames.size() > 1, "the selected man shows one frame only");
    }

    // Ctrl+Space, Shift+Space and the Space that stops a redo write the mode directly; the
    // drawing must see it.
    void modesWrittenBySpaceReachTheDrawing_data() {
        QTest::addColumn<int>("running"); // mode before the key
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("drawn");
        QTest::newRow("ctrl: redo all")
            << int(GameMode::idle) << true << false << DrawState::kRedoAll;
        QTest::newRow("shift: redo one")
            << int(GameMode::idle) << false << true << DrawState::kRedoOne;
        QTest::newRow("redo all slows to a group")
            << int(GameMode::redoAll) << false << false << DrawState::kRedoGroup;
        QTest::newRow("space stops a group")
            << int(GameMode::redoGroup) << false << false << DrawState::kIdle;
    }
    void modesWrittenBySpaceReachTheDrawing() {
        QFETCH(int, running);
        QFETCH(bool, ctrl);
        QFETCH(bool, shift);
        QFETCH(int, drawn);
        World world;
        auto window = world.start({QStringLiteral("tekamora"), world.room("room.xsb", 9, 6)});
        window->settings().showNonPushableMarks = true;
        GameSession& session = window->session();
        session.queuePath("rrdd");
        playOut(*window);
        session.placeRedo("uull", RedoLayout::AsGiven, static_cast<GameMode>(running));
        session.redoKey(ctrl, shift);
        QCOMPARE(window->boardView().drawState().mode, drawn);
        // Marks are drawn again once nothing plays.
        QCOMPARE(window->boardView().drawState().pushableMarks.empty(), drawn != DrawState::kIdle);
    }

    // AutoShrink fits the window to a 7-column level, but never narrower than the top strip.
    void narrowLevelKeepsTheTopStripWhole() {
        World world;
        world.store.writeNumber("", "AutoShrink", 1);
        auto window = world.start({QStringLiteral("tekamora"), world.room("narrow.xsb", 7, 5)});
        QVERIFY(window->currentLevel() != nullptr);
        const int stripWidth = window->dialogUnits().toPixels(kTemplateSize).width();
        QVERIFY2(window->width() >= stripWidth,
                 qPrintable(
                     QStringLiteral("window %1 < strip %2").arg(window->width()).arg(stripWidth)));
        QCOMPARE(window->boardView().width(), window->width());
        // The next level change keeps it too.
        window->goToLevel(0);
        QVERIFY(window->width() >= stripWidth);
    }

    // Fitted before it is shown, the window has no frame yet; the fit still leaves room for one.
    void firstBigLevelLeavesRoomForTheFrame() {
        World world;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const int rows = screen.height() / 20 + 10; // taller than the screen at 20 pixels
        auto window = world.start({QStringLiteral("tekamora"), world.room("tall.xsb", 10, rows)});
        QVERIFY(window->currentLevel() != nullptr);
        QVERIFY(window->boardView().boardLayout().verticalBarShown());
        QVERIFY2(
            window->height() < screen.height(),
            qPrintable(
                QStringLiteral("window %1, screen %2").arg(window->height()).arg(screen.height())));
    }

    // Choosing a player takes his skin files: the skin in use is read again from his file.
    void selectedPlayersSkinFilesReachTheBoard() {
        World world;
        world.write("ten.bmp", fixtures::bmpBytes(fixtures::flatSkin(10, 8)));
        world.write("thirty.bmp", fixtures::bmpBytes(fixtures::flatSkin(30, 8)));
        world.store.writeText("", "skinFname1", "ten.bmp");
        world.store.writeText("", "skinFname6", "skin36.bmp"); // not an older four-skin setting
        world.store.writeNumber("", "skin", 1);
        auto window = world.start();
        QCOMPARE(window->boardView().tileSize(), 10);
        QVERIFY(window->player() != nullptr && window->player()->database() != nullptr);
        // The player's own option now names another file for F3; choosing him again loads it.
        SettingsLoader loader(window->settingsStore(), window->player()->database());
        loader.storeTextSetting(1, "ten.bmp", "thirty.bmp");
        auto* players = qobject_cast<QComboBox*>(window->control(control::kPlayerList));
        QVERIFY(players != nullptr && players->count() > 0);
        QMetaObject::invokeMethod(players, "activated", Q_ARG(int, 0));
        QCOMPARE(window->settings().skinFname[0], std::string("thirty.bmp"));
        QCOMPARE(window->boardView().tileSize(), 30);
    }

    // A new player gets the board fitted to the window; the Options dialog's choice is kept in
    // his options and comes back at the next start.
    void fittedBoardIsOnForANewPlayerAndKeptForHim() {
        World world(false);
        {
            auto window = world.start();
            BoardView& view = window->boardView();
            QVERIFY(view.fitBoard());
            QVERIFY(window->currentLevel() != nullptr);
            QCOMPARE(view.tileSize(), view.boardLayout().fittedTileSize(view.size(), 12, 256));
            QVERIFY(window->player() != nullptr);
            SettingsLoader loader(window->settingsStore(), window->player()->database());
            OptionsValues inForce;
            inForce.settings = window->settings();
            // The dialog's check box carries the choice.
            OptionsDialog dialog(inForce, textRegistry());
            auto* box = qobject_cast<QCheckBox*>(findControl(&dialog, kFitBoardControl));
            QVERIFY(box != nullptr && box->isChecked());
            box->setChecked(false);
            const OptionsValues chosen = dialog.values();
            QVERIFY(!chosen.fitBoard);
            const OptionsEffects effects =
                storeOptions(chosen, inForce, loader, window->settingsStore(), "");
            QVERIFY(effects.fitBoardChanged);
            QVERIFY(!inForce.fitBoard);
            QVERIFY(!readFitBoard(loader));
            QCOMPARE(world.store.readNumber("", "FitBoard", 7), 7); // the player's, not the store's
        }
        auto again = world.start();
        QVERIFY(!again->boardView().fitBoard());
        QCOMPARE(again->boardView().tileSize(), again->boardView().skin()->tileSize());
    }

    // Each tick of an animated undo shows the counters as they are after it.
    void statusLineFollowsAnUndoStepByStep() {
        World world;
        auto window = world.start({QStringLiteral("tekamora"), world.room("room.xsb", 9, 6)});
        GameSession& session = window->session();
        session.queuePath("dddrr");
        playOut(*window);
        QCOMPARE(session.counters().moves, 5);
        QVERIFY(textOf(*window, control::kMoves).endsWith(QLatin1String(" 5")));
        session.undoGroup();
        session.tick();
        QCOMPARE(session.mode(), GameMode::undoing);
        QCOMPARE(session.counters().moves, 4);
        QVERIFY2(textOf(*window, control::kMoves).endsWith(QLatin1String(" 4")),
                 qPrintable(textOf(*window, control::kMoves)));
        // Forward moves are shown after the step, not one behind.
        playOut(*window);
        session.queuePath("r");
        session.tick();
        QVERIFY2(textOf(*window, control::kMoves).endsWith(QLatin1String(" 1")),
                 qPrintable(textOf(*window, control::kMoves)));
    }
};

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::MainWindowRenderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_render_test.moc"
