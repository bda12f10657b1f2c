// Where a level's game in progress is kept: its progress key, and its moves turned between the
// orientation on screen and the canonical orientation.
#pragma once

#include "core/level/level.h"
#include "persist/progress/progress_file.h"

#include <optional>

namespace tek {

// The key of `level`'s collection level (origin()): level key, web hash and the man's cell on
// the canonical board. None for a level without a canonical board.
std::optional<ProgressKey> progressKeyOf(Level& level);

// `game` as played on `level` shown in orientation `transformation`, turned into the canonical
// orientation (letters only: the moves start from the same man cell).
KeptGame toCanonicalGame(const Level& level, int transformation, const KeptGame& game);
// The inverse of toCanonicalGame.
KeptGame fromCanonicalGame(const Level& level, int transformation, const KeptGame& game);

} // namespace tek
