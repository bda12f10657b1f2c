// BlockStore: checksummed blocks at byte positions of one file, the owner's header state words,
// and crash-safe appends at the end of the file.
//
// On-disk format of a block (all numbers little-endian; positions are absolute 32-bit file
// offsets, 0 = none; blocks start at 16-byte aligned positions at or after the owner's header).
// A block carries a payload of L bytes and two user-flag bits F (0 = released or never used;
// the other values belong to the owner).
//
// Small block, L + 8 <= 65536, block size S = (L + 8 + 15) rounded down to a multiple of 16:
//   offset   size      meaning
//   0        2         head H = S | F (bit 2 = 0, bit 3 = 0). S = 65536 is stored as 0 in the
//                      size bits: a head of 15 or less reads as head + 65536
//   2        L         payload
//   2 + L    S-8-L     zero padding (0..15 bytes)
//   S - 6    4         checksum of payload and padding
//   S - 2    2         tail = H xor 8
//   capacity (payload + padding) = S - 8
//
// Large block, L + 8 > 65536, S = (L + 12 + 15) rounded down to a multiple of 16:
//   0        4         head H = S | 4 | F, written low 16 bits first, then high 16 bits
//   4        L         payload
//   4 + L    S-12-L    zero padding
//   S - 8    4         checksum of payload and padding
//   S - 4    4         tail = H xor 8, written high 16 bits first, then low 16 bits (so the
//                      last two bytes of every block hold the flag bits)
//   capacity = S - 12
//
// Checksum (core/compact_encoding.h), over the capacity bytes after the head:
//   c = 0; for each byte b: c = rotl32(c, 1) + b   (mod 2^32)
//
// Invariants:
//   1. Bit 3 is clear in every head and set in every tail, so a tail is never taken for a head.
//   2. A block is readable only if its tail equals its head xor 8 and its checksum matches
//      (released blocks keep head and tail but not their checksum).
//   3. A block starts at a 16-byte aligned position >= the owner's first block position, so
//      the capacity of a small block is 8 mod 16 and of a large one 4 mod 16: the two low bits
//      are free to carry the flags when a capacity and flags travel as one number.
//   4. Every block is written with one write call.
//   5. (Appends) A group of blocks of at most 4096 bytes never straddles a 4096-byte page
//      boundary: when it would, a released filler block first pads the file to the boundary.
//      A write that stays inside one page cannot be torn by a killed process, so the in-place
//      rewrites of nodes and index blocks are all-or-nothing.
//
// Header state of a structure (the owner chooses its offset): root position (4 bytes), change
// counter (4 bytes), read and written as one 8-byte unit.
#pragma once

#include "core/canonical/compact_encoding.h"
#include "core/status.h"
#include "core/streams/byte_stream.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tek {

inline constexpr std::uint32_t kBlockAlign = 16;
inline constexpr std::uint32_t kSmallBlockMax = 65536;
inline constexpr std::uint32_t kAppendPage = 4096;
inline constexpr unsigned kFlagsMask = 3;
// The largest payload a block may carry (keeps every size inside 32 bits).
inline constexpr std::uint32_t kMaxPayload = 0x7FFF0000;

// The failure for damaged bytes in the block at `position`: Corrupt, "block P: what".
// Every range check of the block layer and the trees reports through this one helper.
Status corruptBlock(std::uint32_t position, std::string_view what);

// What the head and tail of a block say.
struct BlockInfo {
    std::uint32_t position = 0;
    std::uint32_t size = 0;     // S
    std::uint32_t capacity = 0; // S - 8 or S - 12
    unsigned flags = 0;
    bool large = false;
    // The capacity with the flags in its two low bits (the combined number of the format).
    std::uint32_t capacityAndFlags() const { return capacity | flags; }
};

// A block that was read and verified: its capacity bytes (payload and padding).
struct Block {
    BlockInfo info;
    std::vector<std::uint8_t> payload;
};

// A root position and change counter kept in the owner's header.
struct TreeState {
    std::uint32_t root = 0;
    std::uint32_t counter = 0;
};

// One block of an append group.
struct PendingBlock {
    ByteSpan payload;
    unsigned flags = 0;
};

class BlockStore {
public:
    static constexpr std::int64_t kNoLock = -1;

    // `firstBlock` is where the owner's header ends (256 for the solution database).
    // `appendLockByte` is the header byte locked around every append so that processes
    // appending through different structures never write at the same end of the file
    // (kNoLock: no lock, for files only one process writes).
    BlockStore(ByteStream& stream, std::uint32_t firstBlock, std::int64_t appendLockByte);

    ByteStream& stream() { return m_stream; }
    std::uint32_t firstBlock() const { return m_firstBlock; }
    // How long an append waits for another process to free the append lock before it fails
    // with Status::Code::Locked (persist/byte_lock.h).
    void setLockWait(std::chrono::milliseconds limit) { m_lockWait = limit; }

    // Block size S for a payload of `length` bytes (0 when above kMaxPayload).
    static std::uint32_t blockSizeFor(std::size_t length);
    // Capacity of the block that a payload of `length` bytes gets.
    static std::uint32_t capacityFor(std::size_t length);

    // Writes the block (head, payload, zero padding, checksum, tail) at `position` with one
    // write call. Returns the block size S.
    Result<std::uint32_t> writeBlock(std::uint32_t position, ByteSpan payload, unsigned flags);
    // Reads and verifies the block at `position` (head, tail and checksum). `sizeHint`, when it
    // is the block's size, lets the whole block come in one read. The stream position
    // afterwards is unspecified.
    Result<Block> readBlock(std::uint32_t position, std::uint32_t sizeHint = 0);
    // Reads head and tail only (no checksum).
    Result<BlockInfo> blockInfo(std::uint32_t position);
    // Reads the head alone, with the `following.size()` (at most 14) bytes after the 2-byte
    // head of a small block, in one read. The tail is not checked: see checkTail().
    Result<BlockInfo> readHead(std::uint32_t position, std::span<std::uint8_t> following);
    // Checks that the tail of the block `info` describes matches its head. When the two differ
    // only in their flag bits (a flag change cut short between its two writes),
    // `*flagsDisagree` is set.
    Status checkTail(const BlockInfo& info, bool* flagsDisagree = nullptr);
    // Verifies head and tail, then writes the new flags into the tail's low half and then the
    // head's low half. Returns the block's info with the new flags.
    Result<BlockInfo> setBlockFlags(std::uint32_t position, unsigned flags);

    // Appends `blocks` one after another at the end of the file under the append lock,
    // padding first with a released filler block when the group (at most 4096 bytes) would
    // straddle a page boundary. Returns the position of the first block; the position of a
    // filler written on the way goes to `filler` (0 if none) so that the caller can list it as
    // free space.
    Result<std::uint32_t> append(std::span<const PendingBlock> blocks, std::uint32_t* filler);

    // The 8-byte state at `offset` (one read, one write).
    Result<TreeState> readState(std::uint32_t offset);
    Status writeState(std::uint32_t offset, TreeState state);

    // Reads or writes `bytes.size()` raw bytes at `position` (exact count or failure).
    Status readAt(std::uint64_t position, std::span<std::uint8_t> bytes);
    Status writeAt(std::uint64_t position, ByteSpan bytes);
    Result<std::uint64_t> fileSize();

    // Durable writes: when on (the default), sync() asks the disk to keep what was written so
    // far (fsync of a file; streams in memory have nothing to keep). The owners call it where
    // their crash-safe order of writes needs it, before and after a commit.
    void setDurable(bool on) { m_durable = on; }
    bool durable() const { return m_durable; }
    // Io (with the errno) when a file could not be synced; Ok when durable writes are off or
    // the stream is not a file.
    Status sync();

    // The errno of the last read, write, seek or sync of this store that failed (0 if none
    // failed since clearIoError()): tells a full disk from a read-only file after a failure.
    int lastIoError() const { return m_lastIoError; }
    void clearIoError() { m_lastIoError = 0; }

private:
    Status ioFailure(std::string_view what);
    Status checkPosition(std::uint32_t position);
    static bool parseHead(const std::uint8_t* bytes, std::size_t available, BlockInfo& info);
    bool lockAppend();
    void unlockAppend();

    ByteStream& m_stream;
    std::uint32_t m_firstBlock;
    std::int64_t m_appendLockByte;
    std::chrono::milliseconds m_lockWait;
    bool m_durable = true;
    int m_lastIoError = 0;
};

// Little-endian helpers for the fixed-width fields of the block formats.
namespace le {
inline std::uint32_t load32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint16_t load16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline void store32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void store16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
} // namespace le

} // namespace tek
