/*
 * Collects a match's inputs, scores and checksums in memory and writes them to the replay folder
 * in one go when the match ends. start opens a recording, recordFrame adds to it after each
 * advance, and both forms of finish, the destructor and the next start end it through write.
 * checked_ counts the frames up to the last checksum taken, and write cuts the recording down to
 * it. Once failed_ is set, write stores nothing more, though matches are still recorded in memory.
 */
#include "replay/MatchReplayRecorder.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "replay/MatchReplayFile.hpp"
#include "replay/ReplayLevel.hpp"

namespace fs = std::filesystem;

MatchReplayRecorder::MatchReplayRecorder(std::string folder, std::string gameVersion,
                                         std::size_t keep, std::ostream& messages)
    : folder(std::move(folder)),
      now([] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); }),
      gameVersion_(std::move(gameVersion)),
      keep_(keep),
      messages_(messages) {
    // this-> is needed: the parameter of the same name hides the member and has been moved from.
    if (this->folder.path().empty()) {
        failed_ = true;
        messages_ << "No home folder (HOME and XDG_DATA_HOME are not set): replays are not kept"
                  << std::endl;
    }
}

MatchReplayRecorder::~MatchReplayRecorder() {
    finish();
}

std::string MatchReplayRecorder::defaultFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // An empty or relative value counts as not set, and HOME is tried next.
    if (data != nullptr && data[0] == '/') {
        return (fs::path(data) / "vesperkin" / "replays").string();
    }
    // Never the working folder: a game started anywhere would leave replays there.
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        return "";
    }
    return (fs::path(home) / ".local" / "share" / "vesperkin" / "replays").string();
}

std::string MatchReplayRecorder::lasting(const std::string& device) {
    // The last comma is the one that matters, as a name may hold others: "online (A, B, 7 ms)" has
    // it at 12, the number is the one character at 14, and the result is "online (A, B)".
    const std::size_t comma = device.rfind(", ");
    const std::string ending = " ms)";
    // The length test keeps the subtraction below from wrapping when comma and ending share a
    // space: "x, ms)" has 6 characters where 1 + 2 + 4 = 7 are needed, so it is returned
    // unchanged.
    if (comma == std::string::npos || device.size() < comma + 2 + ending.size() ||
        device.compare(device.size() - ending.size(), ending.size(), ending) != 0) {
        return device;
    }
    const std::string number = device.substr(comma + 2, device.size() - ending.size() - comma - 2);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        return device;
    }
    return device.substr(0, comma) + ")";
}

void MatchReplayRecorder::start(const std::string& levelPath, const sim::MatchConfig& config,
                                const Names& slots) {
    // Comes before replay_ is replaced, or the match still being recorded would be lost. The new
    // one is moved in only when complete, so a level that throws leaves nothing being recorded.
    finish();
    MatchReplay replay;
    replay.gameVersion = gameVersion_;
    const ReplayLevel level = ReplayLevel::of(levelPath);
    replay.levelName = level.fileName;
    replay.levelHash = level.hash;
    replay.arenaName = level.arenaName;
    replay.seed = config.seed;
    replay.matchFrames = config.frames;
    replay.slotsInPlay = config.slotsInPlay;
    for (std::size_t slot = 0; slot < sim::maxSlots; ++slot) {
        if (config.slotsInPlay[slot]) {
            replay.slots[slot] = slots[slot];
            // Stands in until finish(simulation, players) gives the final names; finish() without
            // arguments keeps it.
            replay.players[slot] = lasting(slots[slot]);
        }
    }
    replay_ = std::move(replay);
    checked_ = 0;
}

void MatchReplayRecorder::recordFrame(const sim::MatchSimulation::Inputs& inputs,
                                      const sim::MatchSimulation& simulation) {
    // With 10 frames kept, only a simulation at frame 11 is recorded; a paused one still says 10.
    // The upper limit matches what readPayload and readFrames accept.
    if (!replay_ || simulation.state().frame != replay_->frames.size() + 1 ||
        replay_->frames.size() >= std::min(MatchReplay::maxFrames, replay_->matchFrames)) {
        return;
    }
    MatchReplay& replay = *replay_;
    replay.frames.push_back({});
    for (std::size_t slot = 0; slot < sim::maxSlots; ++slot) {
        if (replay.slotsInPlay[slot]) {
            replay.frames.back()[slot] = inputs[slot];
            replay.scores[slot] = simulation.state().players[slot].score;
        }
    }
    const bool sixtieth = replay.frames.size() % MatchReplay::framesPerChecksum == 0;
    // A match over at frame 100 gets its checksum here: checksums holds the one of frame 60,
    // lastChecksum that of frame 100, and checked_ becomes 100.
    if (sixtieth || simulation.over()) {
        replay.lastChecksum = simulation.checksum();
        checked_ = replay.frames.size();
    }
    if (sixtieth) {
        replay.checksums.push_back(replay.lastChecksum);
    }
}

void MatchReplayRecorder::finish(const sim::MatchSimulation& simulation, const Names& players) {
    if (!replay_) {
        return;
    }
    // The checksum is taken only if the simulation stands at the last recorded frame, as it would
    // otherwise belong to another state. For a match left at frame 100 this raises checked_ from
    // 60 to 100 and saves the last 40 frames.
    if (simulation.state().frame == replay_->frames.size() && checked_ != replay_->frames.size()) {
        replay_->lastChecksum = simulation.checksum();
        checked_ = replay_->frames.size();
    }
    for (std::size_t slot = 0; slot < sim::maxSlots; ++slot) {
        if (replay_->slotsInPlay[slot]) {
            replay_->players[slot] = lasting(players[slot]);
        }
    }
    write();
}

void MatchReplayRecorder::finish() {
    write();
}

void MatchReplayRecorder::write() {
    if (!replay_) {
        return;
    }
    // Taken out and reset before anything can fail, so a second finish or the destructor does not
    // write the same match again. Moving alone would leave replay_ holding an emptied replay.
    MatchReplay replay = std::move(*replay_);
    replay_.reset();
    // Frames after the last checksum taken could not be checked.
    replay.frames.resize(checked_);
    if (replay.frames.empty() || failed_) {
        return;
    }
    // Negative scores become 0 only in the texts given to the folder; the replay itself keeps
    // them.
    const auto shown = [](std::int32_t score) { return std::to_string(std::max(score, 0)); };
    try {
        written_.push_back(
            folder.add(MatchReplayFile::encode(replay), now(),
                       {replay.arenaName, shown(replay.scores[0]), shown(replay.scores[1])}));
        folder.tidy(keep_);
    } catch (const std::exception& error) {
        // Once: the next matches would only say it again.
        failed_ = true;
        messages_ << "Replays are not kept: " << error.what() << " (folder " << folder.path() << ")"
                  << std::endl;
    }
}
