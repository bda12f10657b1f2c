// drawLevelThumbnail: a small picture of a level's start position.
#pragma once

#include <QImage>

namespace tek {

class Level;

// The level's start as flat-coloured squares (walls, floor, targets, boxes, the man), the board
// without the floor outside its walls, centred in a `side` x `side` image on a transparent
// background. Each square is at least one pixel, so a board wider than `side` is cut at the
// right and bottom. A level without cells gives a transparent image.
QImage drawLevelThumbnail(Level& level, int side);

} // namespace tek
