#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <vector>
#include "net/Link.hpp"

// One online match-up between this game and another over a Link: the
// handshake (version, names), the host's start of each match (arena, its
// content hash, seed, length, input delay), the round trip, the goodbyes
// and how long the other side has been silent. A match's own packets (its
// inputs and checksums) are its player's: the session hands them on
// (matchPackets) and sends them (matchLink). A host keeps hosting through callers it refuses (a
// stranger, a silent or half-open connection, another version, a second
// guest); the first with a good hello is the other player. Never blocks;
// update() does the work.
class NetSession {
public:
    static constexpr std::uint16_t defaultPort = 27960;
    static constexpr int maxDelayFrames = 4;

    enum class Role { Host, Guest };
    enum class Phase {
        // Host: listening, nobody joined yet (callers may be greeting).
        // Guest: connecting and handshaking.
        Waiting,
        // Both sides agreed on the version; between matches.
        Lobby,
        // A match the host started runs.
        Playing,
        // Over: refused, disconnected, timed out, desynchronised or left;
        // endMessage() says why. The session is done; make a new one to go on.
        Ended,
    };

    // What both sides play the next match with.
    struct MatchStart {
        std::string arenaName;
        std::uint64_t levelHash = 0;
        std::uint32_t seed = 0;
        std::uint32_t matchFrames = 0;
        int delayFrames = 2;
        // Tells this match's packets from another's.
        std::uint8_t match = 0;
    };

    struct Identity {
        // This game's version ("0.1.0"); a different one is refused.
        std::string version;
        // What the other side shows for this player, e.g. the user's name.
        std::string name;
        // The guest's check of a host's start: the arena's level hash, or
        // none when this game has no arena of that name.
        std::function<std::optional<std::uint64_t>(const std::string& arenaName)> arenaHash;
        // The rules version of this game's match; other rules are refused.
        std::uint16_t rules = 0;
    };

    NetSession(Role role, Identity me, std::unique_ptr<Link> link,
               std::function<double()> secondsNow);
    ~NetSession();

    // Sends, receives and checks timeouts; call once per display frame at
    // least, and before each simulation frame of a match.
    void update();

    Role role() const;
    Phase phase() const;
    // Why the session ended, for the player ("the other player runs version 0.2.0").
    const std::string& endMessage() const;
    // The other player's name, once the handshake is done.
    const std::string& peerName() const;
    // The measured round trip in milliseconds; none before the first measurement.
    std::optional<int> roundTripMs() const;

    // Host: the arena chosen in the lobby, told to the guest now and
    // whenever it changes (and once the guest has joined).
    void showArena(const std::string& arenaName);
    // The host's arena as last shown; empty until the host shows one.
    const std::string& arena() const;

    // Host, in the lobby: starts a match, both sides playing with the input
    // delay given (0..maxDelayFrames). The guest checks the arena and
    // either starts too or ends both sides' session with a message.
    void startMatch(const std::string& arenaName, std::uint64_t levelHash, std::uint32_t seed,
                    std::uint32_t matchFrames, int delayFrames = 2);
    // Both sides: the match to start now, once, when the host's start was agreed.
    std::optional<MatchStart> takeMatchStart();
    // Both sides: the match is over (its clock ran out); back to the lobby.
    void matchOver();
    // Leaves: the other side is told and ends too; this side ends at once.
    void leave(const std::string& why);
    // The two games' matches parted at the frame (the match's own checksums
    // told): the other side is told and ends too, both naming the frame.
    void outOfStep(std::uint32_t frame);

    // The running match's own packets: what the session receives while
    // talking goes first to this, which takes it (true) or leaves it to the
    // session; taken ones count as heard and received.
    std::function<bool(const std::vector<std::uint8_t>& bytes)> matchPackets;
    // Sends the match's own packets over the session's link, counted in
    // stats(); polling it stays the session's (see matchPackets).
    Link& matchLink();

    // This side's slot: 0 for the host, 1 for the guest.
    int localSlot() const;

    // Seconds since anything arrived from the other side.
    double secondsSilent() const;
    // How long the session waits for a silent other side (and a guest for
    // the host's answer) before it ends; givenUpSeconds unless set. Tests
    // of a vanished player set a shorter wait.
    void giveUpAfter(double seconds);

    struct Stats {
        std::uint64_t bytesSent = 0;
        std::uint64_t bytesReceived = 0;
        std::uint64_t packetsDropped = 0;
    };
    Stats stats() const;

    // A match's wait for the other side's inputs is shown from this long on.
    static constexpr double lateNoticeSeconds = 0.1;
    // Silence is shown (and counted) from this long on ...
    static constexpr double lostSeconds = 5.0;
    // ... and ends the session after this long.
    static constexpr double givenUpSeconds = 15.0;
    // A caller has this long from connecting to greet with a good hello.
    static constexpr double handshakeSeconds = 5.0;
    // A guest tries this long to reach the host.
    static constexpr double connectSeconds = 10.0;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
