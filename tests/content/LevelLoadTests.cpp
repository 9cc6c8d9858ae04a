#include <gtest/gtest.h>

#include <SFML/System/Err.hpp>
#include <sstream>
#include <string>

#include "level/MapLoader.hpp"
#include "scene/GameObjectManager.hpp"
#include "support/RealAssets.hpp"
#include "support/TestWorld.hpp"

namespace {

// The shipped levels as the match screen draws them: every picture found,
// the candles there, and nothing of what the match's simulation plays.
TEST(LevelLoadTest, LoadsAsSceneryWithEveryPictureAndNothingThatPlays) {
    RealAssets assets;
    for (const char* file : {"../assets/Map.tmx", "../assets/Cloister.tmx"}) {
        SCOPED_TRACE(file);
        TestWorld world;
        std::ostringstream log;
        std::streambuf* previous = sf::err().rdbuf(log.rdbuf());
        GameObject* map = MapLoader::instance().loadScenery(file, {0.f, 0.f});
        sf::err().rdbuf(previous);

        ASSERT_NE(map, nullptr) << log.str();
        EXPECT_EQ(log.str().find("Could not load texture"), std::string::npos) << log.str();
        EXPECT_EQ(log.str().find("placeholder"), std::string::npos) << log.str();
        auto& objects = GameObjectManager::instance();
        EXPECT_GE(objects.findAll("Candle").size(), 3u);
        for (const char* played : {"Player 1", "Player 2", "Pentagram"}) {
            EXPECT_EQ(objects.find(played), nullptr) << played;
        }
    }
}

}  // namespace
