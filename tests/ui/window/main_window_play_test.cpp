// Playing in the main window over an in-memory settings store and a temporary application
// folder: moves left at exit come back at the next start, solved games land in the player's
// database, counters, and the keys that turn the board, change the level, set labels and jump
// to bookmarks.
#include "core/paths/path_planning.h"
#include "core/prompter.h"
#include "persist/files/file_stream.h"
#include "persist/players/settings_store.h"
#include "ui/window/control_layout.h"
#include "ui/window/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cctype>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace tek {

namespace {

// A moves-optimal solution of Crateline level 1.
constexpr char kLevel1Solution[] = "lDlDDrrruuLrddlllDldRRdrUUdlluurRlluuurrdLDuulDDDDldRRdrUU";

// Only the program name, so the window gets no level file on its command line; the tests that use
// it then play in the bundled Crateline collection.
const QStringList kNoArguments{QStringLiteral("tekamora")};

// A portable application folder with the bundled collection; the settings in memory.
struct World {
    // Serves as the portable application folder; the window's player file and the pending file are
    // created in it, and it is removed when the World goes out of scope.
    QTemporaryDir dir;
    // Lives in the World rather than in a window, so a second start inside the same test reads
    // what the first window wrote at exit, such as "AutoSaved".
    MemorySettingsStore store;
    // Collects what the window would show to the player; tests compare its messages() and
    // questions() lists instead of closing dialogs.
    RecordingPrompter prompter;

    // Each World gets its own copy of the collection, so no test sees solutions or settings left
    // by another.
    World() {
        QFile::copy(QStringLiteral(TEKAMORA_RESOURCES_DIR "/Crateline.xsb"),
                    dir.filePath(QStringLiteral("Crateline.xsb")));
    }
    // The setup holds raw pointers to this World's prompter and store, so the World must outlive
    // every window it starts. The arguments act as a command line: the program name, then an
    // optional level file to open.
    std::unique_ptr<MainWindow> start(const QStringList& arguments = kNoArguments) {
        WindowSetup setup;
        setup.prompter = &prompter;
        setup.store = &store;
        setup.locations = AppLocations::choose(dir.path().toStdString() + "/", true, false, "");
        auto window = std::make_unique<MainWindow>(setup);
        window->start(arguments);
        return window;
    }
    // Stops the whole run with qFatal when the file cannot be opened or the write is short, so no
    // test ever plays a partly written level.
    QString write(const char* name, const QByteArray& text) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
};

// Runs the session's ticks until nothing moves any more, then one idle tick (the solved check
// and the registration of the level).
void playOut(MainWindow& window) {
    // Any mode other than idle and solved counts as still in motion; the loop ends once that is
    // false and no queued steps are pending, with 100000 ticks as an upper bound so a session that
    // never settles cannot hang the test.
    GameSession& session = window.session();
    for (int i = 0; i < 100000; ++i) {
        const bool moving = session.mode() != GameMode::idle && session.mode() != GameMode::solved;
        if (!moving && session.history().pending.empty())
            break;
        session.tick();
    }
    session.tick();
}

// Types `moves` ("lrud" in either case) as arrow keys on the board strip.
void typeMoves(MainWindow& window, std::string_view moves) {
    // The letter's case is not passed on: an arrow key is all the window gets, and the board
    // itself decides whether the step pushes a box.
    QWidget* strip = window.control(control::kStrip);
    for (char c : moves) {
        switch (c) {
        case 'l':
        case 'L':
            QTest::keyClick(strip, Qt::Key_Left);
            break;
        case 'r':
        case 'R':
            QTest::keyClick(strip, Qt::Key_Right);
            break;
        case 'u':
        case 'U':
            QTest::keyClick(strip, Qt::Key_Up);
            break;
        case 'd':
        case 'D':
            QTest::keyClick(strip, Qt::Key_Down);
            break;
        default:
            break;
        }
    }
}

// Tries a label, then a line edit, then a button; for any other widget, or an id with no control,
// the result is an empty string.
QString textOf(const MainWindow& window, int id) {
    if (auto* label = qobject_cast<QLabel*>(window.control(id)))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(window.control(id)))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(window.control(id)))
        return button->text();
    return {};
}

// Another process that holds the level-tree lock byte (32) of a player's file until released.
class LevelTreeLock {
public:
    // A separate process takes the lock, so the window meets it as held by another owner. The two
    // pipes form a handshake: the child reports whether it got the lock, then blocks until the
    // parent tells it to finish.
    explicit LevelTreeLock(const std::string& path) {
        // On a pipe failure no child is started and locked() stays false, which the tests check
        // before relying on the lock.
        if (::pipe(m_ready) != 0 || ::pipe(m_done) != 0)
            return;
        // fork gives 0 in the child and the child's id in the parent; a failed fork leaves -1,
        // which the check below turns into "not locked".
        m_child = ::fork();
        if (m_child == 0) {
            FileStream other;
            const bool locked =
                other.open(path, FileStream::kReadWrite | FileStream::kOpenExisting) &&
                other.lockRange(32, 1);
            // The parent blocks reading this byte, so the constructor returns only after the child
            // has tried the lock; a test cannot reach the save before the lock is in place.
            char c = locked ? 'y' : 'n';
            (void)!::write(m_ready[1], &c, 1);
            (void)!::read(m_done[0], &c, 1);
            ::_exit(0); // ending the process drops its lock
        }
        char c = 0;
        m_locked = m_child > 0 && ::read(m_ready[0], &c, 1) == 1 && c == 'y';
    }
    // A failing QVERIFY returns from the test early; the destructor still wakes and reaps the
    // child so no process keeps the file locked.
    ~LevelTreeLock() { release(); }
    bool locked() const { return m_locked; }
    // Waiting for the child to exit means the lock is gone when release returns, which the retry
    // test relies on. m_child and every descriptor are reset to -1, so the destructor's second
    // call does nothing.
    void release() {
        if (m_child > 0) {
            (void)!::write(m_done[1], "x", 1);
            int status = 0;
            ::waitpid(m_child, &status, 0);
            m_child = -1;
        }
        for (int* fd : {&m_ready[0], &m_ready[1], &m_done[0], &m_done[1]}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

private:
    // Index 0 of each pipe is the read end and index 1 the write end; m_ready carries the child's
    // answer to the parent, m_done the parent's signal to finish.
    int m_ready[2] = {-1, -1};
    int m_done[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_locked = false;
};

} // namespace

// Each slot builds its own World, so the tests share no folder, store or prompter.
class MainWindowPlayTest : public QObject {
    Q_OBJECT
private slots:
    // Three keys, "lDl", make one push; the move counter shows 2, so in the default settings a
    // push is not also counted as a move (see the counters test for the option).
    void unsolvedMovesComeBackAtTheNextStart() {
        World world;
        {
            std::unique_ptr<MainWindow> window = world.start();
            typeMoves(*window, "lDl");
            playOut(*window);
            // The window is destroyed at the end of this scope, and the moves left unsolved are
            // written to the store then.
            QCOMPARE(window->session().counters().pushes, 1);
        }
        QCOMPARE(world.store.readText("", "AutoSaved", ""), std::string("jMj"));
        std::unique_ptr<MainWindow> window = world.start();
        // With "x" as the default, only a stored empty value passes, so the saved moves were
        // cleared once the next start took them up.
        QCOMPARE(world.store.readText("", "AutoSaved", "x"), std::string());
        playOut(*window);
        QCOMPARE(window->session().history().history, std::string("jMj"));
        QCOMPARE(window->session().counters().pushes, 1);
        QCOMPARE(window->session().counters().moves, 2);
    }

    // "rUr" on the turned board is the same play as "lDl" on the level, so the store receives the
    // same "jMj" as in the test above, and the next start opens with no transformation.
    void movesLeftOnATurnedBoardComeBackInTheLevelsOrientation() {
        World world;
        {
            std::unique_ptr<MainWindow> window = world.start();
            // Turned upside down and mirrored ("U"): left is right and down is up.
            QTest::keyClick(window->control(control::kStrip), Qt::Key_U, Qt::ShiftModifier);
            typeMoves(*window, "rUr");
            playOut(*window);
            QCOMPARE(window->session().counters().pushes, 1);
        }
        QCOMPARE(world.store.readText("", "AutoSaved", ""), std::string("jMj"));
        std::unique_ptr<MainWindow> window = world.start();
        playOut(*window);
        QCOMPARE(window->transformation(), 0);
        QCOMPARE(window->session().counters().pushes, 1);
        QCOMPARE(window->session().counters().moves, 2);
    }

    // queuePath drives the session without key events; once the level is solved, exit leaves
    // "AutoSaved" empty.
    void solvedLevelLeftOpenSavesNoMoves() {
        World world;
        {
            std::unique_ptr<MainWindow> window = world.start();
            window->session().queuePath(kLevel1Solution);
            playOut(*window);
            QCOMPARE(window->session().mode(), GameMode::solved);
            QCOMPARE(textOf(*window, control::kSolutionText), QStringLiteral(" Congratulations"));
        }
        QCOMPARE(world.store.readText("", "AutoSaved", "x"), std::string());
    }

    // pendingSaveCount of 0 right after solving shows the game was written to the player's file at
    // once, with no retry.
    void solvedGameIsStoredAndShownAfterARestart() {
        World world;
        {
            std::unique_ptr<MainWindow> window = world.start();
            typeMoves(*window, kLevel1Solution);
            playOut(*window);
            QCOMPARE(window->session().mode(), GameMode::solved);
            QCOMPARE(window->pendingSaveCount(), 0);
            QCOMPARE(world.prompter.messages(), std::vector<std::string>{});
        }
        std::unique_ptr<MainWindow> window = world.start();
        playOut(*window);
        QVERIFY(window->isLevelRegistered());
        // One kept solution: the field is plain text with its numbers (pushes first).
        QVERIFY(window->control(control::kSolutionList)->isHidden());
        const QString field = textOf(*window, control::kSolutionText);
        QVERIFY2(field.startsWith(QStringLiteral(" 20,")), qPrintable(field));
        // Replaying it and playing it to the end says so.
        QTest::keyClick(window->control(control::kStrip), Qt::Key_F2);
        playOut(*window);
        QCOMPARE(window->session().mode(), GameMode::solved);
        QCOMPARE(textOf(*window, control::kSolutionText), QStringLiteral(" Solution played!"));
    }

    // The child holds the lock while the level is solved, so the save cannot be written and is
    // kept for later ticks.
    void solvedGameWaitsForALockedPlayerFile() {
        World world;
        const std::string playerFile =
            world.dir.filePath(QStringLiteral("default.SokoInfo")).toStdString();
        {
            std::unique_ptr<MainWindow> window = world.start();
            LevelTreeLock lock(playerFile);
            QVERIFY(lock.locked());
            window->session().queuePath(kLevel1Solution);
            playOut(*window);
            QCOMPARE(window->session().mode(), GameMode::solved);
            // Kept and retried on later ticks; nothing is said while the wait is short.
            QCOMPARE(window->pendingSaveCount(), 1);
            QCOMPARE(world.prompter.messages(), std::vector<std::string>{});
            lock.release();
            // QTRY_COMPARE_WITH_TIMEOUT runs the event loop while it waits, which lets the
            // window's ticks retry the save after the lock is gone.
            QTRY_COMPARE_WITH_TIMEOUT(window->pendingSaveCount(), 0, 5000);
            QCOMPARE(world.prompter.messages(), std::vector<std::string>{});
        }
        std::unique_ptr<MainWindow> window = world.start();
        playOut(*window);
        QVERIFY(textOf(*window, control::kSolutionText).startsWith(QStringLiteral(" 20,")));
    }

    // The lock is still held when the window closes: the kept save leaves the queue, and one
    // message names the pending file that holds it.
    void solvedGameStillLockedAtExitIsReported() {
        World world;
        const std::string playerFile =
            world.dir.filePath(QStringLiteral("default.SokoInfo")).toStdString();
        std::unique_ptr<MainWindow> window = world.start();
        LevelTreeLock lock(playerFile);
        QVERIFY(lock.locked());
        window->session().queuePath(kLevel1Solution);
        playOut(*window);
        QCOMPARE(window->pendingSaveCount(), 1);
        window->close();
        QCOMPARE(window->pendingSaveCount(), 0);
        QCOMPARE(world.prompter.messages().size(), std::size_t{1});
        QVERIFY(world.prompter.messages().front().find("could not be stored") != std::string::npos);
        // It is not lost: it waits in the pending file beside the player's file.
        QVERIFY(world.prompter.messages().front().find(playerFile + ".pending") !=
                std::string::npos);
        QVERIFY(QFile::exists(QString::fromStdString(playerFile + ".pending")));
    }

    // "rr" on "#@ $ .#" is one plain step and one push: 1 push, and 1 move without the option or 2
    // with it.
    void countersAddPushesToMovesOnlyWithTheOption_data() {
        QTest::addColumn<int>("pushAddsMove");
        QTest::addColumn<QString>("moves");
        QTest::newRow("on") << 1 << "Move:  2";
        QTest::newRow("off") << 0 << "Move:  1";
    }

    void countersAddPushesToMovesOnlyWithTheOption() {
        QFETCH(int, pushAddsMove);
        QFETCH(QString, moves);
        World world;
        const QString file = world.write("line.xsb", "#######\n#@ $ .#\n#######\n");
        std::unique_ptr<MainWindow> window = world.start({QStringLiteral("tekamora"), file});
        // Set after start and before any key, so both steps are counted under the chosen option.
        window->settings().pushAddsMove = pushAddsMove;
        typeMoves(*window, "rr");
        playOut(*window);
        QCOMPARE(textOf(*window, control::kPushes), QStringLiteral("Push:  1"));
        QCOMPARE(textOf(*window, control::kMoves), moves);
        QCOMPARE(textOf(*window, control::kSteps), QStringLiteral("ShStep:  1"));
        // Calling updateCounters with nothing changed must not rewrite the fields; counterRewrites
        // shows whether it did.
        const int rewrites = window->counterRewrites();
        window->updateCounters();
        QCOMPARE(window->counterRewrites(), rewrites);
    }

    // Shift+Right turns the board a quarter turn (transformation 6, labelled "R"), so the new
    // height equals the old width; no step enters the history.
    void shiftArrowTurnsInsteadOfMoving() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        QWidget* strip = window->control(control::kStrip);
        const int width = window->currentLevel()->width();
        QTest::keyClick(strip, Qt::Key_Right, Qt::ShiftModifier);
        playOut(*window);
        QCOMPARE(window->transformation(), 6); // "R"
        QCOMPARE(window->session().history().history, std::string());
        QCOMPARE(window->currentLevel()->height(), width);
        QCOMPARE(textOf(*window, control::kTransformButton), QStringLiteral("R"));
        QTest::keyClick(strip, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(window->transformation(), 0);
        QTest::keyClick(strip, Qt::Key_L, Qt::ShiftModifier);
        QCOMPARE(window->transformation(), 5);
    }

    // Five steps, then the turn; one undo in the turned board leaves four, and after Shift+O the
    // history shows those four steps.
    void movesSurviveATurn() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        typeMoves(*window, "lDlDD");
        playOut(*window);
        QTest::keyClick(window->control(control::kStrip), Qt::Key_U, Qt::ShiftModifier);
        // Undo in the turned board takes back the moves in their turned form.
        QTest::keyClick(window->control(control::kStrip), Qt::Key_Backspace);
        playOut(*window);
        QCOMPARE(window->session().history().history.size(), std::size_t{4});
        QTest::keyClick(window->control(control::kStrip), Qt::Key_O, Qt::ShiftModifier);
        QCOMPARE(window->session().history().history, std::string("jMjM"));
    }

    // Ctrl+Right goes to level 2, and Ctrl+Down goes back to 1; Ctrl+End reaches level 49, the
    // last in the collection, and Ctrl+Home returns to 1, with nothing played on the way.
    void ctrlArrowChangesTheLevel() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        QWidget* strip = window->control(control::kStrip);
        QTest::keyClick(strip, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(textOf(*window, control::kLevelEdit), QStringLiteral("2"));
        QTest::keyClick(strip, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(textOf(*window, control::kLevelEdit), QStringLiteral("1"));
        QCOMPARE(window->session().history().history, std::string());
        QTest::keyClick(strip, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(textOf(*window, control::kLevelEdit), QStringLiteral("49"));
        QTest::keyClick(strip, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(textOf(*window, control::kLevelEdit), QStringLiteral("1"));
    }

    // Level 1 is solved first, so Ctrl+Shift+Left from level 2 finds no unsolved level before it
    // and the field stays at 2.
    void ctrlArrowWithShiftSkipsSolvedLevels() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        window->session().queuePath(kLevel1Solution);
        playOut(*window);
        QCOMPARE(window->session().mode(), GameMode::solved);
        QTest::keyClick(window->control(control::kStrip), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(textOf(*window, control::kLevelEdit), QStringLiteral("1"));
        // From level 1 to the next unsolved one and back: level 1 is solved, so it stays at 2.
        QTest::keyClick(window->control(control::kStrip), Qt::Key_Right,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(textOf(*window, control::kLevelEdit), QStringLiteral("2"));
        QTest::keyClick(window->control(control::kStrip), Qt::Key_Left,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(textOf(*window, control::kLevelEdit), QStringLiteral("2"));
    }

    // Ctrl+R switches the labels between modes 1 and 0; Alt+R from mode 1 gives mode 2, and the
    // cell rectangle taken in mode 1 must not move.
    void labelKeysSwitchModes() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        QWidget* strip = window->control(control::kStrip);
        QTest::keyClick(strip, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(window->boardView().labelMode(), 1);
        QTest::keyClick(strip, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(window->boardView().labelMode(), 0);
        QTest::keyClick(strip, Qt::Key_R, Qt::ControlModifier);
        const QRect lettered = window->boardView().cellRect(0, 0);
        QTest::keyClick(strip, Qt::Key_R, Qt::AltModifier);
        QCOMPARE(window->boardView().labelMode(), 2);
        // Between lettered and numbered columns the margins stay.
        QCOMPARE(window->boardView().cellRect(0, 0), lettered);
    }

    // Ctrl+H names the next push in the status line, with no box to close; pressed again, it
    // plays that push.
    void hintShowsInTheStatusLineAndASecondPressPlaysIt() {
        // The hint search runs in the background, so the check waits up to ten seconds for the
        // status text.
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        QWidget* strip = window->control(control::kStrip);
        QTest::keyClick(strip, Qt::Key_H, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(
            textOf(*window, control::kSolutionText).contains(QStringLiteral("Next push")), 10000);
        QCOMPARE(world.prompter.messages(), std::vector<std::string>{});
        QVERIFY(window->session().history().history.empty()); // shown, not played
        // Its box is selected on the board, as a click would select it.
        QCOMPARE(window->session().mode(), GameMode::boxSelected);
        const int box = window->session().selection().cell;
        // The selected cell must be inside the board and hold a box, as a click on that box would
        // leave it.
        QVERIFY(box > 0 &&
                (window->currentLevel()->cells()[static_cast<std::size_t>(box)] & kBoxBit) != 0);
        QTest::keyClick(strip, Qt::Key_H, Qt::ControlModifier);
        playOut(*window);
        const std::string& played = window->session().history().history;
        QVERIFY(!played.empty());
        // In the history an upper-case step is a push, so the last letter shows the second press
        // played the push named in the hint.
        QVERIFY(std::isupper(static_cast<unsigned char>(played.back()))); // ends with the push
    }

    // goToLevel counts from 0, so goToLevel(6) is level 7 in the field, and Ctrl+3 sets bookmark 3
    // there; Ctrl+4 later marks level "Two" of the second file.
    void bookmarksJumpAcrossCollections() {
        World world;
        const QString other = world.write("other.xsb", "#####\n#@$.#\n#####\nTitle: One\n\n"
                                                       "#####\n#.$@#\n#####\nTitle: Two\n");
        std::unique_ptr<MainWindow> window = world.start();
        QWidget* strip = window->control(control::kStrip);
        window->goToLevel(6);
        QTest::keyClick(strip, Qt::Key_3, Qt::ControlModifier);
        QVERIFY(window->openCollection(other, 1));
        QTest::keyClick(strip, Qt::Key_4, Qt::ControlModifier);
        QCOMPARE(window->windowTitle(), QStringLiteral("other.xsb (") + other + ") - Two");
        // A plain 3 jumps back to the first collection, with its 49 levels, and to level 7 in it.
        QTest::keyClick(strip, Qt::Key_3);
        QCOMPARE(window->levelCount(), 49);
        QCOMPARE(textOf(*window, control::kLevelEdit), QStringLiteral("7"));
        // The collection jumped to is the one the next start opens.
        QCOMPARE(world.store.readText("", "collectionFname", ""), std::string("Crateline.xsb"));
        QTest::keyClick(strip, Qt::Key_4);
        QCOMPARE(window->levelCount(), 2);
        QCOMPARE(textOf(*window, control::kLevelEdit), QStringLiteral("2"));
        // A digit typed in the level field jumps to its bookmark instead of editing the number.
        auto* edit = qobject_cast<QLineEdit*>(window->control(control::kLevelEdit));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_3);
        QCOMPARE(window->levelCount(), 49);
        QCOMPARE(edit->text(), QStringLiteral("7"));
        // A digit without a bookmark edits the field.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_5);
        QCOMPARE(edit->text(), QStringLiteral("5"));
        QCOMPARE(window->windowTitle(), QStringLiteral("GRIGoRusha - Miner #72"));
    }

    // Ctrl+F9 shows the marks of boxes the man cannot push; they follow the position.
    void boxMarksFollowThePosition() {
        World world;
        // The left box sits in a corner; the right one can be pushed until it is cornered too.
        const QString file = world.write("marks.xsb", "#######\n#$ @$ #\n#.  . #\n#######\n");
        std::unique_ptr<MainWindow> window = world.start({QStringLiteral("tekamora"), file});
        const Level& level = *window->currentLevel();
        const int w = level.width();
        // The board adds a border ring, so text column 1 of row 1 sits at column 2 of row 2: 2 * w
        // + 2. The right box, at text column 4, is three cells further on.
        const int corner = 2 * w + 2; // text column 1, row 1, inside the border ring
        const int free = corner + 3;
        QVERIFY(level.cells()[static_cast<std::size_t>(corner)] & 0x20);
        QVERIFY(level.cells()[static_cast<std::size_t>(free)] & 0x20);
        QVERIFY(window->boardView().drawState().pushableMarks.empty());
        QTest::keyClick(window->control(control::kStrip), Qt::Key_F9, Qt::ControlModifier);
        const std::vector<Cell>& marks = window->boardView().drawState().pushableMarks;
        // The marks hold one entry per cell of the level, so a cell index works in both.
        QCOMPARE(marks.size(), level.cells().size());
        QVERIFY(marks[static_cast<std::size_t>(corner)] & kMarkStuck);
        QVERIFY(!(marks[static_cast<std::size_t>(free)] & kMarkStuck));
        // Pushed into the corner, the second box is marked stuck as well.
        typeMoves(*window, "r");
        playOut(*window);
        const std::vector<Cell>& after = window->boardView().drawState().pushableMarks;
        QCOMPARE(after.size(), level.cells().size());
        QVERIFY(after[static_cast<std::size_t>(free + 1)] & kMarkStuck);
        // A second Ctrl+F9 hides the marks, which empties the list again.
        QTest::keyClick(window->control(control::kStrip), Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(window->boardView().drawState().pushableMarks.empty());
    }

    // F11 reports a message that names the "LevelWebAddress" setting; F12 still puts the level's
    // hash code in a question.
    void hashCodeWithoutAddressCopiesTheHash() {
        World world;
        std::unique_ptr<MainWindow> window = world.start();
        QTest::keyClick(window->control(control::kStrip), Qt::Key_F11);
        QCOMPARE(world.prompter.messages().size(), std::size_t{1});
        QVERIFY(world.prompter.messages().front().find("LevelWebAddress") != std::string::npos);
        QTest::keyClick(window->control(control::kStrip), Qt::Key_F12);
        QCOMPARE(world.prompter.questions().size(), std::size_t{1});
        QVERIFY(world.prompter.questions().front().rfind("WEB hash code is ", 0) == 0);
    }

    // TestCycles is written before the window starts, and the F3 message reports that count.
    void timingDiagnosticRunsWithTestCycles() {
        World world;
        world.store.writeNumber("", "TestCycles", 3);
        std::unique_ptr<MainWindow> window = world.start();
        QTest::keyClick(window->control(control::kStrip), Qt::Key_F3);
        QCOMPARE(world.prompter.messages().size(), std::size_t{1});
        QVERIFY(world.prompter.messages().front().rfind("Cycles 3, Total time ", 0) == 0);
    }
};

} // namespace tek

// The platform must be chosen before QApplication is built, so the offscreen setting goes first
// and the tests run without a display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::MainWindowPlayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_play_test.moc"
