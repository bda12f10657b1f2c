// Tests of skins: which files are read or refused, the layouts and tile table, the quadrant
// split and grid switches from the sample tile, grid dots, palettes and the @2x copies.
#include "render_fixtures.h"
#include "ui/render/skin.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace tek {

using namespace fixtures;

namespace {

// Opens with WriteOnly, which truncates, so a second call with the same name replaces the file. A
// failed open or a short write stops the whole run through qFatal instead of letting a test go on
// with a bad file.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file");
    return path;
}

// A 4-bit BMP written by hand (Qt writes no 4-bit files): `width` x `height` pixels, pixel
// (x, y) has palette index (x + y) % colours.size().
QByteArray fourBitBmp(int width, int height, const std::vector<QRgb>& colours) {
    // Two pixels share a byte, rounded up, and each row is padded to a multiple of 4 bytes: width
    // 8 gives (4 + 3) / 4 * 4 = 4 bytes, and width 9 gives (5 + 3) / 4 * 4 = 8.
    const int rowBytes = ((width + 1) / 2 + 3) / 4 * 4;
    const int paletteBytes = 16 * 4;
    // The pixels start after the 14-byte file header, the 40-byte info header and a 16-entry
    // palette of 4 bytes each: 14 + 40 + 64 = 118.
    const int offset = 14 + 40 + paletteBytes;
    // Zero fill leaves unset header fields, unused palette entries and row padding at zero, and
    // gives the nibble OR below a clean byte to start from.
    QByteArray bytes(offset + rowBytes * height, '\0');
    // Both helpers write little-endian, as BMP headers are stored.
    auto put32 = [&](int at, quint32 value) {
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<char>((value >> (8 * k)) & 0xff);
    };
    auto put16 = [&](int at, quint16 value) {
        bytes[at] = static_cast<char>(value & 0xff);
        bytes[at + 1] = static_cast<char>(value >> 8);
    };
    // Only these header fields are set: file size, pixel offset, info header size, width, height,
    // planes, 4 bits per pixel and 16 colours used. Compression stays zero from the fill.
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<quint32>(bytes.size()));
    put32(10, static_cast<quint32>(offset));
    put32(14, 40);
    put32(18, static_cast<quint32>(width));
    // A positive height marks the rows as stored bottom-up, which the row offset below follows.
    put32(22, static_cast<quint32>(height));
    put16(26, 1);
    put16(28, 4);
    put32(46, 16);
    // Only `colours.size()` palette entries are written; the others stay zero.
    for (std::size_t k = 0; k < colours.size(); ++k)
        put32(54 + static_cast<int>(k) * 4, colours[k] & 0xffffff); // blue, green, red, 0
    for (int y = 0; y < height; ++y) {
        const int row = offset + (height - 1 - y) * rowBytes; // bottom-up
        for (int x = 0; x < width; ++x) {
            // With 4 colours, pixel (3, 1) gets index (3 + 1) % 4 = 0.
            const int index = (x + y) % static_cast<int>(colours.size());
            char& byte = bytes[row + x / 2];
            // An even x fills the high nibble and an odd x the low one, so x = 2 and x = 3 share
            // byte 1 of the row.
            byte = static_cast<char>(byte | (x % 2 == 0 ? index << 4 : index));
        }
    }
    return bytes;
}

} // namespace

// Skins come from flatSkin images or from BMP bytes written to a temporary folder. The checks are
// made on the tile sizes, tile places, layout and the pixels of the plain and grid copies.
class SkinTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs the bytes of a skin file with a word that the refusal text must contain.
    void refusesUnusableFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Tiles 1 pixel wide, cut to 3 columns: a width under 4 pixels cannot hold the four tile
        // columns.
        QTest::newRow("narrower than 4 pixels")
            << bmpBytes(flatSkin(1, 8).copy(0, 0, 3, 8)) << QStringLiteral("narrower");
        // Eight tile rows give the corner-piece layout and ten or more give wall shapes. The 9-row
        // and 7-row files fit neither, and both are refused with the same reason.
        QTest::newRow("wall shapes, 9 rows")
            << bmpBytes(flatSkin(10, 9)) << QStringLiteral("shorter than 10");
        QTest::newRow("wall shapes, 7 rows")
            << bmpBytes(flatSkin(10, 7)) << QStringLiteral("shorter than 10");
        // The PNG is encoded in memory; the inner block ends the buffer's life before the bytes
        // are used.
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            flatSkin(10, 8).save(&buffer, "PNG");
        }
        // The content is checked, not the name: PNG bytes under a .bmp name are refused as not
        // BMP.
        QTest::newRow("PNG named .bmp") << png << QStringLiteral("BMP");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("BMP");
        // Sixty bytes keep the start of the headers but none of the pixel data.
        QTest::newRow("cut short") << bmpBytes(flatSkin(10, 8)).left(60) << QStringLiteral("BMP");
    }

    void refusesUnusableFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("skin.bmp"), bytes);
        QString why;
        // 1.0 is the device pixel ratio, and `why` receives the refusal text.
        QVERIFY(Skin::fromFile(path, 1.0, &why) == nullptr);
        QVERIFY2(why.contains(reason), qPrintable(why));
        // A missing file is refused too, and the reason pointer may be left out.
        QVERIFY(Skin::fromFile(dir.filePath(QStringLiteral("missing.bmp"))) == nullptr);
    }

    void layoutFollowsTheHeight_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("tile");
        QTest::addColumn<bool>("cornerPieces");
        QTest::newRow("8 rows") << 80 << 160 << 20 << true;
        QTest::newRow("8 rows and a part") << 80 << 175 << 20 << true;
        QTest::newRow("10 rows") << 80 << 200 << 20 << false;
        QTest::newRow("12 rows") << 48 << 144 << 12 << false;
        QTest::newRow("width not a multiple of 4") << 43 << 100 << 10 << false;
    }

    // The tile size is width / 4, rounded down (43 gives 10), and the tile rows are height / tile,
    // rounded down. So 175 / 20 = 8 rows still counts as corner pieces, while 100 / 10 = 10 rows
    // gives wall shapes.
    void layoutFollowsTheHeight() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, tile);
        QFETCH(bool, cornerPieces);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const auto skin = Skin::fromImage(image);
        QVERIFY(skin != nullptr);
        QCOMPARE(skin->tileSize(), tile);
        QCOMPARE(skin->layout() == SkinLayout::CornerPieces, cornerPieces);
        // The drawing copies hold whole tiles only.
        QCOMPARE(skin->plainTiles().width(), 4 * tile);
        // A part row is dropped: a height of 175 with 20-pixel tiles gives copies 160 high.
        QCOMPARE(skin->plainTiles().height(), height / tile * tile);
    }

    void tileTableOfBothLayouts() {
        const auto corner = Skin::fromImage(flatSkin(10, 8));
        const auto shapes = Skin::fromImage(flatSkin(10, 10));
        QVERIFY(corner && shapes);
        struct Place {
            int tile;
            QPoint corner;
            QPoint shapes;
        };
        // Places are in tile columns and rows. Most tiles sit in the same place in both layouts.
        // The outside square has its own place only among corner pieces and falls on the floor
        // with wall shapes. The animation frames sit two rows lower with wall shapes (rows 6 to 9
        // instead of 4 to 7).
        const Place places[] = {
            {kTileBox, {2, 0}, {2, 0}},
            {kTileBoxOnTarget, {2, 1}, {2, 1}},
            {kTileMan, {1, 0}, {1, 0}},
            {kTileManOnTarget, {1, 1}, {1, 1}},
            {kTileFloor, {0, 0}, {0, 0}},
            {kTileTarget, {0, 1}, {0, 1}},
            {kTileOutside, {3, 2}, {0, 0}},
            {kTileBoxFrames + 1, {1, 6}, {1, 8}},
            {kTileBoxOnTargetFrames + 3, {3, 7}, {3, 9}},
            {kTileManFrames + 2, {2, 4}, {2, 6}},
            {kTileManOnTargetFrames, {0, 5}, {0, 7}},
            {kTileStuckBox, {3, 0}, {3, 0}},
            {kTileStuckBoxOnTarget, {3, 1}, {3, 1}},
        };
        for (const Place& place : places) {
            QCOMPARE(corner->tilePlace(place.tile), place.corner);
            QCOMPARE(shapes->tilePlace(place.tile), place.shapes);
        }
        // Corner pieces by corner code.
        const QPoint codes[8] = {{1, 3}, {1, 3}, {0, 3}, {0, 3}, {1, 2}, {1, 2}, {0, 2}, {2, 2}};
        for (int code = 0; code < 8; ++code)
            QCOMPARE(corner->tilePlace(code), codes[code]);
        // Wall shapes 1..16, written out.
        const QPoint walls[16] = {{3, 5}, {3, 4}, {3, 2}, {3, 3}, {2, 5}, {2, 4}, {2, 2}, {2, 3},
                                  {0, 5}, {0, 4}, {0, 2}, {0, 3}, {1, 5}, {1, 4}, {1, 2}, {1, 3}};
        for (int shape = 1; shape <= 16; ++shape)
            QCOMPARE(shapes->tilePlace(shape), walls[shape - 1]);
        // sourceRect is the tile place times the tile size: shape 16 at (1, 3) with 10-pixel tiles
        // is x 10, y 30, 10 x 10.
        QCOMPARE(shapes->sourceRect(16), QRect(10, 30, 10, 10));
    }

    // The rows give at most four dots, none for a 5-pixel tile, 5 pixels apart up to 25, and tile
    // / 4 apart at 36.
    void gridDotOffsets_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<std::vector<int>>("offsets");
        QTest::newRow("5") << 5 << std::vector<int>{};
        QTest::newRow("6") << 6 << std::vector<int>{0, 3};
        QTest::newRow("8") << 8 << std::vector<int>{0, 4};
        QTest::newRow("16") << 16 << std::vector<int>{0, 5, 10};
        QTest::newRow("20") << 20 << std::vector<int>{0, 5, 10, 15};
        QTest::newRow("25") << 25 << std::vector<int>{0, 5, 10, 15};
        QTest::newRow("36") << 36 << std::vector<int>{0, 9, 18, 27};
    }

    void gridDotOffsets() {
        QFETCH(int, tile);
        QFETCH(std::vector<int>, offsets);
        QCOMPARE(Skin::gridDotOffsets(tile), offsets);
    }

    // flatSkin(20, 8) has a flat sample tile, so there is no split marker: the split falls at half
    // the tile, 10 pixels, and every tile takes dots.
    void sampleWithoutSplitDotsEveryTile() {
        const auto skin = Skin::fromImage(flatSkin(20, 8));
        QVERIFY(skin);
        QVERIFY(!skin->sampleHasSplit());
        QCOMPARE(skin->splitColumn(), 10);
        QCOMPARE(skin->splitRow(), 10);
        QCOMPARE(skin->referenceColour().rgb(), kSampleColour);
        const QImage grid = skin->gridTiles().toImage();
        const QImage plain = skin->plainTiles().toImage();
        // Floor tile (0, 0): dots along the top and down the left edge, nothing between.
        for (int k : {0, 5, 10, 15}) {
            QCOMPARE(opaque(grid.pixel(k, 0)), kSampleColour);
            QCOMPARE(opaque(grid.pixel(0, k)), kSampleColour);
        }
        // x = 3 lies between two dots and keeps the floor's own colour, and the plain copy has no
        // dots at all.
        QCOMPARE(opaque(grid.pixel(3, 0)), tileColour(0, 0));
        QCOMPARE(opaque(grid.pixel(5, 5)), tileColour(0, 0));
        QCOMPARE(opaque(plain.pixel(5, 0)), tileColour(0, 0));
        // Corner pieces: (0, 3) left edge only, (1, 2) top only, (0, 2) one dot, (2, 2) none.
        QCOMPARE(opaque(grid.pixel(0, 60 + 5)), kSampleColour);
        QCOMPARE(opaque(grid.pixel(5, 60)), tileColour(0, 3));
        QCOMPARE(opaque(grid.pixel(20 + 5, 40)), kSampleColour);
        QCOMPARE(opaque(grid.pixel(20, 40 + 5)), tileColour(1, 2));
        QCOMPARE(opaque(grid.pixel(0, 40)), kSampleColour);
        QCOMPARE(opaque(grid.pixel(5, 40)), tileColour(0, 2));
        QCOMPARE(opaque(grid.pixel(40, 40)), tileColour(2, 2));
        // No dots on the outside square.
        QCOMPARE(opaque(grid.pixel(60, 40)), tileColour(3, 2));
    }

    void sampleSplitAndGridSwitches() {
        QImage image = flatSkin(20, 8);
        // (60, 60) is the top-left pixel of tile (3, 3) with 20-pixel tiles, the sample tile. The
        // marks below are pixels of another colour placed in it.
        const int x0 = 60;
        const int y0 = 60;
        // Split after 7 columns; none down the left column (b = 0).
        image.setPixel(x0 + 7, y0, tileColour(0, 0));
        // Switch off the dots of the floor (0, 0) and the box (2, 0).
        image.setPixel(x0 + 1, y0 + 1, tileColour(0, 0));
        image.setPixel(x0 + 3, y0 + 1, tileColour(0, 0));
        const auto skin = Skin::fromImage(image);
        QVERIFY(skin);
        QVERIFY(skin->sampleHasSplit());
        QCOMPARE(skin->splitColumn(), 7);
        QCOMPARE(skin->splitRow(), 0);
        QVERIFY(!skin->tileHasGrid(kTileFloor));
        QVERIFY(!skin->tileHasGrid(kTileBox));
        QVERIFY(skin->tileHasGrid(kTileTarget));
        QVERIFY(skin->tileHasGrid(kTileMan));
        const QImage grid = skin->gridTiles().toImage();
        // (5, 0) was a dot of the floor's top edge and is now plain; (5, 20) is on the top edge of
        // the target tile (0, 1) and still dotted.
        QCOMPARE(opaque(grid.pixel(5, 0)), tileColour(0, 0));
        QCOMPARE(opaque(grid.pixel(5, 20)), kSampleColour);
        // b = 0: a wall is the two lower quadrants, each a full tile high.
        const QImage wall = skin->cornerWall({0, 0, 2, 7}, false).toImage();
        QCOMPARE(opaque(wall.pixel(3, 2)), tileColour(0, 3));
        QCOMPARE(opaque(wall.pixel(3, 18)), tileColour(0, 3));
        QCOMPARE(opaque(wall.pixel(12, 2)), tileColour(2, 2));
    }

    void cornerWallTakesEachQuadrantFromItsCode() {
        const auto skin = Skin::fromImage(flatSkin(20, 8));
        QVERIFY(skin);
        // Codes 1, 3, 5 and 6 map to pieces (1, 3), (0, 3), (1, 2) and (0, 2) in the corner-code
        // table. Each is sampled inside its own quadrant, split at 10.
        const QImage wall = skin->cornerWall({1, 3, 5, 6}, false).toImage();
        QCOMPARE(opaque(wall.pixel(2, 2)), tileColour(1, 3));
        QCOMPARE(opaque(wall.pixel(17, 2)), tileColour(0, 3));
        QCOMPARE(opaque(wall.pixel(2, 17)), tileColour(1, 2));
        QCOMPARE(opaque(wall.pixel(17, 17)), tileColour(0, 2));
        // From the grid copy, the quadrants carry their pieces' dots.
        const QImage dotted = skin->cornerWall({0, 0, 0, 0}, true).toImage();
        QCOMPARE(opaque(dotted.pixel(5, 0)), kSampleColour);
        QCOMPARE(opaque(dotted.pixel(15, 0)), kSampleColour);
    }

    // The same 8 x 16 picture at four depths, palette index (x + y) % 4. It gives 2-pixel tiles in
    // 8 rows, which is the corner-piece layout.
    void readsPaletteAndTrueColourFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("depth");
        const std::vector<QRgb> colours = {0xff112233, 0xff445566, 0xff778899, 0xffaabbcc};
        // Qt writes no 4-bit files, so this row uses the hand-built bytes.
        QTest::newRow("4 bits") << fourBitBmp(8, 16, colours) << 4;
        QImage indexed(8, 16, QImage::Format_Indexed8);
        indexed.setColorTable(QList<QRgb>(colours.begin(), colours.end()));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x)
                indexed.setPixel(x, y, static_cast<uint>((x + y) % 4));
        }
        QTest::newRow("8 bits") << bmpBytes(indexed) << 8;
        QImage rgb(8, 16, QImage::Format_RGB32);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x)
                rgb.setPixel(x, y, colours[static_cast<std::size_t>((x + y) % 4)]);
        }
        QTest::newRow("24 bits") << bmpBytes(rgb.convertToFormat(QImage::Format_RGB888)) << 24;
        QTest::newRow("32 bits") << bmpBytes(rgb.convertToFormat(QImage::Format_ARGB32)) << 32;
    }

    void readsPaletteAndTrueColourFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, depth);
        QTemporaryDir dir;
        const auto skin = Skin::fromFile(writeFile(dir, QStringLiteral("s.bmp"), bytes));
        QVERIFY(skin);
        QCOMPARE(skin->tileSize(), 2);
        QCOMPARE(skin->layout(), SkinLayout::CornerPieces);
        // Palettes stay the image's colour table.
        if (depth <= 8) {
            // Both palette depths, the 4-bit one too, come out as an 8-bit indexed image.
            QCOMPARE(skin->image().format(), QImage::Format_Indexed8);
            // The 4-bit file carries 16 palette entries, so only a lower bound is checked.
            QVERIFY(skin->image().colorTable().size() >= 4);
            QCOMPARE(skin->image().colorTable().at(2), 0xff778899u);
        }
        const QImage plain = skin->plainTiles().toImage();
        // Pixel (1, 2) has index 3 and pixel (0, 0) index 0 in the colour list.
        QCOMPARE(opaque(plain.pixel(1, 2)), 0xffaabbccu);
        QCOMPARE(opaque(plain.pixel(0, 0)), 0xff112233u);
    }

    // fromFile looks for the name with @2x beside the file; the ratio decides whether that copy is
    // used.
    void twiceAsLargeCopyForHighDensityScreens() {
        QTemporaryDir dir;
        const QString path =
            writeFile(dir, QStringLiteral("skin10.bmp"), bmpBytes(flatSkin(10, 8)));
        QImage twice = flatSkin(20, 8);
        // The marker pixel tells the @2x file apart from a plain skin scaled up.
        twice.setPixel(0, 0, qRgb(1, 2, 3));
        writeFile(dir, QStringLiteral("skin10@2x.bmp"), bmpBytes(twice));
        const auto plain = Skin::fromFile(path, 1.0);
        const auto sharp = Skin::fromFile(path, 2.0);
        QVERIFY(plain && sharp);
        QCOMPARE(plain->scale(), 1);
        QCOMPARE(sharp->scale(), 2);
        QCOMPARE(sharp->tileSize(), 10);
        // The box is tile column 2 in device pixels: 2 x 10 x 2 = 40, and 20 wide.
        QCOMPARE(sharp->sourceRect(kTileBox), QRect(40, 0, 20, 20));
        QCOMPARE(opaque(sharp->plainTiles().toImage().pixel(0, 0)), qRgb(1, 2, 3));
        // Grid dots keep their logical places, two device pixels square.
        const QImage grid = sharp->gridTiles().toImage();
        // A logical offset of 5 is device pixel 10; the dot covers 10 and 11, and pixel 12 is
        // floor again.
        QCOMPARE(opaque(grid.pixel(2 * 5, 0)), kSampleColour);
        QCOMPARE(opaque(grid.pixel(2 * 5 + 1, 1)), kSampleColour);
        QCOMPARE(opaque(grid.pixel(2 * 5 + 2, 0)), tileColour(0, 0));
        // A copy of the wrong size is not used.
        writeFile(dir, QStringLiteral("skin10@2x.bmp"), bmpBytes(flatSkin(15, 8)));
        QCOMPARE(Skin::fromFile(path, 2.0)->scale(), 1);
    }

    // Scaled copies: whole multiples of a source keep its pixels as blocks (nearest neighbours),
    // other sizes are smoothed; the @2x image is the source wherever it divides the size.
    void scaledCopies_data() {
        QTest::addColumn<bool>("hiRes");
        QTest::addColumn<int>("tile");
        QTest::addColumn<int>("block"); // pixels per source pixel; 0: smoothed
        QTest::addColumn<bool>("fromHiRes");
        QTest::newRow("twice the tile, no @2x") << false << 20 << 2 << false;
        QTest::newRow("three times") << false << 30 << 3 << false;
        QTest::newRow("one and a half: smooth") << false << 15 << 0 << false;
        QTest::newRow("smaller: smooth") << false << 7 << 0 << false;
        QTest::newRow("the @2x size: its pixels") << true << 20 << 1 << true;
        QTest::newRow("twice the @2x") << true << 40 << 2 << true;
        QTest::newRow("three times the plain one") << true << 30 << 3 << false;
        QTest::newRow("between: smooth from @2x") << true << 25 << 0 << true;
    }
    void scaledCopies() {
        QFETCH(bool, hiRes);
        QFETCH(int, tile);
        QFETCH(int, block);
        QFETCH(bool, fromHiRes);
        // Floors with a one-pixel checker: black and white at 1x, red and white at 2x.
        const auto checker = [](QImage image, int side, QRgb dark) {
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x)
                    image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : dark);
            }
            return image;
        };
        const QImage plain = checker(flatSkin(10, 8), 10, qRgb(0, 0, 0));
        const QImage twice = hiRes ? checker(flatSkin(20, 8), 20, qRgb(255, 0, 0)) : QImage();
        // fromImage draws from the @2x copy itself; a file read at ratio 1 keeps it as a source.
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("s.bmp"), bmpBytes(plain));
        if (hiRes)
            writeFile(dir, QStringLiteral("s@2x.bmp"), bmpBytes(twice));
        // At ratio 1 the skin draws at scale 1 but still holds the @2x image as a source.
        const auto skin = Skin::fromFile(path, 1.0);
        QVERIFY(skin && skin->scale() == 1);
        QCOMPARE(skin->hiResImage().isNull(), !hiRes);
        const auto copy = skin->scaledTo(tile, 1);
        QVERIFY(copy);
        QCOMPARE(copy->tileSize(), tile);
        QCOMPARE(copy->scale(), 1);
        QCOMPARE(copy->layout(), SkinLayout::CornerPieces);
        // The box stays tile column 2 at the new size.
        QCOMPARE(copy->sourceRect(kTileBox), QRect(2 * tile, 0, tile, tile));
        const QImage drawn = copy->plainTiles().toImage();
        QCOMPARE(drawn.size(), QSize(4 * tile, 8 * tile));
        // Flat tiles stay flat (no colour bleeds in from the neighbouring tiles).
        QCOMPARE(opaque(drawn.pixel(2 * tile, 0)), tileColour(2, 0));
        // First and last pixel of the box tile: with no bleed, both edges keep the box's colour.
        QCOMPARE(opaque(drawn.pixel(3 * tile - 1, tile - 1)), tileColour(2, 0));
        const QRgb dark = fromHiRes ? qRgb(255, 0, 0) : qRgb(0, 0, 0);
        // At y = 0 a source pixel is white when its x is odd. With block 3, x 0 to 2 are dark, 3
        // to 5 white and 6 to 8 dark.
        if (block > 0) {
            for (int x = 0; x < 3 * block; ++x) {
                const bool white = (x / block) % 2 == 1;
                QCOMPARE(opaque(drawn.pixel(x, 0)), white ? qRgb(255, 255, 255) : dark);
            }
        } else {
            bool blended = false;
            // A smoothed copy must hold, somewhere in the floor's top row, a pixel that is none of
            // the three pure colours.
            for (int x = 0; x < tile && !blended; ++x) {
                const QRgb p = opaque(drawn.pixel(x, 0));
                blended = p != qRgb(255, 255, 255) && p != qRgb(0, 0, 0) && p != qRgb(255, 0, 0);
                if (fromHiRes) // blends of red and white, never of the black 1x floor
                    QCOMPARE(qRed(p), 255);
            }
            QVERIFY(blended);
        }
        // The split stays the middle and every tile still takes grid dots at the new size.
        QCOMPARE(copy->splitColumn(), tile / 2);
        QCOMPARE(copy->splitRow(), tile / 2);
        QVERIFY(copy->tileHasGrid(kTileBox));
        const QImage grid = copy->gridTiles().toImage();
        // The dots are checked along the top edge of the box tile, which starts at x = 2 * tile.
        for (int k : Skin::gridDotOffsets(tile))
            QCOMPARE(opaque(grid.pixel(2 * tile + k, 0)), kSampleColour);
    }

    void scaledCopyAtDevicePixelRatioTwo() {
        const auto skin = Skin::fromImage(flatSkin(10, 8));
        // Tile 16 at scale 2 means 32 device pixels per tile, so the man's column 1 starts at x =
        // 32.
        const auto copy = skin->scaledTo(16, 2);
        QVERIFY(copy);
        QCOMPARE(copy->tileSize(), 16);
        QCOMPARE(copy->scale(), 2);
        QCOMPARE(copy->sourceRect(kTileMan), QRect(32, 0, 32, 32));
        QCOMPARE(copy->plainTiles().size(), QSize(4 * 32, 8 * 32));
        // A tile size of zero gives no copy.
        QVERIFY(!skin->scaledTo(0, 1));
    }

    void builtInSkin() {
        // At both ratios the logical size stays 80 x 160 with 20-pixel tiles; only scale follows
        // the ratio.
        for (qreal ratio : {1.0, 2.0}) {
            const auto skin = Skin::builtIn(ratio);
            QVERIFY(skin);
            QCOMPARE(skin->image().size(), QSize(80, 160));
            QCOMPARE(skin->tileSize(), 20);
            QCOMPARE(skin->layout(), SkinLayout::CornerPieces);
            QCOMPARE(skin->scale(), ratio > 1 ? 2 : 1);
            // Its @2x copy is the sharper source of scaled copies at any ratio.
            QCOMPARE(skin->hiResImage().size(), QSize(160, 320));
        }
    }
};

} // namespace tek

int main(int argc, char** argv) {
    // Set before the QApplication exists, so the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::SkinTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "skin_test.moc"
