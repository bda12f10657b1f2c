// Tests of tekamora-cli push and walk: output lines, weights and through flags, argument errors.
#include "cli/cli.h"
#include "tests/shared_levels.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Used only after TEK_SKIP_WITHOUT_SHARED_LEVELS, so tests skip when the file is absent.
const std::string kMicroban = std::string(TEKAMORA_LEVELS_DIR) + "/microban_155.xsb";

struct CliCase {
    const char* name;
    // The file name is inserted at index 1, right after the command name, before the case is run.
    std::vector<std::string> args; // after the file name
    int exitCode;
    const char* out;
};

class PathCommands : public ::testing::TestWithParam<CliCase> {};

// Microban 1: the box at 4,5, the man at 3,4 (column,row from the top-left inner cell).
TEST_P(PathCommands, PrintsCountAndMovesInPlayingOrder) {
    TEK_SKIP_WITHOUT_SHARED_LEVELS();
    const CliCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, kMicroban);
    std::ostringstream out, err;
    EXPECT_EQ(tek::cli::run(args, out, err), c.exitCode) << err.str();
    EXPECT_EQ(out.str(), c.out);
    // Messages appear on the error stream exactly when the exit code is nonzero.
    EXPECT_EQ(err.str().empty(), c.exitCode == 0) << err.str();
}

// The count is 2 both for the two pushes LL in rrdLL and for the two steps rr. An impossible push
// or walk prints -1 with no moves, and the man's own cell prints 0. Argument errors exit 64, a bad
// level exits 1, and all of these print nothing on the output.
INSTANTIATE_TEST_SUITE_P(
    Cli, PathCommands,
    ::testing::Values(
        CliCase{"Push", {"push", "1", "4,5", "2,5"}, 0, "2\trrdLL\n"},
        CliCase{"PushWithWeights",
                {"push", "1", "4,5", "2,5", "--weights", "0,1,0,1"},
                0,
                "2\trrdLL\n"},
        CliCase{"PushThrough", {"push", "1", "4,5", "2,5", "--through"}, 0, "2\trrdLL\n"},
        CliCase{"PushOntoAWall", {"push", "1", "4,5", "4,6"}, 0, "-1\t\n"},
        CliCase{"PushAgainstTheWall", {"push", "1", "4,5", "4,4"}, 0, "-1\t\n"},
        CliCase{"PushFromNoBox", {"push", "1", "2,5", "3,5"}, 0, "-1\t\n"},
        CliCase{"Walk", {"walk", "1", "5,4"}, 0, "2\trr\n"},
        CliCase{"WalkOwnCell", {"walk", "1", "3,4"}, 0, "0\t\n"},
        CliCase{"WalkUnreachable", {"walk", "1", "1,1"}, 0, "-1\t\n"},
        CliCase{"CellOffTheBoard", {"push", "1", "4,5", "9,9"}, 64, ""},
        CliCase{"CellNotANumber", {"walk", "1", "x,1"}, 64, ""},
        CliCase{"WeightsTooFew", {"push", "1", "4,5", "2,5", "--weights", "1,2"}, 64, ""},
        CliCase{"WeightsNegative", {"push", "1", "4,5", "2,5", "--weights", "1,-2,0"}, 64, ""},
        CliCase{"PushAddsMoveNotABit", {"push", "1", "4,5", "2,5", "--weights", "1,2,0,2"}, 64, ""},
        CliCase{"MissingArgument", {"push", "1", "4,5"}, 64, ""},
        CliCase{"NoSuchLevel", {"walk", "999", "1,1"}, 1, ""},
        CliCase{"LevelNotANumber", {"walk", "one", "1,1"}, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be opened gives exit 2 with nothing on the output.
TEST(PathCommands, MissingFileExitsWithTwo) {
    std::ostringstream out, err;
    EXPECT_EQ(tek::cli::run({"walk", "/nonexistent/levels.xsb", "1", "1,1"}, out, err), 2);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("Can not open file"), std::string::npos);
}

} // namespace
