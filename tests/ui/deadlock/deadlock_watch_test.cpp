// DeadlockWatch on a play copy: a push into a dead square warns, the undo clears it, a walk does
// not judge again, warnings off show nothing, and a turned board is prepared again.
#include "core/level/transform.h"
#include "core/moves/step_rule.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"
#include "ui/deadlock/deadlock_watch.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace tek {

namespace {

struct CountingHost : DeadlockHost {
    int shown = 0;
    void deadlockShown() override { ++shown; }
};

// The box can reach the target; pushed up it stands against the top wall.
constexpr const char* kWallLevel = "######\n#    #\n# $  #\n# @ .#\n######\n";

struct Play {
    LevelList list;
    std::unique_ptr<Level> copy;
    int remaining = 0;
    // One step of the man; true when it was legal.
    bool step(int direction) {
        int man = copy->manCell();
        const bool legal =
            applyStep(copy->cells(), copy->width(), man, direction, remaining) != StepKind::Illegal;
        copy->setManCell(man);
        return legal;
    }
};

Play play(const char* text) {
    Play p;
    StringStream stream(text);
    p.list = readLevelList(stream, false);
    p.copy = p.list.levels.front()->makePlayCopy();
    p.remaining = p.copy->remaining();
    return p;
}

} // namespace

class DeadlockWatchTest : public QObject {
    Q_OBJECT
private slots:
    void pushIntoAWallWarnsAndUndoClears() {
        Play p = play(kWallLevel);
        CountingHost host;
        DeadlockWatch watch(host);
        watch.startLevel(p.copy.get());
        watch.positionChanged();
        QVERIFY(!watch.deadlocked());
        QCOMPARE(host.shown, 0);

        QVERIFY(p.step(kUp)); // the box goes against the top wall
        watch.positionChanged();
        QVERIFY(watch.deadlocked());
        QCOMPARE(watch.verdict().kind, DeadlockKind::DeadSquare);
        QCOMPARE(watch.verdict().boxes, std::vector<int>{2 * p.copy->width() + 3});
        QCOMPARE(QString::fromStdString(watch.message()),
                 QStringLiteral("Deadlock (dead square): this level can no longer be solved"));
        QCOMPARE(QString::fromStdString(watch.shortMessage()),
                 QStringLiteral("Deadlock: dead square"));
        QCOMPARE(host.shown, 1);

        // The undo: the man steps back and pulls the box with him (as the session's undo does).
        const int box = p.copy->manCell() - p.copy->width();
        p.copy->cells()[box] &= static_cast<Cell>(~kBoxBit);
        p.copy->cells()[p.copy->manCell()] |= kBoxBit;
        p.copy->setManCell(p.copy->manCell() + p.copy->width());
        watch.positionChanged();
        QVERIFY(!watch.deadlocked());
        QVERIFY(watch.message().empty());
        QVERIFY(watch.shortMessage().empty());
        QCOMPARE(host.shown, 2);
    }

    void walksDoNotJudgeAgain() {
        Play p = play(kWallLevel);
        CountingHost host;
        DeadlockWatch watch(host);
        watch.startLevel(p.copy.get());
        QVERIFY(p.step(kUp));
        watch.positionChanged();
        QCOMPARE(host.shown, 1);
        QVERIFY(p.step(kLeft));
        watch.positionChanged();
        QVERIFY(watch.deadlocked()); // still dead, and nothing shown anew
        QCOMPARE(host.shown, 1);
    }

    void warningsOffShowNothing() {
        Play p = play(kWallLevel);
        CountingHost host;
        DeadlockWatch watch(host);
        watch.startLevel(p.copy.get());
        QVERIFY(p.step(kUp));
        watch.positionChanged();
        QVERIFY(watch.deadlocked());
        watch.setWarnings(false);
        QVERIFY(!watch.deadlocked());
        watch.setWarnings(true);
        QVERIFY(watch.deadlocked());
    }

    void deadSquaresFollowTheBoard() {
        Play p = play(kWallLevel);
        CountingHost host;
        DeadlockWatch watch(host);
        watch.startLevel(p.copy.get());
        watch.setShowDeadSquares(true);
        QCOMPARE(host.shown, 1);
        const int width = p.copy->width();
        const int corner = 2 * width + 2; // the top-left square inside the walls
        QCOMPARE(static_cast<int>(watch.deadSquares()[corner]), 1);
        // Turned a quarter (8 x 7 becomes 7 x 8): judged on the turned board, still open.
        QVERIFY(p.copy->applyTransformLetter('R', {}));
        watch.positionChanged();
        QCOMPARE(watch.boardWidth(), p.copy->width());
        QVERIFY(watch.boardWidth() != width);
        QVERIFY(!watch.deadlocked());
        watch.startLevel(nullptr);
        QCOMPARE(watch.boardWidth(), 0);
    }
};

} // namespace tek

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tek::DeadlockWatchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "deadlock_watch_test.moc"
