// The check report, the bitmap of reached blocks and the scan of the block chain.
#include "persist/store/block_check.h"

#include "persist/store/block_store.h"

namespace tek {

void CheckReport::error(std::uint32_t position, const std::string& what) {
    m_errors.push_back("block " + std::to_string(position) + ": " + what);
}

void CheckReport::warning(std::uint32_t position, const std::string& what) {
    m_warnings.push_back("block " + std::to_string(position) + ": " + what);
}

BlockBitmap::BlockBitmap(std::uint64_t fileSize)
    : m_fileSize(fileSize), m_bits(static_cast<std::size_t>(fileSize / kBlockAlign), false) {}

BlockBitmap::Mark BlockBitmap::mark(std::uint32_t position) {
    if (position % kBlockAlign != 0 || position / kBlockAlign >= m_bits.size())
        return Mark::OutOfRange;
    auto bit = m_bits[position / kBlockAlign];
    if (bit)
        return Mark::AlreadyMarked;
    bit = true;
    return Mark::Marked;
}

bool BlockBitmap::isMarked(std::uint32_t position) const {
    return position % kBlockAlign == 0 && position / kBlockAlign < m_bits.size() &&
           m_bits[position / kBlockAlign];
}

void scanBlocks(BlockStore& store, const BlockBitmap& reached, CheckReport& report,
                const LostDataCheck& lostData) {
    Result<std::uint64_t> size = store.fileSize();
    if (!size) {
        report.error(size.status());
        return;
    }
    std::vector<bool> starts(static_cast<std::size_t>(*size / kBlockAlign), false);
    std::uint64_t position = store.firstBlock();
    bool complete = true;
    while (position < *size) {
        const auto at = static_cast<std::uint32_t>(position);
        Result<BlockInfo> info = store.readHead(at, {});
        bool flagsDisagree = false;
        Status tail = info ? store.checkTail(*info, &flagsDisagree) : info.status();
        // A bad head or tail stops the walk and is an error, with one exception: a block that no
        // structure reaches and whose head and tail differ only in their flag bits. A flag change
        // killed between its two writes leaves exactly that, and the size still lets the walk go
        // on. A reached block with disagreeing flags is still an error.
        if (!tail && !(flagsDisagree && !reached.isMarked(at))) {
            report.error(tail);
            complete = false;
            break;
        }
        // Only starts the walk actually passed are recorded, so the check after the loop can catch
        // a reached position that falls inside some other block.
        starts[at / kBlockAlign] = true;
        if (flagsDisagree) { // a release cut short: the size in head and tail still holds
            report.warning(at, "flag change cut short on a block no structure reaches (leaked)");
            position += info->size;
            continue;
        }
        if (!reached.isMarked(at)) {
            // The lostData callback is consulted only for blocks still in use (flags not 0), and
            // only when one was given. An empty answer leaves the block a warning, just like a
            // released one.
            const std::string lost = info->flags != 0 && lostData ? lostData(*info) : std::string();
            if (!lost.empty())
                report.error(at, lost);
            else if (info->flags == 0)
                report.warning(at, "released block not listed as free space");
            else
                report.warning(at, "block with flags " + std::to_string(info->flags) +
                                       " is reached by no structure (leaked)");
        }
        position += info->size;
    }
    if (!complete)
        return; // positions after a broken head cannot be told apart
    // The walk ended cleanly, so each start is known. A reached slot that is not a start means
    // some structure points into the middle of a block, even if every block verifies.
    for (std::size_t slot = 0; slot < starts.size(); ++slot) {
        const auto at = static_cast<std::uint32_t>(slot * kBlockAlign);
        if (reached.isMarked(at) && !starts[slot])
            report.error(at, "reached position is not the start of a block");
    }
}

} // namespace tek
