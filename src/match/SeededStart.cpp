/*
 * Enters the "game" state through a passing screen, so that a match with a fixed level, seed and
 * length starts in an emptied world. begin stores the settings in the game state first and then
 * switches to StartScreen, whose init clears the object manager and whose update switches on to
 * "game".
 */
#include "match/SeededStart.hpp"

#include <algorithm>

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
    // Throws if no state is registered as "game" or if it is no GameState.
    auto& game = dynamic_cast<GameState&>(*states.states.at("game"));
    game.levelPath = match.levelPath;
    game.nextSeed = match.seed;
    // A length of 0 becomes 1 frame.
    game.nextMatchFrames = std::max<std::uint32_t>(match.matchFrames, 1);
    game.playedFrames = 0;
    if (states.states.count(startScreen) == 0) {
        states.addState(startScreen, std::make_unique<StartScreen>());
    }
    states.switchState(startScreen);
    return game;
}
