// Tests of the board layout: centring, scroll bars and scrolling, following the selection,
// fitting the view to the level, and the mapping between cells and view pixels.
#include "ui/render/board_layout.h"

#include <QtTest>

namespace tek {

namespace {

// A layout for a board of `columns` x `rows` inner cells at `tile` pixels, bars 17 pixels.
BoardLayout makeLayout(int columns, int rows, int tile) {
    BoardLayout layout;
    layout.setBoard(columns + 2, rows + 2);
    layout.setTileSize(tile);
    layout.setScrollBarExtents(17, 17);
    return layout;
}

} // namespace

class BoardLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // The fitted tile: the largest at which the whole board fits without bars, the margins
    // counted in whole tiles, between the minimum readable tile and the maximum.
    void fittedTileSize_data() {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("labels");
        QTest::addColumn<int>("outerTop");
        QTest::addColumn<int>("outerBottom");
        QTest::addColumn<int>("tile");
        QTest::addColumn<bool>("whole"); // no scroll bar at that tile
        QTest::newRow("10x9 maximized on 1280x1024: the height decides")
            << QSize(1280, 1000) << 10 << 9 << false << 0 << 0 << 111 << true;
        QTest::newRow("wide level: the width decides")
            << QSize(800, 600) << 40 << 10 << false << 0 << 0 << 20 << true;
        QTest::newRow("exact fit") << QSize(140, 80) << 7 << 4 << false << 0 << 0 << 20 << true;
        QTest::newRow("one pixel short")
            << QSize(139, 80) << 7 << 4 << false << 0 << 0 << 19 << true;
        QTest::newRow("labels take a whole tile each side")
            << QSize(200, 200) << 10 << 10 << true << 0 << 0 << 18 << true;
        QTest::newRow("labels rounded up cost one more pixel")
            << QSize(219, 219) << 10 << 10 << true << 0 << 0 << 19 << true;
        QTest::newRow("outer margins above and below")
            << QSize(400, 250) << 10 << 5 << false << 30 << 20 << 38 << true;
        QTest::newRow("80x80 in 1920x1080 with the window's strips")
            << QSize(1920, 1040) << 80 << 80 << false << 0 << 0 << 13 << true;
        QTest::newRow("too big even at the minimum: minimum, with bars")
            << QSize(800, 600) << 80 << 80 << false << 0 << 0 << 12 << false;
        QTest::newRow("tiny level: the maximum")
            << QSize(1920, 1080) << 3 << 3 << false << 0 << 0 << 256 << true;
        QTest::newRow("no room at all") << QSize(5, 5) << 3 << 3 << false << 0 << 0 << 12 << false;
    }
    void fittedTileSize() {
        QFETCH(QSize, view);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(bool, labels);
        QFETCH(int, outerTop);
        QFETCH(int, outerBottom);
        QFETCH(int, tile);
        QFETCH(bool, whole);
        BoardLayout layout = makeLayout(columns, rows, 1);
        layout.setLabelsShown(labels);
        layout.setOuterMargins(outerTop, outerBottom);
        QCOMPARE(layout.fittedTileSize(view, 12, 256), tile);
        // At the fitted size the board shows whole, unless the minimum forced bars.
        layout.setTileSize(tile);
        layout.layoutBoard(view);
        QCOMPARE(!layout.horizontalBarShown() && !layout.verticalBarShown(), whole);
        // One pixel more per tile would not fit.
        if (whole && tile < 256) {
            layout.setTileSize(tile + 1);
            layout.layoutBoard(view);
            QVERIFY(layout.horizontalBarShown() || layout.verticalBarShown());
        }
    }

    void fittedTileSizeWithoutABoard() {
        BoardLayout layout;
        QCOMPARE(layout.fittedTileSize(QSize(800, 600), 12, 256), 0);
    }

    void spareColumnsGoLeftAndSpareRowsBelow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("labels");
        QTest::addColumn<int>("leftTiles");
        QTest::addColumn<int>("topTiles");
        // 5 x 3 cells of 10 pixels.
        QTest::newRow("exact") << 50 << 30 << false << 0 << 0;
        QTest::newRow("one spare column goes left") << 60 << 30 << false << 1 << 0;
        QTest::newRow("three spare: two left") << 80 << 30 << false << 2 << 0;
        QTest::newRow("four spare: two each side") << 90 << 30 << false << 2 << 0;
        QTest::newRow("one spare row goes below") << 50 << 40 << false << 0 << 0;
        QTest::newRow("three spare rows: one above") << 50 << 60 << false << 0 << 1;
        QTest::newRow("part of a tile does not count") << 59 << 39 << false << 0 << 0;
        // Labels: the 16-pixel strips round up to 2 tiles before the board.
        QTest::newRow("labels, exact") << 70 << 50 << true << 2 << 2;
        QTest::newRow("labels, one spare each way") << 80 << 60 << true << 3 << 2;
    }

    void spareColumnsGoLeftAndSpareRowsBelow() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, labels);
        QFETCH(int, leftTiles);
        QFETCH(int, topTiles);
        BoardLayout layout = makeLayout(5, 3, 10);
        layout.setLabelsShown(labels);
        layout.layoutBoard(QSize(width, height));
        QVERIFY(!layout.horizontalBarShown());
        QVERIFY(!layout.verticalBarShown());
        QCOMPARE(layout.leftTiles(), leftTiles);
        QCOMPARE(layout.topTiles(), topTiles);
        QCOMPARE(layout.cellRect(1, 1).topLeft(), QPoint(10 * leftTiles, 10 * topTiles));
    }

    void scrollBarsAppearWhenTheBoardDoesNotFit() {
        BoardLayout layout = makeLayout(40, 10, 10);
        // Too narrow: a horizontal bar; its height then leaves too little room for 10 rows.
        layout.layoutBoard(QSize(200, 100));
        QVERIFY(layout.horizontalBarShown());
        QVERIFY(layout.verticalBarShown());
        QCOMPARE(layout.bottomMargin(), 17);
        QCOMPARE(layout.rightMargin(), 17);
        QCOMPARE(layout.pageColumns(), (200 - 17) / 10);
        QCOMPARE(layout.pageRows(), (100 - 17) / 10);
        // Room for the rows and the horizontal bar: only that bar.
        layout.layoutBoard(QSize(200, 117));
        QVERIFY(layout.horizontalBarShown());
        QVERIFY(!layout.verticalBarShown());
        QCOMPARE(layout.pageRows(), 0);
        QCOMPARE(layout.pageColumns(), 20);
        // Scrolling clamps to the last page, and the position survives a new size.
        QVERIFY(layout.scrollColumnsTo(100));
        QCOMPARE(layout.scrollColumn(), 40 - 20);
        QCOMPARE(layout.columnOfScreen(0), 21);
        QVERIFY(!layout.scrollColumnsTo(25));
        QVERIFY(layout.scrollColumnsTo(-3));
        QCOMPARE(layout.scrollColumn(), 0);
        layout.scrollColumnsTo(15);
        layout.layoutBoard(QSize(300, 117));
        QCOMPARE(layout.pageColumns(), 30);
        QCOMPARE(layout.scrollColumn(), 10);
        // Large enough: bars gone, scroll position back to 0.
        layout.layoutBoard(QSize(400, 100));
        QVERIFY(!layout.horizontalBarShown());
        QCOMPARE(layout.scrollColumn(), 0);
        QVERIFY(!layout.scrollColumnsTo(5));
    }

    void followMarginByPage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("margin");
        QTest::newRow("10") << 10 << 0;
        QTest::newRow("11") << 11 << 1;
        QTest::newRow("15") << 15 << 1;
        QTest::newRow("16") << 16 << 2;
        QTest::newRow("20") << 20 << 2;
        QTest::newRow("21") << 21 << 3;
        QTest::newRow("25") << 25 << 3;
        QTest::newRow("30") << 30 << 3;
        QTest::newRow("31") << 31 << 4;
    }

    void followMarginByPage() {
        QFETCH(int, page);
        QFETCH(int, margin);
        QCOMPARE(BoardLayout::followMargin(page), margin);
    }

    void followKeepsFiveColumnsBesideTheManWith25PageColumns() {
        BoardLayout layout = makeLayout(60, 5, 10);
        layout.layoutBoard(QSize(250, 300));
        QCOMPARE(layout.pageColumns(), 25);
        // Visible inner columns 1..25 (0-based 0..24). Column 21 (e = 20) leaves 4 to the right:
        // no scroll; column 22 leaves 3: scroll so that 5 remain.
        QCOMPARE(layout.followColumn(21, false), std::nullopt);
        const std::optional<int> first = layout.followColumn(22, false);
        QCOMPARE(first, std::optional<int>(2));
        layout.scrollColumnsTo(*first);
        QCOMPARE(layout.scrollColumn() + 25 - 1 - (22 - 1), 5);
        // Back towards the left edge: within 3 columns it scrolls to leave 5 on the left.
        QCOMPARE(layout.followColumn(7, false), std::nullopt);
        QCOMPARE(layout.followColumn(6, false), std::optional<int>(0));
        layout.scrollColumnsTo(20);
        QCOMPARE(layout.followColumn(24, false), std::optional<int>(18));
        // Near the board's end the new first column stops at W - page.
        QCOMPARE(layout.followColumn(60, false), std::optional<int>(62 - 25));
        layout.scrollColumnsTo(62 - 25);
        QCOMPARE(layout.scrollColumn(), 60 - 25);
        // Centring.
        QCOMPARE(layout.followColumn(10, true), std::optional<int>(0));
        QCOMPARE(layout.followColumn(30, true), std::optional<int>(29 - 12));
        QCOMPARE(layout.followColumn(55, true), std::optional<int>(62 - 25));
    }

    void followRowsHaveNoUpperBoundBeforeTheClamp() {
        BoardLayout layout = makeLayout(5, 40, 10);
        layout.layoutBoard(QSize(100, 100));
        QCOMPARE(layout.pageRows(), 10);
        const std::optional<int> first = layout.followRow(40, false);
        QCOMPARE(first, std::optional<int>(39 - 10 + 3));
        layout.scrollRowsTo(*first);
        QCOMPARE(layout.scrollRow(), 40 - 10);
        // No bar, no following.
        QCOMPARE(layout.followColumn(3, false), std::nullopt);
    }

    void fitToLevel() {
        BoardLayout layout = makeLayout(12, 8, 20);
        // Shrink: exactly the board (plus the one pixel the height rule adds).
        BoardLayout::Fit fit = layout.fitToLevel(true, QSize(800, 600), QSize(2000, 2000), true);
        QVERIFY(fit.resize);
        QCOMPARE(fit.size, QSize(240, 161));
        // Without shrink a large enough view stays.
        fit = layout.fitToLevel(false, QSize(800, 600), QSize(2000, 2000), true);
        QVERIFY(!fit.resize);
        QCOMPARE(fit.size, QSize(800, 600));
        // Too small: grows, but not beyond the screen.
        fit = layout.fitToLevel(false, QSize(100, 100), QSize(200, 2000), true);
        QVERIFY(fit.resize);
        QCOMPARE(fit.size, QSize(200, 161));
        // Without AutoEnlarge never larger than now.
        fit = layout.fitToLevel(false, QSize(100, 100), QSize(2000, 2000), false);
        QCOMPARE(fit.size, QSize(100, 100));
        // Labels: two tiles of margin each way; the height rule counts the top tiles twice.
        layout.setLabelsShown(true);
        fit = layout.fitToLevel(true, QSize(800, 600), QSize(2000, 2000), true);
        QCOMPARE(fit.size, QSize(20 * (12 + 1), 20 * (8 + 2) - 16 + 1));
        QCOMPARE(layout.leftTiles(), 1);
        // No level: nothing.
        BoardLayout empty;
        QVERIFY(!empty.fitToLevel(true, QSize(10, 10), QSize(99, 99), true).resize);
    }

    void cellsAndPixels() {
        BoardLayout layout = makeLayout(30, 4, 10);
        layout.setLabelsShown(true);
        layout.layoutBoard(QSize(150, 80));
        QVERIFY(layout.horizontalBarShown());
        QCOMPARE(layout.leftTiles(), 2);
        layout.scrollColumnsTo(3);
        QCOMPARE(layout.cellRect(4, 1), QRect(20, 20, 10, 10));
        QCOMPARE(layout.cellAt(QPoint(25, 25), QSize(150, 80)), std::optional<QPoint>({4, 1}));
        // In the label strips, beyond the inner board, or under the bar: no cell.
        QCOMPARE(layout.cellAt(QPoint(5, 25), QSize(150, 80)), std::nullopt);
        QCOMPARE(layout.cellAt(QPoint(25, 5), QSize(150, 80)), std::nullopt);
        QCOMPARE(layout.cellAt(QPoint(25, 65), QSize(150, 80)), std::nullopt);
        QCOMPARE(layout.cellAt(QPoint(25, 75), QSize(150, 80)), std::nullopt);
        QCOMPARE(layout.innerBoardRect(), QRect(20 - 30, 20, 300, 40));
    }
};

} // namespace tek

QTEST_APPLESS_MAIN(tek::BoardLayoutTest)

#include "board_layout_test.moc"
