#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/InputRecord.hpp"
#include "net/LinkShim.hpp"
#include "net/NetSession.hpp"

// Two sessions joined in this process through a LinkShim at each end, on
// virtual time: they greet, and the host starts made-up matches that each
// side plays a frame a tick once the start is agreed (a match's own
// packets are its player's, not the session's). The net code's rehearsal
// of greetings, starts and endings, for its tests; nothing of the game's own.
class NetDrill {
public:
    struct Options {
        LinkShim::Settings shim;
        std::uint32_t inputSeed = 7;
        std::string hostVersion = "1.0.0";
        std::string guestVersion = "1.0.0";
        std::uint16_t hostRules = 1;
        std::uint16_t guestRules = 1;
        // Called before every tick: a test over real sockets waits there
        // (briefly) for packets.
        std::function<void()> beforeTick;
    };

    struct Side {
        NetSession* session = nullptr;
        std::optional<NetSession::MatchStart> start;
        // The next frame to play.
        std::uint32_t frame = 0;
        bool over = false;
    };

    static constexpr double tickSeconds = 1.0 / 60;
    static constexpr const char* arenaName = "Cloister";
    static constexpr std::uint64_t arenaHash = 0x5eed5eedcafe;

    // Over a MemoryLink with a LinkShim (options.shim) at each end.
    explicit NetDrill(Options options);
    // Over the given links: the host's and the guest's end.
    NetDrill(Options options, std::unique_ptr<Link> hostLink, std::unique_ptr<Link> guestLink);
    ~NetDrill();

    // A busy player's record of the side in `slot` in `frame`, from a seed:
    // changes every few frames (for tests of the wire's records).
    static InputRecord input(std::uint32_t seed, int slot, std::uint32_t frame);

    double now() const { return now_; }
    NetSession& host() { return *host_; }
    NetSession& guest() { return *guest_; }
    Side& side(int slot) { return slot == 0 ? hostSide_ : guestSide_; }
    // The shim at the host's (0) or guest's (1) end; none over given links.
    LinkShim* shim(int slot) { return shims_[static_cast<std::size_t>(slot)]; }

    // One display frame: time goes on, both sessions update, each side in a
    // match plays its next frame. A side that does not run stays silent.
    void tick(bool hostRuns = true, bool guestRuns = true);
    // Ticks until both are in the lobby and the host has a round trip, or
    // `seconds` pass; true when they are.
    bool connect(double seconds);
    // The host starts a match of `frames` with `seed`; ticks until both
    // sides played it all or `seconds` pass; true when both finished.
    bool play(std::uint32_t frames, double seconds, std::uint32_t seed = 1, int delayFrames = 2);
    // True when the side played all of the match with `seed`.
    bool finished(int slot, std::uint32_t seed);

private:
    void open(std::unique_ptr<Link> hostLink, std::unique_ptr<Link> guestLink);
    void tick(Side& side);

    Options options_;
    double now_ = 0;
    std::unique_ptr<NetSession> host_;
    std::unique_ptr<NetSession> guest_;
    Side hostSide_;
    Side guestSide_;
    std::array<LinkShim*, 2> shims_{};
};
