// Tests of the window's solve and hint commands through a host of their own: the solution placed
// for redo and F2, the hint and its second press, deadlocks, and Cancel stopping the search
// thread within 100 ms.
#include "ui/solver/solver_commands.h"

#include "core/level/level.h"
#include "core/moves/step_rule.h"
#include "tests/core/solver/locked_room.h"
#include "ui/dialogs/progress_window.h"
#include "ui/solver/solver_host.h"
#include "ui/solver/solver_run.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <sstream>

namespace tek {

namespace {

// A level's play copy, as the window has it, and a record of what the commands asked for.
class FakeHost : public SolverHost {
public:
    // The board is split on newlines and parsed into the origin level. The commands work on the
    // play copy, and the origin is what solutionFor is asked about.
    explicit FakeHost(const std::string& board) {
        std::vector<std::string> lines;
        std::istringstream in(board);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        m_origin = std::make_unique<SokobanLevel>();
        m_origin->parseBoard(lines);
        m_copy = m_origin->makePlayCopy();
    }

    // Plays `moves` on the play copy, as the game would, and adds them to the history.
    void play(std::string_view moves) {
        // applyStep moves the man and updates the remaining count in place for each letter. Both
        // are written back to the copy after the loop.
        int man = m_copy->manCell();
        int remaining = m_copy->remaining();
        for (const char letter : moves)
            applyStep(m_copy->cells(), m_copy->width(), man, directionOfLetter(letter), remaining);
        m_copy->setManCell(man);
        m_copy->setRemaining(remaining);
        // The history gets the moves whether or not each step moved anything, and the commands
        // read it back through solverHistory.
        history.append(moves);
    }

    Level* solverLevel() override { return m_copy.get(); }
    std::string solverHistory() override { return history; }
    // Never busy, so the commands are always free to start a search.
    bool solverBusy() override { return false; }
    void placeSolverSolution(const std::string& whole, const std::string& remaining) override {
        placedWhole = whole;
        placedRemaining = remaining;
    }
    void playSolverMoves(const std::string& moves) override { played = moves; }
    void solverMessage(const std::string& text) override { messages.push_back(text); }
    void solverNote(const std::string& text) override { notes.push_back(text); }
    void markHintBox(int cell) override { markedBox = cell; }
    // Returns a real widget so the tests can see whether the commands disable and re-enable it.
    QWidget* solverWindow() override { return &window; }

    const Level& origin() const { return *m_origin; }
    // x and y count as in the board text; the +1 on each axis matches the cells of the play copy.
    // In the hint test, box (2, 2) of the text is the marked cell.
    int cell(int x, int y) const { return (y + 1) * m_copy->width() + x + 1; }

    std::string history;
    std::string placedWhole, placedRemaining, played;
    std::vector<std::string> messages;
    std::vector<std::string> notes; // hints: no box to answer
    int markedBox = -1;
    QWidget window;

private:
    std::unique_ptr<Level> m_origin;
    std::unique_ptr<Level> m_copy;
};

// False only when the signal has not come, the wait runs out and the commands still report a
// running search.
bool waitForSearch(SolverCommands& commands, QSignalSpy& spy, int milliseconds = 10000) {
    return spy.count() > 0 || spy.wait(milliseconds) || !commands.running();
}

} // namespace

class SolverCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void solutionGoesToRedoAndToTheLoadedSolution() {
        FakeHost host("#######\n#@    #\n# $  .#\n#######");
        // `dR` pushes the box one square right, leaving it two pushes from the target.
        host.play("dR"); // the solve starts from here
        SolverCommands commands(host);
        QSignalSpy finished(&commands, &SolverCommands::searchFinished);
        commands.solve();
        QVERIFY(commands.running());
        QVERIFY(commands.progressWindow() != nullptr);
        QVERIFY(waitForSearch(commands, finished));
        QCOMPARE(host.placedRemaining, std::string("RR"));
        // The whole solution is the history followed by the rest: "dR" + "RR".
        QCOMPARE(host.placedWhole, std::string("dRRR"));
        QCOMPARE(commands.solutionFor(host.origin()), std::string("dRRR"));
        // The progress window is gone once the search ends, and the host window is enabled again.
        QVERIFY(commands.progressWindow() == nullptr);
        QVERIFY(host.window.isEnabled());
        QCOMPARE(host.messages.size(), std::size_t{1});
        QVERIFY(host.messages[0].find("2 pushes") != std::string::npos);
    }

    void hintNamesTheNextPushAndASecondPressPlaysIt() {
        FakeHost host("#####\n#@  #\n# $ #\n# . #\n#####");
        SolverCommands commands(host);
        QSignalSpy finished(&commands, &SolverCommands::searchFinished);
        commands.hint();
        QVERIFY(waitForSearch(commands, finished));
        QVERIFY(host.messages.empty());
        QCOMPARE(host.notes.size(), std::size_t{1});
        // The box sits at column 2, row 2 of the text counted from 0, which the note gives as
        // column 3, row 3.
        QVERIFY2(host.notes[0].find("column 3, row 3, down") != std::string::npos,
                 host.notes[0].c_str());
        QCOMPARE(host.markedBox, host.cell(2, 2)); // the box of that push
        QVERIFY(host.played.empty());
        QVERIFY(host.placedWhole.empty()); // a hint places no solution
        // The second press plays the hinted push at once, without a new search.
        commands.hint();
        QCOMPARE(host.played, std::string("rD")); // walk behind the box, then the push
        QVERIFY(!commands.running());
    }

    void hintInADeadlockSaysSo() {
        // The box stands against the left wall with a wall below it, away from the target, so no
        // push can help.
        FakeHost host("######\n#@  .#\n#$   #\n######");
        SolverCommands commands(host);
        QSignalSpy finished(&commands, &SolverCommands::searchFinished);
        commands.hint();
        QVERIFY(waitForSearch(commands, finished));
        QCOMPARE(host.notes.size(), std::size_t{1});
        QVERIFY(host.notes[0].find("Deadlock") != std::string::npos);
        // After a deadlock note there is no push to play, so the second press searches again.
        commands.hint(); // no push to play: a new search
        QVERIFY(host.played.empty());
        QVERIFY(waitForSearch(commands, finished));
    }

    void cancelInTheProgressWindowStopsTheThreadWithin100Ms() {
        // lockedRoom comes from the core solver tests and is slow enough to still be searching
        // after a progress report.
        FakeHost host(solvertest::lockedRoom());
        SolverCommands commands(host);
        QSignalSpy finished(&commands, &SolverCommands::searchFinished);
        QSignalSpy progressed(&commands.run(), &SolverRun::progressed);
        commands.solve();
        QVERIFY(commands.running());
        QVERIFY(progressed.wait(5000)); // the search is well under way
        QVERIFY(!host.window.isEnabled());
        QElapsedTimer clock;
        clock.start();
        commands.progressWindow()->cancel();
        // cancel is timed from the call until searchFinished arrives; the wait allows 1 s, but the
        // check below asks for under 100 ms.
        QVERIFY(finished.wait(1000));
        QVERIFY2(clock.elapsed() < 100, std::to_string(clock.elapsed()).c_str());
        // The first argument of searchFinished is the SolverResult.
        QCOMPARE(finished.at(0).at(0).value<SolverResult>().status, SolverStatus::Cancelled);
        QVERIFY(!commands.running());
        // A cancelled search reports nothing and places nothing, and it re-enables the window.
        QVERIFY(host.messages.empty());
        QVERIFY(host.placedWhole.empty());
        QVERIFY(host.window.isEnabled());
    }
};

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::SolverCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "solver_commands_test.moc"
