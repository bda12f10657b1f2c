// Command dispatch and help for tekamora-cli.
#include "cli/cli.h"

#include "cli/commands.h"

#include <ostream>

namespace tek::cli {

namespace {

// The command list comes from commands(), each with its usage line and summary, so a new command
// shows up here without editing this text.
void printHelp(std::ostream& out) {
    out << "Usage: tekamora-cli COMMAND [ARGUMENTS]\n"
           "\n"
           "Commands:\n";
    for (const Command& c : commands())
        out << "  " << c.usage << "\n      " << c.summary << "\n";
    out << "  --help\n      Shows this text.\n"
           "\n"
           "Exit codes:\n"
           "  0   done\n"
           "  1   done, and the result is negative: a file without levels, a damaged database,\n"
           "      solutions that do not solve their levels (each command says which apply)\n"
           "  2   a file cannot be opened or is not of the kind the command needs\n"
           "  3   db import, convert: solutions that could not be stored (the database stayed\n"
           "      locked by another process, is damaged, or could not be written: read-only,\n"
           "      disk full or past the file size limit; the message names the cause)\n"
           "  64  bad command line\n";
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // With no arguments, the help goes to err with exit code 64, as for a bad command line; an
    // explicit help request prints to out and returns 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp(args.empty() ? err : out);
        return args.empty() ? 64 : 0;
    }
    // Names are matched exactly, in the order commands() gives them. The first match runs with the
    // command name removed from its arguments, and its result becomes the exit code.
    for (const Command& c : commands()) {
        if (c.name == args[0])
            return c.run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    }
    // A name that matches no command is a bad command line, so it exits with 64 like an empty one.
    err << "tekamora-cli: unknown command '" << args[0] << "' (see tekamora-cli --help)\n";
    return 64;
}

} // namespace tek::cli
