// SolutionDatabase: a player's file of kept solutions and settings: header, level tree, records,
// ranking merge on save, loading, the dump of all levels and the two settings maps.
//
// File header (offsets 0..255; all numbers little-endian; position 0 means none):
//   offset  size  meaning
//   0       3     magic "KVT"
//   3       1     0
//   4       1     format version: 3 for files written here; 1 and 2 are older versions
//   5       11    0
//   16      8     game family "SOKOBAN" and its zero byte (version 1 files: "Sokoban")
//   24      4     creation time, seconds since 1970-01-01 UTC
//   28      4     file identifier (set before creation; never read back)
//   32      1     lock byte of the level tree (and of the two unused trees)
//   33      1     lock byte of the free-space tree
//   34      1     lock byte of the number map
//   35      1     lock byte of the text map
//   36      1     lock byte of appends at the end of the file (persist/block_store.h)
//   37      11    0
//   48      8     free-space tree state: root, change counter
//   64      8     unused tree state, always 0
//   80      8     level tree state: root, change counter
//   96      8     unused tree state, always 0
//   112     8     number map state: root, change counter
//   128     8     text map state: root, change counter
//   136     120   0
// Lock bytes are always 0; they are only targets of one-byte range locks.
//
// Blocks follow from offset 256 (persist/block_store.h) with user flags 0 released, 1 record,
// 2 B-tree node, 3 solution index overflow. The trees (persist/block_tree.h; leaves 30 entries,
// inner nodes 20):
//   tree        key            value                        equal keys
//   level tree  level key      position of a level record   told apart by the stored board
//   number map  setting number the setting's value          one entry per key
//   text map    setting number position of a text record    one entry per key
// The level tree and the text map take their blocks from the free-space tree; the number map
// always appends its nodes and only marks released nodes with flags 0.
// Records: persist/solution_record.h; the solution index: persist/solution_index.h. A text record
// is the text's bytes and one zero byte.
//
// Invariants:
//   1. The file only grows; it is at least 256 bytes once created.
//   2. Every value of the level tree is the position of a level record whose board's level key
//      is the entry's key; the level's index block follows its record block at once.
//   3. Every solution position in an index is a solution record of that level.
//   4. A save holds the level tree's lock for its whole merge: two processes never merge into
//      the same file at once.
//
// Sharing. Every structure locks its header byte for the length of one operation (a save, a
// settings write, an allocation, an append). A process that finds a byte held by another waits
// its turn, trying again after short pauses for up to lockWait() (3 seconds by default; the
// holders need milliseconds). Only when a byte stays held past that does the operation give up,
// and it then reports so (SaveResult::Locked, false from setNumber/setText) with nothing of
// it written. A fallback that loses nothing (an allocation that appends instead of reusing a
// released block) is taken silently.
#pragma once

#include "core/moves/kept_solutions.h"
#include "core/moves/solution.h"
#include "core/status.h"
#include "core/streams/byte_stream.h"
#include "persist/database/option_maps.h"
#include "persist/store/block_check.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tek {

class Level;

// What became of a save.
//
// For the game's solved handling: Saved, NotKept and Ignored are final (the database holds
// what it should). Locked means another process kept the file locked for the whole wait limit
// and nothing of this solution was written: keep the solved moves, call saveSolution again
// later (a later timer tick), and tell the player if it still cannot be stored after a while.
// Failed means the file could not be read or written; trying again rarely helps.
enum class SaveResult {
    Saved,   // the solution ranks and its record is written
    NotKept, // a duplicate, or it ranks in no list under the keep limits
    Ignored, // not a square-grid level, no canonical board, no moves, or refused by the options
    Locked,  // another process held the file's lock past the wait limit: nothing written
    Failed,  // the file could not be read or written
};

// True for the one result after which the same save is worth trying again later.
inline bool isRetryable(SaveResult result) {
    return result == SaveResult::Locked;
}
// True when the solution is in the file or needs not be (Saved, NotKept, Ignored).
inline bool isSettled(SaveResult result) {
    return result == SaveResult::Saved || result == SaveResult::NotKept ||
           result == SaveResult::Ignored;
}

class SolutionDatabase : public OptionMaps {
public:
    // open() status codes
    static constexpr int kOpened = 0;
    static constexpr int kVersion1 = 1;
    static constexpr int kVersion2 = 2;
    static constexpr int kNotDatabase = -2;
    static constexpr int kHeaderUnreadable = -3;
    static constexpr int kWriteFailed = -4;
    static constexpr int kSeekFailed = -5;
    static constexpr int kNoStream = -6;
    // open() upgrade request
    static constexpr int kNoUpgrade = 0;
    static constexpr int kUpgradeVersion2 = 3;

    static constexpr std::uint32_t kHeaderSize = 256;

    SolutionDatabase();
    ~SolutionDatabase() override;
    SolutionDatabase(const SolutionDatabase&) = delete;
    SolutionDatabase& operator=(const SolutionDatabase&) = delete;

    // The identifier written at offset 28 when open() creates the file.
    void setFileIdentifier(std::uint32_t identifier) { m_fileIdentifier = identifier; }
    std::uint32_t fileIdentifier() const { return m_fileIdentifier; }
    // An identifier mixed from a random number and the maker's initials.
    static std::uint32_t makeFileIdentifier(std::uint32_t random);

    // Attaches the database to `stream` (read-write, positioned anywhere). An empty stream gets
    // a new version 3 header. Returns a status code above; on any code but 0 the database stays
    // detached (and an owned stream is destroyed). `upgrade` = kUpgradeVersion2 rewrites the
    // version byte of a version 2 file (nothing else changes).
    int open(std::unique_ptr<ByteStream> stream, int upgrade);
    int open(ByteStream* stream, int upgrade); // not owned; must outlive the database
    bool isOpen() const { return m_parts != nullptr; }
    ByteStream* stream() { return m_stream; }

    // How long an operation waits for another process to free a lock before it gives up
    // (default ByteLock::kDefaultWait, 3 seconds). Applies to every structure of the file; may
    // be set before or after open(). The game may choose a shorter wait and retry on later
    // timer ticks instead of blocking its window.
    void setLockWait(std::chrono::milliseconds limit);
    std::chrono::milliseconds lockWait() const { return m_lockWait; }

    // Durable saves (on by default): a save syncs the file to disk before and after it commits
    // the level's index, and a new level's record before the tree points at it, so that a save
    // reported done survives a power cut. Tests and bulk builders may turn it off.
    void setDurable(bool on);
    bool durable() const { return m_durable; }

    // A read-only database (a file opened for reading only) refuses saves (Failed) and settings
    // writes (false) at once instead of waiting for locks it can never take.
    void setReadOnly(bool on) { m_readOnly = on; }
    bool readOnly() const { return m_readOnly; }
    // The errno of the last failed read, write or sync of the file since the last save began
    // (0 if none): why a save returned Failed, when it was not damage.
    int lastIoError() const;

    // The ranking's pushAddsMove copy (taken from the settings when they are loaded).
    void setPushAddsMove(bool on) { m_pushAddsMove = on; }
    bool pushAddsMove() const { return m_pushAddsMove; }

    // True if origin() of `level` is in the file; links it (serial, record, index).
    bool findLevel(Level& level);
    // Rebuilds the kept lists of origin() of `level` from the file (always when it was not
    // linked yet, otherwise unless `countOnly`). True if at least one solution is kept (in
    // count-only mode without rebuilding: if the index has any entry).
    bool loadSolutions(Level& level, bool countOnly, const KeepLimits& limits);
    // Merges `solution` (canonical, from storeSolution on origin() of `level`) into the file:
    // adds the level if new, keeps what ranks under `limits`, writes the new record and index,
    // and releases the records no list keeps any more. Waits up to lockWait() for another
    // process's save to finish; Locked when it does not, with nothing of this save written
    // (see SaveResult).
    SaveResult saveSolution(Level& level, const KeepLimits& limits, Solution solution);
    // Writes every stored level: its canonical board (the whole board inside a wall frame), with
    // `printHash` a "HashCode: " line, its "Positions: " and one "Solution: " line per stored
    // solution, newest first, then an empty line. Importing the text into a fresh player with
    // the same keep limits gives a database whose dump is the same.
    Status dumpAll(ByteStream& out, bool printHash);
    bool printHash() const { return m_printHash; }

    // Walks every tree, record and block: checksums, node invariants, the key of every level
    // record, the records of every index. Errors are damage; blocks nothing reaches are
    // warnings (leaked space), except a level record whose index lists anything: that is a
    // level of the player gone missing from the tree, an error.
    void check(CheckReport& report);

    // The check run at open: the header and its tree states, the end of the file (a whole last
    // block), the root of the free space, every node of the three trees, every text setting,
    // and `sampleLevels` levels spread over the level tree with their index and solution
    // records. Bounded by the size of the trees, not of the file: a file of 10,000 solutions
    // takes a few milliseconds. Corrupt with what was found first; Ok says nothing about the
    // records outside the sample (check() walks everything).
    Status quickCheck(std::size_t sampleLevels = kQuickCheckSample);
    static constexpr std::size_t kQuickCheckSample = 64;

    // ---- settings maps (OptionMaps) ----
    bool isNumberMapEmpty() override;
    bool isTextMapEmpty() override;
    std::int32_t getNumber(int number, std::int32_t defaultValue) override;
    std::string getText(int number, std::string_view defaultValue) override;
    // Both wait up to lockWait() for the map's lock; false when the value is not stored
    // (the lock stayed held, or the file could not be written).
    bool setNumber(int number, std::int32_t value) override;
    bool setText(int number, std::string_view value) override;

private:
    struct Parts;
    int attach(int upgrade);
    void detach();
    void rebuildLists(Level& level, const std::vector<std::uint32_t>& entries,
                      const KeepLimits& limits);

    std::unique_ptr<ByteStream> m_owned;
    ByteStream* m_stream = nullptr;
    std::unique_ptr<Parts> m_parts;
    std::uint32_t m_fileIdentifier = 0;
    std::chrono::milliseconds m_lockWait;
    bool m_pushAddsMove = true;
    bool m_printHash = false;
    bool m_durable = true;
    bool m_readOnly = false;
};

} // namespace tek
