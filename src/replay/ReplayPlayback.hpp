#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "replay/MatchReplay.hpp"

class Application;
class GameState;

// Plays a replay's match in the application's match screen, frame by frame:
// its inputs sit in the slots (see ReplayDevice), its level, seed and length
// are the match's. It ends when the recorded frames are played, or when the
// match stands still (a pause menu opened by the window's focus lost) for
// longer than any replay could need.
class ReplayPlayback {
public:
    // Simulation frames allowed beyond the recorded ones before a match
    // that does not play on is given up.
    static constexpr std::uint64_t spareSteps = 60;

    // Throws ReplayError when the level's content is not the one the replay
    // was recorded on, or its match had other slots in play than the match
    // screen's.
    ReplayPlayback(std::shared_ptr<const MatchReplay> replay, std::string levelPath);

    // Seats the replay's inputs and starts its match in the application
    // (initialised, any screen current).
    void start(Application& application);
    // True while frames are left to play and steps to play them in.
    bool playing() const;
    // The steps allowed ran out before the recorded frames were played.
    bool stoodStill() const;
    // Runs one simulation frame of the application.
    void step(Application& application);
    // Plays the rest of a started replay at once.
    void finish(Application& application);

    // Frames the match has played, 0 before it starts.
    std::uint64_t playedFrames() const;
    // Simulation frames run since the start.
    std::uint64_t steps() const { return steps_; }
    const MatchReplay& replay() const { return *replay_; }

private:
    const GameState* match() const;
    bool framesLeft() const;

    std::shared_ptr<const MatchReplay> replay_;
    std::string levelPath_;
    std::uint64_t steps_ = 0;
};
