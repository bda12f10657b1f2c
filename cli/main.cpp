// tekamora-cli: headless batch tool over the game's core and persistence.
#include "cli/cli.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tek::cli::run(args, std::cout, std::cerr);
}
