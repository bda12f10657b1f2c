/*
 * Calls tek::cli::run in-process with string streams, checking that --help succeeds with the usage
 * and exit-code table, and that an unknown command fails with a message.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(CliHelp, HelpListsUsageAndSucceeds) {
    std::ostringstream out, err;
    EXPECT_EQ(tek::cli::run({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("Usage: tekamora-cli"), std::string::npos);
    // Every exit code a command uses is listed.
    const std::string help = out.str();
    const std::size_t codes = help.find("\nExit codes:\n");
    ASSERT_NE(codes, std::string::npos) << help;
    // Each code is searched from the heading onward, with its newline, indent and trailing space,
    // so "  1 " cannot match a line for 12 or a number elsewhere in the text.
    for (const char* code : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  64 "})
        EXPECT_NE(help.find(code, codes), std::string::npos) << code;
}

TEST(CliHelp, UnknownCommandFails) {
    std::ostringstream out, err;
    EXPECT_NE(tek::cli::run({"no-such-command"}, out, err), 0);
    EXPECT_NE(err.str().find("unknown command"), std::string::npos);
}

} // namespace
