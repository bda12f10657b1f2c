// The list of subcommands shown by --help, in this order.
#include "cli/commands.h"

namespace tek::cli {

Command convertCommand();
Command dbCommand();
Command deadlockCommand();
Command hashCommand();
Command levelsCommand();
Command pushCommand();
Command solveCommand();
Command verifyCommand();
Command walkCommand();

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        levelsCommand(), hashCommand(),    pushCommand(),     walkCommand(),  verifyCommand(),
        dbCommand(),     convertCommand(), deadlockCommand(), solveCommand(),
    };
    return table;
}

} // namespace tek::cli
