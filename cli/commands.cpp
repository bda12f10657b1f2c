// The list of subcommands shown by --help, in this order.
#include "cli/commands.h"

namespace tek::cli {

Command levelsCommand();
Command pushCommand();
Command walkCommand();

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        levelsCommand(),
        pushCommand(),
        walkCommand(),
    };
    return table;
}

} // namespace tek::cli
