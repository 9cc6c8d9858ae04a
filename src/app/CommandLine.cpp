#include "app/CommandLine.hpp"

#include <stdexcept>

GameOptions CommandLine::parse(const std::vector<std::string>& arguments) {
    GameOptions options;
    for (const std::string& argument : arguments) {
        if (argument == "--windowed") {
            options.fullScreen = false;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else {
            throw std::invalid_argument("unknown option \"" + argument + "\"\n" + usage());
        }
    }
    return options;
}

GameOptions CommandLine::parse(int argc, const char* const* argv) {
    return parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

std::string CommandLine::usage() {
    return "usage: vesperkin [options]\n"
           "  --windowed  start in a window instead of full screen\n"
           "  --help      show this text\n"
           "F11 or Alt+Enter switches between full screen and a window while playing.\n";
}
