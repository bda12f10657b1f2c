// Tests of "tekamora-cli levels FILE": output lines and exit codes.
#include "cli_fixture.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// A file of the test's own, in the fixture's directory.
class CmdLevelsTest : public CliFixture {
protected:
    // Every call writes the same name, so a second call in one test replaces the earlier text.
    std::string file(const std::string& text) { return writeFile("levels.xsb", text); }
};

TEST_F(CmdLevelsTest, PrintsOneLinePerSlotWithChecks) {
    const std::string path = file("Title: header\r\n"
                                  "#####\r\n#@$.#\r\n#####\r\nTitle: First\r\n\r\n"
                                  "######\r\n#.$  #\r\n######\r\n\r\n"
                                  "######\r\n#@$.@#\r\n#..$$#\r\n######");
    EXPECT_EQ(run({"levels", path}), 0);
    // Fields are slot, first-last line, width x height, two counts, ok or the message, and the
    // title. The title line after the first board names it, a level with faults still gets a line
    // with an empty title, and CRLF endings are read like plain ones.
    EXPECT_EQ(m_out.str(),
              "1\t2-4\t5x3\t1\t1\tok\tFirst\n"
              "2\t7-9\t6x3\t1\t1\tInvalid sokoban level 2 (lines 7 - 9) no person!\t\n"
              "3\t11-14\t6x4\t3\t3\tUnsupported sokoban level 3 (lines 11 - 14) too many "
              "persons!\t\n");
    EXPECT_EQ(m_err.str(), "");
}

TEST_F(CmdLevelsTest, TextWithoutBoardIsOneRejectedSlot) {
    EXPECT_EQ(run({"levels", file("no board here\n")}), 0);
    EXPECT_EQ(m_out.str(),
              "1\t0-0\t0x0\t0\t0\tInvalid sokoban level 1 (lines 0 - 0) no person!\t\n");
}

TEST_F(CmdLevelsTest, ExitCodes) {
    // An empty file gives exit 1 and writes nothing to the output.
    EXPECT_EQ(run({"levels", file("")}), 1);
    EXPECT_EQ(m_err.str(), "Invalid file with sokoban levels!\n");
    EXPECT_EQ(m_out.str(), "");

    const std::string missing = (m_dir / "missing.xsb").string();
    EXPECT_EQ(run({"levels", missing}), 2);
    EXPECT_EQ(m_err.str(), "Can not open file <" + missing + ">\n");
    // A directory is refused with exit 2, like a file that cannot be opened.
    EXPECT_EQ(run({"levels", m_dir.string()}), 2); // a directory

    EXPECT_NE(run({"levels"}), 0);
    EXPECT_NE(m_err.str().find("usage"), std::string::npos);
}

TEST_F(CmdLevelsTest, ReadsARealCollection) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    EXPECT_EQ(run({"levels", std::string(TEKAMORA_LEVELS_DIR) + "/microban_155.xsb"}), 0);
    std::istringstream lines(m_out.str());
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        ++count;
        // Slots are numbered from 1 in order, and every level of the real collection must be ok.
        EXPECT_EQ(line.substr(0, line.find('\t')), std::to_string(count));
        EXPECT_NE(line.find("\tok\t"), std::string::npos) << line;
    }
    EXPECT_EQ(count, 155);
}

TEST_F(CmdLevelsTest, HelpNamesTheCommand) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(m_out.str().find("levels FILE"), std::string::npos);
}

} // namespace
