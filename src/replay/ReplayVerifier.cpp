/*
 * Plays a recorded match in the real game screen and finds the first checksum point where the
 * world differs from the record. start seats the recorded inputs and runs the first frame; each
 * step runs one more and lets compare check it; finish repeats this until the frames run out, a
 * difference shows or the window closes. outcome_ begins as same and keeps the first failure
 * found, because each place that sets it asks for same first.
 */
#include "replay/ReplayVerifier.hpp"

#include <filesystem>

#include "core/Application.hpp"
#include "core/InputManager.hpp"
#include "core/StateManager.hpp"
#include "match/GameState.hpp"
#include "match/SeededStart.hpp"
#include "replay/ReplayDevice.hpp"
#include "replay/ReplayFile.hpp"
#include "replay/ReplayLevel.hpp"

ReplayVerifier::ReplayVerifier(std::shared_ptr<const Replay> replay, std::string gameVersion,
                               std::string levelPath)
    : replay_(std::move(replay)), levelPath_(std::move(levelPath)) {
    // Both checks throw from the constructor, so no verifier exists for a replay of another
    // version or level content.
    if (replay_->gameVersion != gameVersion) {
        throw ReplayError("the replay was recorded by version " + replay_->gameVersion +
                          " of the game; this is version " + gameVersion +
                          ", which plays it differently");
    }
    if (ReplayFile::fileHash(levelPath_) != replay_->levelHash) {
        throw ReplayError("the replay was recorded on another " + replay_->levelName + " than " +
                          levelPath_ + " holds: the level's content differs");
    }
}

std::string ReplayVerifier::findLevel(const Replay& replay) {
    return ReplayLevel::find(replay.levelName);
}

// Null while another screen is the current one, which callers take as the match having been left.
GameState* ReplayVerifier::match() const {
    return dynamic_cast<GameState*>(StateManager::instance().current);
}

void ReplayVerifier::start(Application& application) {
    auto* game = dynamic_cast<GameState*>(StateManager::instance().states.at("game").get());
    InputManager& input = InputManager::instance();
    for (int slot = 0; slot < Replay::slotCount; ++slot) {
        // The function gives the match's own played frames, which stand still with the match,
        // while steps_ goes on counting.
        input.slot(slot).device = std::make_unique<ReplayDevice>(
            replay_, slot, [game] { return static_cast<std::size_t>(game->playedFrames); });
    }
    SeededStart::begin({levelPath_, replay_->seed, replay_->matchFrames});
    steps_ = 0;
    // The first frame is run here, so steps_ is 1 when start returns.
    step(application);
}

bool ReplayVerifier::framesLeft() const {
    const GameState* game = match();
    return game != nullptr && game->matchNumber() != IMatchEvents::noMatch &&
           game->playedFrames < replay_->frames.size();
}

bool ReplayVerifier::playing() const {
    return framesLeft() && !stoodStill();
}

// With 600 recorded frames this turns true at 660 steps if some are still unplayed. Asking
// framesLeft keeps a match that played them all from counting as stuck.
bool ReplayVerifier::stoodStill() const {
    // Each step plays one frame unless the world stands still.
    return steps_ >= replay_->frames.size() + spareSteps && framesLeft();
}

void ReplayVerifier::step(Application& application) {
    application.simulationFrame();
    ++steps_;
    compare();
    if (outcome_.same && stoodStill()) {
        outcome_.same = false;
        outcome_.stoodStill = true;
        // match() is not null here: stoodStill holds only while framesLeft found a match.
        outcome_.frame = match()->playedFrames;
        outcome_.second = static_cast<double>(outcome_.frame) / Application::simulationRate;
        outcome_.steps = steps_;
    }
}

void ReplayVerifier::compare() {
    const GameState* game = match();
    // The last condition keeps a world standing still on a checksum frame from being compared
    // again at every step.
    if (game == nullptr || game->playedFrames == 0 ||
        game->playedFrames % Replay::framesPerChecksum != 0 || game->playedFrames <= compared_) {
        return;
    }
    compared_ = game->playedFrames;
    // Were framesPerChecksum 60, frame 60 would give index 0 and frame 120 index 1.
    const std::size_t index = compared_ / Replay::framesPerChecksum - 1;
    if (!outcome_.same || index >= replay_->checksums.size()) {
        return;
    }
    if (replay_->checksums[index] != game->checksum) {
        outcome_.same = false;
        outcome_.frame = compared_;
        outcome_.second = static_cast<double>(compared_) / Application::simulationRate;
        outcome_.expected = replay_->checksums[index];
        outcome_.found = game->checksum;
    }
}

ReplayVerifier::Outcome ReplayVerifier::verify(Application& application) {
    start(application);
    return finish(application);
}

ReplayVerifier::Outcome ReplayVerifier::finish(Application& application) {
    while (playing() && outcome_.same && application.window->isOpen()) {
        step(application);
    }
    if (outcome_.same && compared_ / Replay::framesPerChecksum < replay_->checksums.size()) {
        // The match ended before its record did.
        outcome_.same = false;
        // Names the first checksum point that was not reached; found stays 0, as there was no
        // world to compare.
        outcome_.frame = compared_ + Replay::framesPerChecksum;
        outcome_.second = static_cast<double>(outcome_.frame) / Application::simulationRate;
        outcome_.expected = replay_->checksums[compared_ / Replay::framesPerChecksum];
    }
    return outcome_;
}
