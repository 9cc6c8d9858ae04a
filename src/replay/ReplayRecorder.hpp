#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "replay/Replay.hpp"
#include "replay/ReplayFolder.hpp"

class GameState;

// Follows the matches frame by frame and writes each one's replay when it
// ends (or is left) into a folder, keeping the newest `keep` there (0: all).
// A folder that cannot be written is reported once on messages, and so is
// no folder (empty: no home folder to keep them in); the game plays on.
class ReplayRecorder {
public:
    static constexpr std::size_t kept = 20;

    ReplayRecorder(std::string folder, std::string gameVersion, std::size_t keep = kept,
                   std::ostream& messages = std::cerr);
    ~ReplayRecorder();

    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // After every simulation frame; match is the game screen when it is
    // the current one, else null.
    void afterFrame(const GameState* match);
    // Writes the match being recorded, if any.
    void finish();

    // $XDG_DATA_HOME/vesperkin/replays, or ~/.local/share/vesperkin/replays;
    // empty when neither variable holds an absolute path.
    static std::string defaultFolder();
    // The files written so far, newest last.
    const std::vector<std::string>& written() const { return written_; }

    // Where the replays go, its process id and its check of others' (seams).
    ReplayFolder folder;
    // The time a replay is named after.
    std::function<std::time_t()> now;

private:
    void start(const GameState& match);
    void keepResult(const GameState& match);

    std::string gameVersion_;
    std::size_t keep_;
    std::ostream& messages_;
    std::optional<Replay> replay_;
    int matchNumber_ = -1;
    bool failed_ = false;
    std::vector<std::string> written_;
};
