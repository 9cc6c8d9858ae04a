/*
 * Turns the program's arguments into a GameOptions in one pass from left to right. parse hands its
 * index by reference to the helpers, which move it onto the value they take, so the loop goes on
 * at the next option. Ports and addresses are checked on the way, while file names are stored as
 * given. Whatever is refused here ends in a std::invalid_argument whose message closes with the
 * usage text. An option given twice keeps its last value.
 */
#include "app/CommandLine.hpp"

#include <stdexcept>

#include "net/NetAddress.hpp"
#include "net/NetSession.hpp"
#include "settings/Settings.hpp"

namespace {

// The value after an option that takes one.
const std::string& valueOf(const std::vector<std::string>& arguments, std::size_t& i) {
    // Only a missing argument is refused. The next one is taken as the value whatever it looks
    // like, unlike in hostPort.
    if (i + 1 >= arguments.size()) {
        throw std::invalid_argument(arguments[i] +
                                    (arguments[i] == "--join" || arguments[i] == "--lobby"
                                         ? " needs an address"
                                         : " needs a file") +
                                    "\n" + CommandLine::usage());
    }
    // Leaves i on the value, and the loop's own increment then passes it: with "--level a.tmx", i
    // goes from 0 to 1 here and to 2 in parse. The reference points into arguments, so it lives as
    // long as that vector.
    return arguments[++i];
}

// The port after --host, when the next argument is one.
std::uint16_t hostPort(const std::vector<std::string>& arguments, std::size_t& i) {
    // rfind from position 0 tests the prefix alone. "--host --windowed" gives the default port and
    // leaves i in place, so --windowed is still read as an option; "--host 5000" goes on to
    // parsePort.
    if (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0) {
        return NetSession::defaultPort;
    }
    std::string whyNot;
    const std::optional<std::uint16_t> port = NetAddress::parsePort(arguments[++i], whyNot);
    if (!port) {
        throw std::invalid_argument("--host: " + whyNot + "\n" + CommandLine::usage());
    }
    return *port;
}

// An address the game could join, checked now so a mistyped one stops at start.
const std::string& joinAddress(const std::vector<std::string>& arguments, std::size_t& i) {
    const std::string& address = valueOf(arguments, i);
    std::string whyNot;
    // Only the check matters here: the parsed result is dropped and the text itself is returned.
    if (!NetAddress::parse(address, whyNot)) {
        throw std::invalid_argument("--join: " + whyNot + "\n" + CommandLine::usage());
    }
    return address;
}

// The lobby's address, checked as a join's is.
const std::string& lobbyAddress(const std::vector<std::string>& arguments, std::size_t& i) {
    const std::string& address = valueOf(arguments, i);
    std::string whyNot;
    // If isLobby refuses, parse is not run and whyNot stays empty; the message then quotes the
    // address instead of giving a reason.
    if (!Settings::isLobby(address) || !NetAddress::parse(address, whyNot)) {
        throw std::invalid_argument(
            "--lobby: " + (whyNot.empty() ? "\"" + address + "\" is no address" : whyNot) + "\n" +
            CommandLine::usage());
    }
    return address;
}

}  // namespace

GameOptions CommandLine::parse(const std::vector<std::string>& arguments) {
    GameOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--windowed") {
            options.fullScreen = false;
        } else if (argument == "--help" || argument == "-h") {
            // Does not end the pass: an unknown option after --help still throws.
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--level") {
            options.level = valueOf(arguments, i);
        } else if (argument == "--check-level") {
            options.checkLevel = valueOf(arguments, i);
        } else if (argument == "--replay") {
            options.replay = valueOf(arguments, i);
        } else if (argument == "--verify-replay") {
            options.verifyReplay = valueOf(arguments, i);
        } else if (argument == "--host") {
            options.hostPort = hostPort(arguments, i);
        } else if (argument == "--join") {
            options.joinAddress = joinAddress(arguments, i);
        } else if (argument == "--lobby") {
            options.lobby = lobbyAddress(arguments, i);
        } else {
            throw std::invalid_argument("unknown option \"" + argument + "\"\n" + usage());
        }
    }
    // Tested after the loop, so it holds whichever of the two came first. hostPort is set even for
    // a bare --host, because the default port fills it.
    if (options.hostPort && !options.joinAddress.empty()) {
        throw std::invalid_argument("--host and --join cannot go together\n" + usage());
    }
    return options;
}

GameOptions CommandLine::parse(int argc, const char* const* argv) {
    // Skips the program's name: an argc of 3 yields two arguments. With an argc of 0 both ends are
    // argv and the list is empty, where a fixed skip of one would start past the end.
    return parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

std::string CommandLine::usage() {
    // The default ports are written out as text, so a change to NetSession::defaultPort has to be
    // repeated here.
    return "usage: vesperkin [options]\n"
           "  --windowed          start in a window instead of full screen\n"
           "  --level FILE        play FILE (a Tiled map) instead of the menu's arena\n"
           "  --check-level FILE  list every problem of the level FILE; exit 1 on errors\n"
           "  --replay FILE       show the replay FILE: Space pauses, . steps a frame,\n"
           "                      1, 2 and 4 set the speed, Left and Right jump 10 s,\n"
           "                      Escape quits\n"
           "  --verify-replay FILE  play the replay FILE unseen and compare its checksums;\n"
           "                      exit 1 where the world differs, 2 if it cannot play\n"
           "  --host [PORT]       host an online match on the port (default 27960)\n"
           "  --join ADDRESS[:PORT]  join the online match hosted there\n"
           "  --lobby HOST[:PORT] the lobby for room codes (default port 27970), instead\n"
           "                      of the settings' lobby\n"
           "  --version           show the version\n"
           "  --help              show this text\n"
           "F11 or Alt+Enter switches between full screen and a window while playing.\n";
}

std::string CommandLine::versionText() {
    return std::string("vesperkin ") + version() + "\n";
}

std::string CommandLine::version() {
    return VESPERKIN_VERSION;
}
