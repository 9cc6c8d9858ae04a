/*
 * Starts a match with a given level, seed and length by way of a short-lived screen in between.
 * begin writes the settings into the game screen and switches to StartScreen, which empties the
 * world in init. Its first update then switches to "game", so the match is entered from within a
 * frame's update.
 */
#include "match/SeededStart.hpp"

#include "core/Application.hpp"
#include "core/StateManager.hpp"
#include "match/GameState.hpp"
#include "scene/GameObjectManager.hpp"

namespace {

const char* const startScreen = "seeded start";

class StartScreen : public State {
public:
    void init(StateManager& states, std::shared_ptr<sf::RenderWindow>) override {
        manager = &states;
        // The screen before leaves nothing in the match's world.
        GameObjectManager::instance().clear();
        GameObjectManager::instance().discardWaiting();
    }
    void cleanup() override {}
    void update(sf::Time) override { manager->switchState("game"); }
};

}  // namespace

GameState& SeededStart::begin(const Match& match) {
    StateManager& states = StateManager::instance();
    auto& game = dynamic_cast<GameState&>(*states.states.at("game"));
    game.levelPath = match.levelPath;
    game.nextSeed = match.seed;
    // The recorded length counts the frame that starts the clock as well.
    const std::uint32_t frames = match.matchFrames > 0 ? match.matchFrames - 1 : 0;
    // At a simulation rate of 60, a recorded 3601 frames would give 3600 / 60 = 60 seconds. The
    // check for 0 above keeps the unsigned subtraction from wrapping round.
    game.nextMatchSeconds =
        static_cast<float>(frames) / static_cast<float>(Application::simulationRate);
    game.playedFrames = 0;
    if (states.states.count(startScreen) == 0) {
        states.addState(startScreen, std::make_unique<StartScreen>());
    }
    states.switchState(startScreen);
    return game;
}
