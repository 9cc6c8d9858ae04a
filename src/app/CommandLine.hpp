#pragma once

#include <string>
#include <vector>

// What the program is asked to do.
struct CommandLineOptions {
    std::string level;       // --level FILE: play this level
    std::string checkLevel;  // --check-level FILE: check the level, print its problems, exit
    bool help = false;
    std::string error;  // not empty when the arguments make no sense
};

// The one place the program's arguments are read.
CommandLineOptions parseCommandLine(const std::vector<std::string>& arguments);

// The options, one per line, for --help and for mistakes.
std::string commandLineUsage();
