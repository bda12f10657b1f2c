// salvageFile: salvage of a damaged database file into a new file, keeping the damaged one.
#pragma once

#include "core/status.h"
#include "persist/salvage/salvage.h"
#include "persist/store/block_check.h"

#include <atomic>
#include <string>

namespace tek {

struct SalvageOutcome {
    Status status;        // Ok when the new file is in place and checks clean
    SalvageCounts counts; // what the walk found and kept
    CheckReport check;    // the check of the new file before it was put in place
    std::string keptAs;   // where the damaged file is kept now (empty on failure)
    std::string newPath;  // the salvaged database
};

// Reads `damagedPath` whole, salvages it (salvageDatabase) into a temporary file beside
// `newPath`, checks the result, makes it durable and only then puts it in place:
//   - the damaged file is kept, unchanged, beside the new one as
//     "<damaged name>.damaged-YYYYMMDD-HHMMSS" (a number is added when that name is taken);
//   - `newPath` may be `damagedPath` itself: the salvaged file then replaces it in one rename,
//     after the damaged bytes are safe under their new name.
// Refuses (Invalid) a `newPath` that exists and is not `damagedPath`. On any failure nothing
// is moved: the damaged file stays where it was and the temporary file is removed.
SalvageOutcome salvageFile(const std::string& damagedPath, const std::string& newPath);
// The same, stopped when `cancel` is set (status Cancelled; nothing is moved).
SalvageOutcome salvageFileCancellable(const std::string& damagedPath, const std::string& newPath,
                                      const std::atomic<bool>* cancel);

// The name under which `damagedPath` is kept beside `newPath` at `unixTime` (no number added).
std::string damagedFileName(const std::string& damagedPath, const std::string& newPath,
                            long long unixTime);

} // namespace tek
