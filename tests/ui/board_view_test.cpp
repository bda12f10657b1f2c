// Tests of the board view: what it paints where, scaling, and that it keeps its own snapshot.
#include "core/level.h"
#include "ui/board_view.h"

#include <QApplication>
#include <QImage>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

namespace tek {

namespace {

// A play copy of the board made of `lines`, with the level it came from kept alive beside it.
struct Board {
    // qFatal ends the whole run when parseBoard refuses the lines, since every test here needs a
    // board to show.
    explicit Board(const std::vector<std::string>& lines) {
        if (!level.parseBoard(lines))
            qFatal("test board without a man");
        play = level.makePlayCopy();
    }
    // Declared before play, so play is destroyed first and the level outlives the copy made from
    // it.
    SokobanLevel level;
    std::unique_ptr<Level> play;
};

QRgb pixelAt(const QImage& image, QPoint point) {
    // The alpha byte is forced to full, so the comparison ignores whatever alpha the grabbed image
    // carries and looks only at the colour.
    return image.pixel(point) | 0xff000000u;
}

// The view's picture at its current size.
QImage paint(BoardView& view) {
    return view.grab().toImage();
}

} // namespace

class BoardViewTest : public QObject {
    Q_OBJECT

private slots:
    void paintsEachKindOfCell_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<uint>("colour");
        QTest::newRow("wall") << 0 << 0 << uint(BoardView::kWallColour);
        QTest::newRow("man") << 1 << 1 << uint(BoardView::kManColour);
        QTest::newRow("box") << 2 << 1 << uint(BoardView::kBoxColour);
        QTest::newRow("target") << 3 << 1 << uint(BoardView::kTargetColour);
        QTest::newRow("floor") << 1 << 2 << uint(BoardView::kFloorColour);
        QTest::newRow("box on target") << 2 << 2 << uint(BoardView::kBoxOnTargetColour);
        // Column 5 of row 0 lies past the five walls of the first line, outside the board, so the
        // background shows there.
        QTest::newRow("outside") << 5 << 0 << uint(BoardView::kBackgroundColour);
    }

    void paintsEachKindOfCell() {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(uint, colour);
        // The lines have different lengths; the widest gives 7 columns, and there are 4 rows.
        Board board({"#####", "#@$.###", "# *   #", "#######"});
        BoardView view;
        // Room for cells of 20 pixels plus a margin of 8 on each side, 16 in all.
        view.resize(7 * 20 + 16, 4 * 20 + 16);
        view.showLevel(board.play.get());
        QCOMPARE(view.columns(), 7);
        QCOMPARE(view.rows(), 4);
        const QImage image = paint(view);
        QCOMPARE(pixelAt(image, view.cellRect(column, row).center()), QRgb(colour));
    }

    // The "+" puts the man on a target, so both must show in the same cell.
    void manOnTargetKeepsTheTargetVisible() {
        Board board({"####", "#+$#", "####"});
        BoardView view;
        view.resize(4 * 40 + 16, 3 * 40 + 16);
        view.showLevel(board.play.get());
        const QImage image = paint(view);
        const QRect cell = view.cellRect(1, 1);
        QCOMPARE(pixelAt(image, cell.center()), BoardView::kManColour);
        // Between the man's disc and the edge of the cell, the target shows as a ring.
        const QPoint ring(cell.left() + cell.width() * 17 / 100, cell.center().y());
        QCOMPARE(pixelAt(image, ring), BoardView::kTargetColour);
    }

    void scalesAndCentresTheBoard() {
        Board board({"#####", "#@$.#", "#####"});
        BoardView view;
        view.showLevel(board.play.get());
        // The height limits: 3 rows of 30 pixels and a margin of 8 above and below.
        view.resize(500, 3 * 30 + 16);
        QCOMPARE(view.cellSize(), 30);
        // The board is 5 cells of 30, 150 wide, so it starts at (500 - 150) / 2 = 175; cell (4, 2)
        // is at 175 + 4 * 30 = 295 and 8 + 2 * 30 = 68.
        QCOMPARE(view.cellRect(0, 0), QRect(175, 8, 30, 30));
        QCOMPARE(view.cellRect(4, 2), QRect(295, 68, 30, 30));
        // Centred both ways when the width limits.
        view.resize(5 * 20 + 16, 200);
        // (116 - 16) / 5 gives cells of 20; the board is then 60 high, so it starts at (200 - 60)
        // / 2 = 70, and at (116 - 100) / 2 = 8 across.
        QCOMPARE(view.cellSize(), 20);
        QCOMPARE(view.cellRect(0, 0), QRect(8, 70, 20, 20));
        // Column 5 and row -1 are outside the 5 x 3 board, and cells outside give an empty
        // rectangle.
        QCOMPARE(view.cellRect(5, 0), QRect());
        QCOMPARE(view.cellRect(0, -1), QRect());
    }

    void boardTooWideForOnePixelPerCellDrawsNothing() {
        const std::string wall(300, '#');
        Board board({wall, "#@$." + std::string(295, ' ') + "#", wall});
        BoardView view;
        view.showLevel(board.play.get());
        view.resize(200, 100);
        QCOMPARE(view.columns(), 300);
        // (200 - 16) / 300 is below one pixel, so the cell size is 0 and no cell has a rectangle.
        QCOMPARE(view.cellSize(), 0);
        QCOMPARE(view.cellRect(0, 0), QRect());
        const QImage image = paint(view);
        QCOMPARE(pixelAt(image, QPoint(100, 50)), BoardView::kBackgroundColour);
    }

    void keepsItsSnapshotAfterTheLevelIsGone() {
        BoardView view;
        view.resize(100, 60);
        {
            // The board and its play copy are destroyed at the end of this block, before the view
            // paints.
            Board board({"#####", "#@$.#", "#####"});
            view.showLevel(board.play.get());
        }
        QVERIFY(view.hasLevel());
        const QImage image = paint(view);
        QCOMPARE(pixelAt(image, view.cellRect(1, 1).center()), BoardView::kManColour);
    }

    void showsNothingForNoOrDamagedLevel() {
        Board board({"#####", "#@$.#", "#####"});
        BoardView view;
        view.resize(100, 60);
        view.showLevel(board.play.get());
        view.showLevel(nullptr);
        QVERIFY(!view.hasLevel());
        QCOMPARE(view.columns(), 0);
        QCOMPARE(view.rows(), 0);
        // Cells that do not match the stated size are not trusted.
        board.play->cells().resize(3);
        view.showLevel(board.play.get());
        QVERIFY(!view.hasLevel());
        const QImage image = paint(view);
        QCOMPARE(pixelAt(image, QPoint(50, 30)), BoardView::kBackgroundColour);
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // Set before QApplication is built, since the platform is picked then; offscreen lets the
    // tests run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::BoardViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "board_view_test.moc"
