#pragma once

#include <array>
#include <cstddef>
#include <ctime>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "replay/MatchReplay.hpp"
#include "replay/ReplayFolder.hpp"

// Records a simulated match frame by frame, as whoever drives it plays it,
// and writes its replay when it ends (or is left) into a folder, keeping the
// newest `keep` there (0: all). A folder that cannot be written is reported
// once on messages, and so is no folder (empty: no home folder to keep them
// in); the game plays on.
class MatchReplayRecorder {
public:
    static constexpr std::size_t kept = 20;
    using Names = std::array<std::string, sim::maxSlots>;

    MatchReplayRecorder(std::string folder, std::string gameVersion, std::size_t keep = kept,
                        std::ostream& messages = std::cerr);
    // Writes a match still being recorded, as finish() does.
    ~MatchReplayRecorder();

    MatchReplayRecorder(const MatchReplayRecorder&) = delete;
    MatchReplayRecorder& operator=(const MatchReplayRecorder&) = delete;

    // Before the match's first frame: its level file, its configuration and
    // what sits in each slot ("Xbox 360 Controller", "computer (hard)").
    // Writes the match being recorded, if any, first.
    void start(const std::string& levelPath, const sim::MatchConfig& config, const Names& slots);
    // After simulation.advance(inputs). Only a frame the simulation played
    // is kept: one advanced past its end, or not advanced (paused), is not.
    void recordFrame(const sim::MatchSimulation::Inputs& inputs,
                     const sim::MatchSimulation& simulation);
    // Writes the match as far as it was played, with its final scores and
    // who played each slot as the winner screen names them (an online
    // player's round trip left out).
    void finish(const sim::MatchSimulation& simulation, const Names& players);
    // Writes the match without its simulation at hand: up to the last frame
    // whose checksum was taken, the players named as their slots.
    void finish();

    bool recording() const { return replay_.has_value(); }
    // The match being recorded, if any.
    const MatchReplay* replay() const { return replay_ ? &*replay_ : nullptr; }

    // $XDG_DATA_HOME/vesperkin/replays, or ~/.local/share/vesperkin/replays;
    // empty when neither variable holds an absolute path.
    static std::string defaultFolder();
    // "online (Robin, 42 ms)" as "online (Robin)": the round trip was of that moment only.
    static std::string lasting(const std::string& device);
    // The files written so far, newest last.
    const std::vector<std::string>& written() const { return written_; }

    // Where the replays go, its process id and its check of others' (seams).
    ReplayFolder folder;
    // The time a replay is named after.
    std::function<std::time_t()> now;

private:
    void write();

    std::string gameVersion_;
    std::size_t keep_;
    std::ostream& messages_;
    std::optional<MatchReplay> replay_;
    // Frames whose checksum is known: the 60th ones, and the last once the match is over.
    std::size_t checked_ = 0;
    bool failed_ = false;
    std::vector<std::string> written_;
};
