// Fuzz target: readProgressText over arbitrary bytes must not crash, and what it reads must
// write and read back unchanged.
#include "persist/progress/progress_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tek::ProgressReadResult read = tek::readProgressText(text);
    if (!read.ours && !read.games.empty())
        __builtin_trap();
    for (const auto& [key, game] : read.games) {
        if (!tek::isStorableGame(key, game))
            __builtin_trap();
    }
    const tek::ProgressReadResult again = tek::readProgressText(tek::writeProgressText(read.games));
    if (again.games != read.games || !again.warnings.empty())
        __builtin_trap();
    return 0;
}
