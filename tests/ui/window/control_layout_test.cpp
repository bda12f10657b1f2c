// The main window's control table, dialog units and resize rules.
#include "core/prompter.h"
#include "ui/window/control_layout.h"
#include "ui/window/elided_label.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <span>
#include <vector>

namespace tek {

namespace {

// The controls of the top strip, left to right.
const int kStripIds[] = {control::kLevelLabel,       control::kLevelEdit,
                         control::kLevelSpin,        control::kLevelCount,
                         control::kTransformButton,  control::kInstantMoves,
                         control::kCollectionButton, control::kCollectionList,
                         control::kPlayerLabel,      control::kPlayerList};
// The status line: the five counters, the solution label and the solution field.
const int kStatusIds[] = {control::kPushes,      control::kMoves, control::kInlines,
                          control::kChanges,     control::kSteps, control::kSolutionLabel,
                          control::kSolutionText};

// The first pair of controls among `ids` (with the menu button, when `menu` is given) whose
// rectangles overlap, as a text; empty when none do.
QString overlapIn(const MainWindow& window, std::span<const int> ids, QWidget* menu = nullptr) {
    std::vector<QWidget*> widgets;
    for (int id : ids)
        widgets.push_back(window.control(id));
    if (menu != nullptr)
        widgets.push_back(menu);
    for (std::size_t i = 0; i < widgets.size(); ++i)
        for (std::size_t j = i + 1; j < widgets.size(); ++j)
            if (widgets[i]->geometry().intersects(widgets[j]->geometry()))
                return widgets[i]->objectName() + QStringLiteral(" and ") +
                       widgets[j]->objectName();
    return {};
}

QWidget* menuButton(const MainWindow& window) {
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->inherits("QToolButton"))
            return child;
    return nullptr;
}

ElidedLabel* label(const MainWindow& window, int id) {
    return qobject_cast<ElidedLabel*>(window.control(id));
}

} // namespace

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

    // Below the reference width the strip's controls give way in their shrink order and keep
    // their order and gaps; from the reference width up nothing changes.
    void stripGivesWayInShrinkOrder_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QRect>>("expected");
        const QRect a(0, 2, 10, 8);  // fixed
        const QRect b(12, 2, 20, 8); // shrinks first, to nothing
        const QRect c(34, 2, 30, 8); // shrinks second, down to 5
        const QRect d(66, 2, 10, 8); // fixed
        QTest::newRow("wider") << 100 << QList<QRect>{a, b, c, d};
        QTest::newRow("reference") << 76 << QList<QRect>{a, b, c, d};
        QTest::newRow("10 short: the first gives it")
            << 66 << QList<QRect>{a, QRect(12, 2, 10, 8), QRect(24, 2, 30, 8), QRect(56, 2, 10, 8)};
        QTest::newRow("30 short: the first gives all, the second the rest")
            << 46 << QList<QRect>{a, QRect(12, 2, 0, 8), QRect(14, 2, 20, 8), QRect(36, 2, 10, 8)};
        QTest::newRow("more than all can give: the last one passes the edge")
            << 20 << QList<QRect>{a, QRect(12, 2, 0, 8), QRect(14, 2, 5, 8), QRect(21, 2, 10, 8)};
    }

    void stripGivesWayInShrinkOrder() {
        QFETCH(int, width);
        QFETCH(QList<QRect>, expected);
        const StripSlot items[] = {{QRect(0, 2, 10, 8), 10, 9},
                                   {QRect(12, 2, 20, 8), 0, 0},
                                   {QRect(34, 2, 30, 8), 5, 1},
                                   {QRect(66, 2, 10, 8), 10, 9}};
        const std::vector<QRect> placed = compressStrip(items, 76, width);
        QCOMPARE(QList<QRect>(placed.begin(), placed.end()), expected);
    }

    // The window as it first opens is as wide as its strip: every strip control has its full
    // width, the collection list shows a collection's name and the level count its widest text.
    void defaultWidthFitsTheStrip() {
        RecordingPrompter prompter;
        MainWindow window(prompter);
        QVERIFY(window.normalClientWidth() >= window.stripWidth());
        window.resize(window.normalClientWidth(), 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(overlapIn(window, kStripIds, menuButton(window)), QString());
        QCOMPARE(menuButton(window)->geometry().right(), window.width() - 1);
        const DialogUnits& units = window.dialogUnits();
        for (int id : {control::kTransformButton, control::kInstantMoves,
                       control::kCollectionButton, control::kPlayerLabel, control::kLevelLabel}) {
            QWidget* widget = window.control(id);
            QVERIFY(widget->geometry().width() >=
                    units.toPixels(findControlRow(id)->dialogRect).width() - 2);
        }
        auto* list = window.control(control::kCollectionList);
        QVERIFY2(list->width() >=
                     list->fontMetrics().horizontalAdvance(QStringLiteral("Crateline.xsb")) +
                         list->height(),
                 qPrintable(QString::number(list->width())));
        ElidedLabel* count = label(window, control::kLevelCount);
        count->setText(QStringLiteral("of 10000"));
        QCOMPARE(count->shownText(), QStringLiteral("of 10000"));
    }

    // From the default width down to 480 pixels the strip's controls never overlap; its labels
    // give way first and the collection list last.
    void narrowStripNeverOverlaps_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("default") << 0;
        for (int width : {560, 520, 480, 420, 360})
            QTest::addRow("%d pixels", width) << width;
    }

    void narrowStripNeverOverlaps() {
        QFETCH(int, width);
        RecordingPrompter prompter;
        MainWindow window(prompter);
        const int shown = width == 0 ? window.stripWidth() : width;
        // Built at the strip's width: every control has its full width.
        const int fullList = window.control(control::kCollectionList)->width();
        window.resize(shown, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.width(), shown);
        QCOMPARE(overlapIn(window, kStripIds, menuButton(window)), QString());
        QWidget* list = window.control(control::kCollectionList);
        QWidget* playerLabel = window.control(control::kPlayerLabel);
        QWidget* levelLabel = window.control(control::kLevelLabel);
        if (list->width() < fullList) {
            // The list gives only after the labels gave everything.
            QCOMPARE(playerLabel->width(), 0);
            QCOMPARE(levelLabel->width(), 0);
            QCOMPARE(window.control(control::kLevelCount)->width(), 0);
        }
        // At 480 pixels the list still shows a collection's name.
        if (shown >= 480)
            QVERIFY2(list->width() >=
                         list->fontMetrics().horizontalAdvance(QStringLiteral("Crateline.xsb")) +
                             list->height(),
                     qPrintable(QString::number(list->width())));
        // What a label shows fits inside it.
        for (int id : {control::kLevelLabel, control::kLevelCount, control::kPlayerLabel}) {
            ElidedLabel* l = label(window, id);
            QVERIFY(l->fontMetrics().horizontalAdvance(l->shownText()) <=
                    l->contentsRect().width());
        }
    }

    // The five counters, the solution label and field never overlap at any width down to the
    // minimum, and a counter never shows a cut number: it shortens its caption, or hides the
    // number behind "…" when not even the number fits.
    void countersNeverOverlap() {
        RecordingPrompter prompter;
        MainWindow window(prompter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString number = QStringLiteral(" 123456");
        for (int i = 0; i < 5; ++i)
            label(window, kStatusIds[i])->setText(QStringLiteral("Change: ") + number);
        for (int width = window.stripWidth() + 40; width >= window.minimumWidth(); width -= 7) {
            window.resize(width, 300);
            QCOMPARE(overlapIn(window, kStatusIds), QString());
            for (int i = 0; i < 5; ++i) {
                const ElidedLabel* counter = label(window, kStatusIds[i]);
                const QString shownText = counter->shownText();
                QVERIFY2(shownText.endsWith(number) || shownText == QStringLiteral("\u2026") ||
                             shownText.isEmpty(),
                         qPrintable(QStringLiteral("%1 at %2").arg(shownText).arg(width)));
                QVERIFY(counter->fontMetrics().horizontalAdvance(shownText) <=
                        counter->contentsRect().width());
            }
        }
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
        QCOMPARE(window.control(control::kPlayerLabel)->geometry(),
                 units.toPixels(findControlRow(control::kPlayerLabel)->dialogRect));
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
