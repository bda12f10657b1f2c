// The tekamora-cli commands, callable in-process (the tests run them this way).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tek::cli {

// Runs one command line (without the program name). Writes results to out and
// messages to err; returns the process exit code.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tek::cli
