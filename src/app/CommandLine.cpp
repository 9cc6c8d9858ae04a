#include "app/CommandLine.hpp"

CommandLineOptions parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--level" && hasValue) {
            options.level = arguments[++i];
        } else if (argument == "--check-level" && hasValue) {
            options.checkLevel = arguments[++i];
        } else if (argument == "--level" || argument == "--check-level") {
            options.error = argument + " needs a level file";
        } else {
            options.error = "unknown argument \"" + argument + "\"";
        }
    }
    return options;
}

std::string commandLineUsage() {
    return "usage: vesperkin [--level FILE] [--check-level FILE]\n"
           "  --level FILE        play FILE (a Tiled map) instead of the menu's arena\n"
           "  --check-level FILE  list every problem of the level FILE; exit 1 on errors\n";
}
