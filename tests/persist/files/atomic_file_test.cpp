// Tests of AtomicFileWriter: a replaced file is whole or untouched, and no temporary file stays.
#include "persist/files/atomic_file.h"

#include "tests/persist/player_helpers.h"
#include "tests/persist/write_failure_helpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace tek {
namespace {

using playertest::fileBytes;
using playertest::TempDir;
using playertest::writeBytes;
using writetest::FileSizeLimit;
using writetest::folderEntries;

namespace fs = std::filesystem;

// Old contents that every failing case must still find in the target, byte for byte.
const std::string kOld = "old contents\r\n";

TEST(AtomicFileWriterTest, CommitReplacesTheFileAndKeepsItsPermissions) {
    TempDir dir;
    const std::string target = dir.file("state.tss");
    writeBytes(target, kOld);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target));
    // Writes go to a separate file in the target's own folder, and the target keeps its old bytes
    // until the commit.
    EXPECT_NE(writer.temporaryPath(), target);
    EXPECT_EQ(fs::path(writer.temporaryPath()).parent_path(), dir.path());
    ASSERT_TRUE(writer.writeText("new"));
    // One newline is written as "\r\n", as the bytes checked after the commit show.
    ASSERT_TRUE(writer.writeNewlines(1));
    // Until the commit the old file is what readers see.
    EXPECT_EQ(fileBytes(target), kOld);
    ASSERT_TRUE(writer.commit());

    EXPECT_EQ(fileBytes(target), "new\r\n");
    // Only the target is left in the folder, so the commit leaves no temporary file behind.
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"state.tss"});
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The replaced file keeps the 0640 mode that was set on the old file before the writer opened
    // it.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_FALSE(writer.isOpen());
}

TEST(AtomicFileWriterTest, CreatesAFileThatDidNotExist) {
    TempDir dir;
    const std::string target = dir.file("new.txt");
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target));
    ASSERT_TRUE(writer.writeText("abc"));
    ASSERT_TRUE(writer.close()); // close() commits
    EXPECT_EQ(fileBytes(target), "abc");
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"new.txt"});
}

TEST(AtomicFileWriterTest, WithoutCommitTheOldFileStaysAndTheTemporaryGoes) {
    TempDir dir;
    const std::string target = dir.file("keep.txt");
    writeBytes(target, kOld);
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.open(target));
        ASSERT_TRUE(writer.writeText("half"));
    } // destroyed without commit, as when the writer returns early
    EXPECT_EQ(fileBytes(target), kOld);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"keep.txt"});

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target));
    ASSERT_TRUE(writer.writeText("half"));
    // discard drops what was written; a commit afterwards is refused and the old file stays.
    writer.discard();
    EXPECT_FALSE(writer.commit());
    EXPECT_EQ(fileBytes(target), kOld);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"keep.txt"});
}

TEST(AtomicFileWriterTest, AWriteFailingPartWayLeavesTheOldFileWhole) {
    TempDir dir;
    const std::string target = dir.file("export.txt");
    const std::string old(5000, 'o');
    writeBytes(target, old);

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target));
    {
        const FileSizeLimit limit(100); // writes fail from byte 100 on
        bool allWritten = true;
        // Twenty writes of ten bytes would reach 200 bytes, past the 100-byte limit, so one of
        // them must fail; the loop stops at the first failure.
        for (int i = 0; i < 20 && allWritten; ++i)
            allWritten = writer.writeText("0123456789");
        EXPECT_FALSE(allWritten);
    }
    // The failure stays recorded after the limit is lifted at the end of its scope.
    EXPECT_TRUE(writer.hasFailed());
    EXPECT_EQ(writer.status(), StreamStatus::Failed);
    // Later writes that would succeed do not make the file whole again.
    EXPECT_TRUE(writer.writeText("more"));
    EXPECT_FALSE(writer.commit());
    // lastError still reports EFBIG from the write that crossed the limit, even after a later
    // write succeeded and the commit was refused.
    EXPECT_EQ(writer.lastError(), EFBIG);

    EXPECT_EQ(fileBytes(target), old);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"export.txt"});
}

TEST(AtomicFileWriterTest, AFolderThatCannotTakeTheFileChangesNothing) {
    TempDir dir;
    AtomicFileWriter writer;
    // A folder that does not exist gives ENOENT and an empty path is refused too; a writer that
    // never opened writes no bytes and creates no file.
    EXPECT_FALSE(writer.open(dir.file("missing/state.tss")));
    EXPECT_EQ(writer.status(), StreamStatus::Failed);
    EXPECT_EQ(writer.lastError(), ENOENT);
    EXPECT_FALSE(writer.open(""));
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(writer.write("x", 1), 0u);
    EXPECT_TRUE(folderEntries(dir.path()).empty());
}

TEST(AtomicFileWriterTest, ALinkedFileIsReplacedAndTheLinkKept) {
    TempDir dir;
    const std::string real = dir.file("real.txt");
    const std::string link = dir.file("link.txt");
    writeBytes(real, kOld);
    fs::create_symlink(real, link);

    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(link));
    // The target is the link's canonical real path, so the commit replaces real.txt and link.txt
    // stays a symbolic link.
    EXPECT_EQ(writer.targetPath(), fs::canonical(real).string());
    ASSERT_TRUE(writer.writeText("through the link"));
    ASSERT_TRUE(writer.commit());

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fileBytes(real), "through the link");
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"link.txt", "real.txt"}));
}

} // namespace
} // namespace tek
