// Tests of FileStream: creation modes, raw and text I/O, sharing and byte-range locks.
#include "persist/files/file_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tek {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder made by mkdtemp under the system temporary directory, removed
// with everything in it after the test.
class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tek_file_stream_XXXXXX").string();
        // mkdtemp overwrites the trailing XXXXXX in place, so after the call pattern holds the
        // created folder's path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    std::string path(const char* name) const { return (m_dir / name).string(); }
    void writeFile(const std::string& file, const std::string& bytes) const {
        // Binary mode keeps the bytes unchanged; the temporary stream is flushed and closed at the
        // end of the statement.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::string readFile(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_dir;
};

TEST_F(FileStreamTest, CreationBitsDecideWhetherToOpenCreateOrTruncate) {
    struct Case {
        std::uint32_t mode;
        bool exists;
        bool opens;
        int error;         // errno when it does not open
        std::int64_t size; // size once open
    };
    // Each row tries one mode on an existing five-byte file or on no file; a size of 5 means the
    // file opened as it was, and 0 means it was created or emptied. With 0x501 and 0x201 the open
    // fails with EINVAL although the file exists.
    const Case cases[] = {
        {0x103, true, false, EEXIST, 0}, {0x103, false, true, 0, 0},
        {0x001, true, true, 0, 5},       {0x001, false, false, ENOENT, 0},
        {0x000, true, true, 0, 5},       {0x301, true, true, 0, 5},
        {0x303, true, true, 0, 5},       {0x303, false, false, ENOENT, 0},
        {0x223, true, true, 0, 0},       {0x223, false, true, 0, 0},
        {0x233, true, true, 0, 0},       {0x002, true, false, EEXIST, 0},
        {0x002, false, true, 0, 0},      {0x003, true, true, 0, 5},
        {0x003, false, true, 0, 0},      {0x403, true, true, 0, 5},
        {0x503, true, true, 0, 0},       {0x503, false, false, ENOENT, 0},
        {0x603, true, false, EEXIST, 0}, {0x703, false, true, 0, 0},
        {0x501, true, false, EINVAL, 0}, {0x201, true, false, EINVAL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << "mode 0x" << c.mode << " exists " << c.exists);
        const std::string file = path("modes.bin");
        std::error_code ignored;
        // Each row starts from a known state: any file from the previous row is removed and, when
        // the row needs one, rewritten with five bytes.
        fs::remove(file, ignored);
        if (c.exists)
            writeFile(file, "12345");
        FileStream stream;
        EXPECT_EQ(stream.open(file, c.mode), c.opens);
        EXPECT_EQ(stream.isOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(stream.status(), StreamStatus::Ok);
            EXPECT_EQ(stream.size(), c.size);
            EXPECT_EQ(stream.tell(), 0);
        } else {
            EXPECT_EQ(stream.status(), StreamStatus::Failed);
            EXPECT_EQ(stream.lastError(), c.error);
            // A refused open neither creates a missing file nor removes an existing one.
            EXPECT_EQ(fs::exists(file), c.exists);
            if (c.exists) {
                EXPECT_EQ(readFile(file), "12345"); // a refused open never truncates
            }
        }
    }
}

TEST_F(FileStreamTest, OpenAtEndAndReopenClosesThePreviousFile) {
    const std::string first = path("a.txt");
    writeFile(first, "abc");
    FileStream stream;
    // kAtEnd added to the mode starts the position at the end, 3 for "abc", so the "d" is
    // appended.
    ASSERT_TRUE(stream.open(first, 0x303 | FileStream::kAtEnd));
    EXPECT_EQ(stream.tell(), 3);
    EXPECT_TRUE(stream.writeText("d"));
    // Opening again on the same stream closes a.txt first, and the "d" is then found in it on
    // disk.
    ASSERT_TRUE(stream.open(path("b.txt"), 0x103));
    EXPECT_EQ(stream.size(), 0);
    EXPECT_EQ(readFile(first), "abcd");
    // Opening a directory fails with EISDIR, and the stream is left closed rather than still
    // holding b.txt.
    EXPECT_FALSE(stream.open(m_dir.string(), 0x301));
    EXPECT_EQ(stream.lastError(), EISDIR);
    EXPECT_FALSE(stream.isOpen());
}

TEST_F(FileStreamTest, WritesReadsSeeksAndTruncates) {
    const std::string file = path("data.bin");
    FileStream stream;
    ASSERT_TRUE(stream.open(file, 0x233));
    EXPECT_TRUE(stream.writeText("head"));
    EXPECT_TRUE(stream.writeInt(-42, 5));
    EXPECT_TRUE(stream.writeNewlines(1));
    EXPECT_TRUE(stream.writeZeros(300));
    EXPECT_TRUE(stream.flush());
    // That makes 311 bytes: 4 for "head", 5 for -42 written at width 5 as "  -42", 2 for "\r\n"
    // and 300 zeros.
    EXPECT_EQ(stream.size(), 311);
    EXPECT_EQ(stream.tell(), 311);

    EXPECT_EQ(stream.seek(4), 4);
    char buffer[16] = {};
    EXPECT_EQ(stream.read(buffer, 7), 7u);
    EXPECT_EQ(std::string(buffer, 7), "  -42\r\n");
    EXPECT_EQ(stream.seek(-1, SeekOrigin::End), 310);
    EXPECT_EQ(stream.read(buffer, 16), 1u);
    // Reading at the end returns 0 bytes but leaves the status Ok; only atEnd reports the end.
    EXPECT_EQ(stream.read(buffer, 16), 0u);
    EXPECT_EQ(stream.status(), StreamStatus::Ok);
    EXPECT_TRUE(stream.atEnd());

    // A failed seek leaves the position where it was.
    EXPECT_EQ(stream.seek(6), 6);
    // 6 - 100 would be negative, so the seek is refused with EINVAL and the position stays 6.
    EXPECT_EQ(stream.seek(-100, SeekOrigin::Current), 6);
    EXPECT_EQ(stream.status(), StreamStatus::Failed);
    EXPECT_EQ(stream.lastError(), EINVAL);

    // truncate cuts the file at the current position 6, keeping "head" and the two padding spaces
    // of the number.
    EXPECT_TRUE(stream.truncate());
    EXPECT_EQ(stream.size(), 6);
    EXPECT_TRUE(stream.close());
    EXPECT_EQ(readFile(file), "head  ");
}

TEST_F(FileStreamTest, ReadsLinesOfAFile) {
    const std::string file = path("lines.txt");
    // A 255-character first line checks that a long line comes back whole.
    const std::string first(255, '#');
    writeFile(file, first + "\r\nsecond\rthird\n\tfourth");
    FileStream stream;
    ASSERT_TRUE(stream.open(file, 0x301));
    std::vector<std::string> lines;
    std::string line;
    while (!stream.atEnd()) {
        // All three line endings, "\r\n", "\r" and "\n", end a line, and with 4 as the second
        // argument the leading tab comes back as four spaces.
        stream.readLine(&line, 4);
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{first, "second", "third", "    fourth"}));
}

TEST_F(FileStreamTest, ReadAheadGivesTheSameLinesPositionsAndSeeksAsDirectReads) {
    // Lines of many lengths, with a "\r\n" straddling each read-ahead boundary.
    const std::string file = path("big.txt");
    std::string text;
    for (int i = 0; text.size() < 3 * FileStream::kReadAhead; ++i) {
        // This is true only when the text so far ends one byte before a multiple of kReadAhead;
        // the "\r" then takes the last byte of that block and the "\n" the first byte of the next.
        if ((text.size() + 1) % FileStream::kReadAhead == 0) {
            text += "\r\n";
            continue;
        }
        // Line i has i % 300 copies of one letter and ends with "\r\n", "\n" or "\r" in turn,
        // giving lines of many lengths and every ending.
        text += std::string(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26));
        text += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
    }
    text += "\tlast";
    writeFile(file, text);

    struct Read {
        std::vector<std::string> lines;
        std::vector<std::int64_t> positions;
    };
    // Reads every line with 8 as the tab argument and records the position after each, so that two
    // opening modes can be compared line by line.
    auto readAll = [&](std::uint32_t mode) {
        Read out;
        FileStream stream;
        EXPECT_TRUE(stream.open(file, mode));
        std::string line;
        while (!stream.atEnd()) {
            stream.readLine(&line, 8);
            out.lines.push_back(line);
            out.positions.push_back(stream.tell());
        }
        return out;
    };
    // The stream opened with 0x301 must give exactly the lines and positions of the one opened
    // with 0x303.
    const Read ahead = readAll(0x301);
    const Read direct = readAll(0x303);
    EXPECT_EQ(ahead.lines, direct.lines);
    EXPECT_EQ(ahead.positions, direct.positions);
    // The last line has no line ending: its tab becomes eight spaces, and reading it leaves the
    // position at the file's end.
    EXPECT_EQ(ahead.lines.back(), "        last");
    EXPECT_EQ(ahead.positions.back(), static_cast<std::int64_t>(text.size()));

    FileStream stream;
    ASSERT_TRUE(stream.open(file, 0x001 | FileStream::kAtEnd));
    EXPECT_EQ(stream.tell(), static_cast<std::int64_t>(text.size()));
    EXPECT_TRUE(stream.atEnd());
    // A read larger than the buffer, then small ones around a seek back.
    std::string whole(text.size(), '\0');
    EXPECT_EQ(stream.seek(0), 0);
    // One read of the whole file, at least three read-ahead blocks long, returns every byte in
    // order.
    EXPECT_EQ(stream.read(whole.data(), whole.size()), text.size());
    EXPECT_EQ(whole, text);
    EXPECT_EQ(stream.seek(-4, SeekOrigin::End), static_cast<std::int64_t>(text.size()) - 4);
    char buffer[8] = {};
    EXPECT_EQ(stream.read(buffer, 8), 4u);
    EXPECT_EQ(std::string(buffer, 4), "last");
    EXPECT_EQ(stream.seek(10), 10);
    // 10 - 11 is -1, so the seek fails, and the next read still takes byte 10 and moves the
    // position to 11.
    EXPECT_EQ(stream.seek(-11, SeekOrigin::Current), 10);
    EXPECT_EQ(stream.status(), StreamStatus::Failed);
    EXPECT_EQ(stream.lastError(), EINVAL);
    EXPECT_EQ(stream.read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], text[10]);
    EXPECT_EQ(stream.tell(), 11);
    // Past the end: nothing to read, and the end is reported.
    EXPECT_EQ(stream.seek(static_cast<std::int64_t>(text.size()) + 5),
              static_cast<std::int64_t>(text.size()) + 5);
    EXPECT_EQ(stream.read(buffer, 1), 0u);
    EXPECT_TRUE(stream.atEnd());
    EXPECT_TRUE(stream.close());
    EXPECT_EQ(stream.tell(), 0);
}

TEST_F(FileStreamTest, FailuresSetStatusAndErrorAndClosedStreamsRefuseAtOnce) {
    FileStream closed;
    char byte = 0;
    EXPECT_FALSE(closed.isOpen());
    // A closed stream refuses without trying, so its status stays Pending instead of becoming
    // Failed.
    EXPECT_EQ(closed.read(&byte, 1), 0u);
    EXPECT_EQ(closed.status(), StreamStatus::Pending);
    EXPECT_EQ(closed.write(&byte, 1), 0u);
    EXPECT_FALSE(closed.flush());
    EXPECT_FALSE(closed.truncate());
    EXPECT_FALSE(closed.lockRange(0, 1));
    EXPECT_EQ(closed.size(), 0);

    const std::string file = path("ro.txt");
    writeFile(file, "x");
    FileStream readOnly;
    ASSERT_TRUE(readOnly.open(file, 0x001));
    // Writing through a read-only stream fails with EBADF.
    EXPECT_EQ(readOnly.write("y", 1), 0u);
    EXPECT_EQ(readOnly.status(), StreamStatus::Failed);
    EXPECT_EQ(readOnly.lastError(), EBADF);
    // The status describes the last call only: a successful read sets it back to Ok and clears
    // lastError.
    EXPECT_EQ(readOnly.read(&byte, 1), 1u);
    EXPECT_EQ(readOnly.status(), StreamStatus::Ok);
    EXPECT_EQ(readOnly.lastError(), 0);
    EXPECT_EQ(readOnly.read(&byte, 0), 0u);
    EXPECT_EQ(readOnly.status(), StreamStatus::Ok);
}

TEST_F(FileStreamTest, AttachTakesAndReleasesHandles) {
    const std::string file = path("attach.txt");
    writeFile(file, "attached");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        FileStream stream;
        // false lends the descriptor: the stream reads through it but does not own it.
        stream.attach(fd, false);
        char buffer[8] = {};
        EXPECT_EQ(stream.read(buffer, 8), 8u);
        // Attaching kNoHandle leaves the stream closed without closing the lent descriptor.
        stream.attach(ByteStream::kNoHandle, true);
        EXPECT_FALSE(stream.isOpen());
    }
    // The stream did not own the descriptor, so it is still usable.
    EXPECT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    // A duplicate descriptor is handed over with ownership, so closing the stream must close it.
    const int owned = ::dup(fd);
    ASSERT_GE(owned, 0);
    {
        FileStream stream;
        stream.attach(owned, true);
        EXPECT_TRUE(stream.close());
    }
    EXPECT_EQ(::fcntl(owned, F_GETFD), -1); // closed by the owning stream
    ::close(fd);
}

TEST_F(FileStreamTest, ExclusiveSharingKeepsOtherHandlesOut) {
    const std::string file = path("shared.bin");
    FileStream exclusive;
    ASSERT_TRUE(exclusive.open(file, 0x233));
    FileStream other;
    // While the stream opened with 0x233 is open, opens with 0x301 and with 0x223 are refused with
    // EWOULDBLOCK.
    EXPECT_FALSE(other.open(file, 0x301));
    EXPECT_EQ(other.lastError(), EWOULDBLOCK);
    EXPECT_FALSE(other.open(file, 0x223));
    EXPECT_EQ(other.lastError(), EWOULDBLOCK);
    exclusive.close();

    FileStream reader;
    ASSERT_TRUE(reader.open(file, 0x301));
    // After that close, opens with 0x301 and 0x303 coexist, yet 0x233 is refused while they are
    // open.
    EXPECT_TRUE(other.open(file, 0x303));
    FileStream late;
    EXPECT_FALSE(late.open(file, 0x233));
    EXPECT_EQ(late.lastError(), EWOULDBLOCK);
}

// Plain fcntl record locks belong to the process, so two handles of one process would never
// conflict under them; this test requires that they do.
TEST_F(FileStreamTest, TwoHandlesOfOneProcessExcludeEachOthersLocks) {
    const std::string file = path("locks.bin");
    FileStream first;
    FileStream second;
    ASSERT_TRUE(first.open(file, 0x103));
    ASSERT_TRUE(second.open(file, 0x303));
    EXPECT_TRUE(first.lockRange(32, 1));
    EXPECT_FALSE(second.lockRange(32, 1));
    EXPECT_EQ(second.status(), StreamStatus::Failed);
    EXPECT_NE(second.lastError(), 0);
    EXPECT_FALSE(second.lockRange(30, 4)); // overlaps byte 32
    // Byte 33 is free, so second gets it while first still holds byte 32.
    EXPECT_TRUE(second.lockRange(33, 1));
    EXPECT_TRUE(first.unlockRange(32, 1));
    EXPECT_TRUE(second.lockRange(32, 1));
    EXPECT_FALSE(first.lockRange(33, 1));
    // Closing a handle releases its locks.
    second.close();
    // Once second is closed, first can lock bytes 32 and 33 together.
    EXPECT_TRUE(first.lockRange(32, 2));

    // Ranges that fcntl would read as "to the end" or that are invalid are refused.
    EXPECT_FALSE(first.lockRange(40, 0));
    EXPECT_EQ(first.lastError(), EINVAL);
    EXPECT_FALSE(first.lockRange(-1, 1));
    // INT64_MAX + 2 would run past the largest offset, so the range is refused.
    EXPECT_FALSE(first.lockRange(INT64_MAX, 2));
}

// A forked child takes the lock on byte 32 and reports through one pipe, then holds the lock until
// the parent writes to the other pipe.
TEST_F(FileStreamTest, LockHeldByAnotherProcessIsRefusedAtOnce) {
    const std::string file = path("process.bin");
    writeFile(file, std::string(64, '\0'));
    int locked[2];
    int release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileStream stream;
        char ok = stream.open(file, 0x303) && stream.lockRange(32, 1) ? 'y' : 'n';
        (void)!::write(locked[1], &ok, 1);
        char go = 0;
        (void)!::read(release[0], &go, 1); // hold the lock until the parent has tried
        ::_exit(0);
    }
    char ok = 0;
    // Waits until the child reports, so the parent's attempt comes only after the lock is held.
    ASSERT_EQ(::read(locked[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    FileStream stream;
    ASSERT_TRUE(stream.open(file, 0x303));
    // A waiting lock would deadlock here: the child only lets go after this call returns.
    EXPECT_FALSE(stream.lockRange(32, 1));
    EXPECT_EQ(stream.status(), StreamStatus::Failed);
    // Only byte 32 is held, so its neighbour 31 can be locked.
    EXPECT_TRUE(stream.lockRange(31, 1));
    EXPECT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(stream.lockRange(32, 1)); // released when the child exited
    for (int fd : {locked[0], locked[1], release[0], release[1]})
        ::close(fd);
}

TEST_F(FileStreamTest, LocksNeedWriteAccess) {
    const std::string file = path("ro-lock.bin");
    writeFile(file, "x");
    FileStream reader;
    ASSERT_TRUE(reader.open(file, 0x301));
    // Locking through the stream opened with 0x301 fails with EBADF, the same error as writing
    // through a read-only stream.
    EXPECT_FALSE(reader.lockRange(0, 1));
    EXPECT_EQ(reader.lastError(), EBADF);
}

} // namespace
} // namespace tek
