// Tests of the move timer's rules: queueing, undo and redo groups, restart, replay, instant
// moves with their pauses, the solved check, the timer's speeds, and the live counters against
// the move engine on real levels.
#include "core/level/level.h"
#include "core/moves/step_rule.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"
#include "ui/game/game_session.h"
#include "ui/game/qt/move_timer.h"

#include <QtTest>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tek {

namespace {

// A window stand-in: shows the level again as goToLevel does and records what it was asked.
struct TestHost : GameHost {
    void updateCounters() override { ++counterUpdates; }
    void levelSolved() override { ++solvedCalls; }
    void registerLevel() override { ++registerCalls; }
    void followSelection(int cell, bool force, bool) override {
        if (force)
            followed.push_back(cell);
    }
    void showLevelAgain(int selection, std::optional<bool> autoShrink) override;
    bool canReplay() override { return !solution.empty(); }
    std::string replayMoves(int) override { return solution; }

    Level* source = nullptr;
    std::unique_ptr<Level>* play = nullptr;
    GameSession* session = nullptr;
    int counterUpdates = 0;
    int solvedCalls = 0;
    int registerCalls = 0;
    int shownAgain = 0;
    std::optional<bool> lastAutoShrink;
    std::vector<int> followed;
    std::string solution;
};

void TestHost::showLevelAgain(int, std::optional<bool> autoShrink) {
    ++shownAgain;
    lastAutoShrink = autoShrink;
    *play = source->makePlayCopy();
    session->startLevel(play->get());
}

struct TimerLog : TimerSink {
    void armTimer(int intervalMs) override { armed.push_back(intervalMs); }
    std::vector<int> armed;
};

// A session on a play copy of a level, as the window sets it up.
struct Game {
    explicit Game(const std::vector<std::string>& lines) : session(host, settings) {
        if (!level.parseBoard(lines))
            qFatal("test board without a man");
        wire(level);
    }
    explicit Game(Level& collectionLevel) : session(host, settings) { wire(collectionLevel); }

    void wire(Level& from) {
        host.source = &from;
        host.play = &play;
        host.session = &session;
        play = from.makePlayCopy();
        session.startLevel(play.get());
    }

    // Ticks until the mode no longer plays or undoes (a cap guards against a loop).
    int runToRest() {
        int ticks = 0;
        while (isPlaying(session.mode()) && ticks < 100000) {
            session.tick();
            ++ticks;
        }
        return ticks;
    }
    static bool isPlaying(GameMode mode) {
        return mode >= GameMode::playQueue && mode != GameMode::solved;
    }
    int cell(int column, int row) const { return row * play->width() + column; }
    int man() const { return play->manCell(); }
    QString history() const { return QString::fromStdString(session.history().history); }
    QString redoInPlayingOrder() const {
        const std::string& r = session.history().redo;
        return QString::fromStdString(std::string(r.rbegin(), r.rend()));
    }

    SokobanLevel level;
    Settings settings;
    TestHost host;
    GameSession session;
    std::unique_ptr<Level> play;
};

// The five metrics, as the move engine counts them for `moves` on a fresh play copy.
SolutionMetrics engineMetrics(Level& source, const std::string& moves, std::vector<Cell>* board,
                              int* man) {
    std::unique_ptr<Level> copy = source.makePlayCopy();
    std::vector<Cell> cells = copy->cells();
    int at = copy->manCell();
    int remaining = copy->remaining();
    PushCounter counter;
    int walks = 0;
    bool afterWalk = true;
    for (char letter : moves) {
        const int dir = directionOfLetter(letter);
        const StepKind kind = applyStep(cells, copy->width(), at, dir, remaining);
        if (kind == StepKind::Illegal)
            qFatal("history holds an illegal step");
        if (kind == StepKind::Push) {
            counter.countPush(at, dir, at + copy->offset(dir), afterWalk);
            afterWalk = false;
        } else {
            ++walks;
            afterWalk = true;
        }
    }
    counter.setMoves(walks);
    if (board)
        *board = cells;
    if (man)
        *man = at;
    return counter.metrics();
}

QString metricsText(const SolutionMetrics& m) {
    return QString("%1/%2/%3/%4/%5")
        .arg(m.pushes)
        .arg(m.moves)
        .arg(m.inlines)
        .arg(m.changes)
        .arg(m.steps);
}

// Man on the left, a box to his right, a second box further down.
const std::vector<std::string> kTwoBoxes = {
    "#########", //
    "#       #", //
    "# @$  . #", //
    "#       #", //
    "# $     #", //
    "#     . #", //
    "#########",
};

// Room to walk around two boxes.
const std::vector<std::string> kRoomy = {
    "##########", //
    "#     .  #", //
    "# @$     #", //
    "#        #", //
    "# $      #", //
    "#     .  #", //
    "#        #", //
    "##########",
};
// Box A right twice, box B down twice, box A left once.
const char* const kThreeRuns = "RRdllDDuurrrruL";

} // namespace

class GameSessionTest : public QObject {
    Q_OBJECT

private slots:
    void typedMovesPlayInTheOrderTyped() {
        Game game(kTwoBoxes);
        const int start = game.man();
        game.session.queueMove('j');
        game.session.queueMove('i');
        QCOMPARE(game.session.mode(), GameMode::keyMoves);
        game.session.tick();
        QCOMPARE(game.man(), start - 1); // left first, as typed
        game.runToRest();
        QCOMPARE(game.history(), QString("ji"));
        QCOMPARE(game.man(), start - 1 - game.play->width());
    }

    void mousePathsKeepTheirOrderBehindWaitingMoves() {
        Game game(kTwoBoxes);
        game.session.queueMove('m');
        game.session.queuePath("jru");
        QCOMPARE(game.session.mode(), GameMode::playQueue);
        game.runToRest();
        QCOMPARE(game.history(), QString("mjru"));
    }

    void lettersTakeTheirCaseFromTheBoard() {
        Game game(kTwoBoxes);
        // A path letter meeting the box pushes it; a push letter without a box walks.
        game.session.queuePath("rDlu");
        game.runToRest();
        QCOMPARE(game.history(), QString("Rdlu"));
        QCOMPARE(game.session.counters().pushes, 1);
    }

    void aWallOrABlockedPushStopsAndClearsTheBuffers() {
        Game game({"#######", "#@$$  #", "#  .. #", "#######"});
        game.session.queuePath("ruu");
        game.runToRest();
        QCOMPARE(game.session.mode(), GameMode::idle);
        QVERIFY(game.history().isEmpty());
        QVERIFY(game.session.history().pending.empty());
        game.session.queueMove('m');
        game.runToRest();
        game.session.undoGroup();
        game.runToRest();
        QCOMPARE(game.redoInPlayingOrder(), QString("m"));
        game.session.queuePath("iik"); // into the top wall: the redo buffer goes too
        game.runToRest();
        QVERIFY(game.session.history().redo.empty());
        QVERIFY(game.session.history().pending.empty());
    }

    void undoTakesBackOneGroupAndSpaceRedoesIt() {
        Game game(kTwoBoxes);
        const int start = game.man();
        game.session.queuePath("ml"); // one mouse walk
        game.runToRest();
        game.session.queueMove('k');
        game.session.queueMove('k');
        game.runToRest();
        QCOMPARE(game.history(), QString("mlkk"));

        game.session.undoGroup(); // one key move
        game.runToRest();
        QCOMPARE(game.history(), QString("mlk"));
        game.session.undoGroup(); // the other key move; a space ends the first group
        game.runToRest();
        QCOMPARE(game.redoInPlayingOrder(), QString("k k"));
        game.session.undoGroup(); // the whole walk
        game.runToRest();
        QVERIFY(game.history().isEmpty());
        QCOMPARE(game.man(), start);
        QCOMPARE(game.redoInPlayingOrder(), QString("ml k k"));

        // Space redoes up to the space written when the undo began.
        game.session.redoKey(false, false);
        QCOMPARE(game.session.mode(), GameMode::redoGroup);
        game.runToRest();
        QCOMPARE(game.history(), QString("ml"));
        game.session.redoKey(false, false);
        game.runToRest();
        QCOMPARE(game.history(), QString("mlk"));
        // Shift+Space redoes one move, Ctrl+Space all up to a space.
        game.session.undoGroup();
        game.runToRest();
        game.session.undoGroup();
        game.runToRest();
        game.session.redoKey(true, false);
        game.runToRest();
        QCOMPARE(game.history(), QString("ml"));
        game.session.redoKey(false, true);
        QCOMPARE(game.session.mode(), GameMode::redoOne);
        game.runToRest();
        QCOMPARE(game.history(), QString("mlk"));
        QCOMPARE(game.session.mode(), GameMode::idle);
    }

    void spaceRulesWriteTheModeDirectly() {
        Game game(kTwoBoxes);
        game.session.placeRedo("rrr", RedoLayout::AsGiven, GameMode::redoAll);
        game.session.redoKey(false, false); // redoAll -> redoGroup
        QCOMPARE(game.session.mode(), GameMode::redoGroup);
        game.session.redoKey(false, false); // redoGroup -> idle (stop)
        QCOMPARE(game.session.mode(), GameMode::idle);
        game.session.tick();
        QVERIFY(game.history().isEmpty());
        QCOMPARE(game.redoInPlayingOrder(), QString("rrr"));
    }

    void escapeThenSpaceReplaysTheWholeGame() {
        Game game(kTwoBoxes);
        const int start = game.man();
        game.session.queuePath("kR");
        game.runToRest();
        game.session.queueMove('m');
        game.session.queueMove('j');
        game.runToRest();
        const QString played = game.history();
        const SolutionMetrics counters = game.session.counters();
        QCOMPARE(played, QString("KRmj"));

        game.session.restartLevel(true);
        QCOMPARE(game.host.shownAgain, 1);
        QCOMPARE(game.host.lastAutoShrink, std::optional<bool>(true));
        QVERIFY(game.history().isEmpty());
        QCOMPARE(game.man(), start);
        QCOMPARE(game.redoInPlayingOrder(), played);

        game.session.redoKey(false, false);
        game.runToRest();
        QCOMPARE(game.history(), played);
        QCOMPARE(metricsText(game.session.counters()), metricsText(counters));
    }

    void replayNormalisesAndStartsFromTheBeginning() {
        Game game(kTwoBoxes);
        game.host.solution = "RldD";
        game.session.queueMove('i');
        game.runToRest();
        game.session.replaySolution(false, false, false);
        QCOMPARE(game.host.shownAgain, 1); // the game so far is dropped
        QVERIFY(game.history().isEmpty());
        QCOMPARE(game.redoInPlayingOrder(), QString("R\tldM"));
        QCOMPARE(game.session.mode(), GameMode::redoAll);
        QCOMPARE(game.session.timerIndex(), kTimerReplay);
        game.runToRest();
        QCOMPARE(game.history(), QString("RldM"));

        // Shift: every move its own group, each Space redoes one.
        game.session.replaySolution(false, true, false);
        QCOMPARE(game.redoInPlayingOrder(), QString("K\tj\tm\tM\t"));
        QCOMPARE(game.session.mode(), GameMode::redoGroup);
        game.runToRest();
        QCOMPARE(game.history(), QString("K"));
        game.session.redoKey(false, false);
        game.runToRest();
        QCOMPARE(game.history(), QString("Kj"));

        // Ctrl: normalised groups, one per Space.
        game.session.replaySolution(true, false, false);
        QCOMPARE(game.session.mode(), GameMode::redoGroup);
        game.runToRest();
        QCOMPARE(game.history(), QString("R"));
        game.session.redoKey(false, false);
        game.runToRest();
        QCOMPARE(game.history(), QString("RldM"));

        // Without a solution nothing happens.
        game.host.solution.clear();
        game.session.replaySolution(false, false, false);
        QCOMPARE(game.history(), QString("RldM"));
    }

    // Box A is pushed right twice, then box B down twice, then A left: per tick, in instant
    // mode, what has been played and what is still in the history while undoing.
    void instantModePausesAtBoxChanges_data() {
        QTest::addColumn<int>("showLineChange");
        QTest::addColumn<QStringList>("forward");
        QTest::addColumn<QStringList>("backward");
        QTest::newRow("box changes") << 0 << QStringList{"RRdll", "RRdllDDuurrrru", kThreeRuns}
                                     << QStringList{"RRdllDD", "RR", ""};
        QTest::newRow("and line changes") << 1 << QStringList{"RR", "RRdllDD", kThreeRuns}
                                          << QStringList{"RRdllDDuurrrru", "RRdll", ""};
    }

    void instantModePausesAtBoxChanges() {
        QFETCH(int, showLineChange);
        QFETCH(QStringList, forward);
        QFETCH(QStringList, backward);
        Game game(kRoomy);
        game.settings.showLineChange = showLineChange;
        game.session.setInstantMoves(true);
        game.session.placeRedo(kThreeRuns, RedoLayout::AsGiven, GameMode::redoAll);
        for (const QString& expected : forward) {
            game.session.tick();
            QCOMPARE(game.history(), expected);
        }
        QCOMPARE(game.session.mode(), GameMode::idle);
        const SolutionMetrics counters = game.session.counters();
        QCOMPARE(metricsText(counters), QString("5/10/3/3/3"));
        QCOMPARE(game.host.counterUpdates > 0, true);

        game.session.undoGroup(); // no single-step letter: the whole game is one group
        for (const QString& expected : backward) {
            const ChangedCells changed = game.session.tick();
            QCOMPARE(game.history(), expected);
            QVERIFY(changed.count() >= 2);
            QCOMPARE(game.host.followed.back(), game.man()); // the view follows the man last
        }
        game.runToRest();
        QCOMPARE(metricsText(game.session.counters()), QString("0/0/0/0/0"));
    }

    void oneUndoTakesBackAWholeMouseGroupInInstantMode() {
        // Taking back the push leaves the budget at 1, which defers the walk letter before it.
        // The group must still go back whole, so that the next undo does not split it.
        Game game({"#########", "#       #", "#@ $  . #", "#       #", "#########"});
        game.settings.showLineChange = 1;
        game.session.setInstantMoves(true);
        const int start = game.man();
        game.session.queueMove('m');
        game.session.queueMove('i');
        game.runToRest();
        game.session.queuePath("kR"); // a mouse push: one step, then the push
        game.runToRest();
        QCOMPARE(game.history(), QString("mikR"));
        game.session.undoGroup();
        game.runToRest();
        QCOMPARE(game.history(), QString("mi"));
        QCOMPARE(game.man(), start);
        game.session.undoGroup();
        game.runToRest();
        QCOMPARE(game.redoInPlayingOrder(), QString("i kR"));
        QCOMPARE(metricsText(game.session.counters()), QString("0/1/0/0/0"));
    }

    void solvedOnlyWithAPushUnlessAllowed_data() {
        QTest::addColumn<int>("atLeastOnePush");
        QTest::addColumn<bool>("solvedAtStart");
        QTest::newRow("at least one push") << 1 << false;
        QTest::newRow("no push needed") << 0 << true;
    }

    void solvedOnlyWithAPushUnlessAllowed() {
        QFETCH(int, atLeastOnePush);
        QFETCH(bool, solvedAtStart);
        Game game({"######", "#@*  #", "#    #", "######"});
        game.settings.atLeastOnePush = atLeastOnePush;
        game.session.tick(); // the idle check
        QCOMPARE(game.session.mode() == GameMode::solved, solvedAtStart);
        QCOMPARE(game.host.registerCalls, solvedAtStart ? 0 : 1);
        if (solvedAtStart)
            return;
        // Push the box off its target, walk round it and push it back.
        game.session.queuePath("RdrruL");
        game.runToRest();
        QCOMPARE(game.session.mode(), GameMode::idle);
        game.session.tick();
        QCOMPARE(game.session.mode(), GameMode::solved);
        QCOMPARE(game.host.solvedCalls, 1);
        game.session.queueMove('k'); // nothing moves once solved
        QCOMPARE(game.session.mode(), GameMode::solved);
        QVERIFY(game.session.history().pending.empty());
    }

    void aKeyMoveThatSolvesIsHandledAtOnce() {
        Game game({"######", "#@$. #", "######"});
        game.session.queueMove('k');
        game.session.queueMove('k'); // typed ahead: dropped once solved
        game.session.tick();
        QCOMPARE(game.session.mode(), GameMode::solved);
        QCOMPARE(game.host.solvedCalls, 1);
        QCOMPARE(game.history(), QString("K"));
        QVERIFY(game.session.history().pending.empty());
        // Undo still works in mode solved and leaves it.
        game.session.undoGroup();
        game.runToRest();
        QVERIFY(game.history().isEmpty());
    }

    void timerIntervalsAndSpeedKeys_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("interval");
        QTest::newRow("idle") << int(GameMode::idle) << false << false << 100;
        QTest::newRow("idle ignores ctrl") << int(GameMode::idle) << true << false << 100;
        QTest::newRow("stuck ignores shift") << int(GameMode::boxStuck) << false << true << 100;
        QTest::newRow("replay") << int(GameMode::redoAll) << false << false << 75;
        QTest::newRow("replay ctrl") << int(GameMode::redoAll) << true << false << 37;
        QTest::newRow("replay shift") << int(GameMode::redoAll) << false << true << 18;
        QTest::newRow("replay both") << int(GameMode::redoAll) << true << true << 1;
        QTest::newRow("solved ignores keys") << int(GameMode::solved) << true << true << 75;
    }

    void timerIntervalsAndSpeedKeys() {
        QFETCH(int, mode);
        QFETCH(bool, ctrl);
        QFETCH(bool, shift);
        QFETCH(int, interval);
        Game game(kTwoBoxes);
        TimerLog timer;
        game.session.setTimerSink(&timer);
        QCOMPARE(timer.armed.back(), 100);
        if (static_cast<GameMode>(mode) != GameMode::idle &&
            static_cast<GameMode>(mode) != GameMode::boxStuck)
            game.session.placeRedo("r", RedoLayout::AsGiven, GameMode::redoAll);
        game.session.writeMode(static_cast<GameMode>(mode));
        game.session.setSpeedKeys(ctrl, shift);
        QCOMPARE(game.session.intervalMs(), interval);
        QCOMPARE(timer.armed.back(), interval);
        // Releasing the keys, or losing the activation, restores the plain interval.
        game.session.setActive(false, ctrl, shift);
        QCOMPARE(timer.armed.back(), game.session.timerIndex() == kTimerReplay ? 75 : 100);
    }

    void timerIndexFollowsTheMode() {
        Game game(kTwoBoxes);
        TimerLog timer;
        game.session.setTimerSink(&timer);
        game.session.queueMove('k');
        game.session.tick();
        QCOMPARE(game.session.timerIndex(), kTimerPlay);
        QCOMPARE(timer.armed.back(), 50);
        game.session.undoGroup();
        QCOMPARE(timer.armed.back(), 10);
        game.runToRest();
        game.session.startLevel(game.play.get());
        QCOMPARE(timer.armed.back(), 100);
    }

    void theQtTimerDrivesTheSession() {
        Game game(kTwoBoxes);
        MoveTimer timer(game.session);
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), 100);
        game.session.queueMove('k');
        QTRY_COMPARE(game.history(), QString("K"));
        QCOMPARE(timer.interval(), 50); // the index of playing moves stays until changed
        game.session.queueMove('m');
        game.session.setSpeedKeys(false, true); // Shift: four times as fast
        QCOMPARE(timer.interval(), 12);
        QTRY_COMPARE(game.history(), QString("Km"));
    }

    // Random moves, undos and redos on real levels: the live counters always equal the move
    // engine's count for the history, and the board equals the history played from the start.
    void countersMatchTheEngineOnRealLevels() {
        const std::string path = std::string(TEKAMORA_LEVELS_DIR) + "/Original_and_Extra.sok";
        std::ifstream file(path, std::ios::binary);
        if (!file)
            QSKIP("the shared level collections are not here");
        std::ostringstream text;
        text << file.rdbuf();
        StringStream stream(text.str());
        LevelList list = readLevelList(stream, false);
        QVERIFY(list.levels.size() > 10);
        std::mt19937 random(20261213);
        const char keys[] = "jkim";
        int mostPushes = 0;
        for (int n : {0, 1, 5, 9}) {
            Level& source = *list.levels[static_cast<std::size_t>(n)];
            for (int instant = 0; instant < 2; ++instant) {
                Game game(source);
                game.settings.showLineChange = instant;
                game.session.setInstantMoves(instant != 0);
                for (int action = 0; action < 150; ++action) {
                    switch (random() % 8) {
                    case 0:
                    case 1:
                    case 2:
                        game.session.queueMove(keys[random() % 4]);
                        break;
                    case 3: {
                        std::string moves;
                        for (unsigned k = 0, len = 2 + random() % 6; k < len; ++k)
                            moves.push_back("lrud"[random() % 4]);
                        moves[0] = keys[std::string("lrud").find(moves[0])];
                        game.session.queuePath(moves);
                        break;
                    }
                    case 4:
                    case 5:
                        game.session.undoGroup();
                        break;
                    case 6:
                        game.session.redoKey(random() % 3 == 0, random() % 3 == 0);
                        break;
                    default:
                        game.session.redoNextGroup();
                        break;
                    }
                    game.runToRest();
                    std::vector<Cell> board;
                    int man = 0;
                    const SolutionMetrics expected =
                        engineMetrics(source, game.session.history().history, &board, &man);
                    QCOMPARE(metricsText(game.session.counters()), metricsText(expected));
                    QCOMPARE(game.man(), man);
                    QVERIFY(game.play->cells() == board);
                    QCOMPARE(game.session.history().pushRecords.size(),
                             static_cast<std::size_t>(expected.pushes));
                    mostPushes = std::max(mostPushes, expected.pushes);
                }
            }
        }
        QVERIFY2(mostPushes >= 3, "the random games should push boxes");
    }
};

} // namespace tek

QTEST_GUILESS_MAIN(tek::GameSessionTest)
#include "game_session_test.moc"
