// libFuzzer target: pasted text on arbitrary bytes: classification, the expansion of moves with
// its limits, the run-length decoder, level text preparation and the redo layout.
#include "core/level/level.h"
#include "core/text/move_text.h"
#include "core/text/paste_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A small room the pasted moves are laid out on.
const tek::Level& room() {
    // This is a function-local static, so the room is parsed once and shared by every input.
    static const std::unique_ptr<tek::Level> level = [] {
        auto l = std::make_unique<tek::SokobanLevel>();
        l->parseBoard({"#########", "#   .   #", "# $ @ $ #", "#   *   #", "#########"});
        return std::unique_ptr<tek::Level>(std::move(l));
    }();
    return *level;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const tek::PasteKind kind = tek::classifyPaste(text);
    // The classification must be `nothing` exactly when the text is empty.
    if ((kind == tek::PasteKind::nothing) != text.empty())
        std::abort();

    // The expansion is capped at kMaxExpandedMoves, and any status other than Ok must come with no
    // moves.
    const tek::ExpandedMoves expanded = tek::expandMoves(text);
    if (expanded.moves.size() > tek::kMaxExpandedMoves)
        std::abort();
    if (expanded.status != tek::ExpandStatus::Ok && !expanded.moves.empty())
        std::abort();

    std::string decoded;
    // When there is no line break, lineEnd is npos and substr takes the whole text. Either way,
    // the decoder sees only the first line.
    const std::size_t lineEnd = text.find_first_of("\r\n");
    tek::decodeRunLengthLine(text.substr(0, lineEnd), decoded);
    // The run-length decoder may grow its input by at most kMaxRunLineOutput bytes.
    if (decoded.size() > text.size() + tek::kMaxRunLineOutput)
        std::abort();

    const std::string prepared = tek::prepareLevelText(text);
    (void)prepared;

    const tek::Level& level = room();
    // Bit 0 of the first byte sets oneGroup; an empty input gives false.
    const bool oneGroup = size > 0 && (data[0] & 1) != 0;
    // The pasted moves are laid out on the room's cells, starting from its man cell.
    const tek::MovePaste paste = tek::placePastedMoves(text, "", false, oneGroup, level.cells(),
                                                       level.width(), level.manCell());
    // The redo layout of a successful paste may hold at most two entries per allowed move.
    if (paste.status == tek::ExpandStatus::Ok && paste.redo.size() > 2 * tek::kMaxExpandedMoves)
        std::abort();
    return 0;
}
