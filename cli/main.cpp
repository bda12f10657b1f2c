// tekamora-cli: headless batch tool over the game's core and persistence.
#include "cli/cli.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    // A write past the file size limit fails with EFBIG like a full disk, and is reported as
    // such, instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    return tek::cli::run(args, std::cout, std::cerr);
}
