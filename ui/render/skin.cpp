// Skin: reading and checking skin bitmaps, the tile table, the quadrant split and grid dots.
#include "ui/render/skin.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <vector>

// The built-in skin lives in a resource of this static library; it must be registered by name.
static void registerSkinResources() {
    Q_INIT_RESOURCE(skins);
}

namespace tek {

namespace {

// Every skin image is four tiles wide, so the tile size is the width divided by four. A height of
// exactly eight tiles selects the corner-piece layout. Any other height selects the wall-shape
// layout, which needs at least ten rows.
constexpr int kTilesAcross = 4;
constexpr int kCornerPieceRows = 8;
constexpr int kWallShapeMinRows = 10;

// Tile places shared by both layouts (tile numbers 17..22, 40, 41).
void fillCommonPlaces(std::array<QPoint, kTileCount>& places) {
    // Places are (column, row) in tile units, and these eight squares sit in the same spot in both
    // layouts.
    places[kTileBox] = {2, 0};
    places[kTileBoxOnTarget] = {2, 1};
    places[kTileMan] = {1, 0};
    places[kTileManOnTarget] = {1, 1};
    places[kTileFloor] = {0, 0};
    places[kTileTarget] = {0, 1};
    places[kTileStuckBox] = {3, 0};
    places[kTileStuckBoxOnTarget] = {3, 1};
}

// The four animation frames run across one row. Plain frames use manRow or boxRow, and frames on a
// target use the row below. Corner-piece skins pass 4 and 6, filling rows 4..7. Wall-shape skins
// pass 6 and 8, filling rows 6..9, which is where the minimum row counts come from.
void fillFrames(std::array<QPoint, kTileCount>& places, int manRow, int boxRow) {
    for (int frame = 0; frame < 4; ++frame) {
        places[kTileManFrames + frame] = {frame, manRow};
        places[kTileManOnTargetFrames + frame] = {frame, manRow + 1};
        places[kTileBoxFrames + frame] = {frame, boxRow};
        places[kTileBoxOnTargetFrames + frame] = {frame, boxRow + 1};
    }
}

// Skin column by horizontal wall neighbours and skin row by vertical ones.
int wallShapeColumn(bool left, bool right) {
    // A wall with neighbours on both sides uses column 1, left only column 2, right only column 0,
    // and none column 3. Rows follow the same pattern: both 3, up only 4, down only 2, none 5.
    // Wall shapes therefore fill rows 2..5.
    if (left && right)
        return 1;
    if (left)
        return 2;
    return right ? 0 : 3;
}
int wallShapeRow(bool up, bool down) {
    if (up && down)
        return 3;
    if (up)
        return 4;
    return down ? 2 : 5;
}

// Assembled wall squares: 5^4 quadrant choices x {plain, grid} x 16 sets of outside corners.
constexpr std::size_t kWallVariants = 5 * 5 * 5 * 5 * 2 * 16;

// Makes the floor round the rounding of a corner piece transparent: the pixels of `area` that
// join its corner pixel `start` through floor-coloured pixels go, and the pixels along their
// edge keep only their share that is not floor (premultiplied, so that the outside painted
// below fills the rest). Wall pixels that merely look like the floor elsewhere stay.
void clearFloor(QImage& image, const QRect& area, QPoint start, const QColor& floor) {
    // Distance is the sum of absolute channel differences from the floor colour, from 0 to 765.
    constexpr int kSame = 48; // as near as this to the floor colour: floor
    const auto distance = [&](QRgb p) {
        return std::abs(qRed(p) - floor.red()) + std::abs(qGreen(p) - floor.green()) +
               std::abs(qBlue(p) - floor.blue());
    };
    const auto pixel = [&](QPoint at) -> QRgb& {
        return reinterpret_cast<QRgb*>(image.scanLine(at.y()))[at.x()];
    };
    // When the tip pixel is not floor-coloured, the quadrant is left untouched and stays opaque.
    if (!area.contains(start) || distance(pixel(start)) > kSame)
        return;
    const int w = area.width();
    // Marks the pixels to clear, indexed relative to the area's top-left corner.
    std::vector<char> gone(static_cast<std::size_t>(w * area.height()), 0);
    const auto slot = [&](QPoint at) -> char& {
        return gone[static_cast<std::size_t>((at.y() - area.top()) * w + at.x() - area.left())];
    };
    // This is a four-way flood fill on an explicit stack. A pixel is marked before it is pushed,
    // so each pixel is visited only once.
    std::vector<QPoint> stack = {start};
    slot(start) = 1;
    while (!stack.empty()) {
        const QPoint at = stack.back();
        stack.pop_back();
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint next = at + step;
            if (area.contains(next) && slot(next) == 0 && distance(pixel(next)) <= kSame) {
                slot(next) = 1;
                stack.push_back(next);
            }
        }
    }
    // The edge of the rounding blends the floor with the wall's own colour there, the one
    // farthest from the floor.
    int opaque = 120;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            opaque = std::max(opaque, distance(pixel(QPoint(x, y))));
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint at(x, y);
            if (slot(at) == 1) {
                pixel(at) = qRgba(0, 0, 0, 0);
                continue;
            }
            // An edge pixel is one with a cleared pixel among its eight neighbours.
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy) {
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    const QPoint near = at + QPoint(dx, dy);
                    edge = area.contains(near) && slot(near) == 1;
                }
            }
            const QRgb p = pixel(at);
            const int far = distance(p);
            // Pixels away from the cleared region, and edge pixels as far from the floor as the
            // farthest one, keep full opacity.
            if (!edge || far >= opaque)
                continue;
            // Opacity grows with the distance from the floor. For example, with opaque 240 and far
            // 60, alpha is 63 and rest is 192. A red of 220 over a floor red of 200 becomes 220 -
            // 150 = 70, which is clamped to 63 so it stays valid premultiplied.
            const int alpha = 255 * far / opaque;
            const int rest = 255 - alpha;
            const auto part = [&](int value, int floorValue) {
                return std::clamp(value - floorValue * rest / 255, 0, alpha);
            };
            pixel(at) = qRgba(part(qRed(p), floor.red()), part(qGreen(p), floor.green()),
                              part(qBlue(p), floor.blue()), alpha);
        }
    }
}

// Corner code 0..7 to one of the five corner-piece tiles.
constexpr std::array<int, 8> kPieceOfCode = {0, 0, 1, 1, 2, 2, 3, 4};
// Gives the tile number whose square holds each corner piece. Codes 0/1, 2/3 and 4/5 share a piece
// because setUp gives those tile pairs the same square.
constexpr std::array<int, 5> kTileOfPiece = {0, 2, 4, 6, 7};

// Stores the text when the caller asked for a reason. The returned copy is not used by the callers
// here.
QString refusal(QString* why, const QString& text) {
    if (why != nullptr)
        *why = text;
    return text;
}

// Reads `size` bytes at `at` as an unsigned little-endian number. The caller keeps `at + size`
// within the array, which isCutShort does by checking for 54 bytes first.
quint32 little(const QByteArray& bytes, int at, int size) {
    quint32 value = 0;
    for (int k = size - 1; k >= 0; --k)
        value = value << 8 | static_cast<quint8>(bytes[at + k]);
    return value;
}

// An uncompressed BMP must hold all the pixel rows its header announces; the image reader
// would fill a cut file with black instead of failing.
bool isCutShort(const QByteArray& bytes) {
    // These are the 14-byte BMP file header and the 40-byte info header. Every offset read below
    // lies within them.
    constexpr int kHeaderBytes = 14 + 40;
    // An info header smaller than 40 bytes belongs to an older format whose fields sit elsewhere.
    if (bytes.size() < kHeaderBytes || little(bytes, 14, 4) < 40)
        return false; // the reader decides
    const quint32 compression = little(bytes, 30, 4);
    // Only compression types 0 (plain) and 3 (bit fields) store rows of a fixed size that can be
    // counted.
    if (compression != 0 && compression != 3)
        return false; // run-length data has no fixed size
    // Width and height are signed, and a negative height means rows are stored top-down, hence the
    // absolute values.
    const qint64 width = static_cast<qint32>(little(bytes, 18, 4));
    const qint64 height = static_cast<qint32>(little(bytes, 22, 4));
    const qint64 bits = little(bytes, 28, 2);
    // BMP rows are padded to four bytes. For example, 33 pixels at 24 bits is 792 bits, which
    // gives (792 + 31) / 32 * 4 = 100 bytes per row.
    const qint64 rowBytes = (std::abs(width) * bits + 31) / 32 * 4;
    // The pixel data starts at the offset stored at byte 10, so the file must reach that offset
    // plus every row.
    const qint64 needed = static_cast<qint64>(little(bytes, 10, 4)) + rowBytes * std::abs(height);
    return bytes.size() < needed;
}

QImage readBmp(const QString& path, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refusal(why, QStringLiteral("%1: cannot be opened (%2)").arg(path, file.errorString()));
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (isCutShort(bytes)) {
        refusal(why, QStringLiteral("%1: not a whole BMP file (cut short)").arg(path));
        return {};
    }
    // The reader decodes the bytes already checked, and it is forced to BMP rather than guessing
    // the format from the content.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        refusal(why, QStringLiteral("%1: not a readable BMP (%2)").arg(path, reader.errorString()));
    return image;
}

} // namespace

// Offsets of the grid dots along one edge of a tile. The step is normally a quarter of the tile,
// and `reach` is the room kept before the far edge. For example, tile 16 gives a step of 4, which
// becomes reach 3 and step 5, so the offsets are 0, 5, 10. Tile 32 gives 0, 8, 16, 24. Tile 25
// takes the fifths branch and gives 0, 5, 10, 15. Tiles smaller than 6 get no dots.
std::vector<int> Skin::gridDotOffsets(int tileSize) {
    std::vector<int> offsets;
    if (tileSize < 6)
        return offsets;
    int step = tileSize / 4;
    int reach = 4;
    if (step <= 3) {
        reach = 2;
        step = tileSize / 2;
    } else if (step == 4) {
        reach = 3;
        step = tileSize / 3;
    } else if (tileSize % 4 != 0 && tileSize % 5 == 0) {
        reach = 5;
        step = tileSize / 5;
    }
    for (int k = 0; k + reach < tileSize; k += step)
        offsets.push_back(k);
    return offsets;
}

std::unique_ptr<Skin> Skin::fromFile(const QString& path, qreal devicePixelRatio, QString* why) {
    const QImage image = readBmp(path, why);
    if (image.isNull())
        return nullptr;
    QImage hiRes;
    const QFileInfo info(path);
    const QString twice = info.path() + QLatin1Char('/') + info.completeBaseName() +
                          QStringLiteral("@2x.") + info.suffix();
    if (QFileInfo::exists(twice))
        hiRes = readBmp(twice, nullptr);
    auto skin = std::make_unique<Skin>(Key{});
    if (!skin->setUp(image, hiRes, devicePixelRatio > 1.0, why))
        return nullptr;
    return skin;
}

// Unlike fromFile, this always asks to draw at double resolution when a matching hi-res image is
// given.
std::unique_ptr<Skin> Skin::fromImage(const QImage& image, const QImage& hiRes, QString* why) {
    auto skin = std::make_unique<Skin>(Key{});
    if (!skin->setUp(image, hiRes, true, why))
        return nullptr;
    return skin;
}

// Returns null, with no reason, when the resource images cannot be read or checked.
std::unique_ptr<Skin> Skin::builtIn(qreal devicePixelRatio) {
    registerSkinResources();
    const QString base = QStringLiteral(":/tekamora/skin_builtin");
    const QImage hiRes = readBmp(base + QStringLiteral("@2x.bmp"), nullptr);
    auto skin = std::make_unique<Skin>(Key{});
    if (!skin->setUp(readBmp(base + QStringLiteral(".bmp"), nullptr), hiRes, devicePixelRatio > 1.0,
                     nullptr))
        return nullptr;
    return skin;
}

bool Skin::setUp(const QImage& image, const QImage& hiRes, bool drawHiRes, QString* why) {
    if (image.isNull()) {
        refusal(why, QStringLiteral("empty image"));
        return false;
    }
    if (image.width() < kTilesAcross) {
        refusal(why, QStringLiteral("narrower than 4 pixels"));
        return false;
    }
    m_image = image;
    // Extra columns to the right of four whole tiles are ignored. For example, an image 130 wide
    // gives tile 32, and its rows are the height divided by 32. Since the width is at least 4, the
    // tile is never 0.
    m_tile = image.width() / kTilesAcross;
    const int rows = image.height() / m_tile;
    m_rows = rows;
    // A skin of exactly 8 rows is read as corner pieces. A skin of 9 rows is a wall-shape skin and
    // is refused below.
    m_layout = rows == kCornerPieceRows ? SkinLayout::CornerPieces : SkinLayout::WallShapes;
    if (m_layout == SkinLayout::WallShapes && rows < kWallShapeMinRows) {
        refusal(why, QStringLiteral("wall-shape skin shorter than 10 tiles"));
        return false;
    }

    fillCommonPlaces(m_places);
    if (m_layout == SkinLayout::CornerPieces) {
        // Tile numbers 0..7 are the corner codes, and pairs of them share one square.
        m_places[0] = m_places[1] = {1, 3};
        m_places[2] = m_places[3] = {0, 3};
        m_places[4] = m_places[5] = {1, 2};
        m_places[6] = {0, 2};
        m_places[7] = {2, 2};
        m_places[kTileSample] = {3, 3};
        m_places[kTileOutside] = {3, 2};
        fillFrames(m_places, 4, 6);
    } else {
        // Wall shape = 1 + up + 2 down + 4 left + 8 right.
        for (int mask = 0; mask < 16; ++mask) {
            m_places[static_cast<std::size_t>(mask + 1)] = {
                wallShapeColumn((mask & 4) != 0, (mask & 8) != 0),
                wallShapeRow((mask & 1) != 0, (mask & 2) != 0)};
        }
        // The wall-shape layout has no outside square of its own, so it uses the floor square.
        m_places[kTileOutside] = {0, 0};
        fillFrames(m_places, 6, 8);
    }

    const int half = m_tile / 2;
    // Both layouts keep the floor square at (0, 0), so this reads the middle of the floor tile.
    m_floorColour = QColor::fromRgb(m_image.pixel(half, half));
    // The quadrant split starts in the middle, and findSplit may move it for corner-piece skins.
    m_splitColumn = m_splitRow = half;
    if (m_layout == SkinLayout::CornerPieces)
        findSplit();

    // A hi-res image is kept only when it is exactly twice the base size in both directions.
    const bool twice = !hiRes.isNull() && hiRes.width() == 2 * image.width() &&
                       hiRes.height() == 2 * image.height();
    if (twice)
        m_hiRes = hiRes;
    // The skin draws from the hi-res image only when one was kept and the caller asked for it.
    m_scale = twice && drawHiRes ? 2 : 1;
    prepareCopies(m_scale == 2 ? hiRes : image, rows);
    // Every assembled wall slot is emptied here, and cornerWall fills each one on first use.
    m_walls.assign(kWallVariants, QPixmap());
    return true;
}

// Reads the sample tile at (3, 3). The first pixel along its top row that differs from the
// top-left pixel gives the split column, and the first along its left column gives the split row.
// A top row with no change means there is no split and the middle is kept.
void Skin::findSplit() {
    const int x0 = 3 * m_tile;
    const int y0 = 3 * m_tile;
    const QRgb reference = m_image.pixel(x0, y0);
    m_reference = QColor::fromRgb(reference);
    int column = 0;
    int row = 0;
    for (int k = 1; k < m_tile && column == 0; ++k) {
        if (m_image.pixel(x0 + k, y0) != reference)
            column = k;
    }
    for (int k = 1; k < m_tile && row == 0; ++k) {
        if (m_image.pixel(x0, y0 + k) != reference)
            row = k;
    }
    m_sampleHasSplit = column != 0;
    if (m_sampleHasSplit) {
        m_splitColumn = column;
        m_splitRow = row;
    }
    // Each tile other than 7 through kTileSample and the outside tile gets a grid flag. With a
    // split, the flag comes from the sample tile's own pixel at (column + 1, row + 1) of that
    // tile's place: the reference colour there means dots. Without a split, every such tile gets
    // dots.
    for (int number = kTileCount - 1; number >= 0; --number) {
        if ((number >= 7 && number <= kTileSample) || number == kTileOutside)
            continue;
        bool dots = true;
        if (m_sampleHasSplit) {
            const QPoint place = m_places[static_cast<std::size_t>(number)];
            const int x = x0 + place.x() + 1;
            const int y = y0 + place.y() + 1;
            dots = x < m_image.width() && y < m_image.height() && m_image.pixel(x, y) == reference;
        }
        m_gridTiles[static_cast<std::size_t>(number)] = dots;
    }
}

// Works in device pixels of the drawing pixmaps. For example, tile 32 at scale 2 with place (2, 1)
// gives (128, 64, 64, 64).
QRect Skin::sourceRect(int number) const {
    const QPoint place = m_places[static_cast<std::size_t>(number)];
    const int side = m_tile * m_scale;
    return {place.x() * side, place.y() * side, side, side};
}

// `drawing` is already at m_scale device pixels per logical pixel, and only whole tiles are kept.
// Wall-shape skins get no dots, so their grid pixmap is the plain one.
void Skin::prepareCopies(const QImage& drawing, int rows) {
    // Whole tiles only; skins are opaque.
    const int side = m_tile * m_scale;
    QImage plain =
        drawing.copy(0, 0, kTilesAcross * side, rows * side).convertToFormat(QImage::Format_RGB32);
    m_plain = QPixmap::fromImage(plain);
    if (m_layout != SkinLayout::CornerPieces) {
        m_grid = m_plain;
        return;
    }
    QImage grid = plain;
    const std::vector<int> offsets = gridDotOffsets(m_tile);
    const QRgb colour = m_reference.rgb();
    // x and y are logical pixels, and each dot fills an m_scale by m_scale block of device pixels.
    auto dot = [&](int x, int y) {
        for (int dy = 0; dy < m_scale; ++dy) {
            for (int dx = 0; dx < m_scale; ++dx)
                grid.setPixel(x * m_scale + dx, y * m_scale + dy, colour);
        }
    };
    for (int number = kTileCount - 1; number >= 0; --number) {
        if ((number >= 7 && number <= kTileSample) || number == kTileOutside)
            continue;
        // Tiles 1, 2 and 4 share their squares with 0, 3 and 5, so each shared square is dotted
        // once, by the rules of 0, 3 or 5.
        if (!m_gridTiles[static_cast<std::size_t>(number)] || number == 1 || number == 2 ||
            number == 4)
            continue;
        const QPoint place = m_places[static_cast<std::size_t>(number)] * m_tile;
        // Tile 3 gets dots only down its left edge, tile 5 only along its top, and tile 6 a single
        // dot at its top-left corner. The others get both edges.
        const bool top = number != 3 && number != 6;
        const bool left = number != 5 && number != 6;
        if (number == 6) {
            dot(place.x(), place.y());
            continue;
        }
        for (int k : offsets) {
            if (top)
                dot(place.x() + k, place.y());
            if (left)
                dot(place.x(), place.y() + k);
        }
    }
    m_grid = QPixmap::fromImage(grid);
}

std::unique_ptr<Skin> Skin::scaledTo(int tile, int deviceScale) const {
    if (tile < 1 || m_tile < 1)
        return nullptr;
    const int scale = std::max(deviceScale, 1);
    const int side = tile * scale; // device pixels per tile of the copy
    // The sources, sharpest last: a whole multiple of one of them is scaled with nearest
    // neighbours (the largest such source), any other size smoothly from the sharpest.
    struct Source {
        const QImage* image;
        int tile;
    };
    std::vector<Source> sources = {{&m_image, m_tile}};
    if (!m_hiRes.isNull())
        sources.push_back({&m_hiRes, 2 * m_tile});
    const Source* chosen = &sources.back();
    // The search goes from the sharpest source down. For example, with base tile 32 and hi-res
    // tile 64: side 128 scales the hi-res with nearest neighbours, side 96 scales the base the
    // same way, and side 100 is smoothed from the hi-res.
    bool crisp = false;
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
        if (side % it->tile == 0) {
            chosen = &*it;
            crisp = true;
            break;
        }
    }
    QImage drawing(kTilesAcross * side, m_rows * side, QImage::Format_RGB32);
    {
        QPainter painter(&drawing);
        for (int row = 0; row < m_rows; ++row) {
            for (int column = 0; column < kTilesAcross; ++column) {
                // Each tile is scaled on its own, so smoothing never blends in pixels from a
                // neighbouring tile.
                const QImage piece = chosen->image
                                         ->copy(column * chosen->tile, row * chosen->tile,
                                                chosen->tile, chosen->tile)
                                         .convertToFormat(QImage::Format_RGB32);
                const QImage scaled =
                    chosen->tile == side
                        ? piece
                        : piece.scaled(side, side, Qt::IgnoreAspectRatio,
                                       crisp ? Qt::FastTransformation : Qt::SmoothTransformation);
                painter.drawImage(column * side, row * side, scaled);
            }
        }
    }
    auto copy = std::make_unique<Skin>(Key{});
    // The copy keeps the unscaled sources and places in tile units, so it can itself be scaled
    // again from the originals.
    copy->m_image = m_image;
    copy->m_hiRes = m_hiRes;
    copy->m_rows = m_rows;
    copy->m_tile = tile;
    copy->m_scale = scale;
    copy->m_layout = m_layout;
    copy->m_places = m_places;
    copy->m_sampleHasSplit = m_sampleHasSplit;
    copy->m_gridTiles = m_gridTiles;
    copy->m_reference = m_reference;
    copy->m_floorColour = m_floorColour;
    // The split keeps its place in the tile; without one it is the middle.
    const auto scaledSplit = [&](int split) {
        return m_sampleHasSplit ? std::clamp((split * tile + m_tile / 2) / m_tile, 0, tile)
                                : tile / 2;
    };
    copy->m_splitColumn = scaledSplit(m_splitColumn);
    copy->m_splitRow = scaledSplit(m_splitRow);
    // A real split that rounds to 0 is kept at 1, so the left quadrants do not vanish.
    if (m_sampleHasSplit && m_splitColumn > 0 && copy->m_splitColumn == 0)
        copy->m_splitColumn = 1;
    // The copy's own tile, scale and reference colour place the grid dots on the scaled drawing.
    copy->prepareCopies(drawing, m_rows);
    copy->m_walls.assign(kWallVariants, QPixmap());
    return copy;
}

// The cache key is four base-5 piece digits, then a grid bit, then a four-bit mask of cleared
// quadrants, giving 0..19999. For example, codes {0, 2, 4, 7} give pieces 0, 1, 2, 4 and digits
// 39, and with the grid on and nothing cleared the key is (39 * 2 + 1) * 16 = 1264.
const QPixmap& Skin::cornerWall(const std::array<int, 4>& codes, bool grid,
                                int outsideCorners) const {
    int key = 0;
    int clear = 0; // quadrants whose floor colour gives way to the outside
    for (std::size_t corner = 0; corner < 4; ++corner) {
        key = key * 5 + kPieceOfCode[static_cast<std::size_t>(codes[corner] & 7)];
        // A quadrant is cleared only when its outside bit is set and isConvexCorner accepts its
        // code.
        if ((outsideCorners >> corner & 1) != 0 && isConvexCorner(codes[corner] & 7))
            clear |= 1 << corner;
    }
    key = (key * 2 + (grid ? 1 : 0)) * 16 + clear;
    // The returned reference stays valid until setUp or scaledTo reassigns the cache.
    QPixmap& wall = m_walls[static_cast<std::size_t>(key)];
    if (!wall.isNull())
        return wall;
    const int s = m_scale;
    const int t = m_tile;
    const int c = m_splitColumn;
    const int b = m_splitRow;
    // The quadrants are in logical pixels, in the order top-left, top-right, bottom-left,
    // bottom-right, matching the corner indices and bits. A split at 0 or at the full tile width
    // leaves some of them empty.
    const std::array<QRect, 4> quadrants = {QRect(0, 0, c, b), QRect(c, 0, t - c, b),
                                            QRect(0, b, c, t - b), QRect(c, b, t - c, t - b)};
    QImage square(t * s, t * s, QImage::Format_RGB32);
    {
        QPainter painter(&square);
        const QPixmap& source = grid ? m_grid : m_plain;
        for (std::size_t corner = 0; corner < 4; ++corner) {
            const QRect q = quadrants[corner];
            if (q.isEmpty())
                continue;
            const int tile = kTileOfPiece[static_cast<std::size_t>(
                kPieceOfCode[static_cast<std::size_t>(codes[corner] & 7)])];
            const QPoint place = m_places[static_cast<std::size_t>(tile)] * (t * s);
            const QRect device(q.x() * s, q.y() * s, q.width() * s, q.height() * s);
            // Each quadrant is copied from the same quadrant of its piece's square.
            painter.drawPixmap(device.topLeft(), source, device.translated(place));
        }
    }
    if (clear != 0) {
        // Premultiplied alpha lets clearFloor leave transparent and partly transparent pixels.
        square = square.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (std::size_t corner = 0; corner < 4; ++corner) {
            const QRect q = quadrants[corner];
            if ((clear >> corner & 1) == 0 || q.isEmpty())
                continue;
            const QRect device(q.x() * s, q.y() * s, q.width() * s, q.height() * s);
            // The tip is the quadrant's outer corner, which is also a corner of the whole square,
            // where the rounding meets the floor.
            const QPoint tip((corner & 1) != 0 ? device.right() : device.left(),
                             corner >= 2 ? device.bottom() : device.top());
            clearFloor(square, device, tip, m_floorColour);
        }
    }
    wall = QPixmap::fromImage(square);
    return wall;
}

} // namespace tek
