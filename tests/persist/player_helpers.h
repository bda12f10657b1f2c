// Shared fixtures of the player tests: a fresh directory, real levels with their first solution,
// and old player files (".plr") made from them.
#pragma once

#include "core/level/level.h"
#include "persist/players/old_player_file.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tek::playertest {

// A fresh temporary directory named after the running test, removed at destruction.
class TempDir {
public:
    // `suffix` tells apart several directories of one test.
    explicit TempDir(const std::string& suffix = "");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// A level of a shared level file with the first of its solutions.
struct SolvedLevel {
    std::unique_ptr<Level> level; // collection level (man bit kept)
    std::string solution;
};

// The first `count` levels of Original_and_Extra.sok (TEKAMORA_LEVELS_DIR), each with its first
// solution; without the shared collections, `count` generated levels with their solutions.
std::vector<SolvedLevel> originalLevels(int count);

// A level from board lines.
std::unique_ptr<Level> levelFromLines(const std::vector<std::string>& lines);

// The record of an old player file for `level` (its inner cells, without the border ring) and
// `moves`.
OldLevelSource oldSource(const Level& level, const std::string& moves);
std::vector<OldLevelSource> oldSources(const std::vector<SolvedLevel>& levels);

// Writes an old player file (writeOldPlayerFile) to `path`; false on failure.
bool writeOldFile(const std::string& path, const std::vector<OldLevelSource>& levels,
                  const char* gameType = "Sokoban");

// The whole content of a file ("" when it cannot be read).
std::string fileBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

} // namespace tek::playertest
