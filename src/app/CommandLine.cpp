#include "app/CommandLine.hpp"

#include <stdexcept>

namespace {

// The value after an option that takes one.
const std::string& valueOf(const std::vector<std::string>& arguments, std::size_t& i) {
    if (i + 1 >= arguments.size()) {
        throw std::invalid_argument(arguments[i] + " needs a level file\n" + CommandLine::usage());
    }
    return arguments[++i];
}

}  // namespace

GameOptions CommandLine::parse(const std::vector<std::string>& arguments) {
    GameOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--windowed") {
            options.fullScreen = false;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--level") {
            options.level = valueOf(arguments, i);
        } else if (argument == "--check-level") {
            options.checkLevel = valueOf(arguments, i);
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
           "  --windowed          start in a window instead of full screen\n"
           "  --level FILE        play FILE (a Tiled map) instead of the menu's arena\n"
           "  --check-level FILE  list every problem of the level FILE; exit 1 on errors\n"
           "  --version           show the version\n"
           "  --help              show this text\n"
           "F11 or Alt+Enter switches between full screen and a window while playing.\n";
}

std::string CommandLine::versionText() {
    return std::string("vesperkin ") + VESPERKIN_VERSION + "\n";
}
