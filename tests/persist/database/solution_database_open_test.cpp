// Opening and creating solution databases: the new header, old versions, the upgrade, failures.
#include "persist/database/solution_database.h"

#include "tests/persist/block_test_helpers.h"
#include "tests/persist/solution_database_helpers.h"

#include "core/streams/string_stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tek {
namespace {

using testing::readFileBytes;
using testing::TempDir;
using testing::writeFileBytes;

// Builds a zeroed header of `size` bytes with "KVT" at offset 0, the version at 4 and the
// zero-terminated family from 16; size must be at least 17 plus the family's length.
std::vector<std::uint8_t> headerOf(int version, const char* family, std::size_t size = 256) {
    std::vector<std::uint8_t> bytes(size, 0);
    std::memcpy(bytes.data(), "KVT", 3);
    bytes[4] = static_cast<std::uint8_t>(version);
    std::memcpy(bytes.data() + 16, family, std::strlen(family) + 1);
    return bytes;
}

// A new file holds exactly the 256-byte header and reopens without any write.
TEST(SolutionDatabaseOpen, NewFileGetsTheVersion3HeaderAndReopens) {
    TempDir dir;
    const std::string path = dir.path("new.SokoInfo");
    {
        SolutionDatabase db;
        // Set before opening, so it appears at offset 28 of the new header.
        db.setFileIdentifier(0x12345678);
        ASSERT_EQ(testing::openDatabase(db, path), SolutionDatabase::kOpened);
        EXPECT_TRUE(db.isNumberMapEmpty());
        EXPECT_TRUE(db.isTextMapEmpty());
    }
    const std::vector<std::uint8_t> bytes = readFileBytes(path);
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(std::memcmp(bytes.data(), "KVT\0\3", 5), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 16, "SOKOBAN\0", 8), 0);
    EXPECT_EQ(le::load32(bytes.data() + 28), 0x12345678u);
    EXPECT_NE(le::load32(bytes.data() + 24), 0u); // creation time
    // Sampled offsets outside the written fields must stay zero, including 48 and 80 where
    // TreeFile keeps its free-space and tree state.
    for (std::size_t i : {3u, 5u, 15u, 32u, 35u, 48u, 80u, 112u, 128u, 255u})
        EXPECT_EQ(bytes[i], 0) << "offset " << i;

    SolutionDatabase again;
    EXPECT_EQ(testing::openDatabase(again, path), SolutionDatabase::kOpened);
    // Reopening an existing version 3 file writes nothing.
    EXPECT_EQ(readFileBytes(path), bytes);
}

// upgrade is passed as open's second argument; expected is the status open must return.
struct HeaderCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int upgrade;
    int expected;
};

TEST(SolutionDatabaseOpen, StatusCodesLeaveTheFileAsItWas) {
    std::vector<std::uint8_t> badMagic = headerOf(3, "SOKOBAN");
    badMagic[1] = 'X';
    std::vector<std::uint8_t> byte3 = headerOf(3, "SOKOBAN");
    byte3[3] = 1;
    // For version 1 the family's case decides: "Sokoban" gives kVersion1 while "SOKOBAN" and
    // "Hexoban" are refused; an upgrade value of 3 does not open version 255 or random text.
    const std::vector<HeaderCase> cases = {
        {"version 1 Sokoban", headerOf(1, "Sokoban"), 0, SolutionDatabase::kVersion1},
        {"version 1 SOKOBAN", headerOf(1, "SOKOBAN"), 0, SolutionDatabase::kNotDatabase},
        {"version 1 Hexoban", headerOf(1, "Hexoban"), 0, SolutionDatabase::kNotDatabase},
        {"version 2", headerOf(2, "SOKOBAN"), 0, SolutionDatabase::kVersion2},
        {"version 0", headerOf(0, "SOKOBAN"), 0, SolutionDatabase::kNotDatabase},
        {"version 4", headerOf(4, "SOKOBAN"), 0, SolutionDatabase::kNotDatabase},
        {"version 255", headerOf(255, "SOKOBAN"), 3, SolutionDatabase::kNotDatabase},
        {"wrong magic", badMagic, 0, SolutionDatabase::kNotDatabase},
        {"byte 3 not zero", byte3, 0, SolutionDatabase::kNotDatabase},
        {"31 bytes", headerOf(3, "SOKOBAN", 31), 0, SolutionDatabase::kHeaderUnreadable},
        {"1 byte", {'K'}, 0, SolutionDatabase::kHeaderUnreadable},
        {"random text", std::vector<std::uint8_t>(300, 'x'), 3, SolutionDatabase::kNotDatabase},
    };
    TempDir dir;
    // Every case reuses one path; writeFileBytes truncates it each time.
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path("case.SokoInfo");
        writeFileBytes(path, c.bytes);
        auto stream = std::make_unique<FileStream>();
        ASSERT_TRUE(stream->open(path, FileStream::kReadWrite | FileStream::kOpenExisting));
        SolutionDatabase db;
        // After any status other than kOpened the database stays closed and the file keeps its
        // bytes.
        EXPECT_EQ(db.open(std::move(stream), c.upgrade), c.expected);
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(readFileBytes(path), c.bytes);
    }
}

TEST(SolutionDatabaseOpen, UpgradeOfVersion2ChangesOnlyByte4) {
    TempDir dir;
    const std::string path = dir.path("v2.SokoInfo");
    // Bytes 24 and 28 get nonzero values to show that the upgrade keeps them.
    std::vector<std::uint8_t> original = headerOf(2, "SOKOBAN", 256);
    original[24] = 0x5A;
    original[28] = 0xA5;
    writeFileBytes(path, original);
    auto stream = std::make_unique<FileStream>();
    ASSERT_TRUE(stream->open(path, FileStream::kReadWrite | FileStream::kOpenExisting));
    SolutionDatabase db;
    ASSERT_EQ(db.open(std::move(stream), SolutionDatabase::kUpgradeVersion2),
              SolutionDatabase::kOpened);
    EXPECT_TRUE(db.isOpen());
    std::vector<std::uint8_t> expected = original;
    expected[4] = 3;
    EXPECT_EQ(readFileBytes(path), expected);
}

// A stream that fails seeks or writes on request.
class FailingStream : public StringStream {
public:
    FailingStream(bool failSeek, bool failWrite) : m_failSeek(failSeek), m_failWrite(failWrite) {}
    std::int64_t seek(std::int64_t offset, SeekOrigin origin) override {
        // Returning a position one past the current one makes every seek land in the wrong place.
        if (m_failSeek)
            return tell() + 1; // lands elsewhere
        return StringStream::seek(offset, origin);
    }
    std::size_t write(const void* buffer, std::size_t count) override {
        // A short write: a 256-byte header write reports 128 bytes.
        return m_failWrite ? count / 2 : StringStream::write(buffer, count);
    }

private:
    bool m_failSeek;
    bool m_failWrite;
};

TEST(SolutionDatabaseOpen, StreamFailuresGiveTheirCodes) {
    SolutionDatabase db;
    // Both an empty owning pointer and a null raw pointer give kNoStream.
    EXPECT_EQ(db.open(std::unique_ptr<ByteStream>(), 0), SolutionDatabase::kNoStream);
    EXPECT_EQ(db.open(static_cast<ByteStream*>(nullptr), 0), SolutionDatabase::kNoStream);
    FailingStream seekFails(true, false);
    // On an empty in-memory stream the seek failure and the short header write each give their own
    // code.
    EXPECT_EQ(db.open(&seekFails, 0), SolutionDatabase::kSeekFailed);
    FailingStream writeFails(false, true);
    EXPECT_EQ(db.open(&writeFails, 0), SolutionDatabase::kWriteFailed);
    // The same database object is reused: failed opens leave it closed for the next one.
    EXPECT_FALSE(db.isOpen());
    // A version 2 header whose upgrade cannot be written.
    std::vector<std::uint8_t> v2 = headerOf(2, "SOKOBAN");
    FailingStream upgradeFails(false, true);
    // The qualified call bypasses the short-write override, so the stream holds a whole version 2
    // header and only the upgrade write is cut short.
    ASSERT_EQ(upgradeFails.StringStream::write(v2.data(), v2.size()), v2.size());
    EXPECT_EQ(db.open(&upgradeFails, SolutionDatabase::kUpgradeVersion2),
              SolutionDatabase::kWriteFailed);
    // An in-memory stream works like a file.
    StringStream memory;
    EXPECT_EQ(db.open(&memory, 0), SolutionDatabase::kOpened);
    // An empty in-memory stream gets the same 256-byte header as a new file.
    EXPECT_EQ(memory.text().size(), 256u);
}

} // namespace
} // namespace tek
