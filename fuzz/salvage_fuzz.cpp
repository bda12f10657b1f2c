// libFuzzer target: salvaging arbitrary bytes into a fresh in-memory database; the result must
// check without errors.
#include "core/streams/string_stream.h"
#include "persist/database/solution_database.h"
#include "persist/salvage/salvage.h"
#include "persist/store/block_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tek::StringStream file;
    tek::SolutionDatabase fresh;
    fresh.setFileIdentifier(1);
    if (fresh.open(&file, tek::SolutionDatabase::kNoUpgrade) != tek::SolutionDatabase::kOpened)
        std::abort();
    const tek::SalvageCounts counts = tek::salvageDatabase(tek::ByteSpan(data, size), fresh);
    if (counts.solutions < 0 || counts.notStored != 0)
        std::abort();
    tek::CheckReport report;
    fresh.check(report);
    if (!report.ok())
        std::abort(); // a salvaged database always checks clean
    return 0;
}
