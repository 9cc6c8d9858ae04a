/*
 * Runs both ends of a rollback match in one process on a clock that only tick moves. Each session
 * sends through its own chain: one end of the memory link, a shim around it, and the caller's
 * wrapper if there is one. A tick moves the time on, then lets each running side receive, update
 * and book what its presentation was told. play repeats this until the match is over, the sides
 * disagree or the time is up.
 */
#include "rollback/RollbackDrill.hpp"

#include <algorithm>

#include "net/MemoryLink.hpp"

namespace rollback {

RollbackDrill::RollbackDrill(std::shared_ptr<const sim::Arena> arena,
                             const sim::MatchConfig& config, Options options)
    : options_(std::move(options)) {
    auto [first, second] = MemoryLink::pair();
    std::array<std::unique_ptr<Link>, 2> ends{std::move(first), std::move(second)};
    // The clock holds this, and the confirmed callback below refers into sides_, so the drill must
    // stay where it was built.
    auto clock = [this] { return now_; };
    for (int slot = 0; slot < 2; ++slot) {
        Side& side = sides_[static_cast<std::size_t>(slot)];
        LinkShim::Settings shimSettings = options_.shim;
        // A shim seed of 7 gives the sides 7 and 8, so the two do not share one random sequence.
        shimSettings.seed = options_.shim.seed + static_cast<std::uint32_t>(slot);
        auto shim = std::make_unique<LinkShim>(std::move(ends[static_cast<std::size_t>(slot)]),
                                               shimSettings, clock);
        // Kept before ownership moves on; shim() is valid as long as the side's link, or its
        // wrapper, holds the shim.
        shims_[static_cast<std::size_t>(slot)] = shim.get();
        side.link = options_.wrap ? options_.wrap(slot, std::move(shim)) : std::move(shim);
        side.match = std::make_unique<sim::MatchSimulation>(arena, config);
        Settings settings;
        settings.localSlot = slot;
        settings.inputDelay = options_.inputDelay;
        settings.checksumEvery = options_.checksumEvery;
        settings.confirmed = [&side](std::uint32_t frame, std::uint64_t checksum) {
            side.confirmed.emplace_back(frame, checksum);
        };
        // Built last because it works on the match and the link; as Side declares it after them,
        // it is also destroyed before them.
        side.session =
            std::make_unique<RollbackSession>(*side.match, *side.link, std::move(settings), clock);
    }
}

RollbackDrill::~RollbackDrill() = default;

void RollbackDrill::tick(bool firstRuns, bool secondRuns) {
    now_ += tickSeconds;
    if (firstRuns) {
        tick(0);
    }
    if (secondRuns) {
        tick(1);
    }
}

void RollbackDrill::tick(int slot) {
    Side& side = sides_[static_cast<std::size_t>(slot)];
    RollbackSession& session = *side.session;
    const sim::MatchSimulation& match = *side.match;
    const double startedAt = options_.processorSeconds ? options_.processorSeconds() : 0;
    // Received first, so the update can use what has arrived by this tick. The measured time
    // covers both calls.
    session.receiveFromLink();
    const DisplayFrame shown = session.update([&] { return options_.input(slot, match); });
    if (options_.processorSeconds) {
        const double seconds = options_.processorSeconds() - startedAt;
        side.updateSeconds.push_back(seconds);
        if (shown.replayed > 0) {
            side.rollbackUpdateSeconds.push_back(seconds);
        }
    }
    // Cancelled ids leave showing before fresh ones enter it. An event in both lists therefore
    // inserts cleanly, and only the search below reveals the restart.
    for (const std::uint64_t id : shown.cancelled) {
        side.cancelledUnknown += side.showing.erase(id) == 0 ? 1 : 0;
    }
    for (const sim::MatchEvent& event : shown.fresh) {
        // Cancelled and started again in one display frame: started twice too.
        const bool restarted = std::find(shown.cancelled.begin(), shown.cancelled.end(),
                                         event.id()) != shown.cancelled.end();
        // insert reports false for an id that already shows, which counts as started twice.
        side.startedTwice += side.showing.insert(event.id()).second && !restarted ? 0 : 1;
    }
    side.started.insert(side.started.end(), shown.fresh.begin(), shown.fresh.end());
    side.cancelled.insert(side.cancelled.end(), shown.cancelled.begin(), shown.cancelled.end());
    if (shown.replayed > 0) {
        side.rollbackDepths.push_back(shown.replayed);
    }
    if (shown.played > 0) {
        // Frames played two ticks apart give a stall of one tick, and on consecutive ticks about
        // 0.
        const double stall = now_ - side.lastPlayedAt - tickSeconds;
        // True only when frames were played before this update; the first ones have no earlier
        // frame to measure from.
        if (session.frame() > static_cast<std::uint32_t>(shown.played)) {
            side.longestStall = std::max(side.longestStall, stall);
        }
        if (session.frame() > 60) {
            side.longestStallAfterStart = std::max(side.longestStallAfterStart, stall);
        }
        side.lastPlayedAt = now_;
    }
}

bool RollbackDrill::play(double seconds) {
    const double until = now_ + seconds;
    while (now_ < until) {
        tick();
        const bool over = side(0).session->finished() && side(1).session->finished();
        if (over) {
            return true;
        }
        // Running out of time returns false as well, so a caller tells the two apart by asking the
        // sessions for desyncFrame.
        if (side(0).session->desyncFrame() || side(1).session->desyncFrame()) {
            return false;
        }
    }
    return false;
}

}  // namespace rollback
