#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "net/LinkShim.hpp"
#include "rollback/RollbackSession.hpp"
#include "sim/Arena.hpp"
#include "sim/MatchConfig.hpp"
#include "sim/MatchSimulation.hpp"

namespace rollback {

// Two rollback sessions joined in this process, each playing its own
// simulation of one match, through a MemoryLink with a LinkShim at each end,
// on virtual time: the rehearsal of the rollback code for its tests and its
// benchmark. Each side's input comes from the caller (a computer player
// reading that side's own simulation), so nothing of the game's is needed.
class RollbackDrill {
public:
    struct Options {
        // The first side's shim; the second's has the next seed.
        LinkShim::Settings shim;
        int inputDelay = 2;
        std::uint32_t checksumEvery = 60;
        // A side's input for its next frame, read from its own simulation.
        std::function<sim::SlotInput(int slot, const sim::MatchSimulation& match)> input;
        // Puts something between a side's session and its shim (a counter of bytes).
        std::function<std::unique_ptr<Link>(int slot, std::unique_ptr<Link> link)> wrap;
        // The processor's time, for the time an update takes; none: not measured.
        std::function<double()> processorSeconds;
    };

    struct Side {
        std::unique_ptr<sim::MatchSimulation> match;
        std::unique_ptr<Link> link;
        std::unique_ptr<RollbackSession> session;
        // Every checksum frame played for good, in order.
        std::vector<std::pair<std::uint32_t, std::uint64_t>> confirmed;
        // What the presentation was told, in order: events started and ids cancelled.
        std::vector<sim::MatchEvent> started;
        std::vector<std::uint64_t> cancelled;
        // The ids a presentation shows: started and not cancelled since.
        std::set<std::uint64_t> showing;
        // Ids started while they showed already (or cancelled and started again
        // in one display frame), and cancelled while they did not show.
        int startedTwice = 0;
        int cancelledUnknown = 0;
        // Display frames that played a frame again, and how far back.
        std::vector<int> rollbackDepths;
        // The processor's seconds of each update, and of those that played frames again.
        std::vector<double> updateSeconds;
        std::vector<double> rollbackUpdateSeconds;
        // The longest time between two display frames that played a new
        // frame, beyond a frame's own 1/60 s; after the match's first second too.
        double lastPlayedAt = 0;
        double longestStall = 0;
        double longestStallAfterStart = 0;
    };

    static constexpr double tickSeconds = 1.0 / 60;

    RollbackDrill(std::shared_ptr<const sim::Arena> arena, const sim::MatchConfig& config,
                  Options options);
    ~RollbackDrill();

    double now() const { return now_; }
    Side& side(int slot) { return sides_[static_cast<std::size_t>(slot)]; }
    LinkShim& shim(int slot) { return *shims_[static_cast<std::size_t>(slot)]; }

    // One display frame: time goes on, each side that runs receives and
    // updates. A side that does not run stands still, as a paused process.
    void tick(bool firstRuns = true, bool secondRuns = true);
    // Ticks until both sides played the whole match for good, one ends, or
    // `seconds` pass; true when both finished.
    bool play(double seconds);

private:
    void tick(int slot);

    Options options_;
    double now_ = 0;
    std::array<Side, 2> sides_;
    std::array<LinkShim*, 2> shims_{};
};

}  // namespace rollback
