// The table of tekamora-cli subcommands. Each command lives in its own cmd_*.cpp file
// and adds itself to the table in commands.cpp.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tek::cli {

using Args = std::vector<std::string>;
using CommandFn = std::function<int(const Args&, std::ostream& out, std::ostream& err)>;

struct Command {
    std::string name;
    std::string usage;   // one line: the command with its arguments
    std::string summary; // what it does, exit codes
    CommandFn run;
};

const std::vector<Command>& commands();

} // namespace tek::cli
