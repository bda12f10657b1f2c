// Injected write failures for the tests of files the game replaces.
#include "write_failure_helpers.h"

#include <algorithm>

namespace tek::writetest {

// SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails with EFBIG
// instead of ending the test process.
FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &m_oldAction);
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    // Only the soft limit changes and the hard limit stays as read, so the destructor can raise
    // the soft limit back.
    struct rlimit lowered = m_old;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration order is unspecified, so the names are sorted to let tests compare whole
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tek::writetest
