// ProgressStore: one player's progress file in memory, saved by merging with what is on disk.
#pragma once

#include "persist/progress/progress_file.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tek {

// The progress file of the player whose solution database is `databaseFile`: beside it, with
// ".progress" appended to its name.
std::string progressFileFor(const std::string& databaseFile);

// Several processes may keep games of one player at once. Each store remembers which levels it
// changed since it last saved; save() takes the lock file "<file>.lock", reads the file again,
// lays only those changes over it and replaces the file whole (AtomicFileWriter). So for a level
// the last writer wins, and no process loses the games another one wrote for other levels.
class ProgressStore {
public:
    // The biggest progress file read (bigger ones are not read, and not overwritten).
    static constexpr std::int64_t kMaxFileSize = std::int64_t{256} << 20;

    // Nothing is read until load().
    explicit ProgressStore(std::string path) : m_path(std::move(path)) {}

    // Reads the file, dropping unsaved changes. A missing file is an empty one. Returns the
    // warnings of the lines that were skipped (and of a file that could not be read or is not a
    // progress file; such a file is never overwritten).
    std::vector<std::string> load();

    // Loads the file again when another process replaced it since this store last read or
    // wrote it, unless changes wait for save(). Returns the warnings of load().
    std::vector<std::string> refresh();

    // The game kept for `key`, or null.
    const KeptGame* find(const ProgressKey& key) const;
    // Keeps `game` for `key` (an empty game removes the level's entry). A game that cannot be
    // stored (isStorableGame) is ignored and false is returned.
    bool put(const ProgressKey& key, KeptGame game);
    // True while changes wait for save().
    bool hasChanges() const { return !m_changes.empty(); }

    // Writes the changes as described above; the store then holds the merged games. On failure
    // (`error` says why) the changes are kept for the next save and the file is unchanged.
    bool save(std::string& error);

    const std::string& path() const { return m_path; }
    const ProgressMap& games() const { return m_games; }
    // How long save() waits for another process's lock.
    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }

private:
    std::string m_path;
    ProgressMap m_games;
    ProgressMap m_changes; // an empty game: the level's entry is removed
    // The file as last read or written: inode, size and modification time (0 when missing).
    struct Stamp {
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modified = 0; // nanoseconds
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    Stamp m_stamp;
    std::chrono::milliseconds m_lockWait{3000};
};

} // namespace tek
