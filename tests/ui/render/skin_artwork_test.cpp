// The skins we ship: in every one, at plain and double resolution, the outside of the board
// looks different from its floor, and a wall corner sticking out into the outside shows no
// floor round its rounding.
#include "ui/render/skin.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace tek {

namespace {

// The average colour of tile `number` in the skin's plain drawing copy.
QColor averageColour(const Skin& skin, int number) {
    const QImage tile = skin.plainTiles().toImage().copy(skin.sourceRect(number));
    long long red = 0;
    long long green = 0;
    long long blue = 0;
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            const QColor c = tile.pixelColor(x, y);
            red += c.red();
            green += c.green();
            blue += c.blue();
        }
    }
    const long long n = std::max(1LL, static_cast<long long>(tile.width()) * tile.height());
    return QColor(static_cast<int>(red / n), static_cast<int>(green / n),
                  static_cast<int>(blue / n));
}

// How far apart two colours are: the sum of the channel differences (0..765).
int colourDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

} // namespace

class SkinArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void outsideDiffersFromFloor_data() {
        QTest::addColumn<QString>("file"); // empty: the built-in skin
        QTest::addColumn<qreal>("ratio");
        for (const char* size : {"08", "10", "12", "20", "28", "36"}) {
            const QString file =
                QStringLiteral(TEKAMORA_RESOURCES_DIR "/skin%1.bmp").arg(QLatin1String(size));
            for (qreal ratio : {1.0, 2.0})
                QTest::addRow("skin%s at %gx", size, ratio) << file << ratio;
        }
        QTest::newRow("built-in at 1x") << QString() << 1.0;
        QTest::newRow("built-in at 2x") << QString() << 2.0;
    }

    void outsideDiffersFromFloor() {
        QFETCH(QString, file);
        QFETCH(qreal, ratio);
        QString why;
        const std::unique_ptr<Skin> skin =
            file.isEmpty() ? Skin::builtIn(ratio) : Skin::fromFile(file, ratio, &why);
        QVERIFY2(skin != nullptr, qPrintable(why));
        QCOMPARE(skin->scale(), static_cast<int>(ratio));
        // Two different tiles of the skin, not one tile used twice.
        QVERIFY(skin->sourceRect(kTileOutside) != skin->sourceRect(kTileFloor));
        const QColor outside = averageColour(*skin, kTileOutside);
        const QColor floor = averageColour(*skin, kTileFloor);
        // Clearly apart to the eye, not only in a few pixels.
        QVERIFY2(
            colourDistance(outside, floor) >= 120,
            qPrintable(QStringLiteral("outside %1, floor %2").arg(outside.name(), floor.name())));
    }

    void outerWallCornersShowNoFloor_data() { outsideDiffersFromFloor_data(); }

    void outerWallCornersShowNoFloor() {
        QFETCH(QString, file);
        QFETCH(qreal, ratio);
        const std::unique_ptr<Skin> skin =
            file.isEmpty() ? Skin::builtIn(ratio) : Skin::fromFile(file, ratio);
        QVERIFY(skin != nullptr);
        if (skin->layout() != SkinLayout::CornerPieces)
            QSKIP("a wall-shape skin has no corner pieces");
        // A lone wall square: every corner sticks out.
        const std::array<int, 4> lone = {0, 0, 0, 0};
        const QImage inside = skin->cornerWall(lone, false, 0).toImage();
        const QImage outside = skin->cornerWall(lone, false, 0b1111).toImage();
        QCOMPARE(outside.size(), inside.size());
        const QColor floor = skin->floorColour();
        const int last = inside.width() - 1;
        for (const QPoint tip :
             {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)}) {
            // Facing the floor, the rounding keeps the floor; facing outside, it is clear.
            if (colourDistance(inside.pixelColor(tip), floor) <= 48)
                QCOMPARE(outside.pixelColor(tip).alpha(), 0);
        }
        // Only the floor and the rim of the rounding change: every other pixel is kept.
        const auto cleared = [&](int x, int y) {
            return x >= 0 && y >= 0 && x <= last && y <= last &&
                   outside.pixelColor(x, y).alpha() == 0;
        };
        for (int y = 0; y <= last; ++y) {
            for (int x = 0; x <= last; ++x) {
                bool rim = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx)
                        rim = rim || cleared(x + dx, y + dy);
                }
                if (!rim)
                    QCOMPARE(outside.pixelColor(x, y).rgba(), inside.pixelColor(x, y).rgba());
            }
        }
        // Nothing changes for a corner that does not stick out (a wall continues beside it).
        const std::array<int, 4> joined = {2, 2, 4, 4};
        QCOMPARE(
            skin->cornerWall(joined, false, 0b1111).toImage().convertToFormat(QImage::Format_RGB32),
            skin->cornerWall(joined, false, 0).toImage().convertToFormat(QImage::Format_RGB32));
    }
};

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::SkinArtworkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "skin_artwork_test.moc"
