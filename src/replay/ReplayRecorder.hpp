#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "replay/Replay.hpp"

class GameState;

// Follows the matches frame by frame and writes each one's replay when it
// ends (or is left) into a folder, keeping the newest `keep` there (0: all).
// A folder that cannot be written is reported once; the game plays on.
class ReplayRecorder {
public:
    static constexpr std::size_t kept = 20;

    ReplayRecorder(std::string folder, std::string gameVersion, std::size_t keep = kept);
    ~ReplayRecorder();

    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // After every simulation frame; match is the game screen when it is
    // the current one, else null.
    void afterFrame(const GameState* match);
    // Writes the match being recorded, if any.
    void finish();

    // $XDG_DATA_HOME/vesperkin/replays, or ~/.local/share/vesperkin/replays.
    static std::string defaultFolder();
    // The files written so far, newest last.
    const std::vector<std::string>& written() const { return written_; }

private:
    void start(const GameState& match);
    void prune() const;

    std::string folder_;
    std::string gameVersion_;
    std::size_t keep_;
    std::optional<Replay> replay_;
    int matchNumber_ = -1;
    int fileNumber_ = 0;
    bool failed_ = false;
    std::vector<std::string> written_;
};
