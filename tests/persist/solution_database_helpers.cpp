// Shared fixtures of the solution database tests.
#include "tests/persist/solution_database_helpers.h"

#include "core/canonical/compact_moves.h"
#include "persist/store/block_store.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

namespace tek::testing {

// Parses the board into a fresh SokobanLevel, stamps the Sokoban type code, then normalizes. The
// EXPECTs only mark the running test as failed, so a bad board still returns a level rather than a
// null pointer.
std::unique_ptr<Level> levelFromLines(const std::vector<std::string>& lines) {
    auto level = std::make_unique<SokobanLevel>();
    EXPECT_TRUE(level->parseBoard(lines));
    level->setTypeCode(kSokobanTypeCode);
    level->normalize();
    EXPECT_FALSE(level->canonicalBoard().empty());
    return level;
}

std::unique_ptr<Level> roomLevel() {
    return levelFromLines({"#########", "#       #", "# @$   .#", "#       #", "#########"});
}

// When the shared collections are absent, this returns an empty list, so callers loop over
// nothing. A failed open is recorded with the file name, and reading still goes ahead.
LevelList sharedLevels(const std::string& name, bool solutionsMode) {
    if (!testdata::requireSharedLevels())
        return {};
    FileStream stream;
    EXPECT_TRUE(stream.open(std::string(TEKAMORA_LEVELS_DIR) + "/" + name,
                            FileStream::kOpenExisting | FileStream::kRead))
        << name;
    LevelList list = readLevelList(stream, solutionsMode);
    // Only entries that exist and have a width are normalized; entries without a board are left as
    // read.
    for (auto& level : list.levels) {
        if (level && level->width() > 0)
            level->normalize();
    }
    return list;
}

// Each of the 12 rounds turns the low two bits of tag into one of l, r, u, d, then adds a fixed
// 'u' or 'l'. Twelve rounds use 24 bits of tag and give 24 letters. For example, tag 0 gives
// "lllu" six times, while tag 1 starts "rllu". So different tags below 2^24 give different move
// strings.
Solution craftedSolution(int pushes, int moves, int inlines, int changes, int steps,
                         std::uint32_t tag) {
    Solution s;
    // The first two numbers stay 0, and the five metrics follow in parameter order.
    s.numbers = {0, 0, pushes, moves, inlines, changes, steps};
    std::string letters;
    for (int i = 0; i < 12; ++i) {
        letters.push_back("lrud"[tag & 3]);
        tag >>= 2;
        letters.push_back(i % 2 ? 'u' : 'l');
    }
    s.packedMoves = *packMoves(letters);
    return s;
}

Solution storedSolution(Level& level, const std::string& moves) {
    RecordingPrompter prompter;
    Solution s;
    EXPECT_TRUE(level.storeSolution(s, moves, 0, true, prompter)) << moves;
    return s;
}

// Returns -100 when the file cannot be opened; otherwise it returns whatever db.open returns. The
// stream is moved in, so the database owns it.
int openDatabase(SolutionDatabase& db, const std::string& path) {
    auto stream = std::make_unique<FileStream>();
    if (!stream->open(path, FileStream::kReadWrite | FileStream::kOpenAlways))
        return -100;
    // The tests build their files with many saves; syncing each to disk only slows them. The
    // order of syncs is tested on its own (solution_database_durable_test.cpp).
    db.setDurable(false);
    return db.open(std::move(stream), SolutionDatabase::kNoUpgrade);
}

// Only the best limits are set; every other KeepLimits field keeps its default.
KeepLimits limits(int push, int move, int inline_, int change, int step) {
    KeepLimits l;
    l.best = {push, move, inline_, change, step};
    return l;
}

CheckReport checkDatabase(SolutionDatabase& db) {
    CheckReport report;
    db.check(report);
    return report;
}

// Errors come before warnings, one per line, each prefixed with its kind.
std::string describeReport(const CheckReport& report) {
    std::string text;
    for (const std::string& e : report.errors())
        text += "error: " + e + "\n";
    for (const std::string& w : report.warnings())
        text += "warning: " + w + "\n";
    return text;
}

// Opens a second FileStream and a BlockStore with no lock byte, so the index is read from disk
// independently of the database's own stream. If the read fails, the test is marked and an empty
// SolutionIndex is returned.
SolutionIndex readIndex(const std::string& path, std::uint32_t indexPosition) {
    FileStream stream;
    EXPECT_TRUE(stream.open(path, FileStream::kReadWrite | FileStream::kOpenExisting));
    BlockStore store(stream, SolutionDatabase::kHeaderSize, BlockStore::kNoLock);
    Result<SolutionIndex> index = readSolutionIndex(store, indexPosition);
    EXPECT_TRUE(index.isOk()) << index.status().message();
    return index ? *index : SolutionIndex{};
}

// Reads through a separate stream in the same way as readIndex; returns -1 when blockInfo fails.
int blockFlags(const std::string& path, std::uint32_t position) {
    FileStream stream;
    EXPECT_TRUE(stream.open(path, FileStream::kReadWrite | FileStream::kOpenExisting));
    BlockStore store(stream, SolutionDatabase::kHeaderSize, BlockStore::kNoLock);
    Result<BlockInfo> info = store.blockInfo(position);
    return info ? static_cast<int>(info->flags) : -1;
}

} // namespace tek::testing

namespace tek::testing {

// For each level with a board, every solution text is first replayed on a copy, because replay
// takes a modifiable string. Texts that do not replay, or that storeSolution rejects, are skipped.
// Any save result other than Failed counts. The list is moved into keepLevels only after all
// saves.
int importShared(SolutionDatabase& db, const std::string& name, const KeepLimits& keep,
                 LevelList* keepLevels) {
    LevelList list = sharedLevels(name, true);
    int saved = 0;
    for (auto& level : list.levels) {
        if (!level || level->width() == 0)
            continue;
        for (const std::string& text : level->readSolutions()) {
            // A copy, so the original text still reaches storeSolution after replay has worked on
            // `moves`.
            std::string moves = text;
            if (!level->replay(moves, nullptr, 0))
                continue;
            RecordingPrompter prompter;
            Solution s;
            if (!level->storeSolution(s, text, 0, true, prompter))
                continue;
            if (db.saveSolution(*level, keep, std::move(s)) != SaveResult::Failed)
                ++saved;
        }
    }
    if (keepLevels)
        *keepLevels = std::move(list);
    return saved;
}

} // namespace tek::testing
