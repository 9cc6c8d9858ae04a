#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "replay/Replay.hpp"

class Application;
class GameState;

// Plays a replay's match in the application's game screen, frame by frame,
// and compares the world checksum at every recorded point.
class ReplayVerifier {
public:
    struct Outcome {
        bool same = true;
        // The first compared frame (1-based) whose world differs, and its
        // second; or the frames played when the match stood still.
        std::uint64_t frame = 0;
        double second = 0.0;
        std::uint64_t expected = 0;
        std::uint64_t found = 0;
        // The match stood still: the simulation frames allowed (steps) ran
        // out with recorded frames left to play.
        bool stoodStill = false;
        std::uint64_t steps = 0;
    };

    // Simulation frames allowed beyond the recorded ones before a match
    // that does not play on is given up.
    static constexpr std::uint64_t spareSteps = 60;

    // Throws ReplayError when the replay is of another version or another
    // level content than levelPath holds.
    ReplayVerifier(std::shared_ptr<const Replay> replay, std::string gameVersion,
                   std::string levelPath);

    // Seats the replay's inputs and starts its match in the application
    // (initialised, any screen current).
    void start(Application& application);
    // True while frames are left to play and steps to play them in.
    bool playing() const;
    // The steps allowed ran out before the recorded frames were played.
    bool stoodStill() const;
    // Runs one simulation frame; afterwards compare() tells about it.
    void step(Application& application);
    // Starts, then plays the rest at once and compares every checksum.
    Outcome verify(Application& application);
    // Plays the rest of a started replay at once, as verify does.
    Outcome finish(Application& application);
    const Outcome& outcome() const { return outcome_; }

    // The level file named by the replay among the arenas, or throws ReplayError.
    static std::string findLevel(const Replay& replay);

private:
    GameState* match() const;
    bool framesLeft() const;
    void compare();

    std::shared_ptr<const Replay> replay_;
    std::string levelPath_;
    Outcome outcome_;
    std::uint64_t compared_ = 0;
    std::uint64_t steps_ = 0;
};
