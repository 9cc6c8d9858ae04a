/*
 * Plays a replay through the ordinary match screen by putting replay devices in place of the
 * players' input. The constructor refuses a level or slots that do not fit; start installs the
 * devices, begins the match from the recorded seed and length, and plays one step. Steps taken are
 * counted apart from the match's own frame, which shows when the match has stopped advancing.
 */
#include "replay/ReplayPlayback.hpp"

#include "core/Application.hpp"
#include "core/InputManager.hpp"
#include "core/StateManager.hpp"
#include "match/GameState.hpp"
#include "match/SeededStart.hpp"
#include "replay/ReplayDevice.hpp"
#include "replay/ReplayError.hpp"
#include "replay/ReplayLevel.hpp"

ReplayPlayback::ReplayPlayback(std::shared_ptr<const MatchReplay> replay, std::string levelPath)
    : replay_(std::move(replay)), levelPath_(std::move(levelPath)) {
    ReplayLevel::requireContent(levelPath_, replay_->levelName, replay_->levelHash);
    // The match screen plays the first two slots, as every match it recorded.
    if (replay_->slotsInPlay != sim::MatchConfig().slotsInPlay) {
        throw ReplayError(
            "the replay's match was played in other slots than 1 and 2, "
            "the match screen's");
    }
}

const GameState* ReplayPlayback::match() const {
    return dynamic_cast<const GameState*>(StateManager::instance().current);
}

void ReplayPlayback::start(Application& application) {
    const auto* game =
        dynamic_cast<const GameState*>(StateManager::instance().states.at("game").get());
    // The devices keep this raw pointer, so the game state has to outlive them. Until a match
    // exists they are given frame 0.
    const auto frameIndex = [game] {
        return game->match() != nullptr ? static_cast<std::size_t>(game->match()->state().frame)
                                        : 0;
    };
    InputManager& input = InputManager::instance();
    for (int slot = 0; slot < 2; ++slot) {
        input.slot(slot).device = std::make_unique<ReplayDevice>(replay_, slot, frameIndex);
    }
    SeededStart::begin({levelPath_, replay_->seed, replay_->matchFrames});
    steps_ = 0;
    step(application);
}

std::uint64_t ReplayPlayback::playedFrames() const {
    const GameState* game = match();
    return game != nullptr && game->match() != nullptr ? game->match()->state().frame : 0;
}

bool ReplayPlayback::framesLeft() const {
    const GameState* game = match();
    // The match's frame is the index to play next: with 600 recorded frames, 599 still has input
    // and 600 has none.
    return game != nullptr && game->match() != nullptr &&
           game->match()->state().frame < replay_->frames.size();
}

bool ReplayPlayback::playing() const {
    return framesLeft() && !stoodStill();
}

bool ReplayPlayback::stoodStill() const {
    // Each step plays one frame unless the match stands still.
    return steps_ >= replay_->frames.size() + spareSteps && framesLeft();
}

void ReplayPlayback::step(Application& application) {
    application.simulationFrame();
    ++steps_;
}

void ReplayPlayback::finish(Application& application) {
    // Ends when the recorded frames run out, the match stands still or is gone, or the window
    // closes.
    while (playing() && application.window->isOpen()) {
        step(application);
    }
}
