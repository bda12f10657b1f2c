// Tests of the block layer: exact bytes, sizes at the small/large border, flags, damage and
// appends that keep blocks inside a page.
#include "persist/block_test_helpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tek {
namespace {

using testing::kAppendLockByte;
using testing::kHeaderSize;
using testing::TempDir;

// A temp file starts with kHeaderSize zero bytes, so the first block can sit at kHeaderSize.
// m_store is declared after m_stream, so it is built after the stream it wraps.
class BlockStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir.path("blocks.bin");
        ASSERT_TRUE(m_stream.open(m_path, FileStream::kReadWrite | FileStream::kOpenAlways));
        const std::vector<std::uint8_t> header(kHeaderSize, 0);
        ASSERT_EQ(m_stream.write(header.data(), header.size()), header.size());
    }
    // Uses readAt rather than readBlock, so tests see raw heads, tails, padding and checksums with
    // no block checks.
    std::vector<std::uint8_t> bytesAt(std::uint32_t position, std::size_t count) {
        std::vector<std::uint8_t> bytes(count);
        EXPECT_TRUE(m_store.readAt(position, bytes).isOk());
        return bytes;
    }

    TempDir m_dir;
    std::string m_path;
    FileStream m_stream;
    BlockStore m_store{m_stream, kHeaderSize, kAppendLockByte};
};

// The 3-byte payload takes a 16-byte block: a 2-byte head, 3 payload bytes, 5 zero bytes, the
// checksum bytes, and a 2-byte tail. The head value 0x11 is size 16 combined with flags 1.
TEST_F(BlockStoreTest, SmallBlockHasHeadPayloadPaddingChecksumAndTail) {
    const std::vector<std::uint8_t> payload{'a', 'b', 'c'};
    Result<std::uint32_t> size = m_store.writeBlock(kHeaderSize, payload, 1);
    ASSERT_TRUE(size.isOk());
    EXPECT_EQ(*size, 16u);
    // checksum of "abc" and five zero bytes: 0x61, 0x124, 0x2AB, then doubled five times
    const std::vector<std::uint8_t> expected{0x11, 0x00, 'a',  'b',  'c',  0,    0,    0,
                                             0,    0,    0x60, 0x55, 0x00, 0x00, 0x19, 0x00};
    EXPECT_EQ(bytesAt(kHeaderSize, 16), expected);
}

// 65529 is the first length past the small border in the table below. The block becomes large,
// with 4-byte head and tail words: the head stores its low 16 bits first, the tail its high 16
// bits first.
TEST_F(BlockStoreTest, LargeBlockWritesHeadLowHalfFirstAndTailHighHalfFirst) {
    const std::vector<std::uint8_t> payload(65529, 7);
    Result<std::uint32_t> size = m_store.writeBlock(kHeaderSize, payload, 2);
    ASSERT_TRUE(size.isOk());
    EXPECT_EQ(*size, 65552u); // H = 0x10016, tail = 0x1001E
    EXPECT_EQ(bytesAt(kHeaderSize, 4), (std::vector<std::uint8_t>{0x16, 0x00, 0x01, 0x00}));
    EXPECT_EQ(bytesAt(kHeaderSize + 65552 - 4, 4),
              (std::vector<std::uint8_t>{0x01, 0x00, 0x1E, 0x00}));
}

TEST_F(BlockStoreTest, PayloadsRoundTripAcrossTheSmallLargeBorder) {
    struct Case {
        std::size_t length;
        unsigned flags;
        std::uint32_t size;
        bool large;
    };
    // Small block sizes are the length plus 8, rounded up to 16: 9 gives 17, then 32; 252 gives
    // 260, then 272. Large blocks add 12 instead: 65529 gives 65541, then 65552. 65528 plus 8 is
    // exactly 65536, the largest small block.
    const Case cases[] = {
        {0, 1, 16, false},        {8, 2, 16, false},         {9, 3, 32, false},
        {248, 2, 256, false},     {252, 2, 272, false},      {65527, 1, 65536, false},
        {65528, 1, 65536, false}, // size bits stored as 0
        {65529, 1, 65552, true},  {100000, 3, 100016, true},
    };
    // Blocks are written back to back at the running position, so each case also checks that the
    // previous sizes chain correctly.
    std::uint32_t position = kHeaderSize;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<std::uint8_t> payload(c.length);
        // Bytes depend on both index and length, so a misplaced or stale byte from another case
        // shows up.
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<std::uint8_t>(i * 31 + c.length);
        EXPECT_EQ(BlockStore::blockSizeFor(c.length), c.size);
        Result<std::uint32_t> size = m_store.writeBlock(position, payload, c.flags);
        ASSERT_TRUE(size.isOk()) << size.status().message();
        EXPECT_EQ(*size, c.size);
        Result<Block> block = m_store.readBlock(position);
        ASSERT_TRUE(block.isOk()) << block.status().message();
        EXPECT_EQ(block->info.size, c.size);
        EXPECT_EQ(block->info.large, c.large);
        EXPECT_EQ(block->info.flags, c.flags);
        EXPECT_EQ(block->info.capacity, c.size - (c.large ? 12 : 8));
        EXPECT_EQ(block->info.capacityAndFlags() & 3, c.flags);
        ASSERT_EQ(block->payload.size(), block->info.capacity);
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), block->payload.begin()));
        // Bytes past the payload, up to the capacity, must read back as zero padding.
        EXPECT_TRUE(std::all_of(block->payload.begin() + static_cast<std::ptrdiff_t>(c.length),
                                block->payload.end(), [](std::uint8_t b) { return b == 0; }));
        Result<BlockInfo> info = m_store.blockInfo(position);
        ASSERT_TRUE(info.isOk());
        EXPECT_EQ(info->size, c.size);
        position += c.size;
    }
    // The 65528-byte payload's head holds only its flags in the size bits.
    EXPECT_EQ(bytesAt(kHeaderSize + 16 + 16 + 32 + 256 + 272 + 65536, 2),
              (std::vector<std::uint8_t>{0x01, 0x00}));
}

// A small block (40 bytes) and a large one (70000 bytes) get flags 3 in place. readBlock verifies
// the whole block, so head, tail and checksum must stay consistent after the change.
TEST_F(BlockStoreTest, SettingFlagsKeepsTheBlockReadable) {
    for (const std::size_t length : {std::size_t{40}, std::size_t{70000}}) {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> payload(length, 9);
        Result<std::uint32_t> size = m_store.writeBlock(kHeaderSize, payload, 1);
        ASSERT_TRUE(size.isOk());
        Result<BlockInfo> info = m_store.setBlockFlags(kHeaderSize, 3);
        ASSERT_TRUE(info.isOk());
        EXPECT_EQ(info->flags, 3u);
        Result<Block> block = m_store.readBlock(kHeaderSize);
        ASSERT_TRUE(block.isOk()) << block.status().message();
        EXPECT_EQ(block->info.flags, 3u);
        EXPECT_EQ(block->info.size, *size);
    }
}

// Each case rebuilds the file: header, then a 64-byte block (50 + 8, rounded up to 16). Offsets
// follow the 16-byte layout above: the checksum starts six bytes before the end (58), and the tail
// is the last two bytes (62, 63). Xoring 0x40 into head byte 1 adds 16384 to the size, far beyond
// the file. Each read must fail as Corrupt, with a message naming the position asked for.
TEST_F(BlockStoreTest, DamagedBlocksAreCorruptWithTheirPosition) {
    struct Case {
        const char* name;
        std::uint32_t position;  // where to read
        std::int64_t damageAt;   // byte offset from the block start to change, -1 none
        std::uint8_t damage;     // xor mask
        std::int64_t truncateTo; // new file size, -1 to keep
    };
    const Case cases[] = {
        {"payload byte", kHeaderSize, 5, 0x01, -1},
        {"checksum byte", kHeaderSize, 58, 0x80, -1},
        {"tail", kHeaderSize, 63, 0x01, -1},
        {"head marked as tail", kHeaderSize, 0, 0x08, -1},
        {"head grown past the file", kHeaderSize, 1, 0x40, -1},
        {"truncated", kHeaderSize, -1, 0, kHeaderSize + 40},
        {"unaligned position", kHeaderSize + 8, -1, 0, -1},
        {"inside the header", 16, -1, 0, -1},
        {"past the end", kHeaderSize + 4096, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeking to 0 and truncating empties the file, so no damage from the previous case is
        // carried over.
        m_stream.seek(0);
        ASSERT_TRUE(m_stream.truncate());
        const std::vector<std::uint8_t> header(kHeaderSize, 0);
        ASSERT_EQ(m_stream.write(header.data(), header.size()), header.size());
        const std::vector<std::uint8_t> payload(50, 0x5A); // block of 64 bytes
        ASSERT_TRUE(m_store.writeBlock(kHeaderSize, payload, 1).isOk());
        if (c.damageAt >= 0) {
            std::vector<std::uint8_t> byte = bytesAt(kHeaderSize + c.damageAt, 1);
            byte[0] ^= c.damage;
            ASSERT_TRUE(m_store.writeAt(kHeaderSize + c.damageAt, byte).isOk());
        }
        if (c.truncateTo >= 0) {
            m_stream.seek(c.truncateTo);
            ASSERT_TRUE(m_stream.truncate());
        }
        Result<Block> block = m_store.readBlock(c.position);
        ASSERT_FALSE(block.isOk());
        EXPECT_EQ(block.status().code(), Status::Code::Corrupt);
        EXPECT_NE(block.status().message().find("block " + std::to_string(c.position)),
                  std::string::npos)
            << block.status().message();
    }
}

// The big block ends at 4064. The group's blocks are 48 bytes (40 + 8) and 32 bytes (24 + 8), 80
// in all, which is more than the 32 bytes left. So a 32-byte filler with flags 0 pads up to 4096,
// and the group starts at the page boundary.
TEST_F(BlockStoreTest, AppendPadsSoThatAGroupStaysInsideOnePage) {
    // Fill the file up to 32 bytes before the first page boundary.
    const std::vector<std::uint8_t> big(4096 - kHeaderSize - 32 - 8, 1);
    ASSERT_TRUE(m_store.writeBlock(kHeaderSize, big, 1).isOk());
    ASSERT_EQ(m_stream.size(), 4096 - 32);

    const std::vector<std::uint8_t> record(40, 2);
    const std::vector<std::uint8_t> index(24, 0);
    const PendingBlock group[] = {{record, 1}, {index, 1}};
    std::uint32_t filler = 0;
    Result<std::uint32_t> at = m_store.append(group, &filler);
    ASSERT_TRUE(at.isOk()) << at.status().message();
    EXPECT_EQ(filler, 4096u - 32);
    EXPECT_EQ(*at, 4096u);
    Result<BlockInfo> pad = m_store.blockInfo(filler);
    ASSERT_TRUE(pad.isOk());
    EXPECT_EQ(pad->size, 32u);
    EXPECT_EQ(pad->flags, 0u);
    Result<Block> first = m_store.readBlock(*at);
    ASSERT_TRUE(first.isOk());
    Result<Block> second = m_store.readBlock(*at + first->info.size); // right behind it
    ASSERT_TRUE(second.isOk());
    EXPECT_EQ(second->info.capacity, 24u);

    // A group that fits before the boundary gets no filler; one above a page gets none either.
    Result<std::uint32_t> next = m_store.append(group, &filler);
    ASSERT_TRUE(next.isOk());
    EXPECT_EQ(filler, 0u);
    const std::vector<std::uint8_t> huge(5000, 3);
    const PendingBlock hugeBlock{huge, 1};
    ASSERT_TRUE(m_store.append(std::span(&hugeBlock, 1), &filler).isOk());
    EXPECT_EQ(filler, 0u);

    // Everything from the first block on is one unbroken chain.
    BlockBitmap reached(static_cast<std::uint64_t>(m_stream.size()));
    CheckReport report;
    scanBlocks(m_store, reached, report);
    EXPECT_TRUE(report.ok()) << testing::describe(report);
    EXPECT_EQ(report.warnings().size(), 7u); // nothing reaches the seven blocks
}

TEST_F(BlockStoreTest, AppendFailsWhileAnotherProcessHoldsTheAppendBytePastTheWait) {
    // With a 50 ms wait, append gives up with Locked instead of blocking while the holder keeps
    // kAppendLockByte.
    m_store.setLockWait(std::chrono::milliseconds(50));
    testing::LockHolder holder(m_path, kAppendLockByte);
    ASSERT_TRUE(holder.locked());
    const std::vector<std::uint8_t> payload(10, 1);
    const PendingBlock block{payload, 1};
    Result<std::uint32_t> at = m_store.append(std::span(&block, 1), nullptr);
    EXPECT_FALSE(at.isOk());
    EXPECT_EQ(at.status().code(), Status::Code::Locked);
    // The file size is unchanged, so a locked append writes nothing; after release, the same
    // append succeeds.
    EXPECT_EQ(m_stream.size(), kHeaderSize); // nothing written
    holder.release();
    EXPECT_TRUE(m_store.append(std::span(&block, 1), nullptr).isOk());
}

// Three 48-byte blocks (40 + 8) A, B and C are appended at a, with B carrying flags 2. Damage 1
// flips a flag bit in the low byte of B's tail. Damage 2 flips bit 0 of the tail's high byte,
// shifting its size bits by 256. Damage 3 marks a+16, inside A. The table expects flag damage to
// be an error only when B is reached, while size damage is an error either way.
TEST_F(BlockStoreTest, ScanTellsLeakedSpaceFromDamage) {
    struct Case {
        const char* name;
        bool reachAll;
        int damage; // 0 none, 1 tail flag bits of B changed, 2 tail size bits of B changed,
                    // 3 a position inside A marked as reached
        bool ok;
        std::size_t warnings;
    };
    const Case cases[] = {
        {"nothing reached", false, 0, true, 3},
        {"everything reached", true, 0, true, 0},
        {"release cut short on an unreached block", false, 1, true, 3},
        {"release cut short on a reached block", true, 1, false, 0},
        {"tail size bits damaged", false, 2, false, 1},
        {"reached position inside a block", true, 3, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Truncating at kHeaderSize drops the previous case's blocks, so every case appends at the
        // same position a.
        m_stream.seek(kHeaderSize);
        ASSERT_TRUE(m_stream.truncate());
        const std::vector<std::uint8_t> payload(40, 1); // 48-byte blocks
        const PendingBlock blocks[] = {{payload, 1}, {payload, 2}, {payload, 1}};
        const std::uint32_t a = *m_store.append(blocks, nullptr);
        const std::uint32_t b = a + 48;
        BlockBitmap reached(static_cast<std::uint64_t>(m_stream.size()));
        if (c.reachAll) {
            for (std::uint32_t at : {a, b, b + 48})
                reached.mark(at);
        }
        if (c.damage == 1 || c.damage == 2) {
            std::vector<std::uint8_t> tail = bytesAt(b + 46, 2);
            tail[c.damage == 1 ? 0 : 1] ^= c.damage == 1 ? 0x02 : 0x01;
            ASSERT_TRUE(m_store.writeAt(b + 46, tail).isOk());
        }
        if (c.damage == 3)
            reached.mark(a + 16);
        CheckReport report;
        scanBlocks(m_store, reached, report);
        EXPECT_EQ(report.ok(), c.ok) << testing::describe(report);
        EXPECT_EQ(report.warnings().size(), c.warnings) << testing::describe(report);
    }
}

// Root, then counter, each stored as 4 little-endian bytes from offset 80, as the expected bytes
// show.
TEST_F(BlockStoreTest, StateWordsRoundTrip) {
    ASSERT_TRUE(m_store.writeState(80, TreeState{0x12345670, 77}).isOk());
    Result<TreeState> state = m_store.readState(80);
    ASSERT_TRUE(state.isOk());
    EXPECT_EQ(state->root, 0x12345670u);
    EXPECT_EQ(state->counter, 77u);
    EXPECT_EQ(bytesAt(80, 8), (std::vector<std::uint8_t>{0x70, 0x56, 0x34, 0x12, 77, 0, 0, 0}));
}

} // namespace
} // namespace tek
