// The causes of failed file operations and their phrases.
#include "persist/files/file_failure.h"

#include <cerrno>
#include <cstring>

namespace tek {

// Groups errno values by what the user can do about them. Zero maps to None and any value not
// listed maps to Other. Damaged is never returned here, since no errno stands for it.
FileFailure fileFailureOf(int error) {
    switch (error) {
    case 0:
        return FileFailure::None;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileFailure::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return FileFailure::FolderMissing;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return FileFailure::DiskFull;
    // Where EAGAIN and EWOULDBLOCK share one value, a second case label with that value would not
    // compile, so the preprocessor test leaves it out.
    case EWOULDBLOCK:
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
    case EBUSY:
    case ETXTBSY:
        return FileFailure::Locked;
    default:
        return FileFailure::Other;
    }
}

std::string describeFileFailure(FileFailure failure, int error) {
    switch (failure) {
    case FileFailure::None:
        return "no error";
    case FileFailure::Damaged:
        return "damaged";
    case FileFailure::ReadOnly:
        return "read-only";
    case FileFailure::FolderMissing:
        return "folder missing";
    case FileFailure::DiskFull:
        return "disk full";
    case FileFailure::Locked:
        return "locked by another program";
    case FileFailure::Other:
        break;
    }
    // Only Other reaches here, so `error` matters only for that cause; with 0 there is no system
    // text to give.
    return error != 0 ? std::string(std::strerror(error)) : std::string("unknown error");
}

} // namespace tek
