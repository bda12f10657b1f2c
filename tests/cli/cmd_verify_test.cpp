// Tests of "tekamora-cli verify FILE": one line per solution, the summary and the exit code.
#include "cli_fixture.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// A file of the test's own, in the fixture's directory.
class CmdVerifyTest : public CliFixture {
protected:
    // The name is always "solutions.txt", so a second call in one test overwrites the first file.
    std::string file(const std::string& text) { return writeFile("solutions.txt", text); }
};

TEST_F(CmdVerifyTest, ClassifiesSolvedUnsolvedAndIllegalSolutions) {
    // Trace: the man at (1,1) and the box at (1,2) face the target at (1,4). "RR" pushes the box
    // twice onto it (solved), "R" leaves it one cell short (unsolved), and "L" walks into the wall
    // (illegal).
    const std::string path = file("; 1\n"
                                  "######\n"
                                  "#@$ .#\n"
                                  "######\n"
                                  "Solution: RR\n"
                                  "\n"
                                  "Solution: R\n"
                                  "\n"
                                  "Solution: L\n");
    // Exit code 1 because not every solution solves.
    EXPECT_EQ(run({"verify", path}), 1);
    const auto lines = tabLines(m_out.str());
    ASSERT_EQ(lines.size(), 4u) << m_out.str();
    const std::vector<std::string> solved = {"1", "5", "solved", "2", "0", "1", "1", "1"};
    EXPECT_EQ(std::vector<std::string>(lines[0].begin(), lines[0].begin() + 8), solved);
    EXPECT_EQ(lines[1][1], "7");
    EXPECT_EQ(lines[1][2], "unsolved");
    EXPECT_EQ(lines[1][3], "1");
    EXPECT_EQ(lines[2][2], "illegal");
    EXPECT_EQ(lines[0].size(), 9u);
    EXPECT_FALSE(lines[0][8].empty()) << "web hash";
    // The last field is the same for the solutions of one level, even for the illegal one.
    EXPECT_EQ(lines[0][8], lines[2][8]);
    // The summary is the fourth and last line, after one line per solution.
    EXPECT_EQ(lines[3][0], "verified: 1 solved, 1 unsolved, 1 illegal");
}

TEST_F(CmdVerifyTest, EverySolutionOfMicroCosmosSolves) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    EXPECT_EQ(run({"verify", std::string(TEKAMORA_LEVELS_DIR) + "/MicroCosmos.sol"}), 0);
    const auto lines = tabLines(m_out.str());
    // 41 lines means 40 solution lines plus the summary.
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines.back()[0], "verified: 40 solved, 0 unsolved, 0 illegal");
}

// The saved games of the file are unfinished: they count as unsolved and the exit code is 1.
TEST_F(CmdVerifyTest, SummaryOfOriginalAndExtraMatchesTheExpectedFile) {
    // The expected counts come from the expected TSV rather than being hard-coded.
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    std::ifstream expected(std::string(TEKAMORA_LEVELS_DIR) +
                           "/expected/Original_and_Extra.sok.tsv");
    int yes = 0;
    int no = 0;
    std::string line;
    while (std::getline(expected, line)) {
        // Blank lines, '#' comments and the header row starting with "level\t" are skipped.
        if (line.empty() || line[0] == '#' || line.rfind("level\t", 0) == 0)
            continue;
        // tabLines on a single line yields one row, whose fields are taken here.
        const auto fields = tabLines(line).front();
        // Rows with fewer than seven fields are ignored. A seventh field starting with "yes"
        // counts as solved; anything else counts as unsolved.
        if (fields.size() < 7)
            continue;
        (fields[6].rfind("yes", 0) == 0 ? yes : no) += 1;
    }
    // Both counts must be positive, so an unreadable expected file (which yields no rows) fails
    // here instead of matching a summary of zeros.
    ASSERT_GT(yes, 0);
    ASSERT_GT(no, 0);
    // Exit code 1 because some saved games are unfinished.
    EXPECT_EQ(run({"verify", std::string(TEKAMORA_LEVELS_DIR) + "/Original_and_Extra.sok"}), 1);
    const auto lines = tabLines(m_out.str());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()[0], "verified: " + std::to_string(yes) + " solved, " +
                                   std::to_string(no) + " unsolved, 0 illegal");
}

TEST_F(CmdVerifyTest, UsageMissingFileAndFileWithoutLevels) {
    // Without a file argument, verify fails with 64.
    EXPECT_EQ(run({"verify"}), 64);
    EXPECT_EQ(run({"verify", (m_dir / "missing.sok").string()}), 2);
    EXPECT_NE(m_err.str().find("Can not open file"), std::string::npos);
    // An empty file has no levels: the exit code is 1 and stdout stays empty, with not even a
    // summary line.
    EXPECT_EQ(run({"verify", file("")}), 1);
    EXPECT_TRUE(m_out.str().empty());
}

} // namespace
