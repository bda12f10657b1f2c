// SolutionDatabase: open and create, level lookup, loading kept solutions and the save merge.
#include "persist/database/solution_database.h"

#include "core/level/level.h"
#include "persist/database/solution_database_parts.h"
#include "persist/database/solution_index.h"
#include "persist/database/solution_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

namespace tek {

namespace {

// Only this prefix of the header is read and checked on open. A new file gets kHeaderSize bytes,
// of which only the prefix can be nonzero.
constexpr std::size_t kHeaderPrefix = 32;
// Version 1 is reported without opening, version 2 only opens when an upgrade is requested, and 0
// or anything above this value is refused.
constexpr std::uint8_t kVersion = 3;
constexpr char kMagic[] = "KVT";
constexpr char kFamily[] = "SOKOBAN";
constexpr char kOldFamily[] = "Sokoban";

// The prefix holds the magic at 0, the version at byte 4, the family name from 16 (8 bytes with
// its terminator), the creation time at 24 and the file identifier at 28, all little endian.
std::array<std::uint8_t, kHeaderPrefix> newHeader(std::uint32_t identifier) {
    std::array<std::uint8_t, kHeaderPrefix> header{};
    // Only three bytes are copied and byte 3 stays zero. The open check compares four bytes, so it
    // matches the magic followed by a zero byte.
    std::memcpy(header.data(), kMagic, 3);
    header[4] = kVersion;
    std::memcpy(header.data() + 16, kFamily, sizeof kFamily);
    // The creation time is truncated to its low 32 bits.
    le::store32(header.data() + 24, static_cast<std::uint32_t>(std::time(nullptr)));
    le::store32(header.data() + 28, identifier);
    return header;
}

// A seek counts as done only when it lands exactly on `position` and the stream has not failed.
bool seekTo(ByteStream& stream, std::int64_t position) {
    return stream.seek(position) == position && stream.status() != StreamStatus::Failed;
}

// Unlocks a tree's nesting lock when the scope ends.
class TreeLockGuard {
public:
    // m_held records whether lock() succeeded, so the destructor unlocks only a lock that was
    // actually taken.
    explicit TreeLockGuard(BlockTree& tree) : m_tree(tree), m_held(tree.lock()) {}
    ~TreeLockGuard() {
        if (m_held)
            m_tree.unlock();
    }
    TreeLockGuard(const TreeLockGuard&) = delete;
    TreeLockGuard& operator=(const TreeLockGuard&) = delete;
    bool held() const { return m_held; }

private:
    BlockTree& m_tree;
    bool m_held;
};

// Only square-grid levels are stored. A SokobanLevel whose type code was never set (the readers
// leave it 0) is of that kind too.
bool isSquareGridLevel(const Level& level) {
    if (dynamic_cast<const SokobanLevel*>(&level) == nullptr)
        return false;
    return level.typeCode() == kSokobanTypeCode || level.typeCode() == 0;
}

// The level key is narrowed to int32 because that is the key type of the level tree.
std::int32_t treeKey(Level& level) {
    return static_cast<std::int32_t>(level.levelKey());
}

} // namespace

SolutionDatabase::SolutionDatabase() : m_lockWait(ByteLock::kDefaultWait) {}

SolutionDatabase::~SolutionDatabase() {
    detach();
}

// The random value is multiplied by 2654435761 modulo 2^32, then XORed with 0x544B544B ('T','K' in
// both halves). For example, random 0 gives 0x544B544B.
std::uint32_t SolutionDatabase::makeFileIdentifier(std::uint32_t random) {
    constexpr std::uint32_t kInitials = ('T' << 8) | 'K';
    return (random * 2654435761u) ^ (kInitials << 16) ^ kInitials;
}

// The wait limit is kept for the next open and also applied at once when a database is open.
void SolutionDatabase::setLockWait(std::chrono::milliseconds limit) {
    m_lockWait = limit;
    if (m_parts)
        m_parts->setLockWait(limit);
}

void SolutionDatabase::setDurable(bool on) {
    m_durable = on;
    if (m_parts)
        m_parts->store.setDurable(on);
}

int SolutionDatabase::lastIoError() const {
    return m_parts ? m_parts->store.lastIoError() : 0;
}

// The parts are built on the stream, so they are dropped before the owned stream is destroyed.
void SolutionDatabase::detach() {
    m_parts.reset();
    m_stream = nullptr;
    m_owned.reset();
}

// The stream is owned from here on; when opening fails, detach destroys it.
int SolutionDatabase::open(std::unique_ptr<ByteStream> stream, int upgrade) {
    detach();
    if (!stream)
        return kNoStream;
    m_owned = std::move(stream);
    m_stream = m_owned.get();
    const int result = attach(upgrade);
    if (result != kOpened)
        detach();
    return result;
}

// The stream is borrowed, so the caller must keep it alive while the database is open.
int SolutionDatabase::open(ByteStream* stream, int upgrade) {
    detach();
    if (!stream)
        return kNoStream;
    m_stream = stream;
    const int result = attach(upgrade);
    if (result != kOpened)
        detach();
    return result;
}

int SolutionDatabase::attach(int upgrade) {
    ByteStream& stream = *m_stream;
    std::array<std::uint8_t, kHeaderPrefix> header{};
    // An empty stream becomes a new current-version database, and its header is then checked like
    // any other.
    if (stream.size() == 0) {
        header = newHeader(m_fileIdentifier);
        // The whole header in one write: a file is never left with half a header.
        std::array<std::uint8_t, kHeaderSize> full{};
        std::copy(header.begin(), header.end(), full.begin());
        if (!seekTo(stream, 0))
            return kSeekFailed;
        if (stream.write(full.data(), full.size()) != full.size())
            return kWriteFailed;
    } else {
        if (!seekTo(stream, 0))
            return kSeekFailed;
        if (stream.read(header.data(), header.size()) != header.size())
            return kHeaderUnreadable;
    }
    // Four bytes are compared, which covers the three magic letters plus the zero at byte 3.
    if (std::memcmp(header.data(), kMagic, 4) != 0)
        return kNotDatabase;
    const std::uint8_t version = header[4];
    // A version 1 file is only recognised, never opened: attach returns before any parts exist, so
    // open detaches.
    if (version == 1) {
        const char* family = reinterpret_cast<const char*>(header.data() + 16);
        return strncmp(family, kOldFamily, 16) == 0 ? kVersion1 : kNotDatabase;
    }
    if (version == 0 || version > kVersion)
        return kNotDatabase;
    // The upgrade rewrites only the prefix with the current version byte; the rest of the file is
    // used as it stands.
    if (version == 2) {
        if (upgrade != kUpgradeVersion2)
            return kVersion2;
        header[4] = kVersion;
        if (!seekTo(stream, 0))
            return kSeekFailed;
        if (stream.write(header.data(), header.size()) != header.size())
            return kWriteFailed;
    }
    // Parts exist only after the header is accepted, and they take the wait and durability
    // settings chosen before open.
    m_parts = std::make_unique<Parts>(stream);
    m_parts->setLockWait(m_lockWait);
    m_parts->store.setDurable(m_durable);
    return kOpened;
}

// The lookup works on the origin level, which holds the kept solutions. loadSolutions calls this
// method to link a level before it reads kept.indexPosition.
bool SolutionDatabase::findLevel(Level& levelIn) {
    if (!m_parts)
        return false;
    Level& level = *levelIn.origin();
    // The canonical board is computed lazily. A level that still has none after normalizing cannot
    // be keyed.
    if (level.canonicalBoard().empty())
        level.normalize();
    if (level.canonicalBoard().empty())
        return false;
    LevelProbe probe(m_parts->store, &m_parts->freeSpace, level);
    return m_parts->levels.search(treeKey(level), probe) == BlockTree::kFound;
}

// Entries that are not solution records are start positions and are skipped here.
void SolutionDatabase::rebuildLists(Level& level, const std::vector<std::uint32_t>& entries,
                                    const KeepLimits& limits) {
    KeptSolutions& kept = level.keptSolutions();
    for (std::uint32_t entry : entries) {
        if (!isSolutionEntry(entry))
            continue;
        Result<KeptSolution> record = readSolutionRecord(m_parts->store, entry);
        if (!record)
            continue; // a damaged record is skipped; the next save drops its entry
        auto solution = std::make_shared<KeptSolution>(std::move(*record));
        kept.addSolution(level, solution, limits, m_pushAddsMove);
    }
}

// With countOnly and a linked level, this only reports whether the index lists any entry, start
// positions included. Otherwise the lists are cleared and rebuilt from the records.
bool SolutionDatabase::loadSolutions(Level& levelIn, bool countOnly, const KeepLimits& limits) {
    if (!m_parts)
        return false;
    Level& level = *levelIn.origin();
    KeptSolutions& kept = level.keptSolutions();
    bool rebuild = !countOnly;
    // An unlinked level is always rebuilt, whatever countOnly says.
    if (!kept.isLinked()) {
        rebuild = true;
        findLevel(level);
    }
    if (rebuild)
        kept.clearLists();
    // An index position of 0 means the level has no index in this file.
    if (kept.indexPosition == 0)
        return false;
    Result<SolutionIndex> index = readSolutionIndex(m_parts->store, kept.indexPosition);
    if (!index)
        return false;
    if (!rebuild)
        return !index->entries.empty();
    // The man's own cell is listed as a start position before any record is added.
    if (const int own = level.canonicalOwnCell(); own != 0)
        kept.startPositions.push_back(own);
    rebuildLists(level, index->entries, limits);
    return !kept.all.empty();
}

SaveResult SolutionDatabase::saveSolution(Level& levelIn, const KeepLimits& limits,
                                          Solution solution) {
    if (!m_parts || m_readOnly)
        return SaveResult::Failed;
    m_parts->store.clearIoError();
    Level& level = *levelIn.origin();
    // A level of another kind is ignored rather than reported as a failure.
    if (!isSquareGridLevel(level))
        return SaveResult::Ignored;
    if (level.canonicalBoard().empty())
        level.normalize();
    if (level.canonicalBoard().empty())
        return SaveResult::Ignored;
    // The lock is taken before the level is looked up, so that the whole merge, from reading
    // the index to writing it, sees no other process's changes.
    TreeLockGuard lock(m_parts->levels);
    if (!lock.held())
        return SaveResult::Locked;
    LevelProbe probe(m_parts->store, &m_parts->freeSpace, level);
    // The insert finds the level's record or appends a new one; a negative result is an error.
    const int inserted = m_parts->levels.insert(treeKey(level), probe);
    if (inserted == BlockTree::kLockFailed ||
        (inserted < 0 && m_parts->levels.lastStatus().code() == Status::Code::Locked))
        return SaveResult::Locked; // a new level's record could not be appended in time
    if (inserted < 0)
        return SaveResult::Failed;
    KeptSolutions& kept = level.keptSolutions();
    // An empty solution is ignored, even though a new level record may already have been written
    // above.
    if (solution.packedMoves.empty() || kept.indexPosition == 0)
        return SaveResult::Ignored;
    Result<SolutionIndex> index = readSolutionIndex(m_parts->store, kept.indexPosition);
    if (!index)
        return SaveResult::Failed;

    // The start positions: the man's own cell when the canonical man cell is elsewhere, the
    // positions read with the level, then those the index lists.
    kept.clearLists();
    // Valid cells are 1..cells-1; 0 stands for "none".
    const int cells = level.canonicalWidth() * level.canonicalHeight();
    const auto validCell = [cells](std::int64_t cell) { return cell > 0 && cell < cells; };
    // An invalid own cell is reset to 0, so it is neither listed nor written.
    int own = level.canonicalOwnCell();
    std::vector<int>& readPositions = level.readStartPositions();
    if (validCell(own))
        kept.startPositions.push_back(own);
    else
        own = 0;
    for (int x : readPositions) {
        if (validCell(x) && std::find(kept.startPositions.begin(), kept.startPositions.end(), x) ==
                                kept.startPositions.end())
            kept.startPositions.push_back(x);
    }
    std::vector<std::uint32_t> entries = index->entries;
    // Solution entries are loaded into the lists. Any other entry holds a start cell above bit 0,
    // so cell 37 is stored as 75 and read back as 75 >> 1.
    for (std::uint32_t entry : entries) {
        if (isSolutionEntry(entry)) {
            Result<KeptSolution> record = readSolutionRecord(m_parts->store, entry);
            if (!record)
                continue;
            auto stored = std::make_shared<KeptSolution>(std::move(*record));
            kept.addSolution(level, stored, limits, m_pushAddsMove);
            continue;
        }
        const int p = static_cast<int>(entry >> 1);
        if (!validCell(p))
            continue;
        if (std::find(kept.startPositions.begin(), kept.startPositions.end(), p) ==
            kept.startPositions.end())
            kept.startPositions.push_back(p);
        // An own cell that the index already lists does not need a new entry.
        if (p == own)
            own = 0;
        // Read positions that the index already lists are dropped, so they are not written twice.
        std::erase(readPositions, p);
    }
    // Start positions that are new to the index are written in front of the existing entries as
    // 2*cell+1.
    std::vector<std::uint32_t> front;
    if (own != 0)
        front.push_back(2 * static_cast<std::uint32_t>(own) + 1);
    for (int x : readPositions) {
        if (validCell(x))
            front.push_back(2 * static_cast<std::uint32_t>(x) + 1);
    }
    readPositions.clear();
    entries.insert(entries.begin(), front.begin(), front.end());

    auto fresh = std::make_shared<KeptSolution>();
    fresh->solution = std::move(solution);
    fresh->levelSerial = kept.levelSerial;
    // When the limits keep the new solution out of every list, nothing is written.
    if (!kept.addSolution(level, fresh, limits, m_pushAddsMove))
        return SaveResult::NotKept;
    kept.dropUnreferenced();

    std::vector<std::uint32_t> released;
    // The walk runs backwards, so erasing entry i does not shift entries still to be visited.
    // Records that are no longer kept are removed from the index and queued for release.
    for (std::size_t i = entries.size(); i-- > 0;) {
        const std::uint32_t entry = entries[i];
        if (!isSolutionEntry(entry))
            continue;
        const bool keptHere =
            std::any_of(kept.all.begin(), kept.all.end(),
                        [entry](const KeptSolutionPtr& s) { return s->recordPosition == entry; });
        if (!keptHere) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            released.push_back(entry);
        }
    }
    // Order: the new record (unreachable until the index commits), the index, then the release
    // of what the new index no longer lists.
    Result<std::uint32_t> position =
        m_parts->freeSpace.place(encodeSolutionRecord(*fresh), kRecordFlags);
    if (!position)
        return position.status().code() == Status::Code::Locked ? SaveResult::Locked
                                                                : SaveResult::Failed;
    fresh->recordPosition = *position;
    // The new record goes at the end of the index.
    entries.push_back(*position);
    // The new record reaches the disk before the index that lists it is committed (inside
    // writeSolutionIndex), and the commit before the save is reported done.
    if (Status st = writeSolutionIndex(m_parts->store, m_parts->freeSpace, kept.indexPosition,
                                       entries, *index);
        !st)
        return SaveResult::Failed;
    // Stale records are freed only after the new index that drops them has reached the disk;
    // otherwise their space could be reused while the old index still lists them.
    if (!m_parts->store.sync())
        return SaveResult::Failed;
    for (std::uint32_t stale : released)
        m_parts->freeSpace.release(stale);
    return SaveResult::Saved;
}

// ---- settings maps ----

bool SolutionDatabase::isNumberMapEmpty() {
    // A database that is not open reports both maps as empty.
    return !m_parts || m_parts->numbers.isEmpty();
}

bool SolutionDatabase::isTextMapEmpty() {
    return !m_parts || m_parts->texts.isEmpty();
}

std::int32_t SolutionDatabase::getNumber(int number, std::int32_t defaultValue) {
    if (!m_parts)
        return defaultValue;
    AnyEntryProbe probe;
    std::int32_t value = 0;
    // AnyEntryProbe matches whatever entry the key holds, and the stored number is returned
    // through `value`.
    if (m_parts->numbers.search(number, probe, &value) == BlockTree::kFound)
        return value;
    return defaultValue;
}

// A changed value is replaced by removing and re-inserting its entry under the map lock. An
// unchanged value returns true without writing.
bool SolutionDatabase::setNumber(int number, std::int32_t value) {
    if (!m_parts || m_readOnly)
        return false;
    TreeLockGuard lock(m_parts->numbers);
    if (!lock.held())
        return false;
    AnyEntryProbe probe(value);
    std::int32_t stored = 0;
    const int found = m_parts->numbers.search(number, probe, &stored);
    if (found == BlockTree::kFound) {
        if (stored == value)
            return true;
        if (m_parts->numbers.remove(number, probe) != BlockTree::kRemoved)
            return false;
    } else if (found < 0) {
        return false;
    }
    return m_parts->numbers.insert(number, probe) == BlockTree::kInserted;
}

namespace {

// A text record must carry kRecordFlags. Its text runs up to the first zero byte, or to the end of
// the payload when there is none.
Result<std::string> readText(BlockStore& store, std::uint32_t position) {
    Result<Block> block = store.readBlock(position);
    if (!block)
        return block.status();
    if (block->info.flags != kRecordFlags)
        return corruptBlock(position, "text record with wrong flags");
    const std::vector<std::uint8_t>& bytes = block->payload;
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    return std::string(bytes.begin(), end);
}

} // namespace

// The default is returned when the key is missing or its record cannot be read.
std::string SolutionDatabase::getText(int number, std::string_view defaultValue) {
    if (!m_parts)
        return std::string(defaultValue);
    AnyEntryProbe probe;
    std::int32_t position = 0;
    if (m_parts->texts.search(number, probe, &position) == BlockTree::kFound) {
        if (Result<std::string> text =
                readText(m_parts->store, static_cast<std::uint32_t>(position)))
            return *text;
    }
    return std::string(defaultValue);
}

bool SolutionDatabase::setText(int number, std::string_view value) {
    if (!m_parts || m_readOnly)
        return false;
    TreeLockGuard lock(m_parts->texts);
    if (!lock.held())
        return false;
    AnyEntryProbe any;
    std::int32_t old = 0;
    const int found = m_parts->texts.search(number, any, &old);
    if (found < 0)
        return false;
    if (found == BlockTree::kFound) {
        Result<std::string> text = readText(m_parts->store, static_cast<std::uint32_t>(old));
        if (text && *text == value)
            return true;
    }
    // The zero terminator matches readText, which stops at the first zero.
    std::vector<std::uint8_t> payload(value.begin(), value.end());
    payload.push_back(0);
    // The new record is placed before the map changes, and the old record is freed only after the
    // map points to the new one.
    Result<std::uint32_t> position = m_parts->freeSpace.place(payload, kRecordFlags);
    if (!position)
        return false;
    if (found == BlockTree::kFound && m_parts->texts.remove(number, any) != BlockTree::kRemoved) {
        m_parts->freeSpace.release(*position);
        return false;
    }
    AnyEntryProbe probe(static_cast<std::int32_t>(*position));
    if (m_parts->texts.insert(number, probe) != BlockTree::kInserted) {
        m_parts->freeSpace.release(*position);
        return false;
    }
    if (found == BlockTree::kFound)
        m_parts->freeSpace.release(static_cast<std::uint32_t>(old));
    return true;
}

} // namespace tek
