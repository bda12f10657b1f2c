// Small fixtures for the rendering tests: synthetic skins with one flat colour per tile, boards
// made from text, and reading pixels of a grab.
#pragma once

#include "core/level/level.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

namespace tek::fixtures {

// The flat colour of the tile at (column, row) of a synthetic skin; never the sample colour.
inline QRgb tileColour(int column, int row) {
    return qRgb(40 + column * 50, 30 + row * 25, 200 - row * 10 - column * 5);
}
inline constexpr QRgb kSampleColour = 0xff102030;

// A skin `tile` pixels per tile, `rows` tiles high, each tile one flat colour; the sample tile
// (3, 3) is the sample colour (no split: every tile takes grid dots).
inline QImage flatSkin(int tile, int rows) {
    QImage image(4 * tile, rows * tile, QImage::Format_RGB32);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QRgb colour =
                column == 3 && row == 3 && rows == 8 ? kSampleColour : tileColour(column, row);
            for (int y = 0; y < tile; ++y) {
                for (int x = 0; x < tile; ++x)
                    image.setPixel(column * tile + x, row * tile + y, colour);
            }
        }
    }
    return image;
}

// The bytes of `image` written as a BMP file.
inline QByteArray bmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A play copy of the board made of `lines`, with the level it came from kept alive beside it.
struct Board {
    explicit Board(const std::vector<std::string>& lines) {
        if (!level.parseBoard(lines))
            qFatal("test board without a man");
        play = level.makePlayCopy();
    }
    SokobanLevel level;
    std::unique_ptr<Level> play;
};

inline QRgb opaque(QRgb pixel) {
    return pixel | 0xff000000u;
}

} // namespace tek::fixtures
