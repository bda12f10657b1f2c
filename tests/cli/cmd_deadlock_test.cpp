// Tests of "tekamora-cli deadlock FILE": one line per level, the kinds and cells, exit codes.
#include "cli_fixture.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The fixture's temporary directory, writeFile and run cover everything these tests need.
class CmdDeadlockTest : public CliFixture {};

TEST_F(CmdDeadlockTest, JudgesEveryLevelAsWritten) {
    const std::string path = writeFile(
        "positions.xsb",
        "; open\n#####\n#@$.#\n#####\n\n"
        "; a box in a corner\n######\n#$ @.#\n######\n\n"
        "; two boxes frozen against the wall\n#######\n#. $$.#\n#     #\n#  @  #\n#######\n\n"
        "; two boxes for one target\n########\n#. $ $ #\n#      #\n#.  @  #\n########\n\n"
        "; a closed diagonal\n#########\n#       #\n#       #\n#   #$  #\n#   $ # #\n"
        "#    #  #\n#..  @  #\n#########\n\n"
        "; a pocket without targets\n##########\n#..      #\n#     @  #\n####$$####\n"
        "####  ####\n####  ####\n##########\n");
    EXPECT_EQ(run({"deadlock", path}), 0);
    // Cells are 1-based column,row positions in the text: in "#$ @.#" on the second line, the box
    // is 2,2. Each deadlock lists the boxes it involves, separated by spaces, and an open level
    // shows dashes.
    EXPECT_EQ(m_out.str(), "1\topen\t-\t-\n"
                           "2\tdeadlock\tdead-square\t2,2\n"
                           "3\tdeadlock\tfreeze\t4,2 5,2\n"
                           "4\tdeadlock\tbipartite\t4,2 6,2\n"
                           "5\tdeadlock\tclosed-diagonal\t6,4 5,5\n"
                           "6\tdeadlock\tcorral\t5,4 6,4\n");
    EXPECT_EQ(m_err.str(), "");
}

TEST_F(CmdDeadlockTest, LevelsWithoutAManOrBoardAreJudgedToo) {
    // Without a man only the checks that do not need him run; a text without a board is one
    // empty level, open.
    const std::string path =
        writeFile("odd.xsb", "######\n#$  .#\n######\n\n#######\n#. $$.#\n#######\n");
    // Both levels lack a man, yet each still gets a dead-square or freeze verdict.
    EXPECT_EQ(run({"deadlock", path}), 0);
    EXPECT_EQ(m_out.str(), "1\tdeadlock\tdead-square\t2,2\n2\tdeadlock\tfreeze\t4,2 5,2\n");
    EXPECT_EQ(run({"deadlock", writeFile("none.xsb", "no board here\n")}), 0);
    EXPECT_EQ(m_out.str(), "1\topen\t-\t-\n");
}

TEST_F(CmdDeadlockTest, ExitCodes) {
    // An empty file is refused with exit 1, unlike a text without a board, which counts as one
    // empty level.
    EXPECT_EQ(run({"deadlock", writeFile("empty.xsb", "")}), 1);
    EXPECT_EQ(m_err.str(), "Invalid file with sokoban levels!\n");
    const std::string missing = (m_dir / "missing.xsb").string();
    // A path that cannot be opened gives exit 2, and a missing argument gives a nonzero code with
    // a usage message.
    EXPECT_EQ(run({"deadlock", missing}), 2);
    EXPECT_EQ(m_err.str(), "Can not open file <" + missing + ">\n");
    EXPECT_NE(run({"deadlock"}), 0);
    EXPECT_NE(m_err.str().find("usage"), std::string::npos);
}

TEST_F(CmdDeadlockTest, StartPositionsOfRealLevelsAreOpen) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    EXPECT_EQ(run({"deadlock", std::string(TEKAMORA_LEVELS_DIR) + "/microban_155.xsb"}), 0);
    std::istringstream lines(m_out.str());
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        ++count;
        // Lines must be numbered from 1 in order and each one must be open, for all 155 levels.
        EXPECT_EQ(line, std::to_string(count) + "\topen\t-\t-");
    }
    EXPECT_EQ(count, 155);
}

} // namespace
