// Tests of the move engine: the step rule, replay and its metrics, storing and expanding solutions.
#include "core/canonical_helpers.h"
#include "core/move_strings.h"
#include "core/prompter.h"
#include "core/step_rule.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tek {
namespace {

using test::levelFromText;

// ---- real data: every solution of the shared collections ----

struct ExpectedReplay {
    int level = 0; // 1-based board index in the file
    int entry = 0; // 1-based solution index within the level
    // The length of the stored solution string, its expected push count and whether it solves the
    // level.
    int letters = 0;
    int pushes = 0;
    bool solves = false;
};

// Reads the tab-separated expectations. Blank lines, '#' lines and the header starting with
// "level" and a tab are skipped, as are rows with fewer than seven fields. Columns 0, 2, 4, 5 and
// 6 fill the five fields.
std::vector<ExpectedReplay> readExpected(const std::string& name) {
    std::ifstream file(std::string(TEKAMORA_LEVELS_DIR) + "/expected/" + name);
    // A missing file yields no rows, which the caller's ASSERT_FALSE on an empty list then
    // reports.
    EXPECT_TRUE(file.good()) << name;
    std::vector<ExpectedReplay> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("level\t", 0) == 0)
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        if (fields.size() < 7)
            continue;
        // Strips carriage returns from the last field, so files with CRLF line endings still
        // compare equal to "yes".
        while (!fields.back().empty() && (fields.back().back() == '\r'))
            fields.back().pop_back();
        rows.push_back({std::stoi(fields[0]), std::stoi(fields[2]), std::stoi(fields[4]),
                        std::stoi(fields[5]), fields[6] == "yes"});
    }
    return rows;
}

class SharedSolutions : public ::testing::TestWithParam<const char*> {};

TEST_P(SharedSolutions, ReplayAsTheExpectedFileSays) {
    const std::string name = GetParam();
    LevelList list = test::readLevelsFile(name, true);
    const std::vector<ExpectedReplay> expected = readExpected(name + ".tsv");
    ASSERT_FALSE(expected.empty());
    for (const ExpectedReplay& row : expected) {
        SCOPED_TRACE("level " + std::to_string(row.level) + " entry " + std::to_string(row.entry));
        // The indices in the file are 1-based, hence the -1 below.
        ASSERT_LE(row.level, static_cast<int>(list.levels.size()));
        Level& level = *list.levels[row.level - 1];
        ASSERT_LE(row.entry, static_cast<int>(level.readSolutions().size()));
        const std::string given = level.readSolutions()[row.entry - 1];
        ASSERT_EQ(static_cast<int>(given.size()), row.letters);
        std::string moves = given;
        SolutionNumbers numbers{};
        // replay rewrites moves in place into the rebuilt string, whose length is the number of
        // moves plus the number of pushes.
        EXPECT_EQ(level.replay(moves, &numbers, 0), row.solves);
        EXPECT_EQ(numbers[kPushes], row.pushes);
        EXPECT_LE(numbers[kMoves] + numbers[kPushes], row.letters);
        EXPECT_EQ(static_cast<int>(moves.size()), numbers[kMoves] + numbers[kPushes]);
        EXPECT_GE(numbers[kSteps], 1);
        EXPECT_LE(numbers[kChanges], numbers[kInlines]);
        EXPECT_LE(numbers[kInlines], numbers[kPushes]);
        // The rebuilt string replays to the same pushes, and again to itself.
        std::string again = moves;
        SolutionNumbers second{};
        // A strict replay must accept the rebuilt string and leave it unchanged.
        EXPECT_EQ(level.replay(again, &second, Level::kReplayStrict), row.solves);
        EXPECT_EQ(again, moves);
        EXPECT_EQ(second[kPushes], numbers[kPushes]);
        EXPECT_EQ(second[kInlines], numbers[kInlines]);
        EXPECT_EQ(second[kChanges], numbers[kChanges]);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SharedSolutions,
                         ::testing::Values("Original_and_Extra.sok", "MicroCosmos.sol"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // The test name is the file name up to its first dot, for example
                             // MicroCosmos.
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace tek
