// Tests of the Qt side of the mouse: clicks on the board widget reach the mouse commands at the
// right cells, the wheel undoes, and the target cursor shows while the man is selected.
#include "core/level/level.h"
#include "ui/game/game_session.h"
#include "ui/input/board_mouse.h"
#include "ui/input/mouse_commands.h"
#include "ui/render/board_view.h"

#include <QApplication>
#include <QWheelEvent>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace tek {

class BoardMouseTest : public QObject {
    Q_OBJECT

    struct Window {
        Window() : session(host, settings), commands(session, host, settings) {
            if (!level.parseBoard(
                    {"#########", "#       #", "# @ $ . #", "#       #", "#########"}))
                qFatal("test board without a man");
            play = level.makePlayCopy();
            session.startLevel(play.get());
            view.resize(400, 300);
            view.showLevel(play.get());
            view.show();
            mouse = std::make_unique<BoardMouse>(view, commands, session);
        }
        // Centre of the board text's column and row (the level adds a border ring).
        QPoint centre(int column, int row) const {
            return view.cellRect(column + 1, row + 1).center();
        }
        int cell(int column, int row) const { return (row + 1) * play->width() + column + 1; }
        void run() {
            for (int i = 0; i < 1000 && session.mode() >= GameMode::playQueue &&
                            session.mode() != GameMode::solved;
                 ++i)
                session.tick();
        }

        SokobanLevel level;
        std::unique_ptr<Level> play;
        Settings settings;
        MouseHost host;
        GameSession session;
        MouseCommands commands;
        BoardView view;
        std::unique_ptr<BoardMouse> mouse;
    };

private slots:
    void aClickWalksAndPushes() {
        Window w;
        QTest::mouseClick(&w.view, Qt::LeftButton, {}, w.centre(3, 2));
        w.run();
        QCOMPARE(w.play->manCell(), w.cell(3, 2));
        QTest::mouseClick(&w.view, Qt::LeftButton, {}, w.centre(4, 2)); // select the box
        QCOMPARE(w.session.mode(), GameMode::boxSelected);
        QTest::mouseClick(&w.view, Qt::LeftButton, {}, w.centre(6, 2)); // push it home
        w.run();
        QVERIFY((w.play->cells()[std::size_t(w.cell(6, 2))] & kBoxBit) != 0);
        // A click in the margin outside the board does nothing.
        QTest::mouseClick(&w.view, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(w.session.mode(), GameMode::idle);
    }

    void theWheelUndoes() {
        Window w;
        w.session.queueMove('m');
        w.run();
        const QPoint at = w.centre(1, 1);
        QWheelEvent wheel(at, w.view.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&w.view, &wheel);
        w.run();
        QVERIFY(w.session.history().history.empty());
    }

    // A right click stops a running walk on the board, but not in the band of the coordinate
    // labels (a margin outside the board area); Alt with the wheel neither undoes nor scrolls.
    void aRightClickInAMarginDoesNothing_data() {
        QTest::addColumn<bool>("inMargin");
        QTest::newRow("on the board") << false;
        QTest::newRow("in the labels' margin") << true;
    }

    void aRightClickInAMarginDoesNothing() {
        QFETCH(bool, inMargin);
        Window w;
        w.view.setLabelMode(1);
        QTest::mouseClick(&w.view, Qt::LeftButton, {}, w.centre(7, 3));
        QCOMPARE(w.session.mode(), GameMode::playQueue);
        w.session.tick();
        const QPoint at = inMargin ? QPoint(3, 3) : w.centre(1, 1);
        QVERIFY(!w.view.boardLayout().boardArea(w.view.size()).contains(at) == inMargin);
        QTest::mouseClick(&w.view, Qt::RightButton, {}, at);
        QCOMPARE(w.session.mode(), inMargin ? GameMode::playQueue : GameMode::idle);
        w.run();
        QCOMPARE(w.play->manCell() == w.cell(7, 3), inMargin);
    }

    void altWithTheWheelDoesNothing() {
        Window w;
        w.session.queueMove('m');
        w.run();
        const QPoint at = w.centre(1, 1);
        QWheelEvent wheel(at, w.view.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::AltModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&w.view, &wheel);
        w.run();
        QCOMPARE(w.session.history().history, std::string("m"));
    }

    void theTargetCursorShowsWhileTheManIsSelected() {
        Window w;
        QTest::mouseClick(&w.view, Qt::LeftButton, {}, w.centre(2, 2)); // the man
        QCOMPARE(w.session.mode(), GameMode::manSelected);
        QTest::mouseMove(&w.view, w.centre(5, 1));
        QCOMPARE(w.view.cursor().shape(), Qt::BitmapCursor);
        QTest::mouseMove(&w.view, w.centre(2, 2));
        QCOMPARE(w.view.cursor().shape(), Qt::ArrowCursor);
    }
};

} // namespace tek

QTEST_MAIN(tek::BoardMouseTest)
#include "board_mouse_test.moc"
