#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How one autoplay run goes; see README.md for the command line.
struct Options {
    int matches = 1;
    bool draw = true;
    std::uint32_t seed = 1;
    // 1/60 s.
    std::int64_t frameMicroseconds = 16667;
    // Layout keys of the virtual pads plugged in, in order (see PadLayout).
    std::vector<std::string> pads = {"xbox", "ps"};
    // Seconds into each match at which player 1's pad is pulled out; a new
    // pad of its layout comes in 3 s later and a button resumes. 0: never.
    int unplugAt = 0;
    // Seconds into each match at which the first seated person opens the pause
    // menu (shot with the screenshots) and, 2 s later, plays on. 0: never.
    int pauseAt = 0;
    // Seconds of game time after which the run ends; 0: when the bots exit.
    int stopAfter = 0;
    // The match length in seconds, as the settings screen offers; 0: the settings' own.
    int matchSeconds = 0;
    // Empty: no replays written.
    std::string recordDir;
    // Empty: no screenshots.
    std::string screenshotDir;
    bool colliders = false;
    // With screenshots: frames of the first big deliveries and the last ten seconds.
    bool feelShots = false;
    // Frames are paced to the wall clock, so a recording of the sound
    // lasts as long as the game time (and a networked run's waits go by it).
    bool realtime = false;
    // Exit code 1 when a check of the run fails.
    bool check = false;
    // Only summarise this recording and stop.
    std::string waveSummary;
    bool help = false;
    // Empty: the menu's first arena.
    std::string level;
    // Per player slot, the computer level seated there instead of a pad bot; empty: a pad.
    std::array<std::string, 2> computers;

    bool anyComputer() const { return !computers[0].empty() || !computers[1].empty(); }
    bool allComputers() const { return !computers[0].empty() && !computers[1].empty(); }
    // 1 or 2: that player is a keyboard-and-mouse player whose bot sends
    // key and mouse events; the other plays on the one pad. 0: pads only.
    int keyboardSlot = 0;

    // A networked run: this process hosts on the port (player 1) or joins
    // ADDRESS:PORT (player 2), over loopback; one bot plays in its slot.
    std::optional<std::uint16_t> hostPort;
    std::string joinAddress;
    // The packets go through the link shim: 120 ms round trip, 10% loss.
    bool netLossy = false;
    // The version announced to the other side instead of the game's own
    // (a hidden option, for the test of a refused version).
    std::string netVersion;
    // The rules version announced instead of the game's own; 0: the game's
    // (a hidden option, for the test of refused rules).
    int netRules = 0;
    // Seconds the session waits for a silent other side before it ends; 0:
    // the game's own (a hidden option, for the test of a killed guest).
    int netGiveUp = 0;
    // Hidden options of the wire rate's measurement (tools/wirerate), in
    // network namespaces of its own: a round trip in ms through the link
    // shim, nothing lost (0: none), and the IPv4 address the host listens
    // on instead of 127.0.0.1.
    int netDelayMs = 0;
    std::string netListen;

    // Room codes: the lobby (HOST:PORT) a host asks for a code, which it
    // prints ("room code: CODE") as soon as it has it, and the code a guest
    // joins by instead of an address.
    std::string lobby;
    std::string joinCode;

    bool networked() const {
        return hostPort.has_value() || !joinAddress.empty() || !joinCode.empty();
    }
    bool joining() const { return !joinAddress.empty() || !joinCode.empty(); }
    // The player slot this process plays: 0, or 1 when joining.
    int localSlot() const { return joining() ? 1 : 0; }
};

// Throws std::invalid_argument naming the option and value that are wrong.
Options parseOptions(int argc, char** argv);
const char* usage();
