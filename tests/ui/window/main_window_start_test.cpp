// Start-up and shut-down of the main window over an in-memory settings store and a temporary
// application folder: first start, old skin settings, the command line, a missing collection,
// and the title, counters and level field of the level shown.
#include "core/prompter.h"
#include "persist/players/settings_store.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace tek {

// Tests of MainWindow::start and of closing the window, each over a fresh World, so that no test
// sees the settings or files of another.
class MainWindowStartTest : public QObject {
    Q_OBJECT

private:
    // A portable application folder holding a copy of the bundled collection.
    struct World {
        // Removed with the World; it is the application folder that the window's locations point
        // at.
        QTemporaryDir dir;
        // The store outlives each window built from it, so a test can read what a window saved
        // after that window is destroyed.
        MemorySettingsStore store;
        // Collects every message the window would show, so a test can require that none came, or
        // exactly which ones did.
        RecordingPrompter prompter;

        // Copies the bundled collection into the folder, so a start with no stored collection
        // finds Crateline.xsb beside the program.
        World() {
            QFile::copy(QStringLiteral(TEKAMORA_RESOURCES_DIR "/Crateline.xsb"),
                        dir.filePath(QStringLiteral("Crateline.xsb")));
        }
        // Ends in a slash so file names can be appended directly, as in appDir() + "skin28.bmp".
        std::string appDir() const { return dir.path().toStdString() + "/"; }
        // Each call builds a new window over the same store and prompter, so two calls in a row
        // act as two starts of the program.
        std::unique_ptr<MainWindow> window() {
            WindowSetup setup;
            setup.prompter = &prompter;
            setup.store = &store;
            setup.locations = AppLocations::choose(appDir(), true, false, "");
            return std::make_unique<MainWindow>(setup);
        }
        // Creates or overwrites a file in the temporary folder and returns its full path; a failed
        // open or a short write stops the whole test run.
        QString write(const char* name, const QByteArray& text) {
            const QString path = dir.filePath(QLatin1String(name));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                qFatal("cannot write %s", qPrintable(path));
            return path;
        }
    };

    // Reads a control's text by its id from either a label or a line edit; any other kind of
    // control, or no control, gives an empty string.
    static QString text(const MainWindow& window, int id) {
        if (auto* label = qobject_cast<QLabel*>(window.control(id)))
            return label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(window.control(id)))
            return edit->text();
        return {};
    }

    // Only the program name, so start() sees no file argument and falls back to the stored
    // settings.
    const QStringList kNoArguments{QStringLiteral("tekamora")};

private slots:
    // The window lives in an inner block, so its destructor has saved the settings before the
    // store is read below.
    void firstStartShowsCratelineWithTheDefaultPlayer() {
        World world;
        int width = 0;
        {
            std::unique_ptr<MainWindow> window = world.window();
            window->start(kNoArguments);
            QCOMPARE(world.prompter.messages(), std::vector<std::string>{});
            QCOMPARE(window->levelCount(), 49);
            QCOMPARE(text(*window, control::kLevelEdit), QStringLiteral("1"));
            QCOMPARE(window->windowTitle(), QStringLiteral("GRIGoRusha - Cherta #56"));
            QVERIFY(window->player() != nullptr && window->player()->hasDatabase());
            QVERIFY(QFile::exists(world.dir.filePath(QStringLiteral("default.SokoInfo"))));
            QCOMPARE(window->skinNumber(), 5);
            QCOMPARE(window->skinFiles()[4], world.appDir() + "skin28.bmp");
            // 600 pixels wide, or as wide as the top strip needs at the font in use.
            width = std::max(600, window->stripWidth());
            QCOMPARE(window->geometry(), QRect(10, 10, width, 300));
            QCOMPARE(text(*window, control::kSolutionText), QStringLiteral(" Not solved"));
            QCOMPARE(text(*window, control::kPushes), QStringLiteral("Push:  0"));
            auto* players = qobject_cast<QComboBox*>(window->control(control::kPlayerList));
            QCOMPARE(players->currentText(), QStringLiteral("default"));
        }
        const MemorySettingsStore& store = world.store;
        QCOMPARE(store.readText("", "user", ""), std::string("default"));
        QCOMPARE(store.readNumber("", "levelNo", 0), 1);
        QCOMPARE(store.readNumber("", "skin", 0), 5);
        QCOMPARE(store.readNumber("", "dialogL", 0), 10);
        QCOMPARE(store.readNumber("", "dialogT", 0), 10);
        // The right edge is left plus width: with the usual width of 600 this is 610, and the
        // bottom is 10 + 300 = 310.
        QCOMPARE(store.readNumber("", "dialogR", 0), 10 + width);
        QCOMPARE(store.readNumber("", "dialogB", 0), 310);
        // A new player's board fits the window, so the first start is maximized; the normal
        // rectangle above is kept for when the player restores the window.
        QCOMPARE(store.readNumber("", "zoom", -1), 1);
        // The entry joins three fields with ';': the display name with the full path, a number,
        // and the file name relative to the application folder.
        QCOMPARE(
            store.readText("", "collection_00", ""),
            std::string("Crateline.xsb (" + world.appDir() + "Crateline.xsb);0;Crateline.xsb"));
        QCOMPARE(store.readText("", "player_00", ""), std::string("default;default.SokoInfo"));
    }

    // The locations are chosen for a program in /usr/bin, then the resource and data folders are
    // pointed at temporary folders so that nothing outside them is touched.
    void installedCopyKeepsPlayerFilesInTheDataFolder() {
        World world;
        QTemporaryDir data;
        WindowSetup setup;
        setup.prompter = &world.prompter;
        setup.store = &world.store;
        setup.locations = AppLocations::choose("/usr/bin/", false, false, "");
        setup.locations.resourceDir = world.appDir();
        setup.locations.dataDir = data.path().toStdString() + "/";
        setup.locations.installed = true;
        {
            // A stack window in its own block, destroyed before the file checks so the player file
            // has been written by then.
            MainWindow window(setup);
            window.start(kNoArguments);
            QCOMPARE(world.prompter.messages(), std::vector<std::string>{});
            QCOMPARE(window.levelCount(), 49);
            QVERIFY(window.player() != nullptr && window.player()->hasDatabase());
        }
        // The player file goes to the data folder and not to the resource folder.
        QVERIFY(QFile::exists(data.filePath(QStringLiteral("default.SokoInfo"))));
        QVERIFY(!QFile::exists(world.dir.filePath(QStringLiteral("default.SokoInfo"))));
        // Names inside the resource folder are kept relative to it.
        QCOMPARE(world.store.readText("", "collectionFname", ""), std::string("Crateline.xsb"));
        QCOMPARE(world.store.readText("", "userFname", ""), std::string("default.SokoInfo"));
    }

    // Two starts over one store: whatever the first window saves when destroyed must decide the
    // level and the rectangle of the second.
    void nextStartReturnsToTheLevelAndPlacement() {
        World world;
        world.store.writeNumber("", "zoom", 0); // a player who keeps the window unmaximized
        {
            std::unique_ptr<MainWindow> window = world.window();
            window->start(kNoArguments);
            // goToLevel(6) later shows "7" in the level field, so its argument counts from zero.
            window->goToLevel(6);
            // Set last, so this rectangle is the one saved when the window closes.
            window->setGeometry(40, 50, 700, 500);
        }
        std::unique_ptr<MainWindow> window = world.window();
        window->start(kNoArguments);
        QCOMPARE(text(*window, control::kLevelEdit), QStringLiteral("7"));
        QCOMPARE(window->geometry(), QRect(40, 50, 700, 500));
    }

    // The first start maximizes when the window is shown; the strip, the board and the status
    // line must then be laid out for the maximized size, not for the rectangle set before.
    void maximizedFirstStartLaysOutTheWholeWindow() {
        World world;
        std::unique_ptr<MainWindow> window = world.window();
        window->start(kNoArguments);
        window->show();
        // Showing is asynchronous offscreen; the layout checks below need a window that has really
        // been shown.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The maximize takes effect after showing, so the check is polled instead of made once.
        QTRY_VERIFY(window->isMaximized());
        QTRY_VERIFY(window->height() > 300);
        // The status line's rectangle is in window coordinates, so its bottom can be compared with
        // the window's height.
        const QRect status = window->control(control::kPushes)->geometry();
        const QRect board = window->boardView().geometry();
        QVERIFY2(status.bottom() >= window->height() - 30,
                 qPrintable(QStringLiteral("status line at %1 of %2")
                                .arg(status.bottom())
                                .arg(window->height())));
        // The board must end above the status line, but no more than 30 pixels above it, and span
        // the full width.
        QVERIFY(board.bottom() < status.top());
        QVERIFY(board.bottom() >= status.top() - 30);
        QCOMPARE(board.width(), window->width());

        // A resize event kept back while the window was hidden can arrive after the window
        // manager has maximized it, carrying the old size: the status line stays at the bottom.
        QResizeEvent late(QSize(700, 300), window->size());
        // Delivered at once, as if the window system had sent it, while the window stays
        // maximized.
        QApplication::sendEvent(window.get(), &late);
        QVERIFY2(window->control(control::kPushes)->geometry().bottom() >= window->height() - 30,
                 qPrintable(QStringLiteral("status line at %1 of %2 after a late resize event")
                                .arg(window->control(control::kPushes)->geometry().bottom())
                                .arg(window->height())));
    }
    // Four stored skin files from older settings move to slots 3 to 6, and the two new small skins
    // take slots 1 and 2.
    void fourSkinSettingMovesUpByTwo() {
        World world;
        const std::string dir = world.appDir();
        // Written as a full path inside the application folder and expected back as a bare name,
        // while the path under /elsewhere stays as written.
        world.store.writeText("", "skinFname1", dir + "old16.bmp");
        world.store.writeText("", "skinFname2", "old20.bmp");
        world.store.writeText("", "skinFname3", "/elsewhere/old24.bmp");
        world.store.writeText("", "skinFname4", "old32.bmp");
        // Skin 2 of the old four is slot 4 of the new six, as checked below.
        world.store.writeNumber("", "skin", 2);
        std::unique_ptr<MainWindow> window = world.window();
        window->start(kNoArguments);
        const std::array<std::string, 6> expected = {
            "skin08.bmp", "skin10.bmp",           "old16.bmp",
            "old20.bmp",  "/elsewhere/old24.bmp", "old32.bmp"};
        QCOMPARE(window->skinFiles(), expected);
        QCOMPARE(world.store.readNumber("", "skin", 0), 4);
        QCOMPARE(window->skinNumber(), 4);
        // All six slots are written back to the store, so the next start reads the new layout and
        // does not move the skins again.
        for (int slot = 1; slot <= 6; ++slot) {
            const std::string name = "skinFname" + std::to_string(slot);
            QCOMPARE(world.store.readText("", name, ""), expected[slot - 1]);
        }
    }

    void commandLineFileWinsOverTheStoredCollection() {
        World world;
        // One valid level whose title follows the board.
        const QString other = world.write("other.xsb", "#####\n#@$.#\n#####\nTitle: Other\n");
        world.store.writeText("", "collectionFname", "Crateline.xsb");
        world.store.writeNumber("", "levelNo", 5);
        // A stored paste that the file argument must displace.
        world.store.writeText("", "levelPaste", "#####\n#@$.#\n#####\n");
        std::unique_ptr<MainWindow> window = world.window();
        // The second argument is the file to open; it replaces the stored collection and level 5.
        window->start({QStringLiteral("tekamora"), other});
        QCOMPARE(window->levelCount(), 1);
        QCOMPARE(text(*window, control::kLevelEdit), QStringLiteral("1"));
        // The fallback "x" is not returned, so the paste is stored as empty text rather than left
        // in place.
        QCOMPARE(world.store.readText("", "levelPaste", "x"), std::string());
        // The new file lies in the application folder, so its name is stored relative to it.
        QCOMPARE(world.store.readText("", "collectionFname", ""), std::string("other.xsb"));
    }

    // A saved game given on the command line (a double click on a ".tss" file) restores the
    // game: its collection at its level, and its moves played again.
    void commandLineStateFileRestoresTheGame() {
        World world;
        // CRLF lines: the collection is named relative to the application folder, then come the
        // level number, the board and the moves to replay.
        const QString state = world.write("game.tss", "file:Crateline.xsb\r\nlevel: 2\r\n\r\n"
                                                      "  #######\r\n"
                                                      "###  +  ###\r\n"
                                                      "#   #$#   #\r\n"
                                                      "# #  *  # #\r\n"
                                                      "#  # * #  #\r\n"
                                                      "##   #   ##\r\n"
                                                      " #########\r\n"
                                                      "\r\nmoves: lr\r\n");
        std::unique_ptr<MainWindow> window = world.window();
        window->start({QStringLiteral("tekamora"), state});
        QCOMPARE(world.prompter.messages(), std::vector<std::string>{});
        QCOMPARE(window->levelCount(), 49);
        QCOMPARE(text(*window, control::kLevelEdit), QStringLiteral("2"));
        // Polled because the replay may finish after start() returns; the two moves "lr" give a
        // count of 2.
        QTRY_COMPARE(text(*window, control::kMoves), QStringLiteral("Move:  2"));
        QCOMPARE(world.store.readText("", "collectionFname", ""), std::string("Crateline.xsb"));
    }

    // The stored collection no longer exists: start() reports it once and clears every setting
    // tied to it.
    void missingLastCollectionIsForgotten() {
        World world;
        world.store.writeText("", "collectionFname", "gone.xsb");
        world.store.writeText("", "AutoSaved", "rrd");
        world.store.writeText("", "levelPaste", "#####\n#@$.#\n#####\n");
        world.store.writeText("", "collection_00", "Gone;3;gone.xsb");
        world.store.writeText("", "collection_01", "Crateline;0;Crateline.xsb");
        std::unique_ptr<MainWindow> window = world.window();
        window->start(kNoArguments);
        // The relative name gone.xsb is resolved against the application folder before it is
        // opened.
        const std::vector<std::string> messages = {"Can not open file <" + world.appDir() +
                                                   "gone.xsb>"};
        QCOMPARE(world.prompter.messages(), messages);
        // No level is shown, because the collection failed to open.
        QCOMPARE(window->currentLevel(), nullptr);
        QCOMPARE(world.store.readText("", "collectionFname", "x"), std::string());
        QCOMPARE(world.store.readText("", "AutoSaved", "x"), std::string());
        QCOMPARE(world.store.readText("", "levelPaste", "x"), std::string());
        // The list was validated: the entry of the missing file is gone.
        QCOMPARE(window->recentCollections().entries(),
                 std::vector<std::string>{"Crateline;0;Crateline.xsb"});
        auto* list = qobject_cast<QComboBox*>(window->control(control::kCollectionList));
        // Nothing is selected in the list, and its last entry is the validate command.
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(list->itemText(list->count() - 1), QStringLiteral("*** validate ***"));
    }

    // Four title cases over one 9-column, 7-row board, with and without the size text.
    void titleShowsAuthorOrCollectionAndTheSize_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("showSize");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("title");
        const QByteArray board = "#########\n#@$.    #\n#       #\n#       #\n#       #\n"
                                 "#       #\n#########\n";
        // The author and the title, joined by " - ".
        QTest::newRow("author and title") << board + "Title: T\nAuthor: A\n"
                                          << false << ""
                                          << "A - T";
        // A collection header before the board: the title shows the file's display name, not the
        // header, with %file replaced by the path at the comparison.
        QTest::newRow("collection and title") << "Collection: Set\n\n" + board + "Title: T\n"
                                              << false << ""
                                              << "t.xsb (%file) - T";
        // With %c as columns and %r as rows, " [%cx%r]" gives " [9x7]".
        QTest::newRow("size text") << board + "Author: A\n"
                                   << true << " [%cx%r]"
                                   << "A [9x7]";
        // For a one-level file %b and %t give 1/1, %r%c gives 79, and "%%r" ends as "%7".
        QTest::newRow("all fields") << board + "Author: A\n"
                                    << true << " %b/%t %r%c%%r"
                                    << "A 1/1 79%7";
    }

    void titleShowsAuthorOrCollectionAndTheSize() {
        QFETCH(QByteArray, text);
        QFETCH(bool, showSize);
        QFETCH(QString, pattern);
        QFETCH(QString, title);
        World world;
        std::unique_ptr<MainWindow> window = world.window();
        // Set before the file is opened, so the title built on opening uses them; start() is never
        // called here.
        window->settings().showLevelSize = showSize ? 1 : 0;
        window->settings().levelSizeString = pattern.toStdString();
        const QString file = world.write("t.xsb", text);
        QVERIFY(window->openCollection(file));
        // A collection from a file is titled with its display name.
        QCOMPARE(window->windowTitle(), QString(title).replace(QStringLiteral("%file"), file));
    }

    // A level number past the end is cut to the last level, and the title follows that level.
    void levelNumberPastTheLastShowsTheLast() {
        World world;
        std::unique_ptr<MainWindow> window = world.window();
        window->start(kNoArguments);
        auto* edit = qobject_cast<QLineEdit*>(window->control(control::kLevelEdit));
        edit->setFocus();
        // Selecting all makes the typed digits replace the current "1" instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("999"));
        QCOMPARE(edit->text(), QStringLiteral("49"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Thinking Rabbit - XSokoban 5"));
    }

    // The arrows run against the numbers: step(-1) raises the level, and steps of +1 from level 2
    // stop at level 1.
    void spinRunsAgainstItsArrows() {
        World world;
        std::unique_ptr<MainWindow> window = world.window();
        window->start(kNoArguments);
        // Controls are found by an object name equal to their id number.
        auto* spin = window->findChild<LevelSpin*>(QString::number(control::kLevelSpin));
        spin->step(-1); // the up arrow
        QCOMPARE(text(*window, control::kLevelEdit), QStringLiteral("2"));
        spin->step(1);
        // The second step leaves level 1 in place, because there is no level 0.
        spin->step(1);
        QCOMPARE(text(*window, control::kLevelEdit), QStringLiteral("1"));
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // Set before QApplication exists, because the platform is chosen when the application is
    // built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::MainWindowStartTest test;
    // Runs every private slot of the test object in order, and returns the number of failures as
    // the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_start_test.moc"
