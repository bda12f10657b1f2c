// Level's compact board operations: thin calls of the compact board encoding.
#include "core/canonical/compact_board.h"
#include "core/level/level.h"

namespace tek {

Result<CompactBoard> Level::compactBoard(std::span<const Cell> cells, int width, int height) const {
    return tek::compactBoard(cells, width, height);
}

Result<ExpandedBoard> Level::expandBoard(ByteSpan bytes) const {
    return tek::expandBoard(bytes);
}

} // namespace tek
