// Shared fixtures of the block store tests.
#include "persist/block_test_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace tek::testing {

// Returns only after the child has reported whether it got the lock, so locked() is settled when
// construction ends. If a pipe or the fork fails, m_locked stays false and no child holds
// anything.
LockHolder::LockHolder(const std::string& path, std::uint32_t lockByte,
                       std::chrono::milliseconds holdFor) {
    if (::pipe(m_ready) != 0 || ::pipe(m_done) != 0)
        return;
    m_child = ::fork();
    if (m_child == 0) {
        // The child opens its own stream on the existing file, so the lock belongs to a second
        // process; when open or lockRange fails it reports 'n' and still waits before ending.
        FileStream other;
        const bool locked = other.open(path, FileStream::kReadWrite | FileStream::kOpenExisting) &&
                            other.lockRange(lockByte, 1);
        char c = locked ? 'y' : 'n';
        (void)!::write(m_ready[1], &c, 1);
        // With holdFor at 50 ms the child sleeps 50000 microseconds; at zero it blocks until
        // release() writes to m_done.
        if (holdFor.count() > 0)
            ::usleep(static_cast<useconds_t>(holdFor.count() * 1000));
        else
            (void)!::read(m_done[0], &c, 1);
        ::_exit(0); // ending the process drops its lock
    }
    char c = 0;
    // A failed fork leaves m_child at -1, so the short-circuit skips the read.
    m_locked = m_child > 0 && ::read(m_ready[0], &c, 1) == 1 && c == 'y';
}

void LockHolder::release() {
    // The byte is written even when a timed child has already ended; the parent still holds
    // m_done[0] open, so the write does not raise SIGPIPE.
    if (m_child > 0) {
        (void)!::write(m_done[1], "x", 1);
        int status = 0;
        ::waitpid(m_child, &status, 0);
        m_child = -1;
    }
    // Each descriptor is set to -1 after closing, so the second release() from the destructor
    // closes nothing.
    for (int* fd : {&m_ready[0], &m_ready[1], &m_done[0], &m_done[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX of this buffer in place.
    std::string pattern = (fs::temp_directory_path() / "tek_blocks_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a temporary directory";
    // On failure m_dir keeps the unreplaced pattern; the destructor then ignores the failed
    // removal.
    m_dir = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
}

std::string TempDir::path(const std::string& name) const {
    return (fs::path(m_dir) / name).string();
}

// Members are built in declaration order, stream first; store, freeSpace and tree take their
// references before the body opens the stream.
TreeFile::TreeFile(const std::string& path, int leafCapacity, int innerCapacity, bool useFreeSpace)
    : store(stream, kHeaderSize, kAppendLockByte),
      freeSpace(store, kFreeStateOffset, kFreeLockByte),
      tree(store, kTreeStateOffset, kTreeLockByte, useFreeSpace ? &freeSpace : nullptr,
           leafCapacity, innerCapacity) {
    if (!stream.open(path, FileStream::kReadWrite | FileStream::kOpenAlways)) {
        ADD_FAILURE() << "cannot open " << path;
        return;
    }
    // Only a new, empty file gets the zero header; an existing file keeps its bytes.
    if (stream.size() == 0) {
        const std::vector<std::uint8_t> header(kHeaderSize, 0);
        if (stream.write(header.data(), header.size()) != header.size())
            ADD_FAILURE() << "cannot write the header of " << path;
    }
}

// Both verify calls mark the blocks they reach before scanBlocks runs, so it can tell which blocks
// neither structure reached.
CheckReport checkFile(TreeFile& file) {
    CheckReport report;
    Result<std::uint64_t> size = file.store.fileSize();
    if (!size) {
        // When the size cannot be read, the report holds only that status.
        report.error(size.status());
        return report;
    }
    BlockBitmap reached(*size);
    file.tree.verify(reached, report);
    file.freeSpace.verify(reached, report);
    scanBlocks(file.store, reached, report);
    return report;
}

std::string describe(const CheckReport& report) {
    std::string text;
    for (const std::string& e : report.errors())
        text += "error: " + e + "\n";
    for (const std::string& w : report.warnings())
        text += "warning: " + w + "\n";
    return text;
}

std::vector<std::pair<std::int32_t, std::int32_t>> walkAll(BlockTree& tree, Status* status) {
    std::vector<std::pair<std::int32_t, std::int32_t>> entries;
    Status st = tree.walk([&](std::int32_t key, std::int32_t value) {
        entries.emplace_back(key, value);
        return true;
    });
    // Either way the entries collected before a failure are returned; without a status pointer a
    // failure also fails the current test.
    if (status)
        *status = st;
    else
        EXPECT_TRUE(st.isOk()) << st.message();
    return entries;
}

std::vector<std::uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The old contents are replaced wholly; write errors are not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

} // namespace tek::testing
