// Tests of "tekamora-cli hash FILE": one line per valid level with its canonical identity.
#include "cli/cli.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Fresh streams on every call, so out and err hold only this command's text.
int runCli(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int code = tek::cli::run(args, o, e);
    out = o.str();
    err = e.str();
    return code;
}

// getline drops the newlines, and a final newline adds no empty last line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

TEST(CmdHash, SameLevelTurnedGivesTheSameLineAndInvalidLevelsAreSkipped) {
    const fs::path path =
        fs::temp_directory_path() / ("tekamora_cmd_hash_" + std::to_string(::getpid()) + ".xsb");
    // Level 3 is level 1 turned a half turn; level 2 has no man and must be left out of the
    // output.
    std::ofstream(path, std::ios::binary) << "; 1\n"
                                             "#######\n"
                                             "#@ $ .#\n"
                                             "#  #  #\n"
                                             "#######\n"
                                             "\n"
                                             "; 2 (no man)\n"
                                             "#####\n"
                                             "# $.#\n"
                                             "#####\n"
                                             "\n"
                                             "; 3 (level 1 turned a half turn)\n"
                                             "#######\n"
                                             "#  #  #\n"
                                             "#. $ @#\n"
                                             "#######\n";
    std::string out, err;
    EXPECT_EQ(runCli({"hash", path.string()}, out, err), 0);
    // Removed before the assertions, so a failing check does not leave the file behind.
    fs::remove(path);
    const auto lines = linesOf(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    // Five tab-separated fields: the level number, a string of digits and lower-case letters,
    // eight hex digits, width x height, and a number.
    const std::regex format("([0-9]+)\t([0-9a-z]+)\t([0-9a-f]{8})\t([0-9]+x[0-9]+)\t([0-9]+)");
    std::smatch first, third;
    ASSERT_TRUE(std::regex_match(lines[0], first, format)) << lines[0];
    ASSERT_TRUE(std::regex_match(lines[1], third, format)) << lines[1];
    EXPECT_EQ(first[1], "1");
    EXPECT_EQ(third[1], "3");
    // The turned level must give the same second and third fields as the original, while its own
    // number stays 3.
    EXPECT_EQ(first.str(2), third.str(2));
    EXPECT_EQ(first.str(3), third.str(3));
    // 5x2 is the 7x4 text of level 1 minus one wall cell on each side.
    EXPECT_EQ(first[4], "5x2");
    EXPECT_EQ(first[5], "1");
}

TEST(CmdHash, EveryBoxobanLevelGetsADistinctLine) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    std::string out, err;
    EXPECT_EQ(
        runCli({"hash", std::string(TEKAMORA_LEVELS_DIR) + "/boxoban_hard_000.txt"}, out, err), 0);
    auto lines = linesOf(out);
    ASSERT_EQ(lines.size(), 1000u);
    std::vector<std::string> hashes;
    for (const std::string& line : lines)
        hashes.push_back(line.substr(line.find('\t') + 1));
    std::sort(hashes.begin(), hashes.end());
    // After sorting, unique keeps one entry per distinct text; all 1000 must remain.
    EXPECT_EQ(std::unique(hashes.begin(), hashes.end()) - hashes.begin(), 1000);
}

TEST(CmdHash, UsageAndMissingFile) {
    std::string out, err;
    // No file argument gives 64, and a path that cannot be opened gives 2 with the message.
    EXPECT_EQ(runCli({"hash"}, out, err), 64);
    EXPECT_EQ(runCli({"hash", "/nonexistent/levels.xsb"}, out, err), 2);
    EXPECT_NE(err.find("Can not open file"), std::string::npos);
}

} // namespace
