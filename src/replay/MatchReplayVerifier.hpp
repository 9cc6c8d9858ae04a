#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "replay/MatchReplay.hpp"
#include "sim/Arena.hpp"
#include "sim/MatchSimulation.hpp"

// Plays a replay's inputs through the simulation, with no window, picture,
// sound or device, and compares its checksum after every 60th frame and
// after the last with those recorded.
class MatchReplayVerifier {
public:
    struct Outcome {
        bool same = true;
        // The first compared frame (1-based) whose checksum differs, and its
        // second; or the frame the match ended at before its record did.
        std::uint64_t frame = 0;
        double second = 0.0;
        std::uint64_t expected = 0;
        std::uint64_t found = 0;
        // The simulation's match was over with recorded frames left to play.
        bool endedEarly = false;
    };

    // Throws ReplayError when the level's content (its hash) is not the
    // one the replay was recorded on; std::runtime_error, naming the file,
    // when the level cannot be read as an arena; std::invalid_argument when
    // its match cannot be set up on that arena.
    MatchReplayVerifier(std::shared_ptr<const MatchReplay> replay, const std::string& levelPath);
    // On an arena already read (whose content the caller has checked).
    MatchReplayVerifier(std::shared_ptr<const MatchReplay> replay,
                        std::shared_ptr<const sim::Arena> arena);

    // True while recorded frames are left and the match plays on.
    bool playing() const;
    // Plays the next recorded frame and compares what it can.
    void step();
    // Plays the rest and compares every checksum.
    Outcome finish();
    const Outcome& outcome() const { return outcome_; }
    const sim::MatchSimulation& simulation() const { return simulation_; }
    const MatchReplay& replay() const { return *replay_; }

private:
    void compare(std::uint64_t expected);

    std::shared_ptr<const MatchReplay> replay_;
    sim::MatchSimulation simulation_;
    Outcome outcome_;
    std::size_t played_ = 0;
};
