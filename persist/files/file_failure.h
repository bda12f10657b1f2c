// FileFailure: the cause of a failed open, read or write of a player's file, from its errno.
#pragma once

#include <string>

namespace tek {

enum class FileFailure {
    None,
    Damaged,       // the bytes are not what the file should hold (set by the caller, not errno)
    ReadOnly,      // no write permission, a read-only file system
    FolderMissing, // the file's folder (or the file) is not there
    DiskFull,      // no space left, a quota, or the process's file size limit
    Locked,        // another process holds the file or one of its locks
    Other,
};

// The cause an errno value stands for (None for 0).
FileFailure fileFailureOf(int error);

// A short English phrase for the cause: "damaged", "read-only", "folder missing", "disk full",
// "locked by another program"; for Other the system's text of `error`.
std::string describeFileFailure(FileFailure failure, int error = 0);

} // namespace tek
