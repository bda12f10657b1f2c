// Shared fixtures of the block store tests: a temporary directory, a file laid out like the
// solution database (256-byte header, free-space tree, one B-tree) and whole-file checks.
#pragma once

#include "persist/files/file_stream.h"
#include "persist/store/block_check.h"
#include "persist/store/block_store.h"
#include "persist/store/block_tree.h"
#include "persist/store/free_space_tree.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace tek::testing {

inline constexpr std::uint32_t kHeaderSize = 256;
inline constexpr std::uint32_t kFreeStateOffset = 48;
inline constexpr std::uint32_t kFreeLockByte = 33;
inline constexpr std::uint32_t kTreeStateOffset = 80;
inline constexpr std::uint32_t kTreeLockByte = 32;
inline constexpr std::uint32_t kAppendLockByte = 36;

// A child process that holds byte `lockByte` of the file at `path` locked until release() or the
// end of the holder: the lock of "another process" that the sharing tests need. With
// `holdFor` above zero the child drops the lock by itself after that long.
class LockHolder {
public:
    LockHolder(const std::string& path, std::uint32_t lockByte,
               std::chrono::milliseconds holdFor = std::chrono::milliseconds(0));
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    // True when the child took the lock.
    bool locked() const { return m_locked; }
    // Lets the child drop the lock and end, and waits for it.
    void release();

private:
    int m_ready[2] = {-1, -1};
    int m_done[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_locked = false;
};

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path(const std::string& name) const;

private:
    std::string m_dir;
};

// One open file with its structures. A new (empty) file gets a 256-byte zero header. Without
// `useFreeSpace` the tree appends its nodes and only marks released ones (as the number map
// of the solution database does).
struct TreeFile {
    explicit TreeFile(const std::string& path, int leafCapacity = 30, int innerCapacity = 20,
                      bool useFreeSpace = true);
    bool isOpen() { return stream.isOpen(); }

    FileStream stream;
    BlockStore store;
    FreeSpaceTree freeSpace;
    BlockTree tree;
};

// Verifies the tree and the free-space tree and scans the block chain for unreached blocks.
CheckReport checkFile(TreeFile& file);
// Errors and warnings of a report as one text, for failure messages.
std::string describe(const CheckReport& report);

// Every entry in key order.
std::vector<std::pair<std::int32_t, std::int32_t>> walkAll(BlockTree& tree,
                                                           Status* status = nullptr);

// The whole file as bytes, and replacing them.
std::vector<std::uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace tek::testing
