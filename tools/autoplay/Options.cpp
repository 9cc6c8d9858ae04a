/*
 * Turns the command line into one Options value and refuses combinations that could not run
 * together. Each argument is checked on its own as it is read: numbers against a range, layouts
 * and computer levels against the tables that define them. The rules between options run only
 * after the last argument, so the order in which options are typed does not change the outcome.
 * Those later steps may also rewrite the default pads, which is why it is remembered whether pads
 * were asked for. Every refusal raised here is a std::invalid_argument whose text names the option
 * concerned.
 */
#include "Options.hpp"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>

#include "PadLayout.hpp"
#include "match/ComputerLevel.hpp"
#include "settings/Settings.hpp"

namespace {

// Both bounds are inclusive. Callers narrow the result to int, uint16_t or uint32_t without a
// further check, so the range they pass must fit the type they cast to.
long long wholeNumber(const std::string& option, const std::string& value, long long low,
                      long long high) {
    std::size_t used = 0;
    long long number = 0;
    try {
        number = std::stoll(value, &used);
    } catch (const std::exception&) {
        // Marks the failure for the test below. std::stoll throws both for text without a number
        // and for one too large for long long, and a successful conversion uses at least one
        // character, so 0 cannot be mistaken for success.
        used = 0;
    }
    // Comparing with the full length refuses trailing text: "12abc" converts to 12 with used at 3,
    // but the size is 5. Leading blanks or a plus sign count as used, so " 12" passes.
    if (used == 0 || used != value.size() || number < low || number > high) {
        throw std::invalid_argument(option + " takes a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high) + ", not \"" + value + "\"");
    }
    return number;
}

// Keeps the order typed, since the pads are plugged in that way, and allows the same layout twice.
// "xbox,,ps" hands an empty key to padLayout in the middle, while the trailing comma of "xbox,"
// adds nothing because getline has no text left to read.
std::vector<std::string> padList(const std::string& value) {
    std::vector<std::string> keys;
    std::istringstream items(value);
    std::string key;
    while (std::getline(items, key, ',')) {
        try {
            // Called only for its exception on an unknown key; the layout is looked up again where
            // it is needed.
            padLayout(key);
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument(std::string("--pads: ") + error.what());
        }
        keys.push_back(key);
    }
    // Reached with an empty value, from which getline reads no item at all.
    if (keys.empty()) {
        throw std::invalid_argument("--pads needs at least one layout");
    }
    return keys;
}

// "S:LEVEL": the computer at that level in player slot S (1 or 2).
void seatComputer(Options& options, const std::string& value) {
    // Without a colon this is npos and slot becomes the whole value. The test below must come
    // before colon + 1 is used, as npos + 1 wraps to 0 and would take the whole value for the
    // level.
    const std::size_t colon = value.find(':');
    const std::string slot = value.substr(0, colon);
    if (colon == std::string::npos || (slot != "1" && slot != "2")) {
        throw std::invalid_argument("--computer takes S:LEVEL with S 1 or 2, not \"" + value +
                                    "\"");
    }
    const std::string level = value.substr(colon + 1);
    try {
        ComputerLevel::named(level);
    } catch (const std::invalid_argument& error) {
        throw std::invalid_argument(std::string("--computer: ") + error.what());
    }
    // Slots are typed as 1 or 2 but stored at 0 or 1. An empty string means no computer sits
    // there, so a filled seat shows that the slot was already given, even with the same level.
    std::string& seat = options.computers[slot == "1" ? 0 : 1];
    if (!seat.empty()) {
        throw std::invalid_argument("--computer: slot " + slot + " is given twice");
    }
    seat = level;
}

// The keyboard player takes one slot: one pad with a mapping is left for
// the other (or, beside the computer, for the winner screen), or it would
// take the keyboard's place first.
void checkKeyboardPads(Options& options, bool padsGiven) {
    // The default of Options is two mapped pads, which would fail the count below, so a run
    // without --pads gets a single one instead.
    if (!padsGiven) {
        options.pads = {"xbox"};
    }
    int mapped = 0;
    for (const std::string& key : options.pads) {
        // Only "generic" counts as unmapped. "xbox,generic" gives 1 and is accepted; "xbox,ps"
        // gives 2 and "generic" alone gives 0, and both are refused.
        mapped += padLayout(key).key != "generic" ? 1 : 0;
    }
    if (mapped != 1) {
        throw std::invalid_argument(
            "--keyboard plays against one pad: give --pads one layout with a mapping");
    }
    if (options.unplugAt > 0) {
        throw std::invalid_argument("--unplug pulls player 1's pad; it cannot go with --keyboard");
    }
    // Needs keyboardSlot to be 1 or 2: with 0 the subtraction gives -1, and the cast turns that
    // into an index far outside the array. The caller checks this first.
    if (!options.computers[static_cast<std::size_t>(options.keyboardSlot - 1)].empty()) {
        throw std::invalid_argument("--keyboard and --computer name the same player");
    }
}

// One player per process, in its own slot, on the one pad or as the computer.
void checkNetworked(Options& options, bool padsGiven) {
    if (options.hostPort && options.joining()) {
        throw std::invalid_argument("--host and --join or --join-code cannot go together");
    }
    if (!options.joinAddress.empty() && !options.joinCode.empty()) {
        throw std::invalid_argument("--join and --join-code cannot go together");
    }
    if (!options.joinCode.empty() && options.lobby.empty()) {
        throw std::invalid_argument("--join-code needs --lobby");
    }
    if (options.keyboardSlot > 0 || options.unplugAt > 0) {
        throw std::invalid_argument("a networked run plays one pad bot or the computer");
    }
    // The host gets index 0 and a joining process index 1, so 1 - mine is the other side's seat. A
    // host given "2:easy" is refused, while "1:easy" lets the computer play the host's own slot.
    // The conflict between hosting and joining has to be ruled out before this.
    const auto mine = static_cast<std::size_t>(options.localSlot());
    if (!options.computers[1 - mine].empty()) {
        throw std::invalid_argument("--computer: in a networked run this process plays player " +
                                    std::to_string(mine + 1) + " alone");
    }
    if (options.netLossy && options.netDelayMs > 0) {
        throw std::invalid_argument("--net-lossy and --net-delay cannot go together");
    }
    if (!options.netListen.empty() && !options.hostPort) {
        throw std::invalid_argument("--net-listen needs --host");
    }
    // One process plays one player, so the default pair shrinks to one pad. Pads named explicitly
    // are kept as they are.
    if (!padsGiven) {
        options.pads = {"xbox"};
    }
}

}  // namespace

// The options that Options.hpp calls hidden are parsed below but not listed here. The text is a
// string literal, so the caller must not free it.
const char* usage() {
    return "usage: vesperkin_autoplay [options]   (run from bin/, content in ../assets/)\n"
           "  --matches N      matches in a row before the bots choose Exit (default 1)\n"
           "  --no-draw        skip all drawing\n"
           "  --seed S         the game's random seed (default 1)\n"
           "  --fps F          display frames per second of game time (default 60); the\n"
           "                   match is the same at any rate\n"
           "  --stop-after S   end the run S seconds of game time in, whatever it is doing\n"
           "  --match-seconds S  matches of S seconds (60, 90, 120 or 180)\n"
           "  --record D       write a replay of every match into the folder D\n"
           "  --pads L,L,...   virtual pads plugged in, in order: xbox, ps, switch, generic\n"
           "                   (generic has no mapping; default xbox,ps)\n"
           "  --keyboard S     player S (1 or 2) plays with keyboard and mouse, joining\n"
           "                   with Enter; one pad (default xbox) for the other player\n"
           "  --unplug S       pull player 1's pad out S seconds into each match, plug a\n"
           "                   new one in 3 s later and press a button\n"
           "  --pause S        player 1 (or the one person) opens the pause menu S seconds\n"
           "                   into each match and plays on 2 s later\n"
           "  --screenshots D  a PNG of every screen's first frame and at 10, 60 and 119 s of a "
           "match\n"
           "  --colliders      draw the outlines of the match's walls (the level's colliders)\n"
           "  --feel-shots     with --screenshots: frames of the first big deliveries and of\n"
           "                   each of the last ten seconds\n"
           "  --realtime       pace the frames to the wall clock (for sound recordings)\n"
           "  --check          exit with 1 when a check of the run fails\n"
           "  --level F        play the level file F (relative to bin/)\n"
           "  --computer S:L   the game's computer opponent at level L (easy, normal, hard)\n"
           "                   plays player S (1 or 2) instead of a pad bot; may be given twice\n"
           "  --host PORT      host a networked run on the port (player 1, loopback)\n"
           "  --join A:PORT    join the networked run hosted at A:PORT (player 2)\n"
           "  --lobby A:PORT   the lobby a host asks for a room code (printed as \"room\n"
           "                   code: CODE\") and a guest gives the code to\n"
           "  --join-code C    join the networked run whose room code is C (player 2)\n"
           "  --net-lossy      send through the link shim: 120 ms round trip, 10% loss\n"
           "  --wave-summary F only report the peak level, clipped samples and silence of a\n"
           "                   WAV file; fails on a clipped sample\n";
}

// Repeating an option that takes a value normally keeps the last one; --keyboard and a second
// --computer for the same slot are refused instead.
Options parseOptions(int argc, char** argv) {
    Options options;
    // Tells an explicit "--pads xbox,ps" from the identical default, which the checks after the
    // loop may replace.
    bool padsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Advances the loop's own i, so a branch must call it exactly once if its option takes a
        // value and not at all otherwise. The next argument is taken whatever it looks like:
        // "--record --check" records into a folder named "--check".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw std::invalid_argument(option + " needs a value");
            }
            return argv[++i];
        };
        if (option == "--matches") {
            options.matches = static_cast<int>(wholeNumber(option, value(), 0, 100000));
        } else if (option == "--no-draw") {
            options.draw = false;
        } else if (option == "--seed") {
            options.seed =
                static_cast<std::uint32_t>(wholeNumber(option, value(), 0, 4294967295LL));
        } else if (option == "--fps") {
            // The lower bound of 1 keeps the division from failing on zero. It rounds down, so
            // "--fps 60" gives 16666 microseconds, one less than the 16667 used when the option is
            // absent.
            options.frameMicroseconds = 1000000 / wholeNumber(option, value(), 1, 1000);
        } else if (option == "--match-seconds") {
            const auto seconds = static_cast<int>(wholeNumber(option, value(), 1, 100000));
            const std::vector<int>& lengths = Settings::matchLengths();
            if (std::find(lengths.begin(), lengths.end(), seconds) == lengths.end()) {
                throw std::invalid_argument("--match-seconds takes 60, 90, 120 or 180, not " +
                                            std::to_string(seconds));
            }
            options.matchSeconds = seconds;
        } else if (option == "--stop-after") {
            options.stopAfter = static_cast<int>(wholeNumber(option, value(), 1, 100000));
        } else if (option == "--record") {
            options.recordDir = value();
        } else if (option == "--pads") {
            options.pads = padList(value());
            padsGiven = true;
        } else if (option == "--unplug") {
            // Starts at 1 because 0 is the stored value for never; --pause does the same.
            options.unplugAt = static_cast<int>(wholeNumber(option, value(), 1, 110));
        } else if (option == "--pause") {
            options.pauseAt = static_cast<int>(wholeNumber(option, value(), 1, 110));
        } else if (option == "--keyboard") {
            // One keyboard and mouse: a second would silently replace the first.
            if (options.keyboardSlot > 0) {
                throw std::invalid_argument(
                    "--keyboard is given twice; one player plays "
                    "with the keyboard and mouse");
            }
            options.keyboardSlot = static_cast<int>(wholeNumber(option, value(), 1, 2));
        } else if (option == "--screenshots") {
            options.screenshotDir = value();
        } else if (option == "--feel-shots") {
            options.feelShots = true;
        } else if (option == "--colliders") {
            options.colliders = true;
        } else if (option == "--realtime") {
            options.realtime = true;
        } else if (option == "--check") {
            options.check = true;
        } else if (option == "--level") {
            options.level = value();
        } else if (option == "--computer") {
            seatComputer(options, value());
        } else if (option == "--host") {
            options.hostPort = static_cast<std::uint16_t>(wholeNumber(option, value(), 1, 65535));
        } else if (option == "--join") {
            options.joinAddress = value();
        } else if (option == "--lobby") {
            options.lobby = value();
        } else if (option == "--join-code") {
            options.joinCode = value();
        } else if (option == "--net-lossy") {
            options.netLossy = true;
        } else if (option == "--net-version") {
            options.netVersion = value();
        } else if (option == "--net-rules") {
            options.netRules = static_cast<int>(wholeNumber(option, value(), 1, 65535));
        } else if (option == "--net-delay") {
            options.netDelayMs = static_cast<int>(wholeNumber(option, value(), 1, 1000));
        } else if (option == "--net-listen") {
            options.netListen = value();
        } else if (option == "--net-give-up") {
            options.netGiveUp = static_cast<int>(wholeNumber(option, value(), 1, 30));
        } else if (option == "--wave-summary") {
            options.waveSummary = value();
        } else if (option == "--help" || option == "-h") {
            // Only sets the flag. Parsing goes on, so a wrong option after --help still throws,
            // and so do the checks below.
            options.help = true;
        } else {
            throw std::invalid_argument("unknown option \"" + option + "\"");
        }
    }
    if (options.keyboardSlot > 0) {
        checkKeyboardPads(options, padsGiven);
    }
    if (options.networked()) {
        // Runs after the keyboard check and refuses any keyboard slot, so a networked run with
        // --keyboard ends in an error from one or the other.
        checkNetworked(options, padsGiven);
    }
    if (!options.draw && !options.screenshotDir.empty()) {
        throw std::invalid_argument("--screenshots needs drawing; leave out --no-draw");
    }
    if (options.unplugAt > 0 && !options.computers[0].empty()) {
        throw std::invalid_argument("--unplug pulls player 1's pad; player 1 is the computer");
    }
    if (options.pauseAt > 0 && options.allComputers()) {
        throw std::invalid_argument("--pause needs a person seated; both players are computers");
    }
    return options;
}
