/*
 * Gathers a running match into one Replay and hands it, encoded, to the folder once the match
 * ends, changes or is left. afterFrame drives it: it closes a record whose match number no longer
 * fits, opens the next through start, and adds at most one frame of inputs a call. It has to be
 * called after each simulation frame, because it stores what the input slots captured last. An
 * empty replay_ means that nothing is being recorded.
 */
#include "replay/ReplayRecorder.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/Application.hpp"
#include "core/InputManager.hpp"
#include "match/GameState.hpp"
#include "replay/MatchReplayRecorder.hpp"
#include "replay/ReplayDevice.hpp"
#include "replay/ReplayFile.hpp"
#include "replay/ReplayLevel.hpp"

namespace fs = std::filesystem;

ReplayRecorder::ReplayRecorder(std::string folder, std::string gameVersion, std::size_t keep,
                               std::ostream& messages)
    : folder(std::move(folder)),
      now([] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); }),
      gameVersion_(std::move(gameVersion)),
      keep_(keep),
      messages_(messages) {
    // The parameter of the same name has been moved from by now, so the member is asked.
    if (this->folder.path().empty()) {
        failed_ = true;
        messages_ << "No home folder (HOME and XDG_DATA_HOME are not set): replays are not kept"
                  << std::endl;
    }
}

ReplayRecorder::~ReplayRecorder() {
    finish();
}

std::string ReplayRecorder::defaultFolder() {
    return MatchReplayRecorder::defaultFolder();
}

void ReplayRecorder::afterFrame(const GameState* match) {
    // Harmless on repeated calls: finish returns at once while replay_ is empty.
    if (match == nullptr || match->matchNumber() != matchNumber_) {
        finish();
    }
    if (match == nullptr || match->matchNumber() == IMatchEvents::noMatch) {
        return;
    }
    if (!replay_) {
        // A replay being watched is not recorded again.
        const InputManager& input = InputManager::instance();
        for (int slot = 0; slot < Replay::slotCount; ++slot) {
            if (dynamic_cast<const ReplayDevice*>(input.slot(slot).device.get()) != nullptr) {
                return;
            }
        }
        start(*match);
    }
    // A match that stands still adds nothing: with 120 frames stored, playedFrames 120 returns
    // here and 121 adds one. At maxFrames the record stops growing, but finish still writes it.
    if (match->playedFrames <= replay_->frames.size() ||
        replay_->frames.size() >= ReplayFile::maxFrames) {
        return;
    }
    keepResult(*match);
    const InputManager& input = InputManager::instance();
    replay_->frames.push_back({input.slot(0).captured, input.slot(1).captured});
    // The checksum belongs to the frame just added, so entry 0 stands for the world after
    // framesPerChecksum frames; ReplayVerifier::compare counts the same way.
    if (replay_->frames.size() % Replay::framesPerChecksum == 0) {
        replay_->checksums.push_back(match->checksum);
    }
}

// Taken in every frame: once the match has ended its players are gone.
void ReplayRecorder::keepResult(const GameState& match) {
    const MatchResult result = match.result();
    for (std::size_t side = 0; side < result.sides.size(); ++side) {
        replay_->players[side] = MatchReplayRecorder::lasting(result.sides[side].device);
        replay_->scores[side] = static_cast<std::uint32_t>(
            std::clamp(result.sides[side].score, 0, static_cast<int>(ReplayFile::maxScore)));
    }
}

// Fills in what is fixed for the whole match; players and scores follow with every recorded frame
// in keepResult.
void ReplayRecorder::start(const GameState& match) {
    matchNumber_ = match.matchNumber();
    Replay replay;
    replay.gameVersion = gameVersion_;
    const ReplayLevel level = ReplayLevel::of(match.levelInPlay);
    replay.levelName = level.fileName;
    replay.arenaName = level.arenaName;
    replay.levelHash = level.hash;
    replay.seed = match.seed;
    replay.matchFrames = match.matchFrames;
    const InputManager& input = InputManager::instance();
    for (int slot = 0; slot < Replay::slotCount; ++slot) {
        replay.slots[static_cast<std::size_t>(slot)] = input.slot(slot).deviceName();
    }
    replay_ = std::move(replay);
}

void ReplayRecorder::finish() {
    if (!replay_) {
        return;
    }
    // Moved out and reset before anything is written, so a second call, such as the destructor's,
    // cannot write the same match twice.
    Replay replay = std::move(*replay_);
    replay_.reset();
    matchNumber_ = -1;
    if (replay.frames.empty() || failed_) {
        return;
    }
    try {
        // Everything that can fail stays inside the try, since the destructor also comes through
        // here and an exception leaving it would end the program. Tidying comes after adding, so
        // the new file counts among those kept.
        written_.push_back(folder.add(ReplayFile::encode(replay), now(),
                                      {replay.arenaName, std::to_string(replay.scores[0]),
                                       std::to_string(replay.scores[1])}));
        folder.tidy(keep_);
    } catch (const std::exception& error) {
        // Once: the next matches would only say it again.
        failed_ = true;
        messages_ << "Replays are not kept: " << error.what() << " (folder " << folder.path() << ")"
                  << std::endl;
    }
}
