#include "replay/ReplayRecorder.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "core/Application.hpp"
#include "core/InputManager.hpp"
#include "match/GameState.hpp"
#include "replay/ReplayFile.hpp"

namespace fs = std::filesystem;

ReplayRecorder::ReplayRecorder(std::string folder, std::string gameVersion, std::size_t keep)
    : folder_(std::move(folder)), gameVersion_(std::move(gameVersion)), keep_(keep) {}

ReplayRecorder::~ReplayRecorder() {
    finish();
}

std::string ReplayRecorder::defaultFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return (fs::path(data) / "vesperkin" / "replays").string();
    }
    const char* home = std::getenv("HOME");
    return (fs::path(home != nullptr ? home : ".") / ".local" / "share" / "vesperkin" / "replays")
        .string();
}

void ReplayRecorder::afterFrame(const GameState* match) {
    if (match == nullptr || match->matchNumber() != matchNumber_) {
        finish();
    }
    if (match == nullptr || match->matchNumber() == IMatchEvents::noMatch) {
        return;
    }
    if (!replay_) {
        start(*match);
    }
    if (match->playedFrames <= replay_->frames.size() ||
        replay_->frames.size() >= ReplayFile::maxFrames) {
        return;
    }
    const InputManager& input = InputManager::instance();
    replay_->frames.push_back({input.slot(0).captured, input.slot(1).captured});
    if (replay_->frames.size() % Replay::framesPerChecksum == 0) {
        replay_->checksums.push_back(match->checksum);
    }
}

void ReplayRecorder::start(const GameState& match) {
    matchNumber_ = match.matchNumber();
    Replay replay;
    replay.gameVersion = gameVersion_;
    replay.levelName = fs::path(match.levelInPlay).filename().string();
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
    std::ostringstream name;
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    name << std::put_time(std::gmtime(&now), "%Y%m%d-%H%M%S") << "-" << std::setw(3)
         << std::setfill('0') << fileNumber_++ << ".vkreplay";
    const fs::path path = fs::path(folder_) / name.str();
    try {
        fs::create_directories(folder_);
        ReplayFile::save(replay, path.string());
        written_.push_back(path.string());
        prune();
    } catch (const std::exception& error) {
        // Once: the next matches would only say it again.
        failed_ = true;
        std::cerr << "Replays are not kept: " << error.what() << " (folder " << folder_ << ")"
                  << std::endl;
    }
}

void ReplayRecorder::prune() const {
    std::vector<fs::path> replays;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        if (entry.is_regular_file() && entry.path().extension() == ".vkreplay") {
            replays.push_back(entry.path());
        }
    }
    if (keep_ == 0 || replays.size() <= keep_) {
        return;
    }
    // Names begin with the time written, so the oldest sort first.
    std::sort(replays.begin(), replays.end());
    for (std::size_t i = 0; i + keep_ < replays.size(); ++i) {
        std::error_code ignored;
        fs::remove(replays[i], ignored);
    }
}
