// salvageFile: read the damaged file, salvage into a temporary file, check, then swap names.
#include "persist/salvage/salvage_file.h"

#include "persist/database/solution_database.h"
#include "persist/files/atomic_file.h"
#include "persist/files/file_failure.h"
#include "persist/files/file_stream.h"
#include "persist/store/block_store.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tek {

namespace {

// Byte offset in the damaged file of the 4-byte file identifier the new file takes over.
constexpr std::uint32_t kIdentifierOffset = 28;

std::string folderOf(const std::string& path) {
    // The trailing slash is kept, so folderOf(p) + name joins directly: "a/b/c.db" gives "a/b/",
    // and "c.db" gives "".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
    // "a/b/c.db" gives "c.db".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Status fileError(const std::string& what, const std::string& path, int error) {
    const FileFailure cause = fileFailureOf(error);
    // NotFound only when the folder is missing; every other failure is Io.
    return Status::error(cause == FileFailure::FolderMissing ? Status::Code::NotFound
                                                             : Status::Code::Io,
                         what + " <" + path + ">: " + describeFileFailure(cause, error));
}

Result<std::vector<std::uint8_t>> readWhole(const std::string& path) {
    FileStream file;
    if (!file.open(path, FileStream::kOpenExisting | FileStream::kRead))
        return fileError("cannot open", path, file.lastError());
    const std::int64_t size = file.size();
    // Sizes past 32 bits are refused; the walk works with 32-bit block positions.
    if (size < 0 || size > std::int64_t{UINT32_MAX})
        return Status::error(Status::Code::Invalid, "file too large <" + path + ">");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!bytes.empty() && file.read(bytes.data(), bytes.size()) != bytes.size())
        return fileError("cannot read", path, file.lastError());
    return bytes;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    // Device and inode are compared, so two paths to one file count as the same; false when either
    // path does not stat.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool exists(const std::string& path) {
    struct stat info {};
    // lstat, so a dangling symbolic link also makes the name taken.
    return ::lstat(path.c_str(), &info) == 0;
}

void syncFolder(const std::string& folder) {
    // An fsync of the folder makes the renames and links in it last; failures are ignored.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A free name for the damaged file beside `newPath`.
std::string freeDamagedName(const std::string& damagedPath, const std::string& newPath) {
    // Damaged "old/p.db", new "new/p.db" at time 0 give "new/p.db.damaged-19700101-000000"; taken
    // names get "-2", "-3" and so on.
    const std::string base = damagedFileName(damagedPath, newPath, std::time(nullptr));
    std::string name = base;
    for (int n = 2; exists(name); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Keeps the damaged bytes under `keptAs`: a second name for the same file where the file
// system allows it (the file itself stays untouched), else a copy written atomically.
Status keepDamaged(const std::string& damagedPath, const std::string& keptAs,
                   const std::vector<std::uint8_t>& bytes) {
    // link gives the same bytes a second name without copying; where it fails, e.g. across file
    // systems, a copy is written.
    if (::link(damagedPath.c_str(), keptAs.c_str()) == 0)
        return Status::ok();
    AtomicFileWriter copy;
    if (!copy.open(keptAs))
        return fileError("cannot keep the damaged file as", keptAs, copy.lastError());
    if ((!bytes.empty() && copy.write(bytes.data(), bytes.size()) != bytes.size()) ||
        !copy.commit())
        return fileError("cannot keep the damaged file as", keptAs, copy.lastError());
    return Status::ok();
}

} // namespace

std::string damagedFileName(const std::string& damagedPath, const std::string& newPath,
                            long long unixTime) {
    const std::time_t when = static_cast<std::time_t>(unixTime);
    std::tm parts{};
    ::gmtime_r(&when, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    return folderOf(newPath) + nameOf(damagedPath) + ".damaged-" + stamp;
}

SalvageOutcome salvageFile(const std::string& damagedPath, const std::string& newPath) {
    return salvageFileCancellable(damagedPath, newPath, nullptr);
}

SalvageOutcome salvageFileCancellable(const std::string& damagedPath, const std::string& newPath,
                                      const std::atomic<bool>* cancel) {
    SalvageOutcome outcome;
    outcome.newPath = newPath;
    Result<std::vector<std::uint8_t>> bytes = readWhole(damagedPath);
    if (!bytes) {
        outcome.status = bytes.status();
        return outcome;
    }
    // In place: the new file takes the damaged file's own name.
    const bool inPlace = sameFile(damagedPath, newPath);
    // Any other file already under the new name is refused.
    if (!inPlace && exists(newPath)) {
        outcome.status =
            Status::error(Status::Code::Invalid, "the new file exists already <" + newPath + ">");
        return outcome;
    }
    // A hidden name beside the new file, so the final rename stays in one folder:
    // "new/.p.db.salvage-1234". The unlink clears a leftover of that name, which kCreateNew would
    // refuse.
    const std::string temporary =
        folderOf(newPath) + "." + nameOf(newPath) + ".salvage-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    {
        auto stream = std::make_unique<FileStream>();
        if (!stream->open(temporary, FileStream::kCreateNew | FileStream::kReadWrite)) {
            outcome.status = fileError("cannot create", temporary, stream->lastError());
            return outcome;
        }
        // `fresh` takes the stream; this raw pointer is used only within this block, while `fresh`
        // lives.
        FileStream* file = stream.get();
        SolutionDatabase fresh;
        // The identifier is copied when the damaged file has the 4 bytes at offset 28; otherwise a
        // new one is made from the current time.
        fresh.setFileIdentifier(bytes->size() >= kIdentifierOffset + 4
                                    ? le::load32(bytes->data() + kIdentifierOffset)
                                    : SolutionDatabase::makeFileIdentifier(
                                          static_cast<std::uint32_t>(std::time(nullptr))));
        // One sync of the whole file before it is put in place replaces a sync per save.
        fresh.setDurable(false);
        if (fresh.open(std::move(stream), SolutionDatabase::kNoUpgrade) !=
            SolutionDatabase::kOpened) {
            outcome.status = fileError("cannot write", temporary, errno);
            ::unlink(temporary.c_str());
            return outcome;
        }
        outcome.counts = salvageDatabase(*bytes, fresh, cancel);
        if (outcome.counts.cancelled) {
            outcome.status = Status::error(Status::Code::Cancelled, "cancelled");
            ::unlink(temporary.c_str());
            return outcome;
        }
        fresh.check(outcome.check);
        // The last error is read before flush, so a failure during the salvage's writes is
        // reported rather than one from flush.
        const int writeError = file->lastError();
        const bool durable = file->flush();
        // A solution that could not be written leaves the new file short, so it is given up like a
        // failed flush.
        if (outcome.counts.notStored > 0 || !durable) {
            outcome.status =
                fileError("cannot write", temporary, durable ? writeError : file->lastError());
            ::unlink(temporary.c_str());
            return outcome;
        }
        if (!outcome.check.ok()) {
            outcome.status =
                Status::error(Status::Code::Corrupt, "the salvaged file does not check clean: " +
                                                         outcome.check.errors().front());
            ::unlink(temporary.c_str());
            return outcome;
        }
    }
    const std::string keptAs = freeDamagedName(damagedPath, newPath);
    // The damaged bytes get their second name before the rename takes the old name, so they always
    // keep a name.
    if (inPlace) {
        if (Status st = keepDamaged(damagedPath, keptAs, *bytes); !st) {
            outcome.status = st;
            ::unlink(temporary.c_str());
            return outcome;
        }
    }
    // rename replaces the new name in one step; when it fails in place, the extra name is removed
    // again and the damaged file is as before.
    if (::rename(temporary.c_str(), newPath.c_str()) != 0) {
        outcome.status = fileError("cannot put the salvaged file in place", newPath, errno);
        ::unlink(temporary.c_str());
        if (inPlace)
            ::unlink(keptAs.c_str());
        return outcome;
    }
    if (!inPlace) {
        // Not in place: the damaged file moves beside the new file under keptAs.
        if (::rename(damagedPath.c_str(), keptAs.c_str()) != 0) {
            // Another file system: a copy beside the new file, then the old name goes.
            if (Status st = keepDamaged(damagedPath, keptAs, *bytes); !st) {
                outcome.status = st;
                return outcome;
            }
            ::unlink(damagedPath.c_str());
            // The folder that lost the old name is synced too.
            syncFolder(folderOf(damagedPath));
        }
    }
    syncFolder(folderOf(newPath));
    outcome.keptAs = keptAs;
    return outcome;
}

} // namespace tek
