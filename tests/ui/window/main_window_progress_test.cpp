// Games in progress in the real window: a level left unsolved keeps its moves and what can be
// redone, while the game runs and after a restart, for each player; Escape still restarts, a
// solved level comes back from its start; the level browser and the help window open from keys.
#include "core/prompter.h"
#include "persist/players/settings_store.h"
#include "persist/progress/progress_store.h"
#include "ui/browser/level_browser.h"
#include "ui/help/help_window.h"
#include "ui/language/language_apply.h"
#include "ui/platform/qt_text.h"
#include "ui/window/control_layout.h"
#include "ui/window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

namespace tek {

namespace {

// A moves-optimal solution of Crateline level 1.
constexpr char kLevel1Solution[] = "lDlDDrrruuLrddlllDldRRdrUUdlluurRlluuurrdLDuulDDDDldRRdrUU";

// Shared state for one test: a temporary folder holding a copy of the bundled collection, settings
// kept in memory, and a prompter that records what it would show. Several windows started in turn
// from one World see the same folder and store, so a later window finds what an earlier one saved.
struct World {
    QTemporaryDir dir;
    MemorySettingsStore store;
    RecordingPrompter prompter;

    World() {
        // The copy is placed in the folder handed to AppLocations in start(), which is where the
        // window looks for its collection.
        QFile::copy(QStringLiteral(TEKAMORA_RESOURCES_DIR "/Crateline.xsb"),
                    dir.filePath(QStringLiteral("Crateline.xsb")));
    }
    // The setup keeps pointers to the World's prompter and store, so the World must outlive every
    // window it starts. The only argument is the program name, so the window opens on its own
    // default collection and level.
    std::unique_ptr<MainWindow> start() {
        WindowSetup setup;
        setup.prompter = &prompter;
        setup.store = &store;
        setup.locations = AppLocations::choose(dir.path().toStdString() + "/", true, false, "");
        auto window = std::make_unique<MainWindow>(setup);
        window->start({QStringLiteral("tekamora")});
        return window;
    }
};

// Ticks the session until no animation runs and no queued moves are left. The 100000 cap ends the
// loop even if the session never settles.
void playOut(MainWindow& window) {
    GameSession& session = window.session();
    for (int i = 0; i < 100000; ++i) {
        const bool moving = session.mode() != GameMode::idle && session.mode() != GameMode::solved;
        if (!moving && session.history().pending.empty())
            break;
        session.tick();
    }
    // One more tick after the session has settled; the solution test below relies on something
    // being registered on this idle tick.
    session.tick();
}

// In the paths used here, lower-case letters are walks and upper-case letters are pushes, as the
// solution test counts them.
void play(MainWindow& window, std::string_view moves) {
    window.session().queuePath(moves);
    playOut(window);
}

void key(MainWindow& window, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    // Keys go to the strip control. Playing out after each key lets every move finish before the
    // next key arrives.
    QTest::keyClick(window.control(control::kStrip), k, modifiers);
    playOut(window);
}

const std::string& history(MainWindow& window) {
    // A reference into the live session, so tests copy it into a std::string before the game
    // changes.
    return window.session().history().history;
}

// Runs `act` on the next modal dialog as soon as it is shown.
void onNextDialog(std::function<void(QDialog&)> act) {
    // The zero timeout posts the check to the event loop, where it runs once the dialog's own
    // modal loop is spinning. If no modal dialog is up yet, it posts itself again. It must be set
    // up before the call that opens the dialog, because that call blocks until the dialog closes.
    QTimer::singleShot(0, [act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            act(*dialog);
        else
            onNextDialog(act);
    });
}

} // namespace

class MainWindowProgressTest : public QObject {
    Q_OBJECT
private slots:
    void leftLevelsKeepTheirGamesWhileRunningAndAfterARestart() {
        World world;
        std::string first;
        std::string second;
        std::string firstRedo;
        {
            std::unique_ptr<MainWindow> window = world.start();
            for (Qt::Key k : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Left, Qt::Key_Down})
                key(*window, k);
            // Four moves, then one undo: three moves stay in the history and one waits in the redo
            // buffer.
            key(*window, Qt::Key_Backspace); // one move into the redo buffer
            first = history(*window);
            firstRedo = window->session().history().redo;
            QVERIFY(!first.empty());
            QVERIFY(!firstRedo.empty());
            key(*window, Qt::Key_Right, Qt::ControlModifier);
            QCOMPARE(window->levelFieldNumber(), 2);
            QVERIFY(history(*window).empty()); // a level not played starts fresh
            // On level 2 some of these eight keys hit walls, so the history can be shorter than
            // eight moves.
            for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left,
                              Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
                key(*window, k); // those against a wall do nothing
            second = history(*window);
            QVERIFY(!second.empty());
            key(*window, Qt::Key_Left, Qt::ControlModifier);
            QCOMPARE(window->levelFieldNumber(), 1);
            QCOMPARE(history(*window), first);
            QCOMPARE(window->session().history().redo, firstRedo);
            // Coming back restores the saved game idle; it does not replay it.
            QCOMPARE(window->session().mode(), GameMode::idle);
            key(*window, Qt::Key_Space); // the redo buffer works
            QVERIFY(history(*window).size() > first.size());
            // The game is undone back to `first` before the window is destroyed, so the restarted
            // window must show exactly `first` and `firstRedo` again.
            key(*window, Qt::Key_Backspace);
        }
        std::unique_ptr<MainWindow> window = world.start();
        playOut(*window);
        QCOMPARE(window->levelFieldNumber(), 1);
        QCOMPARE(history(*window), first); // once: "AutoSaved" names the same game
        QCOMPARE(window->session().history().redo, firstRedo);
        key(*window, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(history(*window), second);
        // No message reached the user during the whole session, restart included.
        QVERIFY(world.prompter.messages().empty());
    }

    void theGameComesBackInTheOrientationShown() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        play(*window, "lDl");
        const int pushes = window->session().counters().pushes;
        key(*window, Qt::Key_Right, Qt::ControlModifier);
        window->settings().keepTransformation = true;
        key(*window, Qt::Key_U, Qt::ShiftModifier); // turned upside down and mirrored
        key(*window, Qt::Key_Left, Qt::ControlModifier);
        // Shift+U, with keepTransformation set, gives transformation 3. The saved "lDl" is then
        // shown as "rUr", and its single push still counts as one.
        QCOMPARE(window->transformation(), 3);
        QCOMPARE(window->session().counters().pushes, pushes);
        QCOMPARE(history(*window), std::string("rUr")); // left is right, down is up
    }

    void escapeRestartsAndASolvedLevelComesBackFromItsStart() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        play(*window, "lDl");
        key(*window, Qt::Key_Escape);
        QVERIFY(history(*window).empty()); // a restart, not the kept game
        // Escape empties the history but keeps the moves as redo, so "lDl" can be replayed.
        QCOMPARE(window->session().history().redo, std::string("lDl"));
        key(*window, Qt::Key_Right, Qt::ControlModifier);
        key(*window, Qt::Key_Left, Qt::ControlModifier);
        QVERIFY(history(*window).empty());
        QCOMPARE(window->session().history().redo, std::string("lDl")); // still redoable

        play(*window, kLevel1Solution);
        QCOMPARE(window->session().mode(), GameMode::solved);
        key(*window, Qt::Key_Right, Qt::ControlModifier);
        key(*window, Qt::Key_Left, Qt::ControlModifier);
        // Once the level is solved, its kept game is dropped: the history and the redo buffer both
        // come back empty.
        QVERIFY(history(*window).empty());
        QVERIFY(window->session().history().redo.empty());
    }

    void theSameLevelInAnotherCollectionFindsItsGame() {
        World world;
        const QString copy = world.dir.filePath(QStringLiteral("Copy.xsb"));
        QVERIFY(QFile::copy(QStringLiteral(TEKAMORA_RESOURCES_DIR "/Crateline.xsb"), copy));
        std::unique_ptr<MainWindow> window = world.start();
        for (Qt::Key k : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Left})
            key(*window, k);
        const std::string played = history(*window);
        QCOMPARE(played.size(), std::size_t{3});
        // Copy.xsb holds the same levels as Crateline.xsb. Opening it at index 1 shows a level
        // never played, so its history is empty.
        QVERIFY(window->openCollection(copy, 1)); // leaving the collection keeps the game
        QVERIFY(history(*window).empty());
        // Index 0 is the level played in Crateline; its game is found even though the collection
        // file is different.
        QVERIFY(window->openCollection(copy, 0));
        QCOMPARE(history(*window), played);
    }

    void aCrashLosesNoLevelLeftBefore() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        play(*window, "lDl");
        key(*window, Qt::Key_Right, Qt::ControlModifier);
        // Written when the level was left: another process already finds it.
        ProgressStore store(progressFileFor(window->player()->fileName()));
        QVERIFY(store.load().empty());
        // Leaving level 1 wrote exactly one game, holding the three moves of "lDl".
        QCOMPARE(store.games().size(), std::size_t{1});
        QCOMPARE(store.games().begin()->second.history.size(), std::size_t{3});
    }

    void theSolutionFieldSpellsOutItsNumbers() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        play(*window, kLevel1Solution);
        QCOMPARE(window->session().mode(), GameMode::solved);
        key(*window, Qt::Key_Right, Qt::ControlModifier);
        key(*window, Qt::Key_Left, Qt::ControlModifier); // registered on the idle tick
        const std::string solution = kLevel1Solution;
        // Worked through kLevel1Solution: 58 characters, 20 of them upper case, so pushes is 20
        // and walks is 38. The tooltip must then begin "pushes 20, moves 38, in-line pushes ".
        const auto pushes = std::count_if(solution.begin(), solution.end(),
                                          [](char c) { return std::isupper(c) != 0; });
        const auto walks = static_cast<std::ptrdiff_t>(solution.size()) - pushes;
        auto* field = qobject_cast<QLabel*>(window->control(control::kSolutionText));
        QVERIFY(field != nullptr && field->isVisibleTo(window.get()));
        const QString expected = QStringLiteral("pushes %1, moves %2, in-line pushes ")
                                     .arg(pushes)
                                     .arg(walks); // the kept moves leave the pushes out
        QVERIFY2(field->toolTip().startsWith(expected), qPrintable(field->toolTip()));
        QVERIFY(field->text().startsWith(QStringLiteral(" %1, %2,").arg(pushes).arg(walks)));
    }

    void ctrlBOpensTheBrowserAndItOpensALevel() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        bool seen = false;
        // Any dialog that is not the level browser is rejected. A failing QCOMPARE or QVERIFY
        // inside the lambda only returns from the lambda, so `seen` and the level check below
        // still decide the result.
        onNextDialog([&seen](QDialog& dialog) {
            auto* browser = qobject_cast<LevelBrowser*>(&dialog);
            if (browser == nullptr) {
                dialog.reject();
                return;
            }
            seen = true;
            QCOMPARE(browser->view().currentIndex().row(), 0); // on the level shown
            browser->setFilterText(QStringLiteral("3"));
            const std::vector<int> shown = browser->shownIndices();
            // The filter can hide rows, so the third level (index 2) is looked up among the shown
            // indices, and its position there is the row to open.
            const auto third = std::find(shown.begin(), shown.end(), 2);
            QVERIFY(third != shown.end());
            browser->openRow(static_cast<int>(third - shown.begin()));
        });
        key(*window, Qt::Key_B, Qt::ControlModifier);
        QVERIFY(seen);
        QCOMPARE(window->levelFieldNumber(), 3);
    }

    void theODialogSaysWhereTheMenuOpensOnThisSystem() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        QString note;
        onNextDialog([&note](QDialog& dialog) {
            if (auto* label = qobject_cast<QLabel*>(findControl(&dialog, 1065)))
                note = label->text();
            dialog.reject();
        });
        // Clicking the transform button opens a modal dialog. The callback reads the label with
        // that control id and closes the dialog.
        QTest::mouseClick(window->control(control::kTransformButton), Qt::LeftButton);
        QCOMPARE(note, toQString(menuAccessNote()));
#ifndef _WIN32
        // Off Windows the note must name F10 and must not send the user to the top left corner.
        QVERIFY(note.contains(QStringLiteral("F10")));
        QVERIFY(!note.contains(QStringLiteral("top left corner")));
#endif
    }

    void f1ShowsTheKeysAndTheMenu() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        key(*window, Qt::Key_F1);
        auto* help = window->findChild<HelpWindow*>();
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        QVERIFY(!help->isModal()); // the game goes on beside it
        const QString shown = help->browser().toPlainText();
        QVERIFY(shown.contains(QStringLiteral("Ctrl+B")));
        QVERIFY(shown.contains(QStringLiteral("Export all solutions"))); // a menu item
        QVERIFY(shown.contains(QStringLiteral("Level browser")));
        // Menu texts are shown without their '&' shortcut marks.
        QVERIFY(!shown.contains(QLatin1Char('&')));
        // The window still plays while the help is open; F1 again opens no second help.
        window->activateWindow();
        key(*window, Qt::Key_Left);
        QVERIFY(!history(*window).empty());
        key(*window, Qt::Key_F1);
        QCOMPARE(window->findChildren<HelpWindow*>().size(), 1);
        help->close();
        // QTRY_COMPARE keeps processing events until the count matches, so a help window that is
        // removed some time after close() still passes.
        QTRY_COMPARE(window->findChildren<HelpWindow*>().size(), 0);
    }

    void theMenuItemsOpenTheBrowserAndTheHelp() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        QAction* browserItem = window->systemMenu()->action(kCommandLevelBrowser);
        QAction* helpItem = window->systemMenu()->action(kCommandHelp);
        QVERIFY(browserItem != nullptr && helpItem != nullptr);
        // Neither item can be checked, which sets them apart from the language items in the same
        // menu.
        QVERIFY(!browserItem->isCheckable() && !helpItem->isCheckable()); // not language items
        QString opened;
        onNextDialog([&opened](QDialog& dialog) {
            opened = QString::fromLatin1(dialog.metaObject()->className());
            dialog.reject();
        });
        QVERIFY(window->runSystemCommand(kCommandLevelBrowser));
        QCOMPARE(opened, QStringLiteral("tek::LevelBrowser"));
        // The help window is not modal, so this call returns at once and needs no dialog callback.
        QVERIFY(window->runSystemCommand(kCommandHelp));
        auto* help = window->findChild<HelpWindow*>();
        QVERIFY(help != nullptr && help->isVisible());
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // The offscreen platform is set before QApplication is built, so the tests run without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::MainWindowProgressTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_progress_test.moc"
