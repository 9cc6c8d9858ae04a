#include <gtest/gtest.h>

#include "app/GameAssembly.hpp"
#include "core/InputDevice.hpp"
#include "core/StateManager.hpp"
#include "match/ComputerLevel.hpp"
#include "screens/MenuState.hpp"
#include "support/TestWorld.hpp"

// The menu's "Opponent" reaches the game's own computer: every level it
// steps through is one the computer knows, and what it seats yields the
// slot to a person.
TEST(GameAssemblyTest, TheMenuSeatsTheGamesComputerAtEachOfItsLevels) {
    TestWorld world;
    StateManager& states = StateManager::instance();
    GameAssembly::registerScreens(states);
    auto* menu = dynamic_cast<MenuState*>(states.getState("menu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->makeComputer);

    std::vector<std::string> known;
    for (const ComputerLevel& level : ComputerLevel::all()) {
        known.push_back(level.name);
    }
    EXPECT_EQ(menu->computerLevels, known);
    for (const std::string& level : menu->computerLevels) {
        const auto computer = menu->makeComputer(level);
        EXPECT_EQ(computer->name(), "computer (" + level + ")");
        EXPECT_TRUE(computer->yieldsSlot());
        EXPECT_TRUE(computer->connected());
    }
}
