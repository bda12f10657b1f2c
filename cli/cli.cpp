// Command dispatch and help for tekamora-cli.
#include "cli/cli.h"

#include "cli/commands.h"

#include <ostream>

namespace tek::cli {

namespace {

void printHelp(std::ostream& out) {
    out << "Usage: tekamora-cli COMMAND [ARGUMENTS]\n"
           "\n"
           "Commands:\n";
    for (const Command& c : commands())
        out << "  " << c.usage << "\n      " << c.summary << "\n";
    out << "  --help\n      Shows this text.\n";
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp(args.empty() ? err : out);
        return args.empty() ? 64 : 0;
    }
    for (const Command& c : commands()) {
        if (c.name == args[0])
            return c.run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    }
    err << "tekamora-cli: unknown command '" << args[0] << "' (see tekamora-cli --help)\n";
    return 64;
}

} // namespace tek::cli
