/*
 * Runs a host and a guest NetSession against each other in one process, on a clock that moves only
 * in tick(). Each tick advances now_ by tickSeconds, then updates the sessions and counts the
 * frames of a running match. connect() and play() tick until they see the result they want or
 * their seconds of drill time are used up, so no real time is waited for. A match here is only a
 * count of frames: input() supplies made-up records, but tick() does not use them.
 */
#include "net/NetDrill.hpp"

#include <algorithm>

#include "net/MemoryLink.hpp"

namespace {

std::uint64_t mixed(std::uint64_t x) {
    // splitmix64's finaliser.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

NetDrill::NetDrill(Options options) : options_(std::move(options)) {
    auto [hostEnd, guestEnd] = MemoryLink::pair();
    // The clock reads this drill's now_ through its pointer, so the drill must stay where it is
    // while the links and sessions use it.
    auto clock = [this] { return now_; };
    LinkShim::Settings guestShim = options_.shim;
    // A different seed gives each direction its own pattern of losses and delays.
    guestShim.seed = options_.shim.seed + 1;
    auto hostLink = std::make_unique<LinkShim>(std::move(hostEnd), options_.shim, clock);
    auto guestLink = std::make_unique<LinkShim>(std::move(guestEnd), guestShim, clock);
    // Plain pointers, taken before ownership moves on to the sessions.
    shims_ = {hostLink.get(), guestLink.get()};
    open(std::move(hostLink), std::move(guestLink));
}

NetDrill::NetDrill(Options options, std::unique_ptr<Link> hostLink, std::unique_ptr<Link> guestLink)
    : options_(std::move(options)) {
    open(std::move(hostLink), std::move(guestLink));
}

void NetDrill::open(std::unique_ptr<Link> hostLink, std::unique_ptr<Link> guestLink) {
    auto clock = [this] { return now_; };
    auto arenas = [](const std::string& name) -> std::optional<std::uint64_t> {
        if (name == arenaName) {
            return arenaHash;
        }
        return std::nullopt;
    };
    host_ = std::make_unique<NetSession>(
        NetSession::Role::Host,
        NetSession::Identity{options_.hostVersion, "Ash", arenas, options_.hostRules},
        std::move(hostLink), clock);
    guest_ = std::make_unique<NetSession>(
        NetSession::Role::Guest,
        NetSession::Identity{options_.guestVersion, "Birch", arenas, options_.guestRules},
        std::move(guestLink), clock);
    hostSide_.session = host_.get();
    guestSide_.session = guest_.get();
}

NetDrill::~NetDrill() = default;

// Depends on nothing but its arguments, so a record can be worked out again for any frame, in any
// order.
InputRecord NetDrill::input(std::uint32_t seed, int slot, std::uint32_t frame) {
    // A busy player: the left stick moves every 8 frames, the right one
    // every 12, the buttons change every 20 (pressed in the frame they go
    // down): about 15 changes a second.
    const auto hand = [&](std::uint32_t salt, std::uint32_t every, std::uint32_t at) {
        // The division keeps a value steady for a stretch: with every at 8, frames 0 to 7 share
        // one and frame 8 starts the next. The salt keeps sticks and buttons apart.
        return mixed(std::uint64_t{seed} << 40 ^ std::uint64_t(slot) << 32 ^
                     std::uint64_t{salt} << 28 ^ at / every);
    };
    const auto buttons = [&](std::uint32_t at) {
        return static_cast<std::uint16_t>(hand(3, 20, at) >> 8 & 0x0fu);
    };
    const std::uint64_t move = hand(1, 8, frame);
    const std::uint64_t aim = hand(2, 12, frame);
    InputRecord record;
    // One of five positions: -100, -50, 0, 50 or 100.
    record.axes[0] = static_cast<std::int8_t>(static_cast<int>(move % 5) * 50 - 100);
    record.axes[1] = static_cast<std::int8_t>(static_cast<int>(move >> 8 & 0xffu) % 5 * 50 - 100);
    if ((aim & 1u) != 0) {
        record.axes[2] = static_cast<std::int8_t>(static_cast<int>(aim >> 8 & 0xffu) % 201 - 100);
        record.axes[3] = static_cast<std::int8_t>(static_cast<int>(aim >> 16 & 0xffu) % 201 - 100);
    }
    record.held = buttons(frame);
    if (frame % 20 == 0 && frame >= 20) {
        // Down now but not in the stretch before: held 0110 after 0011 gives pressed 0100.
        record.pressed = static_cast<std::uint16_t>(record.held & ~buttons(frame - 20));
    }
    return record;
}

// A side that does not run gets no update while the clock still moves, as if its game had stalled.
void NetDrill::tick(bool hostRuns, bool guestRuns) {
    if (options_.beforeTick) {
        options_.beforeTick();
    }
    now_ += tickSeconds;
    if (hostRuns) {
        host_->update();
        tick(hostSide_);
    }
    if (guestRuns) {
        guest_->update();
        tick(guestSide_);
    }
}

void NetDrill::tick(Side& side) {
    NetSession& session = *side.session;
    if (std::optional<NetSession::MatchStart> start = session.takeMatchStart()) {
        side.start = start;
        side.frame = 0;
        side.over = false;
    }
    if (!side.start || side.over || session.phase() != NetSession::Phase::Playing) {
        return;
    }
    ++side.frame;
    // Reports the end once; over then stops the count until another start is taken.
    if (side.frame == side.start->matchFrames) {
        side.over = true;
        session.matchOver();
    }
}

bool NetDrill::connect(double seconds) {
    const double until = now_ + seconds;
    while (now_ < until) {
        tick();
        if (host_->phase() == NetSession::Phase::Lobby &&
            guest_->phase() == NetSession::Phase::Lobby && host_->roundTripMs()) {
            return true;
        }
    }
    return false;
}

bool NetDrill::finished(int slot, std::uint32_t seed) {
    const Side& s = side(slot);
    // A side keeps its start and over after a match, so the seed tells this match from the one
    // before.
    return s.over && s.start && s.start->seed == seed;
}

bool NetDrill::play(std::uint32_t frames, double seconds, std::uint32_t seed, int delayFrames) {
    host_->startMatch(arenaName, arenaHash, seed, frames, delayFrames);
    const double until = now_ + seconds;
    while (now_ < until) {
        tick();
        // Checked before the phases, so a match both sides finished counts even if a session ends
        // in the same tick.
        if (finished(0, seed) && finished(1, seed)) {
            return true;
        }
        if (host_->phase() == NetSession::Phase::Ended ||
            guest_->phase() == NetSession::Phase::Ended) {
            return false;
        }
    }
    return false;
}
