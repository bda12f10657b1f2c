// Consistency checking of a block file: the report, the bitmap of reached blocks and the scan
// that finds blocks no structure reaches.
#pragma once

#include "core/status.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tek {

class BlockStore;
struct BlockInfo;

// What a check found. Errors are damage (a structure cannot be trusted); warnings are space
// that is lost but harms nothing (blocks leaked by an interrupted operation).
class CheckReport {
public:
    void error(const Status& status) { m_errors.push_back(status.message()); }
    void error(std::uint32_t position, const std::string& what);
    void warning(std::uint32_t position, const std::string& what);

    bool ok() const { return m_errors.empty(); }
    const std::vector<std::string>& errors() const { return m_errors; }
    const std::vector<std::string>& warnings() const { return m_warnings; }

private:
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
};

// One bit per 16-byte slot of the file: the blocks that the checked structures reach.
class BlockBitmap {
public:
    enum class Mark { Marked, AlreadyMarked, OutOfRange };

    explicit BlockBitmap(std::uint64_t fileSize);
    // Marks the block starting at `position`; OutOfRange when the position is unaligned or
    // not inside the file, AlreadyMarked when some structure reached it before.
    Mark mark(std::uint32_t position);
    bool isMarked(std::uint32_t position) const;
    std::uint64_t fileSize() const { return m_fileSize; }

private:
    std::uint64_t m_fileSize;
    std::vector<bool> m_bits;
};

// Walks the chain of blocks from the first block to the end of the file by their heads and
// tails. A block that no structure reached is a warning (released blocks not listed as free
// space, leaked blocks, and unreached blocks whose head and tail disagree only in their flag
// bits, which a killed release leaves behind); a head or tail that does not verify, a chain that
// does not end exactly at the end of the file, or a reached position that is not the start of a
// block is an error. `lostData`, when given, is asked about each unreached block in use (flags
// not 0): a non-empty answer says what data went missing with it, and makes it an error.
using LostDataCheck = std::function<std::string(const BlockInfo& block)>;
void scanBlocks(BlockStore& store, const BlockBitmap& reached, CheckReport& report,
                const LostDataCheck& lostData = {});

} // namespace tek
