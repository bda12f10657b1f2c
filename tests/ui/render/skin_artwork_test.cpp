// The skins we ship: in every one, at plain and double resolution, the outside of the board
// looks different from its floor.
#include "ui/render/skin.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

#include <algorithm>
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
};

} // namespace tek

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tek::SkinArtworkTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "skin_artwork_test.moc"
