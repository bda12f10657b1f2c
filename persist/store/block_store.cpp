// Checksummed blocks: encoding, verified reads, flag changes, header state and locked appends.
#include "persist/store/block_store.h"

#include "persist/files/file_stream.h"

#include "persist/files/byte_lock.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tek {

namespace {

// The smallest block: a 2-byte head, 8 bytes of capacity, a 4-byte checksum and a 2-byte tail.
// parseHead and readHead both rely on this bound.
constexpr std::uint32_t kMinBlock = 16;
// Bit 2 tells a 4-byte large head from a 2-byte small one. It is only read from the first two
// bytes, which hold the low half in both layouts.
constexpr unsigned kLargeBit = 4;
constexpr unsigned kTailBit = 8;

// A small head keeps only the low 16 bits, so size 65536 with flags 1 is stored as 1. parseHead
// turns any value up to 15 back into value + 65536.
std::uint32_t headValue(std::uint32_t size, bool large, unsigned flags) {
    return large ? (size | kLargeBit | flags) : ((size & 0xFFFF) | flags);
}

std::size_t headLength(bool large) {
    return large ? 4 : 2;
}

Status ioError(std::string_view what, int error) {
    return Status::error(Status::Code::Io,
                         std::string(what) + " failed (error " + std::to_string(error) + ")");
}

// Appends the bytes of one block to `out`.
void encodeBlock(ByteSpan payload, unsigned flags, std::vector<std::uint8_t>& out) {
    const std::uint32_t size = BlockStore::blockSizeFor(payload.size());
    // This uses the same threshold as blockSizeFor, so the head layout always agrees with the size
    // it was given. For example, 65528 bytes gives a small block of 65536, and 65529 bytes gives a
    // large block of 65552.
    const bool large = payload.size() + 8 > kSmallBlockMax;
    const std::uint32_t head = headValue(size, large, flags & kFlagsMask);
    const std::uint32_t tail = head ^ kTailBit;
    const std::size_t start = out.size();
    // Zero-filling the whole block here supplies the padding, which the checksum covers together
    // with the payload.
    out.resize(start + size, 0);
    std::uint8_t* block = out.data() + start;
    const std::size_t headLen = headLength(large);
    // Capacity is the size minus head, tail and checksum. A 10-byte payload gets size 32 and
    // capacity 32 - 4 - 4 = 24, that is, 14 bytes of padding.
    const std::size_t capacity = size - 2 * headLen - 4;
    if (large) {
        le::store32(block, head); // low half first, then high half
    } else {
        le::store16(block, static_cast<std::uint16_t>(head));
    }
    if (!payload.empty())
        std::memcpy(block + headLen, payload.data(), payload.size());
    const std::uint32_t sum = checksum(ByteSpan(block + headLen, capacity));
    le::store32(block + headLen + capacity, sum);
    // The tail fills the last headLen bytes. For a large tail the high half comes first, so the
    // final two bytes of every block carry the flags, and setBlockFlags rewrites only those two
    // bytes.
    std::uint8_t* tailAt = block + size - headLen;
    if (large) {
        le::store16(tailAt, static_cast<std::uint16_t>(tail >> 16));
        le::store16(tailAt + 2, static_cast<std::uint16_t>(tail));
    } else {
        le::store16(tailAt, static_cast<std::uint16_t>(tail));
    }
}

std::uint32_t readTail(const std::uint8_t* bytes, bool large) {
    // This mirrors encodeBlock: a large tail has its high half in its first two bytes.
    if (large)
        return static_cast<std::uint32_t>(le::load16(bytes)) << 16 | le::load16(bytes + 2);
    return le::load16(bytes);
}

} // namespace

Status corruptBlock(std::uint32_t position, std::string_view what) {
    return Status::error(Status::Code::Corrupt,
                         "block " + std::to_string(position) + ": " + std::string(what));
}

BlockStore::BlockStore(ByteStream& stream, std::uint32_t firstBlock, std::int64_t appendLockByte)
    : m_stream(stream), m_firstBlock(firstBlock), m_appendLockByte(appendLockByte),
      m_lockWait(ByteLock::kDefaultWait) {}

// Rounds up to 16. Length 0 still gives 16, so a valid length never yields size 0, and 0 only
// signals a payload above kMaxPayload.
std::uint32_t BlockStore::blockSizeFor(std::size_t length) {
    if (length > kMaxPayload)
        return 0;
    const std::uint64_t overhead = length + 8 > kSmallBlockMax ? 12 : 8;
    return static_cast<std::uint32_t>((length + overhead + 15) & ~std::uint64_t{15});
}

std::uint32_t BlockStore::capacityFor(std::size_t length) {
    const std::uint32_t size = blockSizeFor(length);
    if (size == 0)
        return 0;
    return size - (length + 8 > kSmallBlockMax ? 12 : 8);
}

Status BlockStore::checkPosition(std::uint32_t position) {
    // Only the lower bound and alignment are checked here. The upper bound against 32 bits is
    // checked once the block's size is known.
    if (position < m_firstBlock)
        return corruptBlock(position, "position inside the header");
    if (position % kBlockAlign != 0)
        return corruptBlock(position, "position not aligned to 16 bytes");
    return Status::ok();
}

bool BlockStore::parseHead(const std::uint8_t* bytes, std::size_t available, BlockInfo& info) {
    if (available < 2)
        return false;
    const std::uint16_t low = le::load16(bytes);
    // A value with the tail bit set cannot be a head, so this stops a read that lands on the tail
    // of the previous block.
    if (low & kTailBit)
        return false;
    if (low & kLargeBit) {
        if (available < 4)
            return false;
        const std::uint32_t head = low | static_cast<std::uint32_t>(le::load16(bytes + 2)) << 16;
        info.large = true;
        info.size = head & ~15u;
        info.flags = head & kFlagsMask;
        // This catches a large head whose high half is zero, such as 0x0004, whose size bits are
        // 0.
        if (info.size < kMinBlock)
            return false;
        info.capacity = info.size - 12;
        return true;
    }
    const std::uint32_t head = low <= 15 ? low + kSmallBlockMax : low;
    info.large = false;
    info.size = head & ~15u;
    info.flags = head & kFlagsMask;
    if (info.size < kMinBlock)
        return false;
    info.capacity = info.size - 8;
    return true;
}

Status BlockStore::readAt(std::uint64_t position, std::span<std::uint8_t> bytes) {
    if (m_stream.seek(static_cast<std::int64_t>(position)) != static_cast<std::int64_t>(position))
        return ioFailure("seek");
    const std::size_t got = m_stream.read(bytes.data(), bytes.size());
    // A short read without a stream failure means the file ended. That is reported as Corrupt
    // rather than Io, and checkTail relies on this to tell a truncated block from a disk error.
    if (got != bytes.size()) {
        if (m_stream.status() == StreamStatus::Failed)
            return ioFailure("read");
        return Status::error(Status::Code::Corrupt,
                             "file ends inside bytes at " + std::to_string(position));
    }
    return Status::ok();
}

Status BlockStore::writeAt(std::uint64_t position, ByteSpan bytes) {
    if (m_stream.seek(static_cast<std::int64_t>(position)) != static_cast<std::int64_t>(position))
        return ioFailure("seek");
    if (m_stream.write(bytes.data(), bytes.size()) != bytes.size())
        return ioFailure("write");
    return Status::ok();
}

Result<std::uint64_t> BlockStore::fileSize() {
    const std::int64_t size = m_stream.size();
    // Checking the status matters because a failing size query is not reliably negative.
    if (m_stream.status() == StreamStatus::Failed || size < 0)
        return ioFailure("size");
    return static_cast<std::uint64_t>(size);
}

Result<std::uint32_t> BlockStore::writeBlock(std::uint32_t position, ByteSpan payload,
                                             unsigned flags) {
    if (Status st = checkPosition(position); !st)
        return st;
    const std::uint32_t size = blockSizeFor(payload.size());
    // The check keeps position + size within 32 bits, because block positions are stored as 32-bit
    // numbers.
    if (size == 0 || std::uint64_t{position} + size > UINT32_MAX)
        return Status::error(Status::Code::Invalid, "block too large for its position");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(size);
    encodeBlock(payload, flags, bytes);
    if (Status st = writeAt(position, bytes); !st)
        return st;
    return size;
}

Status BlockStore::ioFailure(std::string_view what) {
    // The errno is kept for lastIoError() before it is turned into a message.
    m_lastIoError = m_stream.lastError();
    return ioError(what, m_lastIoError);
}

Status BlockStore::sync() {
    if (!m_durable)
        return Status::ok();
    if (m_stream.flush() || m_stream.status() != StreamStatus::Failed)
        return Status::ok(); // synced, or a stream in memory with nothing to sync
    return ioFailure("sync");
}

Result<Block> BlockStore::readBlock(std::uint32_t position, std::uint32_t sizeHint) {
    if (Status st = checkPosition(position); !st)
        return st;
    if (m_stream.seek(position) != static_cast<std::int64_t>(position))
        return ioFailure("seek");
    // One read for the whole block when the hint is right; a small first read otherwise.
    std::vector<std::uint8_t> bytes(std::clamp<std::uint32_t>(sizeHint, kMinBlock, kSmallBlockMax));
    const std::size_t got = m_stream.read(bytes.data(), bytes.size());
    if (m_stream.status() == StreamStatus::Failed)
        return ioFailure("read");
    Block block;
    BlockInfo& info = block.info;
    info.position = position;
    // Fewer than 16 bytes cannot hold any block, so this also covers a read at or past the end of
    // the file.
    if (got < kMinBlock)
        return corruptBlock(position, "past the end of the file");
    if (!parseHead(bytes.data(), got, info))
        return corruptBlock(position, "no block head");
    if (std::uint64_t{position} + info.size > UINT32_MAX)
        return corruptBlock(position, "block size beyond 4 GB");
    if (info.size > got) {
        // A damaged large head can claim up to about 4 GB, so its size is checked against the file
        // before the buffer grows to it. Small blocks are at most 65536 bytes and need no such
        // check.
        if (info.large) {
            Result<std::uint64_t> fileBytes = fileSize();
            if (!fileBytes)
                return fileBytes.status();
            if (std::uint64_t{position} + info.size > *fileBytes)
                return corruptBlock(position, "block runs past the end of the file");
        }
        const std::size_t have = got;
        bytes.resize(info.size);
        if (m_stream.seek(position + have) != static_cast<std::int64_t>(position + have))
            return ioFailure("seek");
        // Only the bytes the first read did not bring are read. Getting fewer means the file ends
        // inside the block.
        const std::size_t more = m_stream.read(bytes.data() + have, info.size - have);
        if (m_stream.status() == StreamStatus::Failed)
            return ioFailure("read");
        if (more != info.size - have)
            return corruptBlock(position, "block runs past the end of the file");
    }
    const std::size_t headLen = headLength(info.large);
    // The head is rebuilt from the parsed fields, so the comparison also covers the bits parseHead
    // dropped from a small head of size 65536.
    const std::uint32_t head = headValue(info.size, info.large, info.flags);
    if (readTail(bytes.data() + info.size - headLen, info.large) != (head ^ kTailBit))
        return corruptBlock(position, "tail does not match head");
    const std::uint8_t* payload = bytes.data() + headLen;
    // The stored checksum follows the capacity bytes. Flags are not part of the sum, which is why
    // setBlockFlags can change them without rewriting the checksum.
    if (checksum(ByteSpan(payload, info.capacity)) != le::load32(payload + info.capacity))
        return corruptBlock(position, "checksum mismatch");
    block.payload.assign(payload, payload + info.capacity);
    return block;
}

Result<BlockInfo> BlockStore::readHead(std::uint32_t position, std::span<std::uint8_t> following) {
    if (Status st = checkPosition(position); !st)
        return st;
    // The buffer holds 16 bytes and the first 2 are the head, so at most 14 following bytes exist.
    // For a large head, the first two of them are its high half.
    if (following.size() > kMinBlock - 2)
        return Status::error(Status::Code::Invalid, "too many bytes after a head");
    std::uint8_t bytes[kMinBlock];
    if (m_stream.seek(position) != static_cast<std::int64_t>(position))
        return ioFailure("seek");
    const std::size_t got = m_stream.read(bytes, kMinBlock);
    if (m_stream.status() == StreamStatus::Failed)
        return ioFailure("read");
    if (got < kMinBlock)
        return corruptBlock(position, "past the end of the file");
    BlockInfo info;
    info.position = position;
    if (!parseHead(bytes, got, info))
        return corruptBlock(position, "no block head");
    if (std::uint64_t{position} + info.size > UINT32_MAX)
        return corruptBlock(position, "block size beyond 4 GB");
    // The following bytes are handed back with no check of the tail or checksum, so callers must
    // not trust them as verified data.
    std::copy(bytes + 2, bytes + 2 + following.size(), following.begin());
    return info;
}

Status BlockStore::checkTail(const BlockInfo& info, bool* flagsDisagree) {
    const std::size_t headLen = headLength(info.large);
    std::uint8_t tailBytes[4];
    if (Status st = readAt(info.position + info.size - headLen, std::span(tailBytes, headLen)); !st)
        return st.code() == Status::Code::Corrupt
                   ? corruptBlock(info.position, "block runs past the end of the file")
                   : st;
    const std::uint32_t expected = headValue(info.size, info.large, info.flags) ^ kTailBit;
    const std::uint32_t tail = readTail(tailBytes, info.large);
    if (tail == expected)
        return Status::ok();
    // If only bits 0 and 1 differ, the size and layout still agree. The caller can then tell an
    // interrupted flag change from a broken block.
    if (((tail ^ expected) & ~kFlagsMask) == 0) {
        if (flagsDisagree)
            *flagsDisagree = true;
        return corruptBlock(info.position, "flags of head and tail disagree");
    }
    return corruptBlock(info.position, "tail does not match head");
}

Result<BlockInfo> BlockStore::blockInfo(std::uint32_t position) {
    Result<BlockInfo> info = readHead(position, {});
    if (!info)
        return info;
    if (Status st = checkTail(*info); !st)
        return st;
    return info;
}

Result<BlockInfo> BlockStore::setBlockFlags(std::uint32_t position, unsigned flags) {
    // The head and tail must agree before anything is written, so a block that is already
    // inconsistent is never given new flags.
    Result<BlockInfo> info = blockInfo(position);
    if (!info)
        return info;
    info->flags = flags & kFlagsMask;
    const std::uint32_t head = headValue(info->size, info->large, info->flags);
    std::uint8_t low[2];
    le::store16(low, static_cast<std::uint16_t>(head ^ kTailBit));
    // The tail's low half is written first and the head's second. If the process is killed in
    // between, head and tail differ only in their flags, which checkTail reports through
    // flagsDisagree. For both sizes the tail's low half is the last two bytes of the block.
    if (Status st = writeAt(position + info->size - 2, low); !st)
        return st;
    le::store16(low, static_cast<std::uint16_t>(head));
    if (Status st = writeAt(position, low); !st)
        return st;
    return info;
}

bool BlockStore::lockAppend() {
    // The lock is held for one size query and one write, so it frees within microseconds.
    return m_appendLockByte < 0 || lockByteWaiting(m_stream, m_appendLockByte, m_lockWait);
}

void BlockStore::unlockAppend() {
    // This releases only what lockAppend took. With kNoLock there is nothing to release.
    if (m_appendLockByte >= 0)
        m_stream.unlockRange(m_appendLockByte, 1);
}

Result<std::uint32_t> BlockStore::append(std::span<const PendingBlock> blocks,
                                         std::uint32_t* filler) {
    // Cleared first, so every failure below leaves it at 0.
    if (filler)
        *filler = 0;
    std::uint64_t total = 0;
    for (const PendingBlock& block : blocks) {
        const std::uint32_t size = blockSizeFor(block.payload.size());
        if (size == 0)
            return Status::error(Status::Code::Invalid, "payload too large for a block");
        total += size;
    }
    // Even a zero-length payload gives a 16-byte block, so a total of 0 means the span was empty.
    if (total == 0)
        return Status::error(Status::Code::Invalid, "nothing to append");
    if (!lockAppend())
        return Status::error(Status::Code::Locked, "the end of the file is locked");
    // The destructor releases the append lock on every return below, including each failure after
    // locking.
    struct Unlock {
        BlockStore* store;
        ~Unlock() { store->unlockAppend(); }
    } unlock{this};

    Result<std::uint64_t> end = fileSize();
    if (!end)
        return end.status();
    // The end must be a valid block start, because the new blocks are written right there.
    if (*end < m_firstBlock)
        return Status::error(Status::Code::Invalid, "file shorter than its header");
    if (*end % kBlockAlign != 0)
        return corruptBlock(static_cast<std::uint32_t>(*end), "file size not a multiple of 16");
    std::uint64_t position = *end;
    const std::uint64_t inPage = position % kAppendPage;
    // With the end at 4000 and a 200-byte group: 4000 + 200 > 4096, so a 96-byte filler moves the
    // group to 4096. A group larger than 4096 bytes gets no filler, and a group that starts a page
    // never needs one.
    const bool needsFiller = total <= kAppendPage && inPage + total > kAppendPage;
    const std::uint64_t gap = needsFiller ? kAppendPage - inPage : 0;
    if (position + gap + total > UINT32_MAX)
        return Status::error(Status::Code::Invalid, "file would exceed 4 GB");
    // A write cut short (a full disk, the file size limit) leaves part of a block at the end;
    // the file is cut back to where it ended so that its chain of blocks stays whole.
    const auto cutBack = [this, &end, filler](Status failure) {
        if (auto* file = dynamic_cast<FileStream*>(&m_stream);
            file != nullptr &&
            file->seek(static_cast<std::int64_t>(*end)) == static_cast<std::int64_t>(*end))
            file->truncate();
        if (filler)
            *filler = 0;
        return failure;
    };
    if (needsFiller) {
        // A payload of gap - 8 bytes makes a block exactly gap bytes long, for example 88 bytes to
        // 96. Since the end and the page are both multiples of 16, the gap is at least 16, and 8
        // bytes gives a 16-byte block.
        const std::vector<std::uint8_t> zeros(gap - 8, 0);
        Result<std::uint32_t> written = writeBlock(static_cast<std::uint32_t>(position), zeros, 0);
        if (!written)
            return cutBack(written.status());
        // The filler's position is reported only after it is written. cutBack resets it, because
        // truncating to the old end removes the filler as well.
        if (filler)
            *filler = static_cast<std::uint32_t>(position);
        position += gap;
    }
    std::vector<std::uint8_t> bytes;
    // The whole group is encoded into one buffer and written with one call, so it fits within one
    // page whenever the filler was needed.
    bytes.reserve(total);
    for (const PendingBlock& block : blocks)
        encodeBlock(block.payload, block.flags, bytes);
    if (Status st = writeAt(position, bytes); !st)
        return cutBack(st);
    return static_cast<std::uint32_t>(position);
}

Result<TreeState> BlockStore::readState(std::uint32_t offset) {
    // The root comes first, then the counter, both little-endian. That matches writeState, which
    // writes the 8 bytes in one call.
    std::uint8_t bytes[8];
    if (Status st = readAt(offset, bytes); !st)
        return st;
    return TreeState{le::load32(bytes), le::load32(bytes + 4)};
}

Status BlockStore::writeState(std::uint32_t offset, TreeState state) {
    std::uint8_t bytes[8];
    le::store32(bytes, state.root);
    le::store32(bytes + 4, state.counter);
    return writeAt(offset, bytes);
}

} // namespace tek
