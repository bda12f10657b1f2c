// Tests of the mouse commands: each action code on each button, walking and pushing to the
// released cell, going through boxes, a stuck box, the show-pushable marks, undo after a walk,
// the wheel, a board with the mouse switched off, re-clicking the man, releases in a margin and
// the refused clicks.
#include "core/level/level.h"
#include "ui/game/game_session.h"
#include "ui/input/mouse_commands.h"

#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace tek {

namespace {

struct TestMouseHost : MouseHost {
    bool nonPushableMarksShown() const override { return marksShown; }
    void setNonPushableMarksShown(bool shown) override { marksShown = shown; }
    void showNextLevel() override { ++nextLevelCalls; }
    void hoveredCellChanged(int, int newCell) override { hovered = newCell; }
    void clickRefused(ClickRefusal why) override { refusals.push_back(why); }
    bool marksShown = false;
    std::vector<ClickRefusal> refusals;
    int nextLevelCalls = 0;
    int hovered = -1;
};

// A session and its mouse on a play copy of `lines`.
struct Board {
    explicit Board(const std::vector<std::string>& lines)
        : session(host, settings), mouse(session, host, settings) {
        if (!level.parseBoard(lines))
            qFatal("test board without a man");
        play = level.makePlayCopy();
        session.startLevel(play.get());
    }

    // The cell of column and row of the board text (the level adds a border ring round it).
    int at(int column, int row) const { return (row + 1) * play->width() + column + 1; }
    int man() const { return play->manCell(); }
    bool boxAt(int cell) const { return (play->cells()[std::size_t(cell)] & kBoxBit) != 0; }
    QString history() const { return QString::fromStdString(session.history().history); }

    // A press and release of `button` on `cell`, then the timer until the moves are played.
    void click(MouseButton button, int cell, MouseState state = {}) {
        mouse.press(button, cell, state);
        mouse.release(button, cell, state);
        run();
    }
    void run() {
        for (int i = 0; i < 10000 && session.mode() >= GameMode::playQueue &&
                        session.mode() != GameMode::solved;
             ++i)
            session.tick();
    }

    SokobanLevel level;
    Settings settings;
    TestMouseHost host;
    GameSession session;
    MouseCommands mouse;
    std::unique_ptr<Level> play;
};

// Man at (2,2), a box at (4,2), a target at (6,2), room all round.
const std::vector<std::string> kOpen = {
    "#########", //
    "#       #", //
    "# @ $ . #", //
    "#       #", //
    "#########",
};

void setCode(Settings& settings, MouseButton button, int code) {
    (button == MouseButton::Left     ? settings.leftMouse
     : button == MouseButton::Middle ? settings.middleMouse
                                     : settings.rightMouse) = code;
}

} // namespace

class MouseCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // A click (press and release on the same cell) with each code of each button.
    void eachActionCodeOnEachButton_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        const QString names[] = {"left", "middle", "right"};
        // The left button: 0 select/move, 1 targets, 2 always, 3 always but man.
        const QList<QStringList> left = {
            {"0", "floor", "walk"},  {"0", "man", "man selected"}, {"1", "target", "marks"},
            {"1", "floor", "walk"},  {"2", "floor", "marks"},      {"2", "man", "marks"},
            {"3", "floor", "marks"}, {"3", "man", "man selected"},
        };
        for (const QStringList& row : left)
            QTest::addRow("left %s on %s", qPrintable(row[0]), qPrintable(row[1]))
                << 0 << row[0].toInt() << row[1] << row[2];
        // Middle and right: 0 select/move, 1 targets, 2 always, 3 undo, 4 redo, 5 always but
        // man.
        const QList<QStringList> others = {
            {"0", "floor", "walk"},       {"0", "man", "man selected"},  {"1", "target", "marks"},
            {"1", "floor", "nothing"},    {"2", "floor", "marks"},       {"2", "wall", "nothing"},
            {"3", "floor", "undo"},       {"4", "floor", "redo"},        {"5", "floor", "marks"},
            {"5", "man", "man selected"}, {"5", "wall", "man selected"},
        };
        for (int button = 1; button <= 2; ++button)
            for (const QStringList& row : others)
                QTest::addRow("%s %s on %s", qPrintable(names[button]), qPrintable(row[0]),
                              qPrintable(row[1]))
                    << button << row[0].toInt() << row[1] << row[2];
    }

    void eachActionCodeOnEachButton() {
        QFETCH(int, button);
        QFETCH(int, code);
        QFETCH(QString, where);
        QFETCH(QString, expected);
        Board board(kOpen);
        const MouseButton which = static_cast<MouseButton>(button);
        setCode(board.settings, which, code);
        // A key move down and back up, so that undo and redo have something to do.
        board.session.queueMove('m');
        board.run();
        board.session.queueMove('i');
        board.run();
        if (expected == "redo") {
            board.session.undoGroup();
            board.run();
        }
        const int start = board.man();
        const int cell = where == "man"      ? start
                         : where == "target" ? board.at(6, 2)
                         : where == "wall"   ? board.at(0, 2)
                                             : board.at(3, 1);
        board.click(which, cell);

        if (expected == "walk") {
            QCOMPARE(board.man(), cell);
            QCOMPARE(board.history().size(), 4); // the key moves, then a walk of two
            QVERIFY(QString("jkim").contains(board.history()[2]));
        } else if (expected == "man selected") {
            QCOMPARE(board.session.mode(), GameMode::manSelected);
            QCOMPARE(board.session.selection().cell, start);
        } else if (expected == "marks") {
            const Selection& sel = board.session.selection();
            QVERIFY(sel.hasReachMap());
            QCOMPARE(sel.reachMap[std::size_t(cell)], -1);
            QVERIFY(sel.reachMap[std::size_t(board.at(4, 2))] > 0); // the box can get there
            QCOMPARE(board.session.mode(), GameMode::boxSelected);  // autoselected
            QCOMPARE(sel.cell, board.at(4, 2));
        } else if (expected == "undo") {
            QCOMPARE(board.history(), QString("m"));
        } else if (expected == "redo") {
            QCOMPARE(board.history(), QString("mi"));
        } else {
            QCOMPARE(board.man(), start);
            QCOMPARE(board.session.mode(), GameMode::idle);
            QVERIFY(!board.session.selection().hasReachMap());
        }
    }

    void walkingAndPushingToTheReleasedCell_data() {
        QTest::addColumn<int>("goThrough");
        QTest::newRow("direct") << 0;
        QTest::newRow("through boxes") << 1;
    }

    void walkingAndPushingToTheReleasedCell() {
        QFETCH(int, goThrough);
        Board board(kOpen);
        board.settings.goThroughBoxes = goThrough;
        board.click(MouseButton::Left, board.at(7, 3)); // walk round the box
        QCOMPARE(board.man(), board.at(7, 3));
        QCOMPARE(board.session.counters().pushes, 0);
        board.click(MouseButton::Left, board.at(4, 2)); // select the box
        QCOMPARE(board.session.mode(), GameMode::boxSelected);
        board.click(MouseButton::Left, board.at(6, 2)); // push it onto the target
        QVERIFY(board.boxAt(board.at(6, 2)));
        QCOMPARE(board.session.counters().pushes, 2);
        board.session.tick(); // the idle check finds it solved
        QCOMPARE(board.session.mode(), GameMode::solved);
        // The first move of each mouse path is a single-step letter.
        const QString history = board.history();
        QVERIFY(QString("jkim").contains(history[0]));
    }

    void walkingThroughABoxOnlyWhenAllowed_data() {
        QTest::addColumn<int>("goThrough");
        QTest::addColumn<bool>("arrives");
        QTest::newRow("blocked") << 0 << false;
        QTest::newRow("through the box") << 1 << true;
    }

    void walkingThroughABoxOnlyWhenAllowed() {
        QFETCH(int, goThrough);
        QFETCH(bool, arrives);
        // The box fills the only gap between the two rooms.
        Board board({"#########", "#   #   #", "# @ $ . #", "#   #   #", "#########"});
        board.settings.goThroughBoxes = goThrough;
        const int start = board.man();
        board.click(MouseButton::Left, board.at(7, 2));
        QCOMPARE(board.man() == board.at(7, 2), arrives);
        if (!arrives)
            QCOMPARE(board.man(), start);
        QVERIFY(board.boxAt(board.at(4, 2))); // a pass puts the box back
        QCOMPARE(board.session.mode(), GameMode::idle);
    }

    void aStuckBoxIsSelectedAndTheNextClickClearsIt() {
        Board board({"#######", "#$    #", "#  @ .#", "#######"});
        const int start = board.man();
        board.mouse.press(MouseButton::Left, board.at(1, 1), {});
        QCOMPARE(board.session.mode(), GameMode::boxStuck);
        board.mouse.release(MouseButton::Left, board.at(1, 1), {});
        QCOMPARE(board.session.mode(), GameMode::boxStuck);
        board.click(MouseButton::Left, board.at(5, 1));
        QCOMPARE(board.session.mode(), GameMode::idle);
        QCOMPARE(board.man(), start);
    }

    // Show pushable (always) on a target, then a click on a marked box with the same action
    // pushes that box there; with the left button too (its code 2).
    void showPushableMarksAndPushTheChosenBox_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("right") << int(MouseButton::Right);
        QTest::newRow("left") << int(MouseButton::Left);
    }

    void showPushableMarksAndPushTheChosenBox() {
        QFETCH(int, button);
        const MouseButton which = static_cast<MouseButton>(button);
        // Two boxes can reach the target; the third is stuck in a corner.
        Board board({"#########", "#$      #", "#  $  . #", "#   @ $ #", "#       #", "#########"});
        board.settings.autoSelectPushable = 0; // mark only
        setCode(board.settings, which, kMousePushableAlways);
        board.click(which, board.at(6, 2));
        const Selection& sel = board.session.selection();
        QVERIFY(sel.hasReachMap());
        QCOMPARE(sel.reachMap[std::size_t(board.at(6, 2))], -1);
        QVERIFY(sel.reachMap[std::size_t(board.at(3, 2))] > 0);
        QVERIFY(sel.reachMap[std::size_t(board.at(6, 3))] > 0);
        QCOMPARE(sel.reachMap[std::size_t(board.at(1, 1))], 0);
        QCOMPARE(sel.cell, 0); // nothing autoselected
        QCOMPARE(board.session.mode(), GameMode::boxSelected);
        board.click(which, board.at(6, 3));
        QVERIFY(board.boxAt(board.at(6, 2)));
        QVERIFY(board.boxAt(board.at(3, 2)));
        QCOMPARE(board.session.counters().pushes, 1);
    }

    // The right button marks the boxes that can reach a square; a left click (Select/Move) on
    // any marked box, the autoselected one too, pushes that box to the square.
    void aLeftClickOnAMarkedBoxPushesItToTheMarkedSquare_data() {
        QTest::addColumn<int>("autoselect");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::newRow("no autoselect, near box") << 0 << 6 << 3;
        QTest::newRow("no autoselect, far box") << 0 << 3 << 2;
        QTest::newRow("autoselect, near box") << 2 << 6 << 3;
        QTest::newRow("autoselect, far box") << 2 << 3 << 2;
    }

    void aLeftClickOnAMarkedBoxPushesItToTheMarkedSquare() {
        QFETCH(int, autoselect);
        QFETCH(int, column);
        QFETCH(int, row);
        Board board({"#########", "#$      #", "#  $  . #", "#   @ $ #", "#       #", "#########"});
        board.settings.autoSelectPushable = autoselect;
        const int target = board.at(6, 2);
        const int chosen = board.at(column, row);
        board.click(MouseButton::Right, target);
        QCOMPARE(board.session.selection().reachMap[std::size_t(target)], -1);
        QVERIFY(board.session.selection().reachMap[std::size_t(chosen)] > 0);
        board.click(MouseButton::Left, chosen);
        QVERIFY(board.boxAt(target));
        QVERIFY(!board.boxAt(chosen));
        QVERIFY(board.host.refusals.empty());
    }

    void backspaceAfterAMouseWalkTakesTheWholeWalkBack() {
        Board board(kOpen);
        const int start = board.man();
        board.click(MouseButton::Left, board.at(7, 1));
        QCOMPARE(board.man(), board.at(7, 1));
        QVERIFY(board.history().size() >= 6);
        board.session.undoGroup();
        board.run();
        QCOMPARE(board.man(), start);
        QVERIFY(board.history().isEmpty());
    }

    // A middle or right release on the board stops a running walk; in a margin outside the
    // board area it does nothing.
    void aMiddleOrRightReleaseStopsPlaying_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("inMargin");
        QTest::newRow("right on the board") << int(MouseButton::Right) << false;
        QTest::newRow("middle on the board") << int(MouseButton::Middle) << false;
        QTest::newRow("right in a margin") << int(MouseButton::Right) << true;
        QTest::newRow("middle in a margin") << int(MouseButton::Middle) << true;
    }

    void aMiddleOrRightReleaseStopsPlaying() {
        QFETCH(int, button);
        QFETCH(bool, inMargin);
        Board board(kOpen);
        board.mouse.press(MouseButton::Left, board.at(7, 1), {});
        board.mouse.release(MouseButton::Left, board.at(7, 1), {});
        QCOMPARE(board.session.mode(), GameMode::playQueue);
        board.session.tick();
        const int cell = inMargin ? kOutsideBoardArea : board.at(3, 1);
        board.mouse.release(static_cast<MouseButton>(button), cell, {});
        if (inMargin) {
            QCOMPARE(board.session.mode(), GameMode::playQueue);
            board.run();
            QCOMPARE(board.man(), board.at(7, 1));
        } else {
            QCOMPARE(board.session.mode(), GameMode::idle);
            QVERIFY(board.session.history().pending.empty());
            QCOMPARE(board.history().size(), 1);
        }
    }

    // A click on the selected man leaves him selected, however often it comes.
    void clickingTheSelectedManAgainKeepsHimSelected() {
        Board board(kOpen);
        for (int click = 1; click <= 3; ++click) {
            board.click(MouseButton::Left, board.man());
            QVERIFY2(board.session.mode() == GameMode::manSelected,
                     qPrintable(QString("after click %1").arg(click)));
            QCOMPARE(board.session.selection().cell, board.man());
        }
        // He still walks from there.
        board.click(MouseButton::Left, board.at(3, 1));
        QCOMPARE(board.man(), board.at(3, 1));
    }

    // A click that asks for an impossible walk or push moves nothing, says why, and leaves a
    // selection as it was.
    void aRefusedClickSaysWhyAndKeepsTheSelection_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("why");
        QTest::addColumn<int>("mode");
        const int man = int(ClickRefusal::ManCannotReach);
        QTest::newRow("nothing selected") << "nothing" << man << int(GameMode::idle);
        QTest::newRow("man selected") << "man" << man << int(GameMode::manSelected);
        QTest::newRow("box selected")
            << "box" << int(ClickRefusal::BoxCannotReach) << int(GameMode::boxSelected);
    }

    void aRefusedClickSaysWhyAndKeepsTheSelection() {
        QFETCH(QString, selected);
        QFETCH(int, why);
        QFETCH(int, mode);
        // The right room is closed; the box can go left and right in its row only.
        Board board({"##########", "#   #    #", "# @ $ #  #", "#   #    #", "##########"});
        const int start = board.man();
        const int box = board.at(4, 2);
        if (selected == "man")
            board.click(MouseButton::Left, start);
        else if (selected == "box")
            board.click(MouseButton::Left, box);
        const int unreachable = board.at(7, 2);
        board.click(MouseButton::Left, unreachable);
        QCOMPARE(board.host.refusals.size(), std::size_t{1});
        QCOMPARE(int(board.host.refusals.front()), why);
        QCOMPARE(int(board.session.mode()), mode);
        QCOMPARE(board.man(), start);
        QVERIFY(board.boxAt(box));
        if (selected != "nothing") {
            QCOMPARE(board.session.selection().cell, selected == "man" ? start : box);
            QVERIFY(board.mouse.hover(board.at(2, 1))); // the target cursor shows again
        }
        // A possible square afterwards plays and says nothing more.
        board.click(MouseButton::Left, selected == "box" ? board.at(5, 2) : board.at(1, 1));
        QCOMPARE(board.host.refusals.size(), std::size_t{1});
        QVERIFY(board.man() != start);
    }

    void theLeftButtonWithTheRightHeldSelectsAndMoves() {
        Board board(kOpen);
        board.settings.leftMouse = 2; // alone it would show the pushable boxes
        MouseState both;
        both.right = true;
        board.click(MouseButton::Left, board.at(3, 1), both);
        QCOMPARE(board.man(), board.at(3, 1));
    }

    void theMouseCanBeSwitchedOff_data() {
        QTest::addColumn<bool>("levelSaysOff");
        QTest::newRow("MouseSupport off") << false;
        QTest::newRow("level MOUSE OFF") << true;
    }

    void theMouseCanBeSwitchedOff() {
        QFETCH(bool, levelSaysOff);
        Board board(kOpen);
        if (levelSaysOff)
            board.play->setMouseMode(0);
        else
            board.settings.mouseSupport = 0;
        board.session.queueMove('m');
        board.run();
        const int start = board.man();
        board.click(MouseButton::Left, board.at(7, 1));
        board.click(MouseButton::Right, board.at(6, 2));
        QCOMPARE(board.man(), start);
        QCOMPARE(board.session.mode(), GameMode::idle);
        QVERIFY(!board.session.selection().hasReachMap());
        // The wheel still undoes.
        QCOMPARE(board.mouse.wheel(-120, MouseState{}, false), WheelScroll::None);
        board.run();
        QVERIFY(board.history().isEmpty());
    }

    void theWheelUndoesRedoesOrScrolls_data() {
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<QString>("history");
        const int none = int(WheelScroll::None);
        QTest::newRow("towards: undo") << -120 << false << false << false << true << none << "";
        QTest::newRow("away: redo") << 120 << false << false << false << true << none << "mk";
        QTest::newRow("ctrl towards: line down")
            << -120 << true << false << false << true << int(WheelScroll::LineDown) << "m";
        QTest::newRow("shift towards: column left")
            << -120 << false << true << false << true << int(WheelScroll::ColumnLeft) << "m";
        QTest::newRow("ctrl away without vertical bar: nothing")
            << 120 << true << false << false << false << none << "m";
        QTest::newRow("shift away: column right")
            << 120 << false << true << false << true << int(WheelScroll::ColumnRight) << "m";
        // Alt is the desktop's: neither undo, redo nor a scroll.
        QTest::newRow("alt towards: nothing")
            << -120 << false << false << true << true << none << "m";
        QTest::newRow("alt away: nothing") << 120 << false << false << true << true << none << "m";
        QTest::newRow("ctrl alt away: nothing")
            << 120 << true << false << true << true << none << "m";
    }

    void theWheelUndoesRedoesOrScrolls() {
        QFETCH(int, delta);
        QFETCH(bool, ctrl);
        QFETCH(bool, shift);
        QFETCH(bool, alt);
        QFETCH(bool, vertical);
        QFETCH(int, scroll);
        QFETCH(QString, history);
        MouseState keys;
        keys.ctrl = ctrl;
        keys.shift = shift;
        keys.alt = alt;
        Board board(kOpen);
        board.session.queueMove('m');
        board.session.queueMove('k');
        board.run();
        board.session.undoGroup();
        board.run();
        QCOMPARE(board.history(), QString("m"));
        QCOMPARE(int(board.mouse.wheel(delta, keys, vertical)), scroll);
        board.run();
        QCOMPARE(board.history(), history);
    }

    void theTargetCursorShowsWhileSomethingIsSelected() {
        Board board(kOpen);
        QVERIFY(!board.mouse.hover(board.at(3, 1)));
        board.mouse.press(MouseButton::Left, board.man(), {});
        QVERIFY(board.mouse.hover(board.at(3, 1)));
        QVERIFY(!board.mouse.hover(board.man()));
        QCOMPARE(board.host.hovered, board.man());
        board.mouse.release(MouseButton::Left, board.man(), {});
        QCOMPARE(board.session.mode(), GameMode::manSelected);
        QVERIFY(board.mouse.hover(board.at(3, 1)));
        QVERIFY(!board.mouse.hover(-1));
        QCOMPARE(board.host.hovered, -1);
    }

    void aClickOnAWallShowsTheMarksWhenBoxHintAsks() {
        Board board(kOpen);
        board.settings.boxHint = 1;
        board.mouse.press(MouseButton::Left, board.at(0, 2), {});
        QVERIFY(board.host.marksShown);
        board.mouse.release(MouseButton::Left, board.at(0, 2), {});
        QVERIFY(!board.host.marksShown); // released: hidden again below BoxHint 2
    }

    void aLeftClickInModeSolvedShowsTheNextLevel() {
        Board board({"######", "#@$. #", "######"});
        board.session.queueMove('k');
        board.run();
        board.session.tick();
        QCOMPARE(board.session.mode(), GameMode::solved);
        board.click(MouseButton::Left, board.at(4, 1));
        QCOMPARE(board.host.nextLevelCalls, 1);
    }
};

} // namespace tek

QTEST_GUILESS_MAIN(tek::MouseCommandsTest)
#include "mouse_commands_test.moc"
