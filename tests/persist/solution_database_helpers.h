// Shared fixtures of the solution database tests: levels from text, crafted solutions, opening
// a database file, and reading its blocks and index from the outside.
#pragma once

#include "core/level/level.h"
#include "core/text/level_list_reader.h"
#include "persist/database/solution_database.h"
#include "persist/database/solution_index.h"
#include "persist/files/file_stream.h"
#include "persist/store/block_check.h"
#include "tests/generated_levels.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tek::testing {

// A collection level from board lines (man bit kept, canonical form computed).
std::unique_ptr<Level> levelFromLines(const std::vector<std::string>& lines);
// The open room of the ranking tests: one box four cells left of its target.
std::unique_ptr<Level> roomLevel();
// Every level of a shared level file (TEKAMORA_LEVELS_DIR), normalized. Without the shared
// collections: no levels, and the running test is marked skipped.
LevelList sharedLevels(const std::string& name, bool solutionsMode);

// A solution with the given five metrics and compact moves made unique by `tag` (the database
// never replays a stored solution, so the numbers need not match the moves).
Solution craftedSolution(int pushes, int moves, int inlines, int changes, int steps,
                         std::uint32_t tag);
// A real solution of `level` from a move text; fails the test when it does not replay.
Solution storedSolution(Level& level, const std::string& moves);

// Opens (creating when missing) the database at `path` on a stream the database owns.
int openDatabase(SolutionDatabase& db, const std::string& path);

KeepLimits limits(int push, int move = 1, int inline_ = 1, int change = 1, int step = 1);

// Check report of a database, and its errors and warnings as one text.
CheckReport checkDatabase(SolutionDatabase& db);
std::string describeReport(const CheckReport& report);

// The index of a linked level, read through a separate stream.
SolutionIndex readIndex(const std::string& path, std::uint32_t indexPosition);
// The flags of the block at `position` (-1 when it does not verify).
int blockFlags(const std::string& path, std::uint32_t position);

} // namespace tek::testing

namespace tek::testing {

// Saves every solution of a shared level file that replays into `db`, as the import does.
// Returns the number of solutions saved (any result but Failed).
int importShared(SolutionDatabase& db, const std::string& name, const KeepLimits& keep,
                 LevelList* keepLevels = nullptr);

} // namespace tek::testing
