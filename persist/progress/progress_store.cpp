// ProgressStore: loading, merging and saving one player's progress file.
#include "persist/progress/progress_store.h"

#include "persist/files/atomic_file.h"
#include "persist/files/byte_lock.h"
#include "persist/files/file_stream.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tek {

namespace {

// Three outcomes of a read: load() treats Missing as an empty store with no warning, save() treats
// it as nothing on disk to merge with, and Failed carries a reason text in `why`.
enum class ReadOutcome { Read, Missing, Failed };

// The whole file into `text`.
ReadOutcome readWholeFile(const std::string& path, std::string& text, std::string& why) {
    struct stat info {};
    // stat comes first so that a missing file (ENOENT) is told apart from other failures, and a
    // file already over kMaxFileSize is refused before any byte is read.
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return ReadOutcome::Missing;
        why = std::strerror(errno);
        return ReadOutcome::Failed;
    }
    if (info.st_size > ProgressStore::kMaxFileSize) {
        why = "the file is too big";
        return ReadOutcome::Failed;
    }
    FileStream file;
    if (!file.open(path, FileStream::kRead | FileStream::kOpenExisting)) {
        why = "it cannot be opened";
        return ReadOutcome::Failed;
    }
    // The text is cleared only once the file is open, so an early Missing or Failed leaves the
    // caller's text as it was.
    text.clear();
    // Chunks of 64 KiB are appended until read returns 0; a 100000-byte file takes reads of 65536,
    // then 34464, then 0.
    char buffer[64 * 1024];
    while (true) {
        const std::size_t got = file.read(buffer, sizeof buffer);
        if (got == 0)
            break;
        text.append(buffer, got);
        // The size is checked again per chunk because the file can grow after stat; the text can
        // pass kMaxFileSize by at most one chunk before the read fails.
        if (static_cast<std::int64_t>(text.size()) > ProgressStore::kMaxFileSize) {
            why = "the file is too big";
            return ReadOutcome::Failed;
        }
    }
    return ReadOutcome::Read;
}

} // namespace

namespace {

// The file's identity and version as far as stat() tells; all 0 when it is missing.
template <typename Stamp> Stamp stampOf(const std::string& path) {
    struct stat info {};
    // Any stat failure gives the all-zero stamp, so a missing file and one that cannot be stat'ed
    // compare equal in refresh().
    if (::stat(path.c_str(), &info) != 0)
        return {};
    // The inode is part of the stamp, so a file replaced under the same name by one of equal size
    // and time still gives a different stamp.
    return {static_cast<std::uint64_t>(info.st_ino), static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

} // namespace

// "levels.db" gives "levels.db.progress".
std::string progressFileFor(const std::string& databaseFile) {
    return databaseFile + ".progress";
}

std::vector<std::string> ProgressStore::refresh() {
    // Pending changes block the reload because load() clears m_changes; an unchanged stamp means
    // there is nothing new to read. Both cases return no warnings.
    if (hasChanges() || stampOf<Stamp>(m_path) == m_stamp)
        return {};
    return load();
}

std::vector<std::string> ProgressStore::load() {
    // The store is cleared first, so after a missing or unreadable file it is empty and has no
    // pending changes.
    m_games.clear();
    m_changes.clear();
    // The stamp is taken before the read; if the file is replaced between the two, the next
    // refresh() sees another stamp and reads again.
    m_stamp = stampOf<Stamp>(m_path);
    std::string text;
    std::string why;
    switch (readWholeFile(m_path, text, why)) {
    case ReadOutcome::Missing:
        return {};
    case ReadOutcome::Failed:
        return {"The progress file <" + m_path + "> cannot be read (" + why + ")."};
    case ReadOutcome::Read:
        break;
    }
    // A file that is not ours gives no games and one warning, passed on like the line warnings;
    // only save() acts on `ours`.
    ProgressReadResult result = readProgressText(text);
    m_games = std::move(result.games);
    std::vector<std::string> warnings;
    for (const std::string& warning : result.warnings)
        warnings.push_back("The progress file <" + m_path + ">, " + warning + ": skipped.");
    return warnings;
}

const KeptGame* ProgressStore::find(const ProgressKey& key) const {
    const auto it = m_games.find(key);
    // The pointer stays valid until that entry is erased or m_games is replaced by load() or
    // save().
    return it == m_games.end() ? nullptr : &it->second;
}

bool ProgressStore::put(const ProgressKey& key, KeptGame game) {
    if (!game.empty() && !isStorableGame(key, game))
        return false;
    const auto it = m_games.find(key);
    // Removing an absent entry or storing an equal game changes nothing: m_changes stays as it
    // was, so refresh() can still reload.
    if (game.empty() ? it == m_games.end() : (it != m_games.end() && it->second == game))
        return true; // nothing changes
    if (game.empty())
        m_games.erase(it);
    else
        m_games[key] = game;
    // m_changes keeps only the latest game per level, so save() lays the newest state of each
    // touched level over the disk.
    m_changes[key] = std::move(game);
    return true;
}

bool ProgressStore::save(std::string& error) {
    if (m_changes.empty())
        return true;
    FileStream lockFile;
    // kOpenAlways creates the lock file when it is absent; the lock is byte 0 of it.
    if (!lockFile.open(m_path + ".lock", FileStream::kReadWrite | FileStream::kOpenAlways)) {
        error = "the lock file <" + m_path + ".lock> cannot be opened";
        return false;
    }
    if (!lockByteWaiting(lockFile, 0, m_lockWait)) {
        error = "another program keeps <" + m_path + "> locked";
        return false;
    }
    // Under the lock: what is on disk now, with this store's changes laid over it.
    std::string text;
    std::string why;
    // Read again under the lock, since another process may have saved after this store loaded;
    // Missing leaves `merged` empty.
    const ReadOutcome outcome = readWholeFile(m_path, text, why);
    ProgressMap merged;
    if (outcome == ReadOutcome::Failed) {
        error = "<" + m_path + "> cannot be read (" + why + ")";
        return false;
    }
    if (outcome == ReadOutcome::Read) {
        ProgressReadResult onDisk = readProgressText(text);
        if (!onDisk.ours) {
            error = "<" + m_path + "> is not a progress file; it is left as it is";
            return false;
        }
        merged = std::move(onDisk.games);
    }
    // With levels A and B on disk, B changed and C removed here, the file gets A and the new B.
    for (const auto& [key, game] : m_changes) {
        if (game.empty())
            merged.erase(key);
        else
            merged[key] = game;
    }
    const std::string out = writeProgressText(merged);
    AtomicFileWriter writer;
    if (!writer.open(m_path) || writer.write(out.data(), out.size()) != out.size() ||
        !writer.commit()) {
        error = "<" + m_path + "> cannot be written";
        return false;
    }
    // The stamp is taken before unlocking, so it is this process's own file and refresh() does not
    // reload it.
    m_stamp = stampOf<Stamp>(m_path);
    lockFile.unlockRange(0, 1);
    // Games other processes saved for other levels now show in games() and find().
    m_games = std::move(merged);
    m_changes.clear();
    return true;
}

} // namespace tek
