// FileStream: a ByteStream over a file on disk (POSIX descriptors, non-blocking byte-range locks).
#pragma once

#include "core/streams/byte_stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tek {

// Mode word of open(), as stored by the callers:
//   bits 0-1   access: 1 read, 2 write, 3 read and write (0 acts as read)
//   bits 4-5   sharing: 0 others may read and write, 0x10 others may write, 0x20 others may
//              read, 0x30 exclusive
//   bits 8-10  creation: 0x100 create new (fails if the file exists), 0x200 create always
//              (truncates), 0x300 open existing, 0x400 open always, 0x500 truncate existing;
//              0x600 and 0x700 act as create new; without creation bits the default is open
//              existing for read, create new for write, open always for read and write
//   bit 11     0x800: after opening, position at the end
//
// How sharing maps to POSIX. POSIX has no share modes, so sharing is kept among the processes
// (and handles) of this program with an advisory flock() taken on every open: exclusive
// (0x30) takes it exclusively, every other sharing value takes it shared. An exclusive open
// therefore fails at once while another handle has the file open, and any open fails while an
// exclusive handle has it; the failure is status Failed with EWOULDBLOCK. The partial values
// 0x10 and 0x20 act as full sharing. Programs that do not use flock() are not kept out.
// A truncating creation (create always, truncate existing) truncates only after the sharing
// check has passed, and needs write access (read-only access with it fails with EINVAL).
//
// Read-ahead. A handle opened with read access only reads through a buffer of kReadAhead bytes
// with pread(): the stream keeps its own position, so seek() and tell() make no system call and
// line reading (a read, a seek back to the line's end, an end test per line) costs one system
// call per kReadAhead bytes instead of three or four per line. atEnd() answers from the buffer
// while the position lies inside the bytes read. Bytes another process changes after they were
// read are not seen again until the position leaves the buffer. Handles with write access, and
// handles given to attach(), read and seek directly.
//
// Byte-range locks are open-file-description locks (F_OFD_SETLK, exclusive, never waiting):
// they belong to the handle, so two FileStreams of one process on the same file exclude each
// other, as do other processes. They need write access (EBADF on a read-only handle), and a
// range must have a positive length and a non-negative offset. Closing the handle releases
// its locks.
class FileStream : public ByteStream {
public:
    static constexpr std::uint32_t kRead = 0x1;
    static constexpr std::uint32_t kWrite = 0x2;
    static constexpr std::uint32_t kReadWrite = 0x3;
    static constexpr std::uint32_t kShareAll = 0x00;
    static constexpr std::uint32_t kShareWrite = 0x10;
    static constexpr std::uint32_t kShareRead = 0x20;
    static constexpr std::uint32_t kShareNone = 0x30;
    static constexpr std::uint32_t kCreateNew = 0x100;
    static constexpr std::uint32_t kCreateAlways = 0x200;
    static constexpr std::uint32_t kOpenExisting = 0x300;
    static constexpr std::uint32_t kOpenAlways = 0x400;
    static constexpr std::uint32_t kTruncateExisting = 0x500;
    static constexpr std::uint32_t kAtEnd = 0x800;

    // Bytes read ahead at a time by a read-only stream.
    static constexpr std::size_t kReadAhead = 64 * 1024;

    FileStream() = default;
    ~FileStream() override;

    // Closes the current handle first, then opens `path` with the mode word above. True if the
    // file is open; otherwise the stream is closed with status Failed and the errno.
    bool open(const std::string& path, std::uint32_t mode);
    // Sets the end of the file at the current position; true on success.
    bool truncate();

    bool close() override;
    void attach(Handle handle, bool owns) override;
    std::size_t read(void* buffer, std::size_t count) override;
    std::size_t write(const void* buffer, std::size_t count) override;
    bool flush() override;
    std::int64_t size() override;
    // On failure the position is unchanged and returned, with status Failed.
    std::int64_t seek(std::int64_t offset, SeekOrigin origin = SeekOrigin::Start) override;
    std::int64_t tell() override;
    bool atEnd() override;
    bool lockRange(std::int64_t offset, std::int64_t length) override;
    bool unlockRange(std::int64_t offset, std::int64_t length) override;

private:
    bool setRangeLock(std::int64_t offset, std::int64_t length, short type);
    // The read-ahead part of read(), seek() and tell().
    std::size_t readAhead(char* bytes, std::size_t count);
    std::int64_t seekAhead(std::int64_t offset, SeekOrigin origin);
    void stopReadAhead();

    bool m_readAhead = false;       // this handle reads through m_buffer
    std::vector<char> m_buffer;     // allocated at the first read
    std::int64_t m_bufferStart = 0; // file offset of m_buffer[0]
    std::size_t m_bufferLength = 0; // bytes of m_buffer that hold file data
    std::int64_t m_position = 0;    // the stream's position while reading ahead
};

} // namespace tek
