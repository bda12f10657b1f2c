// Shared fixtures of the player tests.
#include "player_helpers.h"

#include "core/streams/string_stream.h"
#include "core/text/level_list_reader.h"
#include "persist/files/file_stream.h"
#include "tests/generated_levels.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace tek::playertest {

namespace fs = std::filesystem;

// Joins the suite name and the test name and turns every '/' into '_' so the name stays one path
// component. For example, suite "Load/Param" and test "Case/1" give "Load_Param_Case_1". The
// process id keeps concurrent runs of the test binary apart.
TempDir::TempDir(const std::string& suffix) {
    // current_test_info() is null when no test is running, so a TempDir may only be built inside a
    // test body or a fixture.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    m_path = fs::temp_directory_path() /
             ("tekamora_player_" + std::to_string(::getpid()) + "_" + name + suffix);
    // Clears whatever an earlier run with the same process id and name left behind, so the test
    // starts in an empty directory.
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing; a directory that cannot be
    // removed is left as it is.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::vector<SolvedLevel> originalLevels(int count) {
    // Without the shared collections (a clone alone) the same number of generated levels with
    // their solutions stands in, so that the player tests still run.
    std::string text;
    if (::tek::testdata::hasSharedLevels()) {
        std::ifstream file(::tek::testdata::sharedLevelsDir() + "/Original_and_Extra.sok",
                           std::ios::binary);
        // A file that cannot be opened leaves text empty, so the list has no levels and an empty
        // vector comes back.
        text.assign(std::istreambuf_iterator<char>(file), {});
    } else {
        text = ::tek::testdata::generatedCollection(0, count, 1);
    }
    StringStream stream(text);
    LevelList list = readLevelList(stream, true);
    std::vector<SolvedLevel> out;
    // Levels that failed to read or carry no solution are skipped, so fewer than count come back
    // when the source runs out first.
    for (auto& level : list.levels) {
        if (static_cast<int>(out.size()) == count)
            break;
        if (!level || level->readSolutions().empty())
            continue;
        // The solution is copied out before level is moved on the next line, because level must
        // not be used after that move.
        std::string moves = level->readSolutions().front();
        out.push_back({std::move(level), std::move(moves)});
    }
    return out;
}

std::unique_ptr<Level> levelFromLines(const std::vector<std::string>& lines) {
    auto level = std::make_unique<SokobanLevel>();
    level->parseBoard(lines);
    return level;
}

OldLevelSource oldSource(const Level& level, const std::string& moves) {
    OldLevelSource source;
    // Drops the one-cell border ring, so a 7x5 level becomes a 5x3 record of its inner cells.
    source.width = level.width() - 2;
    source.height = level.height() - 2;
    for (int row = 1; row < level.height() - 1; ++row) {
        for (int col = 1; col < level.width() - 1; ++col) {
            const Cell cell = level.cells()[static_cast<std::size_t>(row * level.width() + col)];
            // Walls become kWall, and every other cell keeps only its kBoxOnTarget bits.
            source.cells.push_back((cell & kWallBit) != 0 ? kWall
                                                          : static_cast<Cell>(cell & kBoxOnTarget));
        }
    }
    // For example, width 7 and man cell 9 give inner row 0 and column 1, so with inner width 5
    // manCell is 0*5+1 = 1.
    const int manRow = level.manCell() / level.width() - 1;
    const int manCol = level.manCell() % level.width() - 1;
    source.manCell = manRow * source.width + manCol;
    source.moves = moves;
    return source;
}

std::vector<OldLevelSource> oldSources(const std::vector<SolvedLevel>& levels) {
    std::vector<OldLevelSource> sources;
    for (const SolvedLevel& s : levels)
        sources.push_back(oldSource(*s.level, s.solution));
    return sources;
}

bool writeOldFile(const std::string& path, const std::vector<OldLevelSource>& levels,
                  const char* gameType) {
    StringStream stream;
    // Encodes into memory first, so nothing is written to path when encoding fails.
    if (!writeOldPlayerFile(stream, levels, gameType))
        return false;
    writeBytes(path, stream.takeText());
    return true;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // trunc replaces any old content, and the temporary stream is closed at the end of the
    // statement.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace tek::playertest
