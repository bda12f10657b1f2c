// Salvage of damaged player databases: fixtures damaged in the test from a real database, each
// salvaged; every whole solution record comes back and the result checks clean.
#include "persist/salvage/salvage_file.h"

#include "core/canonical/compact_moves.h"
#include "core/streams/string_stream.h"
#include "persist/database/solution_database.h"
#include "persist/database/solution_record.h"
#include "persist/files/file_stream.h"
#include "persist/store/block_store.h"
#include "tests/persist/block_test_helpers.h"
#include "tests/persist/solution_database_helpers.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>

namespace tek {
namespace {

using testing::readFileBytes;
using testing::writeFileBytes;

// A block of the undamaged file, as the test's own walk by heads and tails finds it.
struct GoodBlock {
    // Offset of the block's head from the start of the file.
    std::uint32_t position = 0;
    std::uint32_t size = 0;
    // Low two bits of the head: kNodeFlags, kRecordFlags, or 0 for a released block.
    unsigned flags = 0;
    enum class Kind { Other, Level, Index, Solution, Node } kind = Kind::Other;
    std::uint32_t serial = 0; // level and solution records
    std::string moves;        // solution records
};

// Walks the block chain of a sound file by the sizes in the heads (two-byte head of a small
// block; the fixture's file has no large block) and classifies the records.
std::vector<GoodBlock> walkGoodFile(const std::vector<std::uint8_t>& bytes) {
    // The blocks in file order, including released and unrecognised ones as Kind::Other.
    std::vector<GoodBlock> blocks;
    // Blocks follow the fixed-size header directly.
    std::uint32_t position = SolutionDatabase::kHeaderSize;
    std::uint32_t nextIndex = 0;
    // The walk stops when fewer than 16 bytes remain. The check after the loop catches a chain
    // that overruns the file or stops short of its end.
    while (position + 16 <= bytes.size()) {
        const std::uint16_t head = le::load16(bytes.data() + position);
        GoodBlock block;
        block.position = position;
        // The head's upper twelve bits give the size and zero means 65536. For example, head
        // 0x0123 gives size 0x120 = 288 and flags 3.
        block.size = (head & ~15u) == 0 ? 65536u : (head & ~15u);
        block.flags = head & 3u;
        EXPECT_EQ(head & 4u, 0u) << "the fixture holds no large block";
        // The payload starts after the two-byte head and is 8 bytes shorter than the block.
        const ByteSpan payload(bytes.data() + position + 2, block.size - 8);
        if (block.flags == kNodeFlags) {
            block.kind = GoodBlock::Kind::Node;
        } else if (block.flags == kRecordFlags && position == nextIndex) {
            block.kind = GoodBlock::Kind::Index;
        } else if (block.flags == kRecordFlags && payload[1] == kLevelRecordType) {
            Result<LevelRecord> record = decodeLevelRecord(payload);
            if (record) {
                block.kind = GoodBlock::Kind::Level;
                block.serial = record->serial;
                nextIndex = position + block.size;
            }
        } else if (block.flags == kRecordFlags && payload[1] == kSolutionRecordType) {
            Result<KeptSolution> record = decodeSolutionRecord(payload);
            if (record) {
                block.kind = GoodBlock::Kind::Solution;
                block.serial = record->levelSerial;
                // The moves are unpacked to the same text that the dump prints, so the two can be
                // compared.
                block.moves = unpackMoves(record->solution.packedMoves);
            }
        }
        blocks.push_back(block);
        position += block.size;
    }
    EXPECT_EQ(position, bytes.size()) << "the block chain of the good file ends at its end";
    return blocks;
}

// A block is whole only when all its bytes lie within the damaged file and equal the good ones. A
// block cut by truncation counts as lost.
bool isWhole(const GoodBlock& block, const std::vector<std::uint8_t>& good,
             const std::vector<std::uint8_t>& damaged) {
    const std::size_t end = std::size_t{block.position} + block.size;
    return end <= damaged.size() && std::equal(good.begin() + block.position,
                                               good.begin() + static_cast<std::ptrdiff_t>(end),
                                               damaged.begin() + block.position);
}

// The moves of every solution record that is whole in `damaged` and whose level record is
// whole too: what a salvage must bring back.
std::multiset<std::string> wholeSolutions(const std::vector<GoodBlock>& blocks,
                                          const std::vector<std::uint8_t>& good,
                                          const std::vector<std::uint8_t>& damaged) {
    // Levels are collected first because a solution counts only when its level record is also
    // whole.
    std::set<std::uint32_t> wholeLevels;
    for (const GoodBlock& block : blocks) {
        if (block.kind == GoodBlock::Kind::Level && isWhole(block, good, damaged))
            wholeLevels.insert(block.serial);
    }
    std::multiset<std::string> moves;
    for (const GoodBlock& block : blocks) {
        if (block.kind == GoodBlock::Kind::Solution && wholeLevels.contains(block.serial) &&
            isWhole(block, good, damaged))
            moves.insert(block.moves);
    }
    return moves;
}

// True when `damaged` differs from `good` in what a reader of the file relies on: the header's
// identity and tree states, any block in use, or the file's length. (Bytes inside released
// blocks hold nothing.)
bool damagesLiveData(const std::vector<GoodBlock>& blocks, const std::vector<std::uint8_t>& good,
                     const std::vector<std::uint8_t>& damaged) {
    // Any change in length counts as damage to live data.
    if (good.size() != damaged.size())
        return true;
    for (std::size_t at = 0; at < good.size(); ++at) {
        if (good[at] == damaged[at])
            continue;
        if (at < SolutionDatabase::kHeaderSize) {
            // Only header bytes 0 to 23 and 48 to 135 count; a change anywhere else in the header
            // does not.
            if (at < 24 || (at >= 48 && at < 136))
                return true;
            continue;
        }
        for (const GoodBlock& block : blocks) {
            // Blocks with nonzero flags are in use. A changed byte inside a released block, whose
            // flags are 0, is not live damage.
            if (at >= block.position && at < block.position + block.size && block.flags != 0)
                return true;
        }
    }
    return false;
}

// The "Solution: " lines of a database's dump.
std::multiset<std::string> dumpedSolutions(SolutionDatabase& db) {
    // The dump prints each solution on a "Solution: " line that ends in CRLF.
    StringStream dump;
    EXPECT_TRUE(db.dumpAll(dump, false));
    std::multiset<std::string> moves;
    const std::string& text = dump.text();
    const std::string tag = "Solution: ";
    // Searching again from at + 1 moves past the tag just found.
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
        const std::size_t start = at + tag.size();
        moves.insert(text.substr(start, text.find("\r\n", start) - start));
    }
    return moves;
}

class Salvage : public ::testing::Test {
protected:
    // The good database is built once for the whole suite. It gets keep limits, a number setting
    // per metric from id 40, text setting 1 and the imported levels, it must check clean with no
    // warnings, and its bytes are kept in s_good.
    static void SetUpTestSuite() {
        TEK_SKIP_WITHOUT_SHARED_LEVELS();
        // The temporary folder is created on the heap so it outlives every test. It is deleted in
        // TearDownTestSuite.
        s_dir = new testing::TempDir();
        const std::string path = s_dir->path("good.SokoInfo");
        SolutionDatabase db;
        ASSERT_EQ(testing::openDatabase(db, path), SolutionDatabase::kOpened);
        const KeepLimits keep = testing::limits(2, 2, 1, 1, 1);
        for (int m = 0; m < kMetricCount; ++m)
            ASSERT_TRUE(db.setNumber(40 + m, keep.best[static_cast<std::size_t>(m)]));
        ASSERT_TRUE(db.setText(1, "own-skin.bmp"));
        testing::importShared(db, "Original_and_Extra.sok", keep);
        const CheckReport report = testing::checkDatabase(db);
        ASSERT_TRUE(report.ok() && report.warnings().empty()) << testing::describeReport(report);
        s_good = readFileBytes(path);
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    // Each test walks the good file again, so m_blocks is the reference for damage and wholeness.
    void SetUp() override {
        TEK_SKIP_WITHOUT_SHARED_LEVELS();
        m_blocks = walkGoodFile(s_good);
    }

    std::vector<std::uint32_t> positionsOf(GoodBlock::Kind kind) const {
        std::vector<std::uint32_t> positions;
        for (const GoodBlock& block : m_blocks) {
            if (block.kind == kind)
                positions.push_back(block.position);
        }
        return positions;
    }

    // Returns 0 and records a failure when no block starts at the given position.
    std::uint32_t sizeAt(std::uint32_t position) const {
        for (const GoodBlock& block : m_blocks) {
            if (block.position == position)
                return block.size;
        }
        ADD_FAILURE() << "no block at " << position;
        return 0;
    }

    // Salvages `damaged` and checks everything a salvage promises; returns its counts.
    SalvageCounts salvageAndVerify(const std::string& name,
                                   const std::vector<std::uint8_t>& damaged) {
        SCOPED_TRACE(name);
        testing::TempDir dir;
        const std::string damagedPath = dir.path("Ann.SokoInfo");
        const std::string newPath = dir.path("Ann-salvaged.SokoInfo");
        writeFileBytes(damagedPath, damaged);
        {
            // The warning at open: the file does not open as a database, or its quick check
            // finds the damage.
            SolutionDatabase db;
            const int status = testing::openDatabase(db, damagedPath);
            // The damage must be noticed at open exactly when live data changed. A flip in a
            // released block or in an ignored header byte must not warn, and any other flip must.
            const bool warned = status != SolutionDatabase::kOpened || !db.quickCheck();
            EXPECT_EQ(warned, damagesLiveData(m_blocks, s_good, damaged));
        }
        const SalvageOutcome outcome = salvageFile(damagedPath, newPath);
        EXPECT_TRUE(outcome.status) << outcome.status.message();
        const std::multiset<std::string> expected = wholeSolutions(m_blocks, s_good, damaged);
        // The salvage must bring back exactly as many solutions as are whole, no fewer and no
        // more.
        EXPECT_EQ(outcome.counts.solutions, static_cast<int>(expected.size()));

        // The damaged file is kept as it was, beside the new one, under a name that says so.
        EXPECT_NE(outcome.keptAs.find("Ann.SokoInfo.damaged-"), std::string::npos);
        EXPECT_EQ(readFileBytes(outcome.keptAs), damaged);
        // The damaged file was moved, not copied: its old path no longer opens.
        EXPECT_FALSE(FileStream().open(damagedPath, FileStream::kRead));

        // The new file, opened afresh, checks clean and holds every whole solution.
        SolutionDatabase db;
        EXPECT_EQ(testing::openDatabase(db, newPath), SolutionDatabase::kOpened);
        const CheckReport report = testing::checkDatabase(db);
        EXPECT_TRUE(report.ok()) << testing::describeReport(report);
        const std::multiset<std::string> kept = dumpedSolutions(db);
        // Both are sorted multisets, so includes() checks that every whole solution is present as
        // often as it occurs.
        EXPECT_TRUE(std::includes(kept.begin(), kept.end(), expected.begin(), expected.end()));
        // Prints the counts so that each case's outcome can be seen in the test log.
        std::cout << "[salvage] " << name << ": " << outcome.counts.levels << " levels, "
                  << outcome.counts.solutions << " solutions of " << expected.size()
                  << " whole, skipped " << outcome.counts.skippedSolutions() << " (lost level "
                  << outcome.counts.orphanSolutions << ", not solving "
                  << outcome.counts.badSolutions << ", not kept " << outcome.counts.notKept
                  << "), damaged stretches " << outcome.counts.damagedStretches << ", settings "
                  << outcome.counts.numberSettings << "+" << outcome.counts.textSettings << "\n";
        return outcome.counts;
    }

    static testing::TempDir* s_dir;
    static std::vector<std::uint8_t> s_good;
    std::vector<GoodBlock> m_blocks;
};

// Definitions of the suite-wide fixture data filled by SetUpTestSuite.
testing::TempDir* Salvage::s_dir = nullptr;
std::vector<std::uint8_t> Salvage::s_good;

TEST_F(Salvage, AnUndamagedFileComesBackWholeWithItsSettings) {
    const SalvageCounts counts = salvageAndVerify("undamaged", s_good);
    EXPECT_EQ(counts.skippedSolutions(), 0);
    EXPECT_EQ(counts.damagedStretches, 0);
    EXPECT_TRUE(counts.limitsRead);
    // The number settings written in SetUpTestSuite are read back as limits; best[0] is the first
    // value passed to testing::limits.
    EXPECT_EQ(counts.limits.best[0], 2);
    EXPECT_EQ(counts.levels, static_cast<int>(positionsOf(GoodBlock::Kind::Level).size()));
    // The single text setting ("own-skin.bmp") comes back.
    EXPECT_EQ(counts.textSettings, 1);
}

TEST_F(Salvage, TruncatedFiles) {
    const std::size_t size = s_good.size();
    // Cuts at 300 bytes, a quarter, just past half, three quarters and one byte short of the end.
    // Any cut beyond half must still yield at least one solution.
    for (std::size_t cut : {std::size_t{300}, size / 4, size / 2 + 8, size * 3 / 4, size - 1}) {
        std::vector<std::uint8_t> bytes(s_good.begin(),
                                        s_good.begin() + static_cast<std::ptrdiff_t>(cut));
        const SalvageCounts counts = salvageAndVerify("cut at " + std::to_string(cut), bytes);
        if (cut > size / 2) {
            EXPECT_GT(counts.solutions, 0);
        }
    }
}

TEST_F(Salvage, OneFlippedByte) {
    const std::vector<std::uint32_t> nodes = positionsOf(GoodBlock::Kind::Node);
    const std::vector<std::uint32_t> solutions = positionsOf(GoodBlock::Kind::Solution);
    const std::vector<std::uint32_t> levels = positionsOf(GoodBlock::Kind::Level);
    ASSERT_GE(nodes.size(), 3u);
    ASSERT_GE(solutions.size(), 3u);
    // The level tree root is a 32-bit value at header offset 80; the case at offset 81 flips one
    // of its bytes.
    const std::uint32_t levelRoot = le::load32(s_good.data() + 80);
    struct Case {
        std::string name;
        std::size_t offset;
    };
    const std::vector<Case> cases = {
        {"header magic", 1},
        {"header version", 4},
        {"header level tree root", 81},
        {"header number map root", 113},
        {"header text map root", 129},
        {"level tree root node", levelRoot + 30},
        {"first node", nodes.front() + 12},
        {"middle node", nodes[nodes.size() / 2] + 20},
        {"node head", nodes.back()},
        {"first solution record", solutions.front() + 5},
        {"middle solution record", solutions[solutions.size() / 2] + 3},
        {"solution record tail", solutions.back() + sizeAt(solutions.back()) - 1},
        {"level record", levels[levels.size() / 3] + 6},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.offset, s_good.size()) << c.name;
        std::vector<std::uint8_t> bytes = s_good;
        // XOR with 0x20 flips a single bit.
        bytes[c.offset] ^= 0x20;
        const SalvageCounts counts = salvageAndVerify(c.name, bytes);
        // A flip in the header makes no damaged stretch, while a flip in the block area makes
        // exactly one.
        EXPECT_EQ(counts.damagedStretches, c.offset >= SolutionDatabase::kHeaderSize ? 1 : 0)
            << c.name;
    }
}

TEST_F(Salvage, RandomFlips) {
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        std::vector<std::uint8_t> bytes = s_good;
        // Seeds 1 and 2 flip 20 bits and seed 3 flips 200.
        const int flips = seed == 3 ? 200 : 20;
        for (int i = 0; i < flips; ++i)
            bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        salvageAndVerify("random flips, seed " + std::to_string(seed), bytes);
    }
}

// With the same path for both, the half-length damaged file moves to keptAs and the salvaged
// database takes its place.
TEST_F(Salvage, SalvageInPlaceKeepsTheDamagedBytesUnderTheirNewName) {
    testing::TempDir dir;
    const std::string path = dir.path("Bo.SokoInfo");
    std::vector<std::uint8_t> bytes(s_good.begin(), s_good.begin() + s_good.size() / 2);
    writeFileBytes(path, bytes);
    const SalvageOutcome outcome = salvageFile(path, path);
    ASSERT_TRUE(outcome.status) << outcome.status.message();
    EXPECT_EQ(readFileBytes(outcome.keptAs), bytes);
    SolutionDatabase db;
    ASSERT_EQ(testing::openDatabase(db, path), SolutionDatabase::kOpened);
    EXPECT_TRUE(testing::checkDatabase(db).ok());
    // The salvaged file holds exactly the solutions that the counts report.
    EXPECT_EQ(static_cast<int>(dumpedSolutions(db).size()), outcome.counts.solutions);
}

// Each refusal must report its status code, keep nothing aside and leave both files byte for byte
// as they were.
TEST_F(Salvage, RefusalsMoveNothing) {
    testing::TempDir dir;
    const std::string damaged = dir.path("Cy.SokoInfo");
    const std::string taken = dir.path("Taken.SokoInfo");
    writeFileBytes(damaged, s_good);
    writeFileBytes(taken, {1, 2, 3});
    struct Case {
        std::string name, from, to;
        Status::Code code;
    };
    const std::vector<Case> cases = {
        {"new file exists", damaged, taken, Status::Code::Invalid},
        {"damaged file missing", dir.path("Nobody.SokoInfo"), dir.path("N.SokoInfo"),
         Status::Code::NotFound},
        {"folder of the new file missing", damaged, dir.path("gone/N.SokoInfo"),
         Status::Code::NotFound},
    };
    for (const Case& c : cases) {
        const SalvageOutcome outcome = salvageFile(c.from, c.to);
        EXPECT_EQ(outcome.status.code(), c.code) << c.name << ": " << outcome.status.message();
        EXPECT_TRUE(outcome.keptAs.empty()) << c.name;
    }
    EXPECT_EQ(readFileBytes(damaged), s_good);
    EXPECT_EQ(readFileBytes(taken), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(Salvage, ACancelledSalvageMovesNothing) {
    testing::TempDir dir;
    const std::string path = dir.path("Di.SokoInfo");
    writeFileBytes(path, s_good);
    // The cancel flag is set before the call, so the salvage stops at its first check of the flag.
    const std::atomic<bool> cancel{true};
    const SalvageOutcome outcome = salvageFileCancellable(path, path, &cancel);
    EXPECT_EQ(outcome.status.code(), Status::Code::Cancelled);
    EXPECT_TRUE(outcome.counts.cancelled);
    EXPECT_TRUE(outcome.keptAs.empty());
    EXPECT_EQ(readFileBytes(path), s_good);
    // The folder must hold only the original file afterwards; the message is shown when a
    // temporary file stays behind.
    const auto files = std::distance(
        std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()), {});
    EXPECT_EQ(files, 1) << "the temporary file is left behind";
}

// The kept name puts the damaged file's base name in the new file's folder, followed by
// ".damaged-" and the date and time from seconds since the epoch. 86400 + 3661 is one day plus 1 h
// 1 min 1 s, giving 19700102-010101.
TEST(SalvageName, TheDamagedNameSaysSoAndSitsBesideTheNewFile) {
    EXPECT_EQ(damagedFileName("/a/b/Ann.SokoInfo", "/c/New.SokoInfo", 0),
              "/c/Ann.SokoInfo.damaged-19700101-000000");
    EXPECT_EQ(damagedFileName("Ann.SokoInfo", "New.SokoInfo", 86400 + 3661),
              "Ann.SokoInfo.damaged-19700102-010101");
}

} // namespace
} // namespace tek
