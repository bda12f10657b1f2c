// Skin: one skin bitmap cut into square tiles, with its layout, tile table, wall quadrants and
// the drawing copies that a paint only copies squares from.
//
// A skin is 4 tiles wide. Tile numbers and where they lie (column, row in tiles):
//
//   number   content                        corner pieces   wall shapes
//   0, 1     wall corner, codes 0 and 1     (1, 3)          -
//   2, 3     wall corner, codes 2 and 3     (0, 3)          -
//   4, 5     wall corner, codes 4 and 5     (1, 2)          -
//   6        wall corner, code 6            (0, 2)          -
//   7        wall corner, code 7            (2, 2)          -
//   16       sample tile                    (3, 3)          -
//   17..22   box, box on target, man, man on target, floor, target: (2,0) (2,1) (1,0) (1,1) (0,0)
//            (0,1) in both layouts
//   23       outside square                 (3, 2)          (0, 0)
//   24..27   box, frames 0..3               (0..3, 6)       (0..3, 8)
//   28..31   box on target, frames          (0..3, 7)       (0..3, 9)
//   32..35   man, frames                    (0..3, 4)       (0..3, 6)
//   36..39   man on target, frames          (0..3, 5)       (0..3, 7)
//   40, 41   box (on target) that cannot move: (3, 0), (3, 1) in both layouts
//
// A skin exactly 8 tiles high uses corner pieces: a wall square is assembled from four
// quadrants, each taken from the tile of that corner's corner code. Any other height uses wall
// shapes (rows 2..5 hold the 16 wall tiles chosen by the neighbours) and must be at least 10
// tiles high. The sample tile (3, 3) of a corner-piece skin gives the quadrant split and the
// grid dots: its top-left pixel is the reference (dot) colour; the first pixel along its top
// row (down its left column) that differs gives the split c (b); when the top row is one
// colour the split is the middle and every tile gets dots, otherwise the pixel at
// (1 + tile column, 1 + tile row) inside the sample switches the dots of that tile on when it
// has the reference colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace tek {

// Tile numbers.
inline constexpr int kTileWallFirst = 0; // 0..7 corner pieces, 1..16 wall shapes
inline constexpr int kTileSample = 16;
inline constexpr int kTileBox = 17;
inline constexpr int kTileBoxOnTarget = 18;
inline constexpr int kTileMan = 19;
inline constexpr int kTileManOnTarget = 20;
inline constexpr int kTileFloor = 21;
inline constexpr int kTileTarget = 22;
inline constexpr int kTileOutside = 23;
inline constexpr int kTileBoxFrames = 24;
inline constexpr int kTileBoxOnTargetFrames = 28;
inline constexpr int kTileManFrames = 32;
inline constexpr int kTileManOnTargetFrames = 36;
inline constexpr int kTileStuckBox = 40;
inline constexpr int kTileStuckBoxOnTarget = 41;
inline constexpr int kTileCount = 42;

enum class SkinLayout { CornerPieces, WallShapes };

class Skin {
public:
    // Reads a skin file as BMP (4, 8, 24 or 32 bits; a palette is kept as the image's colour
    // table). A file of the same name with "@2x" before the extension that is a BMP exactly twice
    // as large is kept as the sharper source for scaled copies; when `devicePixelRatio` is above
    // 1 it is also drawn from, at the same logical tile size. Returns null with `why` set (when not
    // null) when the file cannot be read, is not a BMP, is narrower than 4 pixels, or uses wall
    // shapes with fewer than 10 rows of tiles.
    static std::unique_ptr<Skin> fromFile(const QString& path, qreal devicePixelRatio = 1.0,
                                          QString* why = nullptr);
    // The same checks for an image in memory; `hiRes` (may be null) is the twice-as-large copy.
    static std::unique_ptr<Skin> fromImage(const QImage& image, const QImage& hiRes = QImage(),
                                           QString* why = nullptr);
    // The skin compiled into the program (80 by 160 pixels, 20-pixel tiles, corner pieces), with
    // its @2x copy as the sharper source.
    static std::unique_ptr<Skin> builtIn(qreal devicePixelRatio = 1.0);

    // A copy of this skin with `tile` logical pixels per tile, drawn at `deviceScale` device
    // pixels per logical pixel (at least 1). Each tile is scaled from the sharpest source (the
    // @2x image when there is one): by whole multiples with nearest neighbours, so pixel art
    // stays crisp, otherwise smoothly. The quadrant split is scaled with it and the grid dots
    // are set anew for the new size. Null for a tile below 1.
    std::unique_ptr<Skin> scaledTo(int tile, int deviceScale) const;
    // The twice-as-large source image, or a null image.
    const QImage& hiResImage() const { return m_hiRes; }

    // Logical pixels per tile (the image width / 4).
    int tileSize() const { return m_tile; }
    // Device pixels per logical pixel of the drawing copies: 2 when drawn from an @2x image.
    int scale() const { return m_scale; }
    SkinLayout layout() const { return m_layout; }
    // The image as read (palette images keep their colour table).
    const QImage& image() const { return m_image; }
    // Where tile `number` lies in the skin, in tiles.
    QPoint tilePlace(int number) const { return m_places[static_cast<std::size_t>(number)]; }
    // Quadrant split found from the sample tile (logical pixels; middle when none).
    int splitColumn() const { return m_splitColumn; }
    int splitRow() const { return m_splitRow; }
    bool sampleHasSplit() const { return m_sampleHasSplit; }
    // Whether the grid copy carries dots on tile `number` (corner pieces only).
    bool tileHasGrid(int number) const { return m_gridTiles[static_cast<std::size_t>(number)]; }
    // Grid dot colour: the sample tile's top-left pixel.
    QColor referenceColour() const { return m_reference; }
    // The middle pixel of the floor tile: the fill of "use skin colour" outside painting.
    QColor floorColour() const { return m_floorColour; }
    // Offsets (logical pixels) of the grid dots along a tile edge; empty below 6 pixels.
    static std::vector<int> gridDotOffsets(int tileSize);

    // The drawing copies, at scale() device pixels per logical pixel. Without corner pieces
    // the grid copy is the plain copy (no grid is drawn).
    const QPixmap& plainTiles() const { return m_plain; }
    const QPixmap& gridTiles() const { return m_grid; }
    // Source rectangle (device pixels) of tile `number` in the drawing copies.
    QRect sourceRect(int number) const;
    // A wall square assembled from the quadrants of the corner-piece tiles of the four corner
    // codes (top-left, top-right, bottom-left, bottom-right; each 0..7), from the grid copy or
    // the plain copy. Built on first use and kept. Bit k of `outsideCorners` marks corner k as
    // facing the outside: where that corner sticks out (neither neighbour on its sides is a
    // wall), the floor colour the piece is drawn on becomes transparent, so that the outside
    // painted underneath shows through its rounding.
    const QPixmap& cornerWall(const std::array<int, 4>& codes, bool grid,
                              int outsideCorners = 0) const;
    // Whether corner code `code` (0..7) sticks out: neither side neighbour is a wall.
    static bool isConvexCorner(int code) { return (code & 6) == 0; }

    // Only the factories above make skins.
    struct Key {
        explicit Key() = default;
    };
    explicit Skin(Key) {}

private:
    bool setUp(const QImage& image, const QImage& hiRes, bool drawHiRes, QString* why);
    void findSplit();
    // The drawing copies from `drawing`, which holds `rows` rows of tiles at the tile size
    // times the scale.
    void prepareCopies(const QImage& drawing, int rows);

    QImage m_image;
    QImage m_hiRes; // exactly twice as large as m_image, or null
    int m_rows = 0; // rows of tiles
    int m_tile = 0;
    int m_scale = 1;
    SkinLayout m_layout = SkinLayout::CornerPieces;
    std::array<QPoint, kTileCount> m_places{};
    int m_splitColumn = 0;
    int m_splitRow = 0;
    bool m_sampleHasSplit = false;
    std::array<bool, kTileCount> m_gridTiles{};
    QColor m_reference;
    QColor m_floorColour;
    QPixmap m_plain;
    QPixmap m_grid;
    mutable std::vector<QPixmap> m_walls; // 5^4 quadrant choices x {plain, grid} x 16 outside
};

} // namespace tek
