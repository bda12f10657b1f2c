// Tests of the board view: grabs compared with the skin's tiles in both layouts, grid dots,
// outside painting, animation frames, marks, labels, repainting only changed cells, skins in
// slots, following the selection, and sharp drawing at a device pixel ratio of 2.
#include "render_fixtures.h"
#include "ui/render/board_painter.h"
#include "ui/render/board_view.h"

#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace tek {

using namespace fixtures;

namespace {

// Places of the tiles in the two layouts, written out from the skin table.
QPoint place(int tile, bool cornerPieces) {
    switch (tile) {
    case kTileFloor:
        return {0, 0};
    case kTileTarget:
        return {0, 1};
    case kTileMan:
        return {1, 0};
    case kTileManOnTarget:
        return {1, 1};
    case kTileBox:
        return {2, 0};
    case kTileBoxOnTarget:
        return {2, 1};
    case kTileOutside:
        return cornerPieces ? QPoint(3, 2) : QPoint(0, 0);
    case kTileStuckBox:
        return {3, 0};
    case kTileStuckBoxOnTarget:
        return {3, 1};
    default:
        break;
    }
    const int frame = (tile - kTileBoxFrames) % 4;
    const int group = (tile - kTileBoxFrames) / 4; // box, box on target, man, man on target
    const int rows[4] = {6, 7, 4, 5};
    return {frame, rows[group] + (cornerPieces ? 0 : 2)};
}

QRgb colourOf(int tile, bool cornerPieces) {
    const QPoint p = place(tile, cornerPieces);
    return tileColour(p.x(), p.y());
}

// Writes flat skins into a folder and hands out their names.
struct SkinFolder {
    QString write(const QString& name, const QImage& image) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bmpBytes(image)) < 0)
            qFatal("cannot write a skin");
        return path;
    }
    QTemporaryDir dir;
};

// A view of exactly `columns` x `rows` tiles with a flat skin of `tile` pixels in slot 1.
struct ViewFixture {
    ViewFixture(int tile, int skinRows, const std::vector<std::string>& lines, int columns,
                int rows)
        : board(lines) {
        files[0] = folder.write(QStringLiteral("flat.bmp"), flatSkin(tile, skinRows));
        view.setSkinFiles(files, QString());
        view.resize(columns * tile, rows * tile);
        view.setShowNet(false);
        if (!view.loadSkin(1))
            qFatal("flat skin refused");
        view.showLevel(board.play.get());
    }
    QRgb at(int column, int row, QPoint offset = {-1, -1}) {
        const QImage image = view.grab().toImage();
        const QRect cell = view.cellRect(column, row);
        const QPoint point = offset.x() < 0 ? cell.center() : cell.topLeft() + offset;
        return opaque(image.pixel(point));
    }
    SkinFolder folder;
    std::array<QString, 6> files;
    Board board;
    BoardView view;
};

// Records what each paint event covered.
class ProbeView : public BoardView {
public:
    QRegion painted;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        ++paints;
        BoardView::paintEvent(event);
    }
};

// Resizes a hidden widget with the resize event Qt would otherwise hold until it is shown.
void resizeNow(QWidget& widget, QSize size) {
    const QSize old = widget.size();
    widget.resize(size);
    QResizeEvent event(size, old);
    QCoreApplication::sendEvent(&widget, &event);
}

const std::vector<std::string> kSmallBoard = {"  #####", "###@$.#", "#   * #", "#######"};

} // namespace

class BoardViewTest : public QObject {
    Q_OBJECT

private slots:
    void paintsTheSkinsTiles_data() {
        QTest::addColumn<int>("skinRows");
        QTest::newRow("corner pieces") << 8;
        QTest::newRow("wall shapes") << 10;
    }

    void paintsTheSkinsTiles() {
        QFETCH(int, skinRows);
        const bool corner = skinRows == 8;
        ViewFixture f(10, skinRows, kSmallBoard, 7, 4);
        QCOMPARE(f.view.tileSize(), 10);
        struct Expect {
            int column, row, tile;
        };
        const Expect cells[] = {{4, 2, kTileMan},         {5, 2, kTileBox},   {6, 2, kTileTarget},
                                {5, 3, kTileBoxOnTarget}, {2, 3, kTileFloor}, {1, 1, kTileOutside},
                                {2, 1, kTileOutside}};
        for (const Expect& e : cells)
            QCOMPARE(f.at(e.column, e.row), colourOf(e.tile, corner));

        // Walls: by shape, or four quadrants from the pieces of their corner codes.
        const Level& play = *f.board.play;
        for (int row = 1; row <= 4; ++row) {
            for (int column = 1; column <= 7; ++column) {
                const int index = row * play.width() + column;
                if (play.cells()[static_cast<std::size_t>(index)] != kWall)
                    continue;
                if (!corner) {
                    static const QPoint shapes[16] = {
                        {3, 5}, {3, 4}, {3, 2}, {3, 3}, {2, 5}, {2, 4}, {2, 2}, {2, 3},
                        {0, 5}, {0, 4}, {0, 2}, {0, 3}, {1, 5}, {1, 4}, {1, 2}, {1, 3}};
                    const QPoint p = shapes[play.wallShapes()[static_cast<std::size_t>(index)] - 1];
                    QCOMPARE(f.at(column, row), tileColour(p.x(), p.y()));
                    continue;
                }
                static const QPoint pieces[8] = {{1, 3}, {1, 3}, {0, 3}, {0, 3},
                                                 {1, 2}, {1, 2}, {0, 2}, {2, 2}};
                const QPoint offsets[4] = {{2, 2}, {7, 2}, {2, 7}, {7, 7}};
                for (int corner4 = 0; corner4 < 4; ++corner4) {
                    const int code = play.corners()[static_cast<std::size_t>(corner4)]
                                                   [static_cast<std::size_t>(index)];
                    const QPoint p = pieces[code];
                    QCOMPARE(f.at(column, row, offsets[corner4]), tileColour(p.x(), p.y()));
                }
            }
        }
    }

    void gridDotsOnTheBoard_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<std::vector<int>>("dots");
        QTest::newRow("8") << 8 << std::vector<int>{0, 4};
        QTest::newRow("16") << 16 << std::vector<int>{0, 5, 10};
        QTest::newRow("20") << 20 << std::vector<int>{0, 5, 10, 15};
        QTest::newRow("25") << 25 << std::vector<int>{0, 5, 10, 15};
        QTest::newRow("5") << 5 << std::vector<int>{};
    }

    void gridDotsOnTheBoard() {
        QFETCH(int, tile);
        QFETCH(std::vector<int>, dots);
        ViewFixture f(tile, 8, kSmallBoard, 7, 4);
        f.view.setShowNet(true);
        const QRgb floor = tileColour(0, 0);
        for (int k = 0; k < tile; ++k) {
            const bool dot = std::find(dots.begin(), dots.end(), k) != dots.end();
            QCOMPARE(f.at(2, 3, QPoint(k, 0)), dot ? kSampleColour : floor);
            QCOMPARE(f.at(2, 3, QPoint(0, k)), dot ? kSampleColour : floor);
        }
        QCOMPARE(f.at(2, 3, QPoint(tile / 2 + 1, tile / 2 + 1)), floor);
        if (dots.empty())
            return;
        // ShowNet off hides them; Ctrl at the skin key reverses ShowNet.
        f.view.setShowNet(false);
        QCOMPARE(f.at(2, 3, QPoint(0, 0)), floor);
        QVERIFY(f.view.loadSkin(-1, true));
        QCOMPARE(f.at(2, 3, QPoint(0, 0)), kSampleColour);
        f.view.setShowNet(true);
        QCOMPARE(f.at(2, 3, QPoint(0, 0)), floor);
    }

    void wallsAlongTheEdgeHaveNoDots() {
        ViewFixture f(20, 8, kSmallBoard, 7, 4);
        f.view.setShowNet(true);
        // Wall (3, 1) has outside to its left: plain (its top-left piece is the lone wall (1, 3)).
        // Wall (1, 3) has the border ring to its left: plain. Wall (3, 4) has floor above and
        // wall to the left: dotted like its pieces.
        QCOMPARE(f.at(3, 1, QPoint(5, 0)), tileColour(1, 3));
        QCOMPARE(f.at(1, 3, QPoint(0, 5)), tileColour(0, 3));
        QCOMPARE(f.at(3, 4, QPoint(5, 0)), kSampleColour);
    }

    void outsidePainting_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("skin tile") << 0;
        QTest::newRow("skin colour") << 1;
        QTest::newRow("dialog colour") << 2;
    }

    void outsidePainting() {
        QFETCH(int, mode);
        ViewFixture f(10, 8, kSmallBoard, 9, 6);
        f.view.setOutsidePainting(mode);
        const QRgb expected = mode == 0   ? tileColour(3, 2)
                              : mode == 1 ? tileColour(0, 0)
                                          : opaque(f.view.palette().color(QPalette::Button).rgb());
        // An outside cell of the level, and the spare area around the board.
        QCOMPARE(f.at(1, 1), expected);
        QCOMPARE(opaque(f.view.grab().toImage().pixel(85, 55)), expected);
    }

    void animationFrames_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("tile");
        // Phase 2 throughout; the man stands on (4, 2), boxes on (5, 2) and (5, 3).
        QTest::newRow("solved: box") << int(DrawState::kSolved) << 5 << 2 << kTileBoxFrames + 2;
        QTest::newRow("solved: box on target")
            << int(DrawState::kSolved) << 5 << 3 << kTileBoxOnTargetFrames + 2;
        QTest::newRow("solved: man") << int(DrawState::kSolved) << 4 << 2 << kTileManFrames + 2;
        QTest::newRow("queue: man") << int(DrawState::kPlayQueue) << 4 << 2 << kTileManFrames + 2;
        QTest::newRow("queue: box stays") << int(DrawState::kPlayQueue) << 5 << 2 << kTileBox;
        QTest::newRow("redo one: man") << int(DrawState::kRedoOne) << 4 << 2 << kTileManFrames + 2;
        QTest::newRow("idle: man stays") << int(DrawState::kIdle) << 4 << 2 << kTileMan;
        QTest::newRow("keys: man stays") << 5 << 4 << 2 << kTileMan;
        QTest::newRow("box selected")
            << int(DrawState::kBoxSelected) << 5 << 2 << kTileBoxFrames + 2;
        QTest::newRow("box selected, other box stays")
            << int(DrawState::kBoxSelected) << 5 << 3 << kTileBoxOnTarget;
        QTest::newRow("box stuck") << int(DrawState::kBoxStuck) << 5 << 2 << kTileStuckBox;
        QTest::newRow("man selected")
            << int(DrawState::kManSelected) << 4 << 2 << kTileManFrames + 2;
    }

    void animationFrames() {
        QFETCH(int, mode);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(int, tile);
        ViewFixture f(10, 10, kSmallBoard, 7, 4);
        DrawState state;
        state.mode = mode;
        state.selectedCell = mode == DrawState::kManSelected ? f.board.play->manCell()
                                                             : 2 * f.board.play->width() + 5;
        f.view.setDrawState(state);
        f.view.setAnimationPhase(6); // taken modulo 4
        QCOMPARE(f.view.animationPhase(), 2);
        QCOMPARE(f.at(column, row), colourOf(tile, false));
    }

    void selectionFrameMovesOnWithEachPaint() {
        ViewFixture f(10, 8, kSmallBoard, 7, 4);
        DrawState state;
        state.mode = DrawState::kManSelected;
        state.selectedCell = f.board.play->manCell();
        f.view.setDrawState(state);
        QCOMPARE(f.at(4, 2), colourOf(kTileManFrames + 0, true));
        QCOMPARE(f.at(4, 2), colourOf(kTileManFrames + 1, true));
        QCOMPARE(f.view.animationPhase(), 2);
    }

    void marks() {
        ViewFixture f(32, 8, kSmallBoard, 7, 4);
        const int w = f.board.play->width();
        DrawState state;
        state.reachMap.assign(f.board.play->cells().size(), 0);
        state.reachMap[static_cast<std::size_t>(3 * w + 2)] = 5;  // floor: white circle
        state.reachMap[static_cast<std::size_t>(3 * w + 3)] = -1; // floor: black square
        state.reachMap[static_cast<std::size_t>(2 * w + 5)] = -2; // box: black circle
        f.view.setDrawState(state);
        QCOMPARE(f.at(2, 3), qRgb(255, 255, 255));
        QCOMPARE(f.at(3, 3), qRgb(0, 0, 0));
        QCOMPARE(f.at(5, 2), qRgb(0, 0, 0));
        // The square reaches the corners of the mark rectangle, the circle does not.
        const int inset = 3 * 32 / 8;
        QCOMPARE(f.at(3, 3, QPoint(inset + 1, inset + 1)), qRgb(0, 0, 0));
        QCOMPARE(f.at(5, 2, QPoint(inset, inset)), colourOf(kTileBox, true));
        QCOMPARE(f.at(2, 4 - 1, QPoint(1, 1)), tileColour(0, 0));

        // Pushable marks: mark 16 shows the stuck box, mark 64 a black square, a plain box
        // a white circle (black with mark 1).
        DrawState marks;
        marks.showNonPushableMarks = true;
        marks.pushableMarks = f.board.play->cells();
        marks.pushableMarks[static_cast<std::size_t>(2 * w + 5)] |= 16;
        f.view.setDrawState(marks);
        QCOMPARE(f.at(5, 2), colourOf(kTileStuckBox, true));
        QCOMPARE(f.at(5, 3), qRgb(255, 255, 255));
        marks.pushableMarks[static_cast<std::size_t>(3 * w + 5)] |= 1;
        f.view.setDrawState(marks);
        QCOMPARE(f.at(5, 3), qRgb(0, 0, 0));
        // Marks come from the level's cells while a queue plays.
        marks.mode = DrawState::kPlayQueue;
        f.view.setDrawState(marks);
        QCOMPARE(f.at(5, 2), qRgb(255, 255, 255));
    }

    void columnLabels_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << 1 << "A";
        QTest::newRow("26") << 26 << 1 << "Z";
        QTest::newRow("27") << 27 << 1 << "AA";
        QTest::newRow("28") << 28 << 1 << "AB";
        QTest::newRow("52") << 52 << 1 << "AZ";
        QTest::newRow("53") << 53 << 1 << "BA";
        QTest::newRow("702") << 702 << 1 << "ZZ";
        QTest::newRow("703") << 703 << 1 << "AAA";
        QTest::newRow("numbered") << 27 << 2 << "27";
        QTest::newRow("none below 1") << 0 << 1 << "";
    }

    void columnLabels() {
        QFETCH(int, column);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QCOMPARE(columnLabel(column, mode), text);
    }

    void labelsMoveTheBoardAndMarkTheHoveredCell() {
        ViewFixture f(10, 8, kSmallBoard, 9, 6);
        f.view.setLabelMode(1);
        QCOMPARE(f.view.boardLayout().leftMargin(), 16);
        QCOMPARE(f.view.boardLayout().topMargin(), 16);
        QVERIFY(f.view.cellRect(1, 1).left() >= 16);
        QVERIFY(f.view.cellRect(1, 1).top() >= 16);
        QCOMPARE(f.at(4, 2), colourOf(kTileMan, true));
        f.view.setHoveredLabelCell(4, 2);
        const QImage image = f.view.grab().toImage();
        const QRect cell = f.view.cellRect(4, 2);
        QCOMPARE(opaque(image.pixel(cell.topLeft())), qRgb(255, 255, 255));
        QCOMPARE(opaque(image.pixel(cell.bottomRight())), qRgb(0, 0, 0));
        QCOMPARE(opaque(image.pixel(cell.topLeft() + QPoint(1, 1))), qRgb(0, 0, 0));
        QCOMPARE(opaque(image.pixel(cell.center())), colourOf(kTileMan, true));
        // The hovered column's label is highlighted, its neighbour is not.
        const QRgb highlight = opaque(f.view.palette().color(QPalette::Highlight).rgb());
        QCOMPARE(opaque(image.pixel(cell.center().x(), 8)), highlight);
        QVERIFY(opaque(image.pixel(cell.center().x() + 10, 3)) != highlight);
        f.view.setLabelMode(0);
        QCOMPARE(f.view.boardLayout().leftMargin(), 0);
    }

    void repaintsOnlyTheCellsAMoveChanged() {
        Board board(kSmallBoard);
        SkinFolder folder;
        std::array<QString, 6> files;
        files[0] = folder.write(QStringLiteral("flat.bmp"), flatSkin(10, 8));
        ProbeView view;
        view.setSkinFiles(files, QString());
        view.loadSkin(1);
        view.resize(200, 200);
        view.showLevel(board.play.get());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(view.paints > 0);
        view.painted = QRegion();
        view.paints = 0;
        // The man steps left: his old and new cells change.
        Level& play = *board.play;
        const int from = play.manCell();
        const int to = from - 1;
        play.setManCell(to);
        const int changed[] = {from, to};
        view.updateCells(play, changed);
        QTRY_VERIFY(view.paints > 0);
        const int w = play.width();
        const QRegion expected =
            QRegion(view.cellRect(from % w, from / w)) + QRegion(view.cellRect(to % w, to / w));
        QCOMPARE(view.painted, expected);
        const QImage image = view.grab().toImage();
        QCOMPARE(opaque(image.pixel(view.cellRect(to % w, to / w).center())), tileColour(1, 0));
        QCOMPARE(opaque(image.pixel(view.cellRect(from % w, from / w).center())), tileColour(0, 0));
    }

    void keepsItsSnapshotAfterTheLevelIsGone() {
        ViewFixture f(10, 8, kSmallBoard, 7, 4);
        f.board.play.reset();
        QVERIFY(f.view.hasLevel());
        QCOMPARE(f.at(4, 2), colourOf(kTileMan, true));
        f.view.showLevel(nullptr);
        QVERIFY(!f.view.hasLevel());
        QCOMPARE(f.view.columns(), 0);
    }

    void skinSlots() {
        SkinFolder folder;
        std::array<QString, 6> files;
        files[0] = folder.write(QStringLiteral("a.bmp"), flatSkin(10, 8));
        files[1] = folder.dir.filePath(QStringLiteral("missing.bmp"));
        files[2] = folder.write(QStringLiteral("b.bmp"), flatSkin(12, 10));
        BoardView view;
        // Relative names are taken from the application directory.
        files[3] = QStringLiteral("b.bmp");
        view.setSkinFiles(files, folder.dir.path());
        // Nothing loaded yet and the file is missing: the built-in skin.
        QVERIFY(view.loadSkin(2));
        QCOMPARE(view.skinInUse(), 0);
        QCOMPARE(view.tileSize(), 20);
        QVERIFY(view.loadSkin(1));
        QCOMPARE(view.skinInUse(), 1);
        QCOMPARE(view.tileSize(), 10);
        // A missing file leaves the skin in force.
        QVERIFY(!view.loadSkin(2));
        QCOMPARE(view.skinInUse(), 1);
        QVERIFY(view.loadSkin(4));
        QCOMPARE(view.tileSize(), 12);
        QCOMPARE(view.skin()->layout(), SkinLayout::WallShapes);
        // A filled slot is not read again; -n reads it again.
        QVERIFY(QFile::remove(files[0]));
        QVERIFY(view.loadSkin(1));
        QCOMPARE(view.tileSize(), 10);
        QVERIFY(!view.loadSkin(-1));
        QCOMPARE(view.skinInUse(), 1);
        view.dropSkin(4);
        QVERIFY(view.loadSkin(4));
        QVERIFY(view.loadSkin(7));
        QCOMPARE(view.skinInUse(), 0);
    }

    void fitsTheWindowToTheLevel() {
        Board board(kSmallBoard);
        SkinFolder folder;
        std::array<QString, 6> files;
        files[0] = folder.write(QStringLiteral("ten.bmp"), flatSkin(10, 8));
        files[1] = folder.write(QStringLiteral("twenty.bmp"), flatSkin(20, 8));
        BoardView view; // its own window
        view.setSkinFiles(files, QString());
        view.resize(300, 300);
        view.setAutoShrink(true);
        view.loadSkin(1);
        view.showLevel(board.play.get());
        view.fitWindowToLevel(true);
        // 7 x 4 cells of 10 pixels, and the one pixel the height rule adds.
        QCOMPARE(view.size(), QSize(70, 41));
        // A larger skin enlarges the window (AutoShrink fits it exactly) ...
        QVERIFY(view.loadSkin(2));
        QCOMPARE(view.size(), QSize(140, 81));
        // ... but not without AutoEnlarge.
        view.setAutoEnlarge(false);
        view.setAutoShrink(false);
        QVERIFY(view.loadSkin(1));
        QCOMPARE(view.size(), QSize(140, 81));
        view.resize(50, 50);
        QVERIFY(view.loadSkin(2));
        QCOMPARE(view.size(), QSize(50, 50));
        QVERIFY(view.boardLayout().horizontalBarShown());
    }

    void followsTheSelectionUntilTheUserScrolls() {
        std::vector<std::string> lines = {std::string(60, '#'), "#@" + std::string(57, ' ') + "#",
                                          "#$." + std::string(56, ' ') + "#", std::string(60, '#')};
        Board board(lines);
        SkinFolder folder;
        std::array<QString, 6> files;
        files[0] = folder.write(QStringLiteral("flat.bmp"), flatSkin(10, 8));
        BoardView view;
        view.setSkinFiles(files, QString());
        view.loadSkin(1);
        view.resize(250, 200);
        view.showLevel(board.play.get());
        const BoardLayout& layout = view.boardLayout();
        QVERIFY(layout.horizontalBarShown());
        QVERIFY(!layout.verticalBarShown());
        QVERIFY(view.followBox()->isVisibleTo(&view));
        QVERIFY(view.followBox()->isChecked());
        QSignalSpy scrolled(&view, &BoardView::scrolled);
        const int w = board.play->width();
        // Idle without force: nothing.
        view.followSelection(1 * w + 40, false, false);
        QCOMPARE(layout.scrollColumn(), 0);
        view.followSelection(1 * w + 40, true, true);
        QCOMPARE(layout.scrollColumn(), 39 - layout.pageColumns() / 2);
        QCOMPARE(view.horizontalBar()->value(), layout.scrollColumn());
        QCOMPARE(scrolled.count(), 1);
        // The user scrolls: following stops, the "." box is unchecked.
        view.horizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QVERIFY(view.isFollowSuspended());
        QVERIFY(!view.followBox()->isChecked());
        const int kept = layout.scrollColumn();
        view.followSelection(1 * w + 2, true, false);
        QCOMPARE(layout.scrollColumn(), kept);
        view.resumeFollowing();
        QVERIFY(view.followBox()->isChecked());
        view.followSelection(1 * w + 2, true, false);
        QCOMPARE(layout.scrollColumn(), 0);
        // FollowMan off: no following at all.
        view.setFollowMan(false);
        view.followSelection(1 * w + 50, true, false);
        QCOMPARE(layout.scrollColumn(), 0);
    }

    // A new level opens unscrolled, also when following is off or the user scrolled by hand; a
    // refreshed snapshot of the same level keeps the scroll position.
    void newLevelOpensUnscrolled() {
        const std::vector<std::string> lines = {
            std::string(60, '#'), "#@$." + std::string(55, ' ') + "#",
            "#" + std::string(58, ' ') + "#", std::string(60, '#')};
        Board first(lines);
        Board second(lines);
        BoardView view;
        view.setFollowMan(false);
        view.resize(200, 60);
        view.showLevel(first.play.get()); // built-in skin, 20 pixels: both bars
        QVERIFY(view.boardLayout().horizontalBarShown());
        view.horizontalBar()->setValue(9);
        view.verticalBar()->setValue(1);
        QCOMPARE(view.boardLayout().scrollColumn(), 9);
        QCOMPARE(view.boardLayout().scrollRow(), 1);
        view.refreshLevel(first.play.get());
        QCOMPARE(view.boardLayout().scrollColumn(), 9);
        QCOMPARE(view.boardLayout().scrollRow(), 1);
        view.showLevel(second.play.get());
        QCOMPARE(view.boardLayout().scrollColumn(), 0);
        QCOMPARE(view.boardLayout().scrollRow(), 0);
        QCOMPARE(view.horizontalBar()->value(), 0);
        QCOMPARE(view.verticalBar()->value(), 0);
    }

    // The view's frame follows the steps of the game's counter and keeps the frames that paints
    // of the selected cell added.
    void animationFollowsTheCountersSteps() {
        BoardView view;
        view.setAnimationPhase(2); // two paints of a selected cell
        view.followAnimation(0);   // the counter has not moved
        QCOMPARE(view.animationPhase(), 2);
        view.followAnimation(1);
        QCOMPARE(view.animationPhase(), 3);
        view.followAnimation(3); // two steps at once
        QCOMPARE(view.animationPhase(), 1);
        view.followAnimation(0); // a new level resets the counter: it wraps forward
        QCOMPARE(view.animationPhase(), 2);
    }

    // With the board fitted the tile follows the view; F3..F8 still choose the artwork, drawn
    // at the fitted size; the window is never resized; off, the skin's own size comes back.
    void fitsTheBoardIntoTheView() {
        Board board(kSmallBoard); // 7 x 4 cells
        SkinFolder folder;
        std::array<QString, 6> files;
        files[0] = folder.write(QStringLiteral("ten.bmp"), flatSkin(10, 8));
        QImage other = flatSkin(20, 8);
        for (int y = 20; y < 40; ++y) { // another box on target: the skins differ
            for (int x = 40; x < 60; ++x)
                other.setPixel(x, y, qRgb(9, 99, 199));
        }
        files[1] = folder.write(QStringLiteral("twenty.bmp"), other);
        BoardView view;
        view.setSkinFiles(files, QString());
        view.setShowNet(false);
        view.setAutoShrink(true);
        view.resize(300, 200);
        view.loadSkin(1);
        view.setFitBoard(true);
        view.showLevel(board.play.get());
        QCOMPARE(view.size(), QSize(300, 200)); // no window fit while the board fills it
        QCOMPARE(view.tileSize(), 42);          // min(300 / 7, 200 / 4)
        const auto pixelOf = [&](int column, int row) {
            return opaque(view.grab().toImage().pixel(view.cellRect(column, row).center()));
        };
        QCOMPARE(pixelOf(4, 2), tileColour(1, 0)); // the man
        QCOMPARE(pixelOf(6, 2), tileColour(0, 1)); // a target
        QCOMPARE(view.cellRect(4, 2).size(), QSize(42, 42));
        resizeNow(view, QSize(140, 100));
        QCOMPARE(view.tileSize(), 20);
        QCOMPARE(pixelOf(4, 2), tileColour(1, 0));
        QVERIFY(view.loadSkin(2));
        QCOMPARE(view.tileSize(), 20);
        QCOMPARE(pixelOf(5, 3), qRgb(9, 99, 199)); // the box on target of the F4 skin
        // Too small for the minimum readable tile: scroll bars at 12 pixels.
        resizeNow(view, QSize(60, 40));
        QCOMPARE(view.tileSize(), BoardView::kMinimumFitTile);
        QVERIFY(view.boardLayout().horizontalBarShown());
        // Off: the skin's own tiles, and AutoShrink fits the window again.
        resizeNow(view, QSize(300, 200));
        view.setFitBoard(false);
        QCOMPARE(view.tileSize(), 20);
        QCOMPARE(view.size(), QSize(140, 81));
    }

    void drivesTheOwnersScrollBars() {
        std::vector<std::string> lines = {std::string(60, '#'), "#@$." + std::string(55, ' ') + "#",
                                          std::string(60, '#')};
        Board board(lines);
        QWidget owner;
        QScrollBar columns(Qt::Horizontal, &owner);
        QScrollBar rows(Qt::Vertical, &owner);
        QToolButton follow(&owner);
        BoardView view(&owner);
        view.useControls(&columns, &rows, &follow);
        QVERIFY(view.findChild<QToolButton*>(QStringLiteral("1061")) == nullptr);
        view.resize(200, 100);
        view.showLevel(board.play.get()); // built-in skin, 20 pixels
        QCOMPARE(view.tileSize(), 20);
        QVERIFY(!columns.isHidden());
        QVERIFY(rows.isHidden());
        QVERIFY(!follow.isHidden());
        QVERIFY(follow.isChecked());
        const int page = view.boardLayout().pageColumns();
        QCOMPARE(page, 200 / 20);
        QCOMPARE(columns.maximum(), 60 - page);
        QCOMPARE(columns.pageStep(), page);
        columns.setValue(7);
        QCOMPARE(view.boardLayout().scrollColumn(), 7);
        columns.triggerAction(QAbstractSlider::SliderPageStepAdd);
        QVERIFY(view.isFollowSuspended());
        QVERIFY(!follow.isChecked());
        QSignalSpy toggled(&view, &BoardView::followToggled);
        follow.click();
        QCOMPARE(toggled.count(), 1);
        QVERIFY(!view.isFollowSuspended());
        // Back to the view's own controls.
        view.useControls(nullptr, nullptr, nullptr);
        QVERIFY(view.findChild<QToolButton*>(QStringLiteral("1061")) != nullptr);
        QVERIFY(!columns.isHidden()); // the owner's bar is left alone
    }

    void sharpAtDevicePixelRatioTwo() {
        // The @2x floor has a one-device-pixel checker that scaling would blur.
        QImage twice = flatSkin(20, 8);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x)
                twice.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        const auto skin = Skin::fromImage(flatSkin(10, 8), twice);
        QVERIFY(skin && skin->scale() == 2);
        Board board(kSmallBoard);
        const BoardSnapshot snapshot = BoardSnapshot::of(*board.play);
        BoardLayout layout;
        layout.setBoard(snapshot.width, snapshot.height);
        layout.setTileSize(skin->tileSize());
        layout.layoutBoard(QSize(70, 40));
        QImage image(140, 80, QImage::Format_RGB32);
        image.setDevicePixelRatio(2.0);
        {
            QPainter painter(&image);
            RenderOptions options;
            options.grid = false;
            BoardPainter::paint(painter, QRect(0, 0, 70, 40), QSize(70, 40), snapshot, DrawState(),
                                *skin, layout, options);
        }
        const QPoint floor = layout.cellRect(2, 3).topLeft() * 2;
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(opaque(image.pixel(floor + QPoint(k, 0))),
                     k % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        const QPoint man = layout.cellRect(4, 2).center() * 2;
        QCOMPARE(opaque(image.pixel(man)), tileColour(1, 0));
    }
};

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::BoardViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "board_view_test.moc"
