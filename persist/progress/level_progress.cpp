// Progress keys of levels and the orientation of kept moves.
#include "persist/progress/level_progress.h"

#include "core/level/transform.h"

namespace tek {

std::optional<ProgressKey> progressKeyOf(Level& level) {
    Level& origin = *level.origin();
    const std::uint32_t key = origin.levelKey();
    const std::string& hash = origin.webHashCode();
    if (key == 0 || hash.empty())
        return std::nullopt;
    return ProgressKey{key, hash, origin.toCanonicalCell(origin.manCell())};
}

// The level on screen is origin() turned by `transformation`; the canonical board is origin()
// turned by its canonical transformation.
KeptGame toCanonicalGame(const Level& level, int transformation, const KeptGame& game) {
    const int canonical = level.origin()->canonicalTransformation();
    KeptGame out = game;
    for (std::string* moves : {&out.history, &out.redo}) {
        if (isTransformCode(transformation))
            untransformMoveLetters(*moves, transformation);
        transformMoveLetters(*moves, canonical);
    }
    return out;
}

KeptGame fromCanonicalGame(const Level& level, int transformation, const KeptGame& game) {
    const int canonical = level.origin()->canonicalTransformation();
    KeptGame out = game;
    for (std::string* moves : {&out.history, &out.redo}) {
        untransformMoveLetters(*moves, canonical);
        if (isTransformCode(transformation))
            transformMoveLetters(*moves, transformation);
    }
    return out;
}

} // namespace tek
