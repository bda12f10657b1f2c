// AtomicFileWriter: write a temporary file beside the target, then rename it over the target.
#include "persist/files/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tek {

namespace {

// Create new, read and write, no sharing: the temporary file is this stream's alone.
constexpr std::uint32_t kTemporaryMode =
    FileStream::kCreateNew | FileStream::kReadWrite | FileStream::kShareNone;
// Attempts at a free temporary name before giving up.
constexpr int kNameAttempts = 16;

std::atomic<unsigned> g_nameCounter{0};

// The file a path names: a symbolic link is followed so that its target is replaced and the
// link kept. A dangling link or any other path stays as it is.
std::string resolveTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

// The folder part of `path` with its trailing '/' ("" for a bare name) and the bare name.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = path;
    } else {
        folder = path.substr(0, slash + 1);
        name = path.substr(slash + 1);
    }
}

// Makes a finished rename durable. A failure here cannot undo the rename and is not reported.
void syncFolder(const std::string& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

bool AtomicFileWriter::open(const std::string& path) {
    discard();
    beginOperation();
    if (path.empty() || path.back() == '/') {
        fail(EINVAL);
        return false;
    }
    const std::string target = resolveTarget(path);
    std::string folder;
    std::string name;
    splitPath(target, folder, name);
    const std::string stem = folder + "." + name + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = stem + std::to_string(g_nameCounter.fetch_add(1));
        if (m_file.open(candidate, kTemporaryMode)) {
            m_target = target;
            m_temporary = std::move(candidate);
            m_failedError = 0;
            succeed();
            return true;
        }
        if (m_file.lastError() != EEXIST)
            break;
    }
    fail(m_file.lastError());
    return false;
}

void AtomicFileWriter::discard() {
    if (m_temporary.empty())
        return;
    if (m_file.isOpen())
        m_file.close();
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
    m_target.clear();
    m_failedError = 0;
}

bool AtomicFileWriter::commit() {
    beginOperation();
    if (m_temporary.empty()) {
        fail(EBADF);
        return false;
    }
    int error = m_failedError;
    if (error == 0) {
        // The new file keeps the permission bits of the one it replaces.
        struct stat old {};
        if (::stat(m_target.c_str(), &old) == 0)
            ::fchmod(m_file.handle(), old.st_mode & 07777);
        if (!m_file.flush() || !m_file.close())
            error = m_file.lastError() != 0 ? m_file.lastError() : EIO;
    }
    if (error == 0 && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        discard();
        fail(error);
        return false;
    }
    std::string folder;
    std::string name;
    splitPath(m_target, folder, name);
    syncFolder(folder);
    m_temporary.clear();
    m_target.clear();
    succeed();
    return true;
}

bool AtomicFileWriter::close() {
    if (m_temporary.empty()) {
        beginOperation();
        return false;
    }
    return commit();
}

void AtomicFileWriter::takeStatus() {
    if (m_file.status() == StreamStatus::Failed)
        fail(m_file.lastError());
    else
        setStatus(m_file.status());
}

void AtomicFileWriter::failWith(int error) {
    if (m_failedError == 0)
        m_failedError = error != 0 ? error : EIO;
    fail(m_failedError);
}

std::size_t AtomicFileWriter::read(void* buffer, std::size_t count) {
    const std::size_t n = m_file.read(buffer, count);
    takeStatus();
    return n;
}

std::size_t AtomicFileWriter::write(const void* buffer, std::size_t count) {
    beginOperation();
    if (m_temporary.empty())
        return 0;
    const std::size_t n = m_file.write(buffer, count);
    if (n != count) {
        failWith(m_file.lastError());
        return n;
    }
    takeStatus();
    return n;
}

bool AtomicFileWriter::flush() {
    if (!m_file.flush()) {
        if (!m_temporary.empty())
            failWith(m_file.lastError());
        else
            takeStatus();
        return false;
    }
    takeStatus();
    return true;
}

std::int64_t AtomicFileWriter::size() {
    const std::int64_t n = m_file.size();
    takeStatus();
    return n;
}

std::int64_t AtomicFileWriter::seek(std::int64_t offset, SeekOrigin origin) {
    const std::int64_t position = m_file.seek(offset, origin);
    takeStatus();
    return position;
}

std::int64_t AtomicFileWriter::tell() {
    const std::int64_t position = m_file.tell();
    takeStatus();
    return position;
}

} // namespace tek
