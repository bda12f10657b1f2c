// FileStream: file access through POSIX descriptors, flock() sharing, OFD byte-range locks and
// read-ahead for read-only handles.
#include "persist/files/file_stream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace tek {

namespace {

// The five ways open() treats an existing or missing file, carried out with O_CREAT, O_EXCL and a
// later ftruncate().
enum class Creation { CreateNew, CreateAlways, OpenExisting, OpenAlways, TruncateExisting };

// Reads bits 8-10 of the mode word; `access` is already 1 to 3. For example kLanguageFileMode
// 0x301 gives access 1 and OpenExisting, and 0x002 with no creation bits gives CreateNew.
Creation creationOf(std::uint32_t mode, int access) {
    switch (mode & 0x700) {
    case 0x000:
        if (access == 1)
            return Creation::OpenExisting;
        return access == 2 ? Creation::CreateNew : Creation::OpenAlways;
    case 0x200:
        return Creation::CreateAlways;
    case 0x300:
        return Creation::OpenExisting;
    case 0x400:
        return Creation::OpenAlways;
    case 0x500:
        return Creation::TruncateExisting;
    default: // 0x100, 0x600, 0x700
        return Creation::CreateNew;
    }
}

} // namespace

FileStream::~FileStream() {
    if (handle() != kNoHandle && ownsHandle())
        ::close(handle());
}

bool FileStream::open(const std::string& path, std::uint32_t mode) {
    if (handle() != kNoHandle)
        attach(kNoHandle, true);
    beginOperation();

    // Access 0 is treated as read, so every later test can assume 1, 2 or 3.
    int access = static_cast<int>(mode & 0x3);
    if (access == 0)
        access = 1;
    const Creation creation = creationOf(mode, access);
    const bool truncating =
        creation == Creation::CreateAlways || creation == Creation::TruncateExisting;
    // Refused before the file system is touched, so a read-only truncating mode neither creates
    // nor empties a file.
    if (truncating && access == 1) {
        fail(EINVAL);
        return false;
    }

    int flags = O_CLOEXEC | (access == 1 ? O_RDONLY : access == 2 ? O_WRONLY : O_RDWR);
    switch (creation) {
    case Creation::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case Creation::CreateAlways:
    case Creation::OpenAlways:
        flags |= O_CREAT;
        break;
    case Creation::OpenExisting:
    case Creation::TruncateExisting:
        break;
    }

    int fd = -1;
    do {
        // Permissions 0666 apply only when the file is created and are narrowed by the process
        // umask; an open interrupted by a signal is retried.
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fail(errno);
        return false;
    }
    // A directory opens read-only on POSIX but is no file to read or write.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        fail(EISDIR);
        return false;
    }

    // Only exclusive sharing takes flock() exclusively; LOCK_NB makes a conflicting holder fail at
    // once with EWOULDBLOCK instead of blocking.
    const int share = (mode & 0x30) == kShareNone ? LOCK_EX : LOCK_SH;
    int locked = -1;
    do {
        locked = ::flock(fd, share | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    // The sharing check comes before ftruncate(), so a file that another handle holds exclusively
    // is not emptied. errno is saved at once because close() may change it, and it belongs to
    // whichever of the three calls failed.
    if (locked != 0 || (truncating && ::ftruncate(fd, 0) != 0) ||
        ((mode & kAtEnd) != 0 && ::lseek(fd, 0, SEEK_END) < 0)) {
        const int error = errno;
        ::close(fd);
        fail(error);
        return false;
    }
    setHandle(fd, true);
    // Only read-only handles read ahead; m_position takes over from the descriptor's offset, which
    // with kAtEnd is the end just sought.
    if (access == 1) {
        m_readAhead = true;
        m_position = (mode & kAtEnd) != 0 ? static_cast<std::int64_t>(::lseek(fd, 0, SEEK_CUR)) : 0;
    }
    succeed();
    return true;
}

// Keeps the allocated buffer for reuse but marks it empty, so no bytes from an earlier handle are
// served.
void FileStream::stopReadAhead() {
    m_readAhead = false;
    m_bufferStart = 0;
    m_bufferLength = 0;
    m_position = 0;
}

void FileStream::attach(Handle handle, bool owns) {
    // A handle given from outside is read directly, so the read-ahead state of the previous handle
    // is dropped first.
    stopReadAhead();
    ByteStream::attach(handle, owns);
}

bool FileStream::close() {
    beginOperation();
    stopReadAhead();
    if (handle() == kNoHandle)
        return false;
    const int fd = handle();
    const bool owned = ownsHandle();
    // The stream forgets the descriptor before close(), so it is closed at most once even when
    // close() reports an error; EINTR is not retried and counts as success.
    setHandle(kNoHandle, true);
    if (owned && ::close(fd) != 0 && errno != EINTR) {
        fail(errno);
        return false;
    }
    succeed();
    return true;
}

// Serves bytes from m_buffer while m_position lies inside it, and otherwise reads at m_position
// with pread(), which leaves the descriptor's offset untouched. Example with kReadAhead 65536: a
// 100-byte read at offset 0 fills the buffer with up to 65536 bytes, and the next pass copies 100
// of them; a following read at 100 needs no system call.
std::size_t FileStream::readAhead(char* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::int64_t bufferEnd = m_bufferStart + static_cast<std::int64_t>(m_bufferLength);
        if (m_position >= m_bufferStart && m_position < bufferEnd) {
            const std::size_t offset = static_cast<std::size_t>(m_position - m_bufferStart);
            const std::size_t n = std::min(count - done, m_bufferLength - offset);
            std::memcpy(bytes + done, m_buffer.data() + offset, n);
            done += n;
            m_position += static_cast<std::int64_t>(n);
            continue;
        }
        // A large request bypasses the buffer; a small one refills it from the position.
        const bool direct = count - done >= kReadAhead;
        if (!direct && m_buffer.empty())
            m_buffer.resize(kReadAhead);
        char* target = direct ? bytes + done : m_buffer.data();
        const std::size_t want = direct ? count - done : kReadAhead;
        const ssize_t n = ::pread(handle(), target, want, static_cast<off_t>(m_position));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return done;
        }
        // Zero bytes means end of file: the loop ends and the count read so far is returned as a
        // success.
        if (n == 0)
            break;
        if (direct) {
            done += static_cast<std::size_t>(n);
            m_position += n;
        } else {
            // The refilled buffer now starts at m_position, so the next pass copies from its
            // start.
            m_bufferStart = m_position;
            m_bufferLength = static_cast<std::size_t>(n);
        }
    }
    succeed();
    return done;
}

std::size_t FileStream::read(void* buffer, std::size_t count) {
    beginOperation();
    if (handle() == kNoHandle)
        return 0;
    if (m_readAhead)
        return readAhead(static_cast<char*>(buffer), count);
    std::size_t done = 0;
    char* bytes = static_cast<char*>(buffer);
    while (done < count) {
        // Direct reads use the descriptor's own offset; a short read is continued until count is
        // reached or end of file.
        const ssize_t n = ::read(handle(), bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return done;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    succeed();
    return done;
}

std::size_t FileStream::write(const void* buffer, std::size_t count) {
    beginOperation();
    if (handle() == kNoHandle)
        return 0;
    std::size_t done = 0;
    const char* bytes = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(handle(), bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return done;
        }
        // A write that makes no progress would otherwise loop forever, so it is failed as EIO.
        if (n == 0) {
            fail(EIO);
            return done;
        }
        done += static_cast<std::size_t>(n);
    }
    succeed();
    return done;
}

bool FileStream::flush() {
    beginOperation();
    if (handle() == kNoHandle)
        return false;
    // fsync() asks the system to push the file's data to the device, not only out of a user
    // buffer.
    if (::fsync(handle()) != 0) {
        fail(errno);
        return false;
    }
    succeed();
    return true;
}

std::int64_t FileStream::size() {
    beginOperation();
    // Zero stands for both no handle and a failed fstat(); the status tells them apart.
    if (handle() == kNoHandle)
        return 0;
    struct stat info {};
    if (::fstat(handle(), &info) != 0) {
        fail(errno);
        return 0;
    }
    succeed();
    return static_cast<std::int64_t>(info.st_size);
}

std::int64_t FileStream::seekAhead(std::int64_t offset, SeekOrigin origin) {
    std::int64_t fileSize = 0;
    // Only a seek from the end needs the file's size, so only then is fstat() called.
    if (origin == SeekOrigin::End) {
        struct stat info {};
        if (::fstat(handle(), &info) != 0) {
            fail(errno);
            return m_position;
        }
        fileSize = static_cast<std::int64_t>(info.st_size);
    }
    std::int64_t target = 0;
    // m_position may be set past the end of the file; a read there gets 0 bytes from pread() and
    // ends at once.
    if (!seekTarget(m_position, fileSize, offset, origin, target) || target < 0) {
        fail(EINVAL); // as lseek() refuses a negative position
        return m_position;
    }
    m_position = target;
    succeed();
    return m_position;
}

std::int64_t FileStream::seek(std::int64_t offset, SeekOrigin origin) {
    beginOperation();
    if (handle() == kNoHandle)
        return 0;
    if (m_readAhead)
        return seekAhead(offset, origin);
    const int whence = origin == SeekOrigin::Current ? SEEK_CUR
                       : origin == SeekOrigin::End   ? SEEK_END
                                                     : SEEK_SET;
    const off_t position = ::lseek(handle(), static_cast<off_t>(offset), whence);
    if (position < 0) {
        const int error = errno;
        // A refused lseek() leaves the offset unchanged, so asking for it gives the unchanged
        // position that the header promises to return.
        const off_t current = ::lseek(handle(), 0, SEEK_CUR);
        fail(error);
        return current < 0 ? 0 : static_cast<std::int64_t>(current);
    }
    succeed();
    return static_cast<std::int64_t>(position);
}

std::int64_t FileStream::tell() {
    beginOperation();
    if (handle() == kNoHandle)
        return 0;
    // While reading ahead, m_position is the position; the descriptor's offset is not used.
    if (m_readAhead) {
        succeed();
        return m_position;
    }
    const off_t position = ::lseek(handle(), 0, SEEK_CUR);
    if (position < 0) {
        fail(errno);
        return 0;
    }
    succeed();
    return static_cast<std::int64_t>(position);
}

bool FileStream::atEnd() {
    // Inside the bytes already read the file is known to go on: no system call.
    if (m_readAhead && handle() != kNoHandle && m_position >= m_bufferStart &&
        m_position < m_bufferStart + static_cast<std::int64_t>(m_bufferLength)) {
        beginOperation();
        succeed();
        return false;
    }
    return ByteStream::atEnd();
}

bool FileStream::truncate() {
    beginOperation();
    if (handle() == kNoHandle)
        return false;
    // The end is set at the descriptor's offset, which for a handle with write access is the
    // position that read(), write() and seek() move.
    const off_t position = ::lseek(handle(), 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(handle(), position) != 0) {
        fail(errno);
        return false;
    }
    succeed();
    return true;
}

bool FileStream::setRangeLock(std::int64_t offset, std::int64_t length, short type) {
    beginOperation();
    if (handle() == kNoHandle)
        return false;
    // A length of 0 would mean "to the end of the file and beyond" to fcntl.
    if (offset < 0 || length <= 0 || offset > std::numeric_limits<off_t>::max() - length) {
        // The last condition keeps offset + length from overflowing off_t: with offset one below
        // its maximum, a length of 2 is refused.
        fail(EINVAL);
        return false;
    }
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(length);
    lock.l_pid = 0; // required by open-file-description locks
    int result = -1;
    do {
        // F_OFD_SETLK never waits: a range held through another open file description fails at
        // once, typically with EAGAIN or EACCES, the errors lockByteWaiting waits out.
        result = ::fcntl(handle(), F_OFD_SETLK, &lock);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        fail(errno);
        return false;
    }
    succeed();
    return true;
}

bool FileStream::lockRange(std::int64_t offset, std::int64_t length) {
    // An exclusive write lock, which fcntl grants only on a handle open for writing.
    return setRangeLock(offset, length, F_WRLCK);
}

bool FileStream::unlockRange(std::int64_t offset, std::int64_t length) {
    return setRangeLock(offset, length, F_UNLCK);
}

} // namespace tek
