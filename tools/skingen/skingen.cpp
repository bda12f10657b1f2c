// skingen: draws Tekamora's skins - the built-in one and the six skin files - as BMP files.
//
// Usage: skingen <resources dir> <built-in skin dir>
// Writes skinNN.bmp and skinNN@2x.bmp for NN = 08 10 12 20 28 36 into the first folder, and
// skin_builtin.bmp and skin_builtin@2x.bmp into the second. Every skin shares one palette and
// one look; the drawing is proportional to the tile, with the smallest tiles nudged onto whole
// pixels so that boxes, targets, the man and walls stay apart at 8 pixels.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// ---- palette --------------------------------------------------------------------------------
const QColor kFloor(0xd6, 0xcd, 0xba);
const QColor kFloorLine(0xc9, 0xbf, 0xaa);
const QColor kGridDot(0x9c, 0x91, 0x7c);
const QColor kOutside(0x35, 0x3b, 0x45);
const QColor kOutsideFleck(0x3d, 0x44, 0x4f);
const QColor kWall(0x72, 0x7f, 0x92);
const QColor kWallLight(0xa3, 0xae, 0xbe);
const QColor kWallDark(0x47, 0x51, 0x61);
const QColor kMortar(0x62, 0x6e, 0x80);
const QColor kTarget(0xd8, 0x44, 0x2c);
const QColor kTargetDark(0x9a, 0x26, 0x16);
const QColor kBox(0xdc, 0x98, 0x34);
const QColor kBoxLight(0xf2, 0xc2, 0x6a);
const QColor kBoxDark(0x7a, 0x4a, 0x14);
const QColor kBoxGood(0x4c, 0xa8, 0x5a);
const QColor kBoxGoodLight(0x9a, 0xdc, 0x8c);
const QColor kBoxGoodDark(0x1f, 0x5a, 0x2a);
const QColor kStuck(0x93, 0x84, 0x72);
const QColor kStuckLight(0xb8, 0xab, 0x9a);
const QColor kStuckDark(0x4a, 0x40, 0x36);
const QColor kManBody(0x2f, 0x62, 0xc0);
const QColor kManBodyLight(0x6c, 0x9a, 0xe8);
const QColor kManDark(0x16, 0x2a, 0x58);
const QColor kManSkin(0xf4, 0xca, 0x9a);

// Keeps everything drawn for one tile inside that tile (anti-aliased edges, lifted boxes).
class TileClip {
public:
    TileClip(QPainter& p, const QRectF& r) : m_p(p) {
        m_p.save();
        m_p.setClipRect(r);
    }
    ~TileClip() { m_p.restore(); }
    TileClip(const TileClip&) = delete;
    TileClip& operator=(const TileClip&) = delete;

private:
    QPainter& m_p;
};

enum class Layout { CornerPieces, WallShapes };

struct Skin {
    int tile; // logical pixels
    Layout layout;
};

// ---- pieces ---------------------------------------------------------------------------------

// Floor: flat sand with a faint seam on the right and bottom at larger tiles.
void drawFloor(QPainter& p, const QRectF& r) {
    const TileClip clip(p, r);
    p.fillRect(r, kFloor);
    if (r.width() >= 20) {
        const qreal w = std::max(1.0, r.width() / 24);
        p.fillRect(QRectF(r.right() - w, r.top(), w, r.height()), kFloorLine);
        p.fillRect(QRectF(r.left(), r.bottom() - w, r.width(), w), kFloorLine);
    }
}

void drawOutside(QPainter& p, const QRectF& r) {
    const TileClip clip(p, r);
    p.fillRect(r, kOutside);
    if (r.width() >= 16) {
        const qreal d = r.width() / 8;
        p.setPen(Qt::NoPen);
        p.setBrush(kOutsideFleck);
        p.drawEllipse(QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.3), d, d);
        p.drawEllipse(QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.7), d, d);
    }
}

// Target: a ring with a dot, as large as fits around the man.
void drawTarget(QPainter& p, const QRectF& r, qreal scale = 1.0) {
    const TileClip clip(p, r);
    const qreal t = r.width();
    const QPointF c = r.center();
    p.setPen(Qt::NoPen);
    if (t <= 12) {
        // Small tiles: a solid diamond reads better than a ring.
        const qreal h = std::round(t * 0.3 * scale);
        QPainterPath diamond;
        diamond.moveTo(c.x(), c.y() - h);
        diamond.lineTo(c.x() + h, c.y());
        diamond.lineTo(c.x(), c.y() + h);
        diamond.lineTo(c.x() - h, c.y());
        diamond.closeSubpath();
        p.setBrush(kTarget);
        p.drawPath(diamond);
        return;
    }
    const qreal outer = t * 0.3 * scale;
    const qreal ring = std::max(1.5, t * 0.08);
    p.setBrush(kTargetDark);
    p.drawEllipse(c, outer + 0.8, outer + 0.8);
    p.setBrush(kTarget);
    p.drawEllipse(c, outer, outer);
    p.setBrush(kFloor);
    p.drawEllipse(c, outer - ring, outer - ring);
    p.setBrush(kTarget);
    p.drawEllipse(c, outer - 2 * ring, outer - 2 * ring);
}

struct BoxColours {
    QColor body, light, dark;
};

// A crate: outline, lit top-left, planks and a cross brace. `lift` raises it (animation),
// `shrink` insets it.
void drawBox(QPainter& p, const QRectF& r, const BoxColours& colours, qreal lift = 0,
             qreal shrink = 0, bool cross = false) {
    const TileClip clip(p, r);
    const qreal t = r.width();
    const qreal inset = (t <= 10 ? std::floor(t * 0.08) : t * 0.08) + shrink;
    QRectF box = r.adjusted(inset, inset, -inset, -inset).translated(0, -lift);
    const qreal radius = t * 0.1;
    p.setPen(Qt::NoPen);
    if (lift > 0) {
        // Shadow left on the floor under a lifted box.
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawRoundedRect(
            r.adjusted(inset + lift / 2, t - inset - t * 0.12, -inset - lift / 2, -inset), radius,
            radius);
    }
    p.setBrush(colours.dark);
    p.drawRoundedRect(box, radius, radius);
    const qreal edge = std::max(1.0, std::round(t * 0.07));
    const QRectF inner = box.adjusted(edge, edge, -edge, -edge);
    p.setBrush(colours.body);
    p.drawRoundedRect(inner, radius * 0.6, radius * 0.6);
    if (t >= 12) {
        // Lit top and left, planks across, a brace corner to corner.
        const qreal lw = std::max(1.0, t * 0.05);
        p.setBrush(colours.light);
        p.drawRect(QRectF(inner.left(), inner.top(), inner.width(), lw));
        p.drawRect(QRectF(inner.left(), inner.top(), lw, inner.height()));
        QPen plank(colours.dark, std::max(1.0, t * 0.045));
        plank.setCapStyle(Qt::FlatCap);
        p.setPen(plank);
        p.drawLine(QPointF(inner.left(), inner.top() + inner.height() / 3),
                   QPointF(inner.right(), inner.top() + inner.height() / 3));
        p.drawLine(QPointF(inner.left(), inner.top() + 2 * inner.height() / 3),
                   QPointF(inner.right(), inner.top() + 2 * inner.height() / 3));
        p.setPen(Qt::NoPen);
    } else {
        p.setBrush(colours.light);
        p.drawRect(QRectF(inner.left(), inner.top(), inner.width(), 1));
    }
    if (cross) {
        QPen x(colours.dark, std::max(1.0, t * 0.09));
        x.setCapStyle(Qt::RoundCap);
        p.setPen(x);
        const QRectF k = inner.adjusted(t * 0.1, t * 0.1, -t * 0.1, -t * 0.1);
        p.drawLine(k.topLeft(), k.bottomRight());
        p.drawLine(k.topRight(), k.bottomLeft());
        p.setPen(Qt::NoPen);
    }
}

const BoxColours kPlainBox{kBox, kBoxLight, kBoxDark};
const BoxColours kGoodBox{kBoxGood, kBoxGoodLight, kBoxGoodDark};
const BoxColours kStuckBox{kStuck, kStuckLight, kStuckDark};

// Small men are drawn pixel by pixel: k hair, o skin, b coat, l coat highlight, d boots.
// The top row is left free so that the hopping frames stay inside the tile.
const char* const kMan8[] = {"........", "...kk...", "...oo...", ".bbbbbb.",
                             ".bbllbb.", "..bbbb..", "..d..d..", "..d..d.."};
const char* const kMan10[] = {"..........", "....kk....", "...kkkk...", "...oooo...", "..bbbbbb..",
                              ".bbbllbbb.", ".o.bllb.o.", "...bbbb...", "...d..d...", "...d..d..."};
const char* const kMan12[] = {"............", "....kkkk....", "...kkkkkk...", "...oooooo...",
                              "...oooooo...", "....oooo....", "..bbbbbbbb..", ".bbbbllbbbb.",
                              ".o.bbllbb.o.", "...bbbbbb...", "...dd..dd...", "...dd..dd..."};

QColor pixelColour(char c) {
    switch (c) {
    case 'k':
        return QColor(0x4a, 0x30, 0x1c);
    case 'o':
        return kManSkin;
    case 'b':
        return kManBody;
    case 'l':
        return kManBodyLight;
    case 'd':
        return kManDark;
    default:
        return {};
    }
}

// Frames: 0 standing, 1 a hop up, 2 legs apart, 3 a hop up with legs apart and hands raised.
void drawPixelMan(QPainter& p, const QRectF& r, int frame) {
    const int t = static_cast<int>(r.width());
    const char* const* rows = t <= 8 ? kMan8 : t <= 10 ? kMan10 : kMan12;
    const int n = t <= 8 ? 8 : t <= 10 ? 10 : 12;
    std::vector<std::string> grid(rows, rows + n);
    if (frame == 2 || frame == 3) {
        for (std::string& row : grid) {
            if (row.find_first_not_of(".d") != std::string::npos ||
                row.find('d') == std::string::npos)
                continue;
            std::string spread(row.size(), '.');
            for (int x = 0; x < n; ++x) {
                if (row[static_cast<std::size_t>(x)] == 'd')
                    spread[static_cast<std::size_t>(
                        std::clamp(x < n / 2 ? x - 1 : x + 1, 0, n - 1))] = 'd';
            }
            row = spread;
        }
    }
    if (frame == 3) {
        for (int y = 2; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                auto& c = grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                const bool hand =
                    c == 'o' && grid[static_cast<std::size_t>(y)].find('b') != std::string::npos;
                if (!hand)
                    continue;
                c = '.';
                grid[static_cast<std::size_t>(y - 2)][static_cast<std::size_t>(x)] = 'o';
                grid[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x)] = 'b';
            }
        }
    }
    const int dy = frame == 1 || frame == 3 ? -1 : 0;
    const int x0 = static_cast<int>(r.left()) + (t - n) / 2;
    const int y0 = static_cast<int>(r.top()) + (t - n) / 2 + dy;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const QColor colour =
                pixelColour(grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
            if (colour.isValid() && y0 + y >= r.top())
                p.fillRect(QRect(x0 + x, y0 + y, 1, 1), colour);
        }
    }
}

// The man: head, body, arms and legs. `frame` 0..3 swings arms and legs and bobs him.
void drawMan(QPainter& p, const QRectF& r, int frame) {
    const TileClip clip(p, r);
    const qreal t = r.width();
    const qreal bob = frame == 1 ? -1 : frame == 3 ? 1 : 0;
    const qreal unit = t <= 12 ? std::max(1.0, std::round(t / 10)) : t / 14;
    const qreal dy = bob * unit;
    const qreal swing = frame == 0 ? 0 : frame == 1 ? 1 : frame == 2 ? 0 : -1;
    const qreal cx = r.center().x();
    p.setPen(Qt::NoPen);
    if (t <= 12) {
        drawPixelMan(p, r, frame);
        return;
    }
    const qreal headR = t * 0.14;
    const QPointF head(cx, r.top() + t * 0.24 + dy);
    const qreal bodyTop = r.top() + t * 0.38 + dy;
    const qreal bodyBottom = r.top() + t * 0.7 + dy;
    const qreal bodyHalf = t * 0.17;
    QPen limb(kManDark, std::max(1.6, t * 0.09));
    limb.setCapStyle(Qt::RoundCap);
    // Legs.
    p.setPen(limb);
    const qreal foot = r.top() + t * 0.9;
    p.drawLine(QPointF(cx - bodyHalf * 0.5, bodyBottom),
               QPointF(cx - bodyHalf * 0.6 - swing * t * 0.1, foot));
    p.drawLine(QPointF(cx + bodyHalf * 0.5, bodyBottom),
               QPointF(cx + bodyHalf * 0.6 + swing * t * 0.1, foot));
    // Arms.
    const QPointF shoulderL(cx - bodyHalf, bodyTop + t * 0.04);
    const QPointF shoulderR(cx + bodyHalf, bodyTop + t * 0.04);
    p.drawLine(shoulderL, shoulderL + QPointF(-t * 0.1, t * (0.22 - 0.1 * swing)));
    p.drawLine(shoulderR, shoulderR + QPointF(t * 0.1, t * (0.22 + 0.1 * swing)));
    // Body.
    p.setPen(QPen(kManDark, std::max(1.0, t * 0.04)));
    p.setBrush(kManBody);
    p.drawRoundedRect(QRectF(cx - bodyHalf, bodyTop, 2 * bodyHalf, bodyBottom - bodyTop), t * 0.07,
                      t * 0.07);
    p.setPen(Qt::NoPen);
    p.setBrush(kManBodyLight);
    p.drawRoundedRect(QRectF(cx - bodyHalf * 0.55, bodyTop + t * 0.04, bodyHalf * 0.5,
                             (bodyBottom - bodyTop) * 0.6),
                      t * 0.03, t * 0.03);
    // Head.
    p.setPen(QPen(kManDark, std::max(1.0, t * 0.04)));
    p.setBrush(kManSkin);
    p.drawEllipse(head, headR, headR);
    p.setPen(Qt::NoPen);
    p.setBrush(kManDark);
    const qreal eye = std::max(0.8, t * 0.025);
    p.drawEllipse(head + QPointF(-headR * 0.38, -headR * 0.05), eye, eye);
    p.drawEllipse(head + QPointF(headR * 0.38, -headR * 0.05), eye, eye);
}

// Which sides of a wall square continue into another wall, and which diagonal neighbours are
// walls (for the inner corners).
struct WallSides {
    bool up, down, left, right;
    bool upLeft = true, upRight = true, downLeft = true, downRight = true;
};

// A wall square: stone blocks in courses of half a tile, staggered, so that neighbouring
// squares join seamlessly; lit where an open side faces up or left, shaded where it faces down
// or right; rounded where two open sides meet.
void drawWall(QPainter& p, const QRectF& r, const WallSides& s) {
    const TileClip clip(p, r);
    const qreal t = r.width();
    const qreal h = t / 2;
    p.setPen(Qt::NoPen);
    p.fillRect(r, kWall);
    if (t >= 12) {
        // Mortar: a course line in the middle, joints staggered by half a tile so that
        // neighbouring squares continue the bond.
        const qreal m = std::max(1.0, t / 20);
        p.setBrush(kMortar);
        p.drawRect(QRectF(r.left(), r.top() + h - m / 2, t, m));
        p.drawRect(QRectF(r.left() + h - m / 2, r.top(), m, h));
        if (s.left)
            p.drawRect(QRectF(r.left(), r.top() + h, m / 2, h));
        if (s.right)
            p.drawRect(QRectF(r.right() - m / 2, r.top() + h, m / 2, h));
    }
    const qreal band = std::max(1.0, std::round(t * 0.12));
    p.setBrush(kWallLight);
    if (!s.up)
        p.drawRect(QRectF(r.left(), r.top(), t, band));
    if (!s.left)
        p.drawRect(QRectF(r.left(), r.top(), band, t));
    p.setBrush(kWallDark);
    if (!s.down)
        p.drawRect(QRectF(r.left(), r.bottom() - band, t, band));
    if (!s.right)
        p.drawRect(QRectF(r.right() - band, r.top(), band, t));
    // Inner corners: a dark notch where the diagonal square is open.
    if (s.up && s.left && !s.upLeft)
        p.drawRect(QRectF(r.left(), r.top(), band, band));
    if (s.up && s.right && !s.upRight)
        p.drawRect(QRectF(r.right() - band, r.top(), band, band));
    if (s.down && s.left && !s.downLeft)
        p.drawRect(QRectF(r.left(), r.bottom() - band, band, band));
    if (s.down && s.right && !s.downRight)
        p.drawRect(QRectF(r.right() - band, r.bottom() - band, band, band));
    // Outer corners between two open sides are rounded off onto the floor.
    if (t < 12)
        return;
    const qreal radius = t * 0.14;
    auto roundOff = [&](bool open, QPointF corner, QPointF inward) {
        if (!open)
            return;
        const QRectF square(QPointF(std::min(corner.x(), corner.x() + inward.x() * radius),
                                    std::min(corner.y(), corner.y() + inward.y() * radius)),
                            QSizeF(radius, radius));
        QPainterPath cut;
        cut.addRect(square);
        QPainterPath disc;
        const QPointF centre = corner + inward * radius;
        disc.addEllipse(centre, radius, radius);
        p.setBrush(kFloor);
        p.drawPath(cut.subtracted(disc));
    };
    const qreal right = r.right();
    const qreal bottom = r.bottom();
    roundOff(!s.up && !s.left, r.topLeft(), QPointF(1, 1));
    roundOff(!s.up && !s.right, QPointF(right, r.top()), QPointF(-1, 1));
    roundOff(!s.down && !s.left, QPointF(r.left(), bottom), QPointF(1, -1));
    roundOff(!s.down && !s.right, QPointF(right, bottom), QPointF(-1, -1));
}

// ---- the skin -------------------------------------------------------------------------------

QRectF tileRect(int column, int row, int t) {
    return QRectF(column * t, row * t, t, t);
}

void drawCommonTiles(QPainter& p, int t, int manRow, int boxRow) {
    drawFloor(p, tileRect(0, 0, t));
    drawFloor(p, tileRect(0, 1, t));
    drawTarget(p, tileRect(0, 1, t));
    drawFloor(p, tileRect(1, 0, t));
    drawMan(p, tileRect(1, 0, t), 0);
    drawFloor(p, tileRect(1, 1, t));
    drawTarget(p, tileRect(1, 1, t), 1.45);
    drawMan(p, tileRect(1, 1, t), 0);
    drawFloor(p, tileRect(2, 0, t));
    drawBox(p, tileRect(2, 0, t), kPlainBox);
    drawFloor(p, tileRect(2, 1, t));
    drawBox(p, tileRect(2, 1, t), kGoodBox);
    drawFloor(p, tileRect(3, 0, t));
    drawBox(p, tileRect(3, 0, t), kStuckBox, 0, 0, true);
    drawFloor(p, tileRect(3, 1, t));
    drawBox(p, tileRect(3, 1, t),
            {QColor(0x6f, 0x8c, 0x72), QColor(0x9d, 0xb5, 0x9f), kBoxGoodDark}, 0, 0, true);
    const qreal unit = t <= 12 ? 1.0 : t / 14.0;
    const qreal hop[4] = {0, 1, 2, 1};
    for (int frame = 0; frame < 4; ++frame) {
        drawFloor(p, tileRect(frame, manRow, t));
        drawMan(p, tileRect(frame, manRow, t), frame);
        drawFloor(p, tileRect(frame, manRow + 1, t));
        drawTarget(p, tileRect(frame, manRow + 1, t), 1.45);
        drawMan(p, tileRect(frame, manRow + 1, t), frame);
        drawFloor(p, tileRect(frame, boxRow, t));
        drawBox(p, tileRect(frame, boxRow, t), kPlainBox, hop[frame] * unit);
        drawFloor(p, tileRect(frame, boxRow + 1, t));
        drawTarget(p, tileRect(frame, boxRow + 1, t));
        drawBox(p, tileRect(frame, boxRow + 1, t), kGoodBox, hop[frame] * unit);
    }
}

// The sample tile: the grid dot colour, the quadrant split marked at the middle of its top row
// and left column, and the grid switched off for the wall pieces.
void drawSample(QImage& image, int t, int scale) {
    const int x0 = 3 * t;
    const int y0 = 3 * t;
    for (int y = 0; y < t; ++y) {
        for (int x = 0; x < t; ++x)
            image.setPixelColor(x0 + x, y0 + y, kGridDot);
    }
    if (scale != 1)
        return; // only the plain-size sample is read
    image.setPixelColor(x0 + t / 2, y0, kOutside);
    image.setPixelColor(x0, y0 + t / 2, kOutside);
    const int walls[4][2] = {{1, 3}, {0, 3}, {1, 2}, {0, 2}};
    for (const auto& place : walls)
        image.setPixelColor(x0 + place[0] + 1, y0 + place[1] + 1, kOutside);
}

QImage drawSkin(const Skin& skin, int scale) {
    const int t = skin.tile * scale;
    const int rows = skin.layout == Layout::CornerPieces ? 8 : 10;
    QImage image(4 * t, rows * t, QImage::Format_RGB32);
    image.fill(kFloor);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (skin.layout == Layout::CornerPieces) {
        drawCommonTiles(p, t, 4, 6);
        // Corner pieces: isolated, vertical run, horizontal run, inner corners, solid.
        drawWall(p, tileRect(1, 3, t), {false, false, false, false});
        drawWall(p, tileRect(0, 3, t), {true, true, false, false});
        drawWall(p, tileRect(1, 2, t), {false, false, true, true});
        drawWall(p, tileRect(0, 2, t), {true, true, true, true, false, false, false, false});
        drawWall(p, tileRect(2, 2, t), {true, true, true, true});
        drawOutside(p, tileRect(3, 2, t));
        p.end();
        drawSample(image, t, scale);
    } else {
        drawCommonTiles(p, t, 6, 8);
        for (int mask = 0; mask < 16; ++mask) {
            const bool up = (mask & 1) != 0;
            const bool down = (mask & 2) != 0;
            const bool left = (mask & 4) != 0;
            const bool right = (mask & 8) != 0;
            const int column = left && right ? 1 : left ? 2 : right ? 0 : 3;
            const int row = up && down ? 3 : up ? 4 : down ? 2 : 5;
            drawWall(p, tileRect(column, row, t), {up, down, left, right});
        }
        p.end();
    }
    return image;
}

bool save(const QImage& image, const QString& path) {
    if (!image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
        std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: skingen <resources dir> <built-in skin dir>\n");
        return 2;
    }
    const QString resources = QString::fromLocal8Bit(argv[1]);
    const QString builtIn = QString::fromLocal8Bit(argv[2]);
    // Every skin uses corner pieces (with grid dots): only that layout has an outside tile of
    // its own. The wall-shape layout draws its outside squares with the floor tile, so a skin in
    // it could not set the outside of the board apart from the floor.
    const Skin skins[] = {{8, Layout::CornerPieces},  {10, Layout::CornerPieces},
                          {12, Layout::CornerPieces}, {20, Layout::CornerPieces},
                          {28, Layout::CornerPieces}, {36, Layout::CornerPieces}};
    bool ok = true;
    for (const Skin& skin : skins) {
        const QString base =
            resources + QStringLiteral("/skin%1").arg(skin.tile, 2, 10, QChar('0'));
        ok = save(drawSkin(skin, 1), base + QStringLiteral(".bmp")) && ok;
        ok = save(drawSkin(skin, 2), base + QStringLiteral("@2x.bmp")) && ok;
    }
    const Skin builtInSkin{20, Layout::CornerPieces};
    ok = save(drawSkin(builtInSkin, 1), builtIn + QStringLiteral("/skin_builtin.bmp")) && ok;
    ok = save(drawSkin(builtInSkin, 2), builtIn + QStringLiteral("/skin_builtin@2x.bmp")) && ok;
    return ok ? 0 : 1;
}
