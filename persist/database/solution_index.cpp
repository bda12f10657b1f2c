// SolutionIndex: reading and crash-safe writing of a level's solution index.
#include "persist/database/solution_index.h"

#include "persist/database/solution_record.h"

namespace tek {

namespace {

// Appends each non-zero 32-bit little-endian value of `payload` to `out` in order; zeros anywhere
// are dropped, so gaps and padding vanish, and a tail shorter than four bytes is ignored.
void appendSlots(ByteSpan payload, std::vector<std::uint32_t>& out) {
    for (std::size_t i = 0; i + 4 <= payload.size(); i += 4) {
        if (const std::uint32_t entry = le::load32(payload.data() + i); entry != 0)
            out.push_back(entry);
    }
}

} // namespace

Result<SolutionIndex> readSolutionIndex(BlockStore& store, std::uint32_t position) {
    Result<Block> main = store.readBlock(position);
    if (!main)
        return main.status();
    if (main->info.flags != kRecordFlags)
        return corruptBlock(position, "solution index with wrong flags");
    const std::vector<std::uint8_t>& payload = main->payload;
    const std::size_t slots = payload.size() / 4;
    SolutionIndex index;
    // Kept as read so that writeSolutionIndex can refuse a main block whose capacity is not that
    // of a 24-byte payload.
    index.mainCapacity = main->info.capacity;
    if (slots == 0)
        return index;
    // The last slot can only be a block position when it is non-zero and even; an odd value is a
    // start entry.
    const std::uint32_t last = le::load32(payload.data() + (slots - 1) * 4);
    bool overflow = false;
    if (last != 0 && (last & 1) == 0) {
        Result<BlockInfo> info = store.blockInfo(last);
        // If blockInfo fails or the flags differ, the slot is read back as an ordinary entry
        // rather than failing the read.
        overflow = info && info->flags == kOverflowFlags;
    }
    // With an overflow the pointer slot is excluded: six slots give the first 20 bytes, five
    // entries.
    appendSlots(ByteSpan(payload).first(overflow ? (slots - 1) * 4 : slots * 4), index.entries);
    if (overflow) {
        Result<Block> extra = store.readBlock(last);
        if (!extra)
            return extra.status();
        appendSlots(extra->payload, index.entries);
        index.overflowPosition = last;
        index.overflowCapacity = extra->info.capacity;
    }
    return index;
}

Status writeSolutionIndex(BlockStore& store, FreeSpaceTree& freeSpace, std::uint32_t position,
                          const std::vector<std::uint32_t>& entries, const SolutionIndex& old) {
    // Writing 24 bytes into a block of another capacity could overrun the next block, so the write
    // is refused.
    if (old.mainCapacity != BlockStore::capacityFor(kIndexBytes))
        return corruptBlock(position, "solution index of an unexpected size");
    std::vector<std::uint8_t> main(kIndexBytes, 0);
    // Example: seven entries put five in the main block and eight bytes in `rest`; slot 5 then
    // holds the overflow's position.
    const std::size_t inMain = std::min(entries.size(), kIndexMainEntries);
    for (std::size_t i = 0; i < inMain; ++i)
        le::store32(main.data() + i * 4, entries[i]);
    if (entries.size() > kIndexMainEntries) {
        std::vector<std::uint8_t> rest((entries.size() - kIndexMainEntries) * 4, 0);
        for (std::size_t i = kIndexMainEntries; i < entries.size(); ++i)
            le::store32(rest.data() + (i - kIndexMainEntries) * 4, entries[i]);
        Result<std::uint32_t> overflow = freeSpace.place(rest, kOverflowFlags);
        if (!overflow)
            return overflow.status();
        le::store32(main.data() + kIndexMainEntries * 4, *overflow);
    }
    // Everything the new main block points at is on disk before the commit.
    if (Status st = store.sync(); !st)
        return st;
    // The single in-place write of the main block is the commit; before it a reader still finds
    // the old index.
    if (Result<std::uint32_t> written = store.writeBlock(position, main, kRecordFlags); !written)
        return written.status();
    // Released only after the commit, so a kill before this step still leaves the old overflow
    // reachable from the old main block.
    if (old.overflowPosition != 0)
        freeSpace.release(old.overflowPosition);
    return Status::ok();
}

} // namespace tek
