// The main window's control table, dialog units and resize rules.
#include "core/prompter.h"
#include "ui/window/control_layout.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tek {

class ControlLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void dialogUnitsScaleByTheBaseUnits() {
        const DialogUnits units{6, 13};
        QCOMPARE(units.toPixels(QRect(0, 0, 400, 16)), QRect(0, 0, 600, 26));
        // 2 * 6 / 4 = 3, 4 * 13 / 8 = 6.5 rounds to 7; edges are converted, not sizes:
        // the right edge 29 * 6 / 4 = 43.5 rounds to 44.
        QCOMPARE(units.toPixels(QRect(2, 4, 27, 8)), QRect(3, 7, 41, 13));
        QCOMPARE(units.toPixels(QSize(400, 260)), QSize(600, 423));
    }

    void rulesMoveEdgesByFractionsOfTheChange_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QRect>("expected");
        // Start rectangles at 400 x 260 (units 4, 8: dialog units are pixels); the client grows
        // by 100 x 50.
        QTest::newRow("fixed label") << control::kLevelLabel << QRect(2, 4, 27, 8);
        QTest::newRow("stretched strip") << control::kStrip << QRect(0, 0, 500, 16);
        QTest::newRow("player list keeps right") << control::kPlayerList << QRect(434, 2, 66, 12);
        QTest::newRow("status frame") << control::kStatusFrame << QRect(0, 298, 500, 12);
        QTest::newRow("pushes 0 .. 0.15") << control::kPushes << QRect(0, 298, 67, 12);
        QTest::newRow("moves 0.15 .. 0.30") << control::kMoves << QRect(67, 298, 67, 12);
        QTest::newRow("label 0.75 .. 0.85") << control::kSolutionLabel << QRect(335, 298, 64, 12);
        QTest::newRow("field 0.85 .. right edge")
            << control::kSolutionText << QRect(398, 298, 102, 12);
    }

    void rulesMoveEdgesByFractionsOfTheChange() {
        QFETCH(int, id);
        QFETCH(QRect, expected);
        ControlLayout layout;
        layout.setReferenceSize(QSize(400, 260));
        const ControlRow* row = findControlRow(id);
        QVERIFY(row != nullptr);
        QCOMPARE(layout.placed(row->dialogRect, row->rule, QSize(500, 310)), expected);
    }

    void shrinkingTruncatesTowardZero() {
        ControlLayout layout;
        layout.setReferenceSize(QSize(400, 260));
        const ControlRow* moves = findControlRow(control::kMoves);
        // -7 * 0.15 = -1.05 -> -1 and -7 * 0.30 = -2.1 -> -2.
        QCOMPARE(layout.placed(moves->dialogRect, moves->rule, QSize(393, 260)),
                 QRect(51, 248, 51, 12));
    }

    void windowHasEveryControlWithItsIdAndText() {
        RecordingPrompter prompter;
        MainWindow window(prompter);
        for (const ControlRow& row : mainWindowControls()) {
            QWidget* widget = window.findChild<QWidget*>(QString::number(row.id));
            QVERIFY2(widget != nullptr, qPrintable(QString::number(row.id)));
            QCOMPARE(window.control(row.id), widget);
            QCOMPARE(widget->isHidden(), row.hidden);
            if (auto* label = qobject_cast<QLabel*>(widget); label && *row.text)
                QCOMPARE(label->text(), QString::fromLatin1(row.text));
            if (auto* button = qobject_cast<QPushButton*>(widget))
                QCOMPARE(button->text(), QString::fromLatin1(row.text));
        }
        const DialogUnits& units = window.dialogUnits();
        QCOMPARE(window.control(control::kTransformButton)->geometry(),
                 units.toPixels(findControlRow(control::kTransformButton)->dialogRect));
        QCOMPARE(window.minimumSize(), QSize(10, 10));
    }

    void windowResizeMovesControlsTogether() {
        RecordingPrompter prompter;
        MainWindow window(prompter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize start = window.size();
        QWidget* strip = window.control(control::kStrip);
        QWidget* player = window.control(control::kPlayerList);
        QWidget* steps = window.control(control::kSteps);
        const QRect stripBefore = strip->geometry();
        const QRect playerBefore = player->geometry();
        const QRect stepsBefore = steps->geometry();
        window.resize(start + QSize(200, 100));
        QCOMPARE(strip->geometry(), stripBefore.adjusted(0, 0, 200, 0));
        QCOMPARE(player->geometry(), playerBefore.translated(200, 0));
        // Steps: left edge by 0.60 x 200, right edge by 0.75 x 200, 100 lower.
        QCOMPARE(steps->geometry(), stepsBefore.translated(120, 100).adjusted(0, 0, 30, 0));
        const QRect board = window.boardArea();
        QCOMPARE(board.top(), stripBefore.height() + 2);
        QVERIFY(board.bottom() < window.control(control::kStatusFrame)->geometry().top());
    }
};

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::ControlLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "control_layout_test.moc"
