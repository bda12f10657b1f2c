// The path-search timing diagnostic: the bound on "TestCycles", the cells it searches between,
// runs that finish, fail or are stopped, and its messages.
#include "ui/input/path_timing.h"

#include <QtTest>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tek {

namespace {

// Parses the board lines into a level and then plays on a copy made from it, so every search in
// these tests runs on the copy. A board that fails to parse ends the whole test run through
// qFatal.
struct Play {
    explicit Play(const std::vector<std::string>& lines) {
        if (!level.parseBoard(lines))
            qFatal("test board without a man");
        copy = level.makePlayCopy();
    }
    // The copy is held as a Level, and this casts it back to the SokobanLevel that makePlayCopy
    // was called on.
    SokobanLevel& play() { return *static_cast<SokobanLevel*>(copy.get()); }
    // Maps a board column and row to an index in the copy's cells, one row and one column further
    // in; for a width of 9, at(2, 1) is 2 * 9 + 2 + 1 = 21.
    int at(int column, int row) const { return (row + 1) * copy->width() + column + 1; }

    SokobanLevel level;
    std::unique_ptr<Level> copy;
};

} // namespace

class PathTimingTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a stored cycle count with the count the timing really uses: negative and zero
    // become 0, values up to kMaxTestCycles pass through, and larger ones are cut down to
    // kMaxTestCycles.
    void testCyclesIsBounded_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("used");
        QTest::newRow("negative") << -5 << 0;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("small") << 7 << 7;
        QTest::newRow("the bound") << kMaxTestCycles << kMaxTestCycles;
        QTest::newRow("two thousand million") << 2000000000 << kMaxTestCycles;
    }

    void testCyclesIsBounded() {
        QFETCH(int, stored);
        QFETCH(int, used);
        QCOMPARE(boundedTestCycles(stored), used);
    }

    // With two boxes and two targets, the cells chosen are the box and target on the lower row,
    // (2, 2) and (4, 2); a board with neither reports -1 for both.
    void theLastBoxAndTheLastTargetAreSearched() {
        Play two({"#######", "#@$ . #", "# $ . #", "#######"});
        const PathTimingCells cells = pathTimingCells(two.play());
        QCOMPARE(cells.box, two.at(2, 2));
        QCOMPARE(cells.target, two.at(4, 2));
        Play none({"#####", "#@  #", "#####"});
        QCOMPARE(pathTimingCells(none.play()).box, -1);
        QCOMPARE(pathTimingCells(none.play()).target, -1);
    }

    // A corridor where the box can be pushed right to its target, so every search succeeds and all
    // 25 asked cycles are made and counted.
    void aRunMakesItsCyclesAndCountsThem() {
        Play board({"#######", "#@$  .#", "#######"});
        std::atomic<int> progress{0};
        const PathTimingResult result =
            timePathSearch(board.play(), pathTimingCells(board.play()), 25, {}, &progress);
        QCOMPARE(result.cycles, 25);
        QCOMPARE(result.done, 25);
        QCOMPARE(progress.load(), 25);
        QVERIFY(!result.stopped);
        // Only a lower bound on the time is checked, because the real time depends on the machine.
        QVERIFY(result.seconds >= 0.0);
        // The searches leave the board as it was.
        QVERIFY(board.play().cells()[std::size_t(board.at(2, 1))] & kBoxBit);
    }

    void aFailingSearchEndsTheRun() {
        Play board({"######", "#@ $.#", "######"});
        PathTimingCells cells = pathTimingCells(board.play());
        cells.target = board.at(1, 1); // a push to the left: the man cannot get behind the box
        // The first search fails, so the run stops after one cycle of the 1000 asked; this is a
        // failure and not a stop, so stopped stays false.
        const PathTimingResult result = timePathSearch(board.play(), cells, 1000);
        QCOMPARE(result.done, 1);
        QVERIFY(!result.stopped);
    }

    void aStoppedRunEndsEarly() {
        Play board({"#######", "#@$  .#", "#######"});
        std::stop_source stop;
        // The stop is requested before the run begins, so no cycle is made.
        stop.request_stop();
        const PathTimingResult before =
            timePathSearch(board.play(), pathTimingCells(board.play()), 1000, stop.get_token());
        QVERIFY(before.stopped);
        QCOMPARE(before.done, 0);
        // Stopped from another thread while it runs.
        std::atomic<int> progress{0};
        PathTimingResult during;
        // jthread hands its own stop token to the lambda, and request_stop on the worker below
        // sets that token while the run is going.
        std::jthread worker([&](std::stop_token token) {
            during = timePathSearch(board.play(), pathTimingCells(board.play()), kMaxTestCycles,
                                    token, &progress);
        });
        // QTRY_VERIFY polls until at least one cycle is done, so the stop arrives during the run
        // and not before it.
        QTRY_VERIFY(progress.load() > 0);
        worker.request_stop();
        worker.join();
        QVERIFY(during.stopped);
        QVERIFY(during.done < kMaxTestCycles);
        // The progress counter and the done count must agree at the moment the run stops.
        QCOMPARE(during.done, progress.load());
    }

    // Execution time is the total divided by the asked cycles when the run was not stopped (0.5 /
    // 4 = 0.125, even when only 1 was made), and by the cycles made when it was (0.5 / 10 = 0.05).
    // Stopped with 0 done and 0 seconds still prints 0 per cycle.
    void messagesGiveCyclesAndTimes_data() {
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("done");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("message");
        QTest::newRow("finished") << 4 << 4 << 0.5 << false
                                  << "Cycles 4, Total time 0.50000 seconds\n"
                                     "Execution time 0.1250000000 seconds\n";
        QTest::newRow("failed early: per asked cycle")
            << 4 << 1 << 0.5 << false
            << "Cycles 4, Total time 0.50000 seconds\nExecution time 0.1250000000 seconds\n";
        QTest::newRow("stopped: per cycle made")
            << 1000 << 10 << 0.5 << true
            << "Stopped after 10 of 1000 cycles, Total time 0.50000 seconds\n"
               "Execution time 0.0500000000 seconds\n";
        QTest::newRow("stopped before the first")
            << 1000 << 0 << 0.0 << true
            << "Stopped after 0 of 1000 cycles, Total time 0.00000 seconds\n"
               "Execution time 0.0000000000 seconds\n";
    }

    void messagesGiveCyclesAndTimes() {
        QFETCH(int, cycles);
        QFETCH(int, done);
        QFETCH(double, seconds);
        QFETCH(bool, stopped);
        QFETCH(QString, message);
        // Aggregate order: cycles asked, cycles done, seconds, stopped.
        const PathTimingResult result{cycles, done, seconds, stopped};
        QCOMPARE(QString::fromStdString(pathTimingMessage(result)), message);
    }
};

} // namespace tek

// No widgets are made here, so the test main does without a GUI application.
QTEST_GUILESS_MAIN(tek::PathTimingTest)
#include "path_timing_test.moc"
