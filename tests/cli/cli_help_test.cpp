#include "cli/cli.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(CliHelp, HelpListsUsageAndSucceeds) {
    std::ostringstream out, err;
    EXPECT_EQ(tek::cli::run({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("Usage: tekamora-cli"), std::string::npos);
}

TEST(CliHelp, UnknownCommandFails) {
    std::ostringstream out, err;
    EXPECT_NE(tek::cli::run({"no-such-command"}, out, err), 0);
    EXPECT_NE(err.str().find("unknown command"), std::string::npos);
}

} // namespace
