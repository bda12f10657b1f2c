// Tests of the free-space tree: exact-size reuse, deepest match, unlinking against a model,
// large blocks, locks held elsewhere and damaged links.
#include "persist/block_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace tek {
namespace {

using testing::TempDir;
using testing::TreeFile;

class FreeSpaceTreeTest : public ::testing::Test {
protected:
    // Appends one block holding length bytes of 0xAB with the given flags; the default 1 is the
    // in-use value that release later clears to 0. On failure the check is recorded and 0 comes
    // back, so the caller continues with an invalid position.
    std::uint32_t appendBlock(std::size_t length, unsigned flags = 1) {
        const std::vector<std::uint8_t> payload(length, 0xAB);
        const PendingBlock block{payload, flags};
        Result<std::uint32_t> at = m_file.store.append(std::span(&block, 1), nullptr);
        EXPECT_TRUE(at.isOk()) << at.status().message();
        return at.isOk() ? *at : 0;
    }
    // Sizes the bitmap to the current file length so verify can mark every byte it reaches, then
    // fails the test with the report's description if any fault was found.
    void expectTreeSound() {
        Result<std::uint64_t> size = m_file.store.fileSize();
        ASSERT_TRUE(size.isOk());
        BlockBitmap reached(*size);
        CheckReport report;
        m_file.freeSpace.verify(reached, report);
        EXPECT_TRUE(report.ok()) << testing::describe(report);
    }
    // Overwrites a block's two little-endian 32-bit links at position + 2, lower first and higher
    // four bytes after it.
    void writeLinks(std::uint32_t position, std::uint32_t lower, std::uint32_t higher) {
        std::uint8_t links[8];
        le::store32(links, lower);
        le::store32(links + 4, higher);
        ASSERT_TRUE(m_file.store.writeAt(position + 2, links).isOk());
    }

    // Declared before m_file on purpose: members are built in declaration order, and m_file's
    // initializer calls m_dir.path.
    TempDir m_dir;
    TreeFile m_file{m_dir.path("free.bin")};
};

TEST_F(FreeSpaceTreeTest, OnlyTheExactCapacityIsReused) {
    // Released blocks are matched by exact capacity only, so nearby sizes must miss.
    const std::uint32_t block = appendBlock(100); // size 112, capacity 104
    ASSERT_TRUE(m_file.freeSpace.release(block));
    EXPECT_EQ(m_file.store.blockInfo(block)->flags, 0u);
    struct Case {
        std::size_t length;
        bool reused;
    };
    // 120 and 80 are far off, and 105 lands just above capacity 104. 97 rounds up to the same
    // capacity 104 and gets the block. Each miss must still leave lastStatus ok, because a miss is
    // not an error.
    for (const Case c : {Case{120, false}, Case{80, false}, Case{105, false}, Case{97, true}}) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(m_file.freeSpace.allocate(c.length), c.reused ? block : 0u);
        EXPECT_TRUE(m_file.freeSpace.lastStatus().isOk());
    }
    EXPECT_EQ(m_file.freeSpace.allocate(104), 0u); // handed out once only
    // Taking the only free block empties the tree, so the root is back to 0.
    EXPECT_EQ(m_file.freeSpace.state().root, 0u);
}

TEST_F(FreeSpaceTreeTest, TheDeepestOfEqualBlocksIsTakenFirst) {
    const std::uint32_t a = appendBlock(40);
    const std::uint32_t b = appendBlock(40);
    const std::uint32_t c = appendBlock(40);
    for (std::uint32_t block : {a, b, c})
        ASSERT_TRUE(m_file.freeSpace.release(block));
    // The expected order c, b, a shows that among equal capacities the most recently released
    // block is taken first.
    EXPECT_EQ(m_file.freeSpace.allocate(40), c);
    EXPECT_EQ(m_file.freeSpace.allocate(40), b);
    EXPECT_EQ(m_file.freeSpace.allocate(40), a);
    EXPECT_EQ(m_file.freeSpace.allocate(40), 0u);
}

TEST_F(FreeSpaceTreeTest, AllocationsAgreeWithAModelOfCapacities) {
    // A fixed seed keeps the sizes and shuffle order repeatable when a run fails.
    std::mt19937 random(7);
    const std::size_t lengths[] = {8, 24, 40, 56, 72, 100, 150, 248, 252, 500};
    // The model mirrors the tree. Duplicate capacities are allowed, so a multimap is used.
    std::multimap<std::uint32_t, std::uint32_t> model; // capacity -> position
    std::vector<std::uint32_t> blocks;
    for (int i = 0; i < 300; ++i)
        blocks.push_back(appendBlock(lengths[random() % std::size(lengths)]));
    // Shuffling the release order varies the tree shape instead of always building it in file
    // order.
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_TRUE(m_file.freeSpace.release(blocks[i]));
        model.emplace(m_file.store.blockInfo(blocks[i])->capacity, blocks[i]);
        if (i % 50 == 0)
            expectTreeSound();
    }
    expectTreeSound();
    std::set<std::uint32_t> handedOut;
    for (int i = 0; i < 400; ++i) {
        const std::size_t length = lengths[random() % std::size(lengths)];
        const std::uint32_t capacity = BlockStore::capacityFor(length);
        const std::uint32_t got = m_file.freeSpace.allocate(length);
        // No capacity in the model means the tree must refuse. Otherwise the position returned
        // must be one of the model's blocks of that exact capacity.
        auto range = model.equal_range(capacity);
        if (range.first == range.second) {
            EXPECT_EQ(got, 0u);
            continue;
        }
        ASSERT_NE(got, 0u);
        // The set catches a block being handed out twice before it has been released again.
        EXPECT_TRUE(handedOut.insert(got).second);
        auto it = std::find_if(range.first, range.second, [&](auto& e) { return e.second == got; });
        ASSERT_NE(it, range.second) << "handed out a block of another capacity";
        model.erase(it);
        if (i % 25 == 0)
            expectTreeSound();
        // Every third allocation is released again, so removals and insertions interleave.
        if (i % 3 == 0) { // give some back
            ASSERT_TRUE(m_file.freeSpace.release(got));
            handedOut.erase(got);
            model.emplace(capacity, got);
        }
    }
    expectTreeSound();
}

TEST_F(FreeSpaceTreeTest, LargeBlocksAreReleasedButNeverListed) {
    // One payload byte more than this crosses into the large form.
    const std::uint32_t small = appendBlock(65528); // size 65536, head size bits 0
    const std::uint32_t large = appendBlock(65529);
    ASSERT_TRUE(m_file.freeSpace.release(small));
    // A large block is not listed, so release reports false, yet its flags are still cleared and
    // blockInfo can still read it.
    EXPECT_FALSE(m_file.freeSpace.release(large));
    Result<BlockInfo> info = m_file.store.blockInfo(large);
    ASSERT_TRUE(info.isOk()) << info.status().message(); // its 4-byte head is intact
    EXPECT_TRUE(info->large);
    EXPECT_EQ(info->flags, 0u);
    // The large block cannot be found by its own length, while the small one is reused.
    EXPECT_EQ(m_file.freeSpace.allocate(65529), 0u);
    EXPECT_EQ(m_file.freeSpace.allocate(65528), small);
    expectTreeSound();
}

TEST_F(FreeSpaceTreeTest, PlaceReusesOrAppendsAndListsFillers) {
    const std::vector<std::uint8_t> payload(60, 1);
    Result<std::uint32_t> first = m_file.freeSpace.place(payload, 1);
    ASSERT_TRUE(first.isOk());
    ASSERT_TRUE(m_file.freeSpace.release(*first));
    Result<std::uint32_t> again = m_file.freeSpace.place(payload, 2);
    ASSERT_TRUE(again.isOk());
    // Placing the same length after a release reuses the freed position and rewrites its flags to
    // 2.
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(m_file.store.readBlock(*again)->info.flags, 2u);

    // Bring the end of the file just short of a page boundary: the filler is listed.
    const std::uint64_t end = *m_file.store.fileSize();
    // The payload is sized from the current end so that the following place of 60 bytes cannot fit
    // before the next page boundary.
    const std::vector<std::uint8_t> big(4096 - end % 4096 - 16 - 8, 1);
    ASSERT_TRUE(m_file.freeSpace.place(big, 1).isOk());
    Result<std::uint32_t> next = m_file.freeSpace.place(payload, 1);
    ASSERT_TRUE(next.isOk());
    // The next block therefore starts on the boundary, and the 16-byte gap left behind is listed
    // as a free filler whose capacity matches an 8-byte request.
    EXPECT_EQ(*next % 4096, 0u);
    EXPECT_EQ(m_file.freeSpace.allocate(8), *next - 16); // the 16-byte filler
    expectTreeSound();
}

TEST_F(FreeSpaceTreeTest, ALockHeldElsewherePastTheWaitFailsAndChangesNothing) {
    // A short wait keeps the lock test fast: the holder never lets go by itself, so each call
    // fails once the 50 ms have passed.
    m_file.freeSpace.setLockWait(std::chrono::milliseconds(50));
    const std::uint32_t block = appendBlock(30);
    testing::LockHolder holder(m_dir.path("free.bin"), testing::kFreeLockByte);
    ASSERT_TRUE(holder.locked());
    EXPECT_FALSE(m_file.freeSpace.release(block));
    EXPECT_EQ(m_file.freeSpace.lastStatus().code(), Status::Code::Locked);
    // The failed release must not have touched the block's flags.
    EXPECT_EQ(m_file.store.blockInfo(block)->flags, 1u);
    EXPECT_EQ(m_file.freeSpace.allocate(30), 0u);
    EXPECT_EQ(m_file.freeSpace.lastStatus().code(), Status::Code::Locked);
    holder.release();
    // Once the lock byte is free again, the same release succeeds.
    EXPECT_TRUE(m_file.freeSpace.release(block));
}

TEST_F(FreeSpaceTreeTest, DamagedLinksEndTheWalkWithoutHandingOutBlocks) {
    struct Case {
        const char* name;
        int damage; // 0 cycle to itself, 1 link to a block in use, 2 link into the header,
                    // 3 link to an unaligned position
    };
    for (const Case c : {Case{"cycle", 0}, Case{"block in use", 1}, Case{"into the header", 2},
                         Case{"unaligned", 3}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, so damage from one case cannot carry into the next.
        TreeFile file(m_dir.path(std::string("damaged_") + c.name));
        const std::vector<std::uint8_t> payload(40, 1);
        const PendingBlock block{payload, 1};
        const std::uint32_t root = *file.store.append(std::span(&block, 1), nullptr);
        const std::uint32_t used = *file.store.append(std::span(&block, 1), nullptr);
        // The only released block becomes the root, and its link at root + 2 is then overwritten
        // with the damaged target.
        ASSERT_TRUE(file.freeSpace.release(root));
        const std::uint32_t target = c.damage == 0   ? root
                                     : c.damage == 1 ? used
                                     : c.damage == 2 ? 48
                                                     : root + 8;
        std::uint8_t link[4];
        le::store32(link, target);
        ASSERT_TRUE(file.store.writeAt(root + 2, link).isOk());

        // The walk must stop at the bad link with Corrupt rather than return the target as a free
        // block.
        EXPECT_EQ(file.freeSpace.allocate(30), 0u) << "a block was handed out";
        EXPECT_EQ(file.freeSpace.lastStatus().code(), Status::Code::Corrupt);
        // Damage in the tree also blocks release of a fresh block, and the in-use block's flags
        // stay untouched.
        EXPECT_FALSE(file.freeSpace.release(*file.store.append(std::span(&block, 1), nullptr)));
        EXPECT_EQ(file.store.blockInfo(used)->flags, 1u);
        BlockBitmap reached(*file.store.fileSize());
        CheckReport report;
        // verify must flag the same damage that the walk ran into.
        file.freeSpace.verify(reached, report);
        EXPECT_FALSE(report.ok());
    }
}

} // namespace
} // namespace tek
