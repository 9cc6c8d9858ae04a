#include "replay/ReplayRecorder.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/Application.hpp"
#include "core/InputManager.hpp"
#include "level/Arenas.hpp"
#include "match/GameState.hpp"
#include "replay/ReplayDevice.hpp"
#include "replay/ReplayFile.hpp"

namespace fs = std::filesystem;

ReplayRecorder::ReplayRecorder(std::string folder, std::string gameVersion, std::size_t keep,
                               std::ostream& messages)
    : folder(std::move(folder)),
      now([] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); }),
      gameVersion_(std::move(gameVersion)),
      keep_(keep),
      messages_(messages) {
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
    const char* data = std::getenv("XDG_DATA_HOME");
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

void ReplayRecorder::afterFrame(const GameState* match) {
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
    if (match->playedFrames <= replay_->frames.size() ||
        replay_->frames.size() >= ReplayFile::maxFrames) {
        return;
    }
    keepResult(*match);
    const InputManager& input = InputManager::instance();
    replay_->frames.push_back({input.slot(0).captured, input.slot(1).captured});
    if (replay_->frames.size() % Replay::framesPerChecksum == 0) {
        replay_->checksums.push_back(match->checksum);
    }
}

namespace {

// "online (Robin, 42 ms)" as "online (Robin)": the round trip was of that moment only.
std::string lasting(const std::string& device) {
    const std::size_t comma = device.rfind(", ");
    const std::string ending = " ms)";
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

}  // namespace

// Taken in every frame: once the match has ended its players are gone.
void ReplayRecorder::keepResult(const GameState& match) {
    const MatchResult result = match.result();
    for (std::size_t side = 0; side < result.sides.size(); ++side) {
        replay_->players[side] = lasting(result.sides[side].device);
        replay_->scores[side] = static_cast<std::uint32_t>(
            std::clamp(result.sides[side].score, 0, static_cast<int>(ReplayFile::maxScore)));
    }
}

void ReplayRecorder::start(const GameState& match) {
    matchNumber_ = match.matchNumber();
    Replay replay;
    replay.gameVersion = gameVersion_;
    replay.levelName = fs::path(match.levelInPlay).filename().string();
    replay.arenaName = fs::path(match.levelInPlay).stem().string();
    for (const Arenas::Arena& arena : Arenas::instance().list) {
        if (fs::path(arena.path).filename() == fs::path(match.levelInPlay).filename()) {
            replay.arenaName = arena.name;
        }
    }
    try {
        replay.levelHash = ReplayFile::fileHash(match.levelInPlay);
    } catch (const ReplayError&) {
        replay.levelHash = 0;
    }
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
    Replay replay = std::move(*replay_);
    replay_.reset();
    matchNumber_ = -1;
    if (replay.frames.empty() || failed_) {
        return;
    }
    try {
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
