// Tests of "tekamora-cli solve FILE": one line per level, the statuses, the options and exit codes.
#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Level 1 needs the man to walk round before two pushes; level 2 has its box in a corner.
constexpr const char* kTwoLevels = "; 1\n"
                                   "#######\n"
                                   "#@    #\n"
                                   "# $  .#\n"
                                   "#######\n"
                                   "\n"
                                   "; 2\n"
                                   "######\n"
                                   "#@  .#\n"
                                   "#$   #\n"
                                   "######\n";

class CmdSolveTest : public CliFixture {};

TEST_F(CmdSolveTest, PrintsOneLinePerLevel) {
    const std::string path = writeFile("levels.xsb", kTwoLevels);
    // Exit code 1 because level 2 stays unsolved even though level 1 is solved; the next test
    // shows that one solved level on its own gives 0.
    EXPECT_EQ(run({"solve", path, "--seconds", "5"}), 1);
    const auto lines = tabLines(m_out.str());
    ASSERT_EQ(lines.size(), 2u) << m_out.str();
    // A line has six tab-separated fields: level number, status, pushes, walk letters, seconds and
    // solution.
    ASSERT_EQ(lines[0].size(), 6u);
    EXPECT_EQ(lines[0][0], "1");
    EXPECT_EQ(lines[0][1], "solved");
    EXPECT_EQ(lines[0][2], "3");    // pushes
    // Trace on level 1: the man at (1,1) steps down to (1,1)+row, then pushes the box at (2,2)
    // right three times onto the target at (2,5), so there is one walk letter and three pushes.
    EXPECT_EQ(lines[0][3], "1");    // walk letters: down
    EXPECT_EQ(lines[0][5], "dRRR"); // the rebuilt solution
    // The time field must stay under the five-second limit given by --seconds.
    EXPECT_LT(std::stod(lines[0][4]), 5.0);
    // Level 2's box sits in the bottom-left corner and can never move, so the level is unsolved
    // with zero counts and "-" for the solution. The time field is copied from the output because
    // it varies between runs.
    EXPECT_EQ(lines[1], (std::vector<std::string>{"2", "unsolved", "0", "0", lines[1][4], "-"}));
}

TEST_F(CmdSolveTest, SolvesOnlyTheLevelAsked) {
    const std::string path = writeFile("levels.xsb", kTwoLevels);
    // With one level asked for and solved, the exit code is 0; "--memory 64" is accepted.
    EXPECT_EQ(run({"solve", path, "--level", "1", "--memory", "64"}), 0);
    const auto lines = tabLines(m_out.str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][1], "solved");
    // The index-0 check below relies on this second run's output replacing the first one in m_out.
    EXPECT_EQ(run({"solve", path, "--level", "2"}), 1);
    EXPECT_EQ(tabLines(m_out.str()).at(0).at(1), "unsolved");
}

TEST_F(CmdSolveTest, RejectsBadArguments) {
    const std::string path = writeFile("levels.xsb", kTwoLevels);
    // Each case is a usage error: a missing file, a level outside 1..2, negative or non-numeric
    // seconds, zero memory, an option without a value, a second file and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {"solve"},
        {"solve", path, "--level", "0"},
        {"solve", path, "--level", "3"}, // the file has two
        {"solve", path, "--seconds", "-1"},
        {"solve", path, "--seconds", "x"},
        {"solve", path, "--memory", "0"},
        {"solve", path, "--memory"},
        {"solve", path, path},
        {"solve", path, "--fast"},
    };
    for (const auto& args : bad) {
        // The last argument is printed to tell the failing case apart. Each rejection must print
        // nothing on stdout and a message on stderr.
        EXPECT_EQ(run(args), 64) << args.back();
        EXPECT_TRUE(m_out.str().empty());
        EXPECT_FALSE(m_err.str().empty());
    }
}

TEST_F(CmdSolveTest, LevelWithoutManIsInvalid) {
    // The board has a box and a target but no man, so its status is "invalid".
    const std::string path = writeFile("noman.xsb", "#####\n# $.#\n#####\n");
    // An invalid level counts as not solved, so the exit code is 1, not a usage error.
    EXPECT_EQ(run({"solve", path}), 1);
    const auto lines = tabLines(m_out.str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][1], "invalid");
    EXPECT_EQ(lines[0][5], "-");
}

TEST_F(CmdSolveTest, MissingFileExitsWithTwo) {
    // The file is never written, and a missing file gives 2, which differs from both 1 and 64.
    EXPECT_EQ(run({"solve", (m_dir / "none.xsb").string()}), 2);
    EXPECT_NE(m_err.str().find("Can not open file"), std::string::npos);
}

} // namespace
