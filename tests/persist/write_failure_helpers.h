// Injected write failures: every file write of this process fails once it reaches a byte limit.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace tek::writetest {

// While alive, writes beyond `bytes` bytes of any file fail with EFBIG (a lowered soft
// RLIMIT_FSIZE; the signal that would end the process is ignored), as a full disk would make
// them fail part-way. The old limit and signal action come back at destruction.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_old {};
    struct sigaction m_oldAction {};
};

// The names of the entries of `folder`, sorted.
std::vector<std::string> folderEntries(const std::filesystem::path& folder);

} // namespace tek::writetest
