// libFuzzer target: the level text reader, play copies and the board writer on arbitrary bytes.
#include "core/streams/memory_stream.h"
#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the reading mode and writer flags; the rest is the text.
    const int mode = size > 0 ? data[0] : 0;
    // Byte 0 picks the mode and is never part of the text; an empty input gives mode 0 and an
    // empty stream.
    tek::MemoryStream stream(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
    std::string echo;
    // Bit 0 of the mode picks readLevelList's second argument, and `echo` is passed as its third.
    tek::LevelList list = tek::readLevelList(stream, (mode & 1) != 0, &echo);

    // Only levels with a nonzero first line are checked, and their line ranges must strictly
    // increase without overlapping. Levels whose first line is 0 are skipped and do not move
    // previousLast.
    int previousLast = 0;
    for (std::size_t i = 0; i < list.levels.size(); ++i) {
        tek::Level& level = *list.levels[i];
        // Both factors are widened to size_t, so the product cannot overflow int before it is
        // compared.
        if (level.cells().size() !=
            static_cast<std::size_t>(level.width()) * static_cast<std::size_t>(level.height())) {
            std::abort();
        }
        if (level.firstLine() != 0) {
            if (level.firstLine() <= previousLast || level.lastLine() < level.firstLine()) {
                std::abort();
            }
            previousLast = level.lastLine();
        }
        // A play copy must point back to the level it was made from and never report a negative
        // remaining().
        auto copy = level.makePlayCopy();
        if (copy->remaining() < 0 || copy->origin() != &level) {
            std::abort();
        }
        tek::StringStream out;
        // Shifting left one bit keeps the mode in bits 1..9, so bit 0 of the flags is always
        // clear. For example, mode 0xFF gives 0x1FE.
        const int flags = (mode << 1) & 0x3FE;
        copy->writeLiveBoard(out, flags, static_cast<int>(i + 1));
        level.writeLiveBoard(out, tek::kWriteDetails, -static_cast<int>(i + 1));
    }
    // Bit 1 of the mode picks checkLevelList's second argument.
    const tek::LevelCheckReport report = tek::checkLevelList(list, (mode & 2) != 0);
    if (report.refused > report.read ||
        report.firstRefused.size() > tek::LevelCheckReport::kKeptReasons) {
        std::abort();
    }
    return 0;
}
