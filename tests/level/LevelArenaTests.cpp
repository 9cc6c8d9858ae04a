/*
 * Reads whole levels through LevelArena and checks the arena a match would get from them. One test
 * takes the game's own level files and asks for minimum counts; the others write small levels from
 * text, where object() makes one map object and arenaLevel() puts together two players, their
 * circles and a pentagram. Each test adds only the properties or colliders it is about.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "level/LevelArena.hpp"
#include "level/LevelFiles.hpp"
#include "level/WorldScale.hpp"
#include "support/RealAssets.hpp"

namespace {

using namespace levelfiles;

// Without a shape the object is a bare point, with no type or size. With one, the size serves as
// both width and height. The texts go into the XML as they are, so a name must not contain a quote
// or an angle bracket.
std::string object(const std::string& name, int x, int y,
                   const std::vector<std::pair<std::string, std::string>>& properties,
                   const std::string& shape = "", int size = 16) {
    std::string text = R"(<object name=")" + name + R"(" x=")" + std::to_string(x) + R"(" y=")" +
                       std::to_string(y) + R"(")";
    if (!shape.empty()) {
        text += R"( type=")" + shape + R"(" width=")" + std::to_string(size) + R"(" height=")" +
                std::to_string(size) + R"(")";
    }
    return text + ">" + propertiesWith(properties) + "</object>";
}

// Two players with their circles, a pentagram of the given properties, and
// whatever else the test adds to the colliders.
std::string arenaLevel(const std::vector<std::pair<std::string, std::string>>& pentagram,
                       const std::string& moreObjects = "", const std::string& moreColliders = "") {
    const std::string objects = object("Player 1", 40, 40, {{"c_player", "true"}}) +
                                object("Player 2", 100, 40, {{"c_player", "true"}}) +
                                object("Pentagram", 70, 10,
                                       [&] {
                                           // Works on a copy, as the list passed in is const, and
                                           // adds the property that marks the object as the
                                           // pentagram.
                                           auto all = pentagram;
                                           all.emplace_back("c_pentagram", "true");
                                           return all;
                                       }()) +
                                object("Pentagram Point", 10, 10, {}) +
                                object("Pentagram Point", 20, 10, {}) + moreObjects;
    // Each circle is 12 wide and starts 6 before its player on both axes, 34 against 40, so it is
    // centred on the player with a radius of 6. The tests of the radius and the circle's offset
    // rest on these numbers.
    const std::string colliders =
        object("P1 body", 34, 34, {{"boundTo", "Player 1"}}, "circle", 12) +
        object("P2 body", 94, 34, {{"boundTo", "Player 2"}}, "circle", 12) + moreColliders;
    return mapWith(groupWith("Things", objects) + groupWith("Colliders", colliders), 20, 10);
}

TEST(LevelArena, TheGamesArenasGiveTheMatchWhatItPlaysOn) {
    for (const char* file : {"Cloister.tmx", "Map.tmx"}) {
        SCOPED_TRACE(file);
        const sim::Arena arena = LevelArena::read(RealAssets::path(file));
        // The size must be known before the players are indexed below.
        ASSERT_EQ(arena.players.size(), 2u);
        for (const sim::PlayerStart& player : arena.players) {
            EXPECT_GT(player.radius, 0.f);
            EXPECT_FLOAT_EQ(player.inverseMass, 1.f);
        }
        EXPECT_LT(arena.players[0].position.x, arena.players[1].position.x) << "in map order";
        EXPECT_EQ(arena.pentagramPoints.size(), 6u);
        // Takes any test of a shape and counts the shapes that pass it, so that a shape with
        // several flags can count under each of them.
        const auto count = [&arena](auto flag) {
            int n = 0;
            for (const sim::ArenaShape& shape : arena.shapes) {
                n += flag(shape) ? 1 : 0;
            }
            return n;
        };
        // The walls are checked by lower bounds, so a level may gain more of them without failing
        // here, while the number of players and pentagram points is exact.
        EXPECT_GE(count([](const sim::ArenaShape& s) { return s.birdWall; }), 1);
        EXPECT_GE(count([](const sim::ArenaShape& s) { return s.knifeWall; }), 4);
        EXPECT_GE(count([](const sim::ArenaShape& s) { return s.noPointWall && s.knifeEnd; }), 4);
        EXPECT_GE(count([](const sim::ArenaShape& s) { return s.spawn && !s.solid; }), 1);
        EXPECT_GE(count([](const sim::ArenaShape& s) { return s.layer == sim::layer::map; }), 4);
        for (const sim::ArenaShape& shape : arena.shapes) {
            // The wall bats are delivered into, and what it lets through.
            if (shape.birdWall) {
                EXPECT_EQ(shape.layer, sim::layer::birdWall);
                EXPECT_EQ(shape.ignoredLayers, sim::layerBit(sim::layer::map));
            }
            // The bounds have to be filled in for each shape by the time read() returns; left at
            // zero they would fail here.
            EXPECT_GT(shape.bounds.width, 0.f);
        }
    }
}

TEST(LevelArena, PlayersAndThePentagramAreReadInWindowPixels) {
    const sim::Arena arena = LevelArena::read(writeLevel(arenaLevel({{"speed", "120"}})));
    ASSERT_EQ(arena.players.size(), 2u);
    EXPECT_EQ(arena.players[0].position, sf::Vector2f(40 * worldScale, 40 * worldScale));
    EXPECT_FLOAT_EQ(arena.players[0].radius, 6 * worldScale);
    // The offset leads from the player's position to the corner of the circle's bounding square:
    // 34 - 40 = -6 on both axes, then scaled.
    EXPECT_EQ(arena.players[0].circleOffset, sf::Vector2f(-6 * worldScale, -6 * worldScale));
    EXPECT_EQ(arena.pentagramStart, sf::Vector2f(70 * worldScale, 10 * worldScale));
    EXPECT_EQ(arena.pentagramPoints,
              (std::vector<sf::Vector2f>{{10 * worldScale, 10 * worldScale},
                                         {20 * worldScale, 10 * worldScale}}));
    EXPECT_FLOAT_EQ(arena.pentagramSpeed, 120.f);
    // The level does hold two colliders, but they are bound to players and end up in the player
    // starts, not among the shapes.
    EXPECT_TRUE(arena.shapes.empty());
}

// Not above 0, or beyond what a float position can follow, it would never
// arrive: the standard speed stays (the level check names the value).
TEST(LevelArena, ThePentagramsSpeedIsAWholeNumberFromOneToTenThousand) {
    struct Case {
        const char* speed;
        float read;
    };
    // A fraction is cut off, not rounded, so "7.9" reads as 7. The upper limit is included: 10000
    // is kept and 10001 falls back to the standard speed, as do a word and a number too large for
    // 32 bits.
    for (const Case& c :
         {Case{"150", 150.f}, Case{"7.9", 7.f}, Case{"10000", 10000.f},
          Case{"-3", sim::standardPentagramSpeed}, Case{"0", sim::standardPentagramSpeed},
          Case{"10001", sim::standardPentagramSpeed}, Case{"fast", sim::standardPentagramSpeed},
          Case{"99999999999", sim::standardPentagramSpeed}}) {
        SCOPED_TRACE(c.speed);
        const sim::Arena arena = LevelArena::read(writeLevel(arenaLevel({{"speed", c.speed}})));
        EXPECT_FLOAT_EQ(arena.pentagramSpeed, c.read);
    }
}

TEST(LevelArena, CollidersTakeWhatTheObjectTheyAreBoundToDoes) {
    // The colliders carry no role of their own. Each names an object in boundTo, and the property
    // of that object decides what kind of shape it becomes; "map" stands for the level itself and
    // needs no object.
    const std::string things = object("Bird Wall", 0, 0, {{"c_birdWall", "true"}}) +
                               object("Knife Walls", 0, 0, {{"c_projectileWall", "true"}}) +
                               object("Pit", 0, 0, {{"c_spawn", "true"}});
    const std::string colliders =
        object("a", 0, 0, {{"boundTo", "map"}}, "box") +
        object("b", 20, 0, {{"boundTo", "Bird Wall"}}, "box") +
        object("c", 40, 0, {{"boundTo", "Knife Walls"}}, "box") +
        object("d", 60, 0, {{"boundTo", "Pit"}, {"hasPhysics", "false"}}, "circle") +
        object("e", 80, 0, {{"boundTo", "Nobody"}}, "box");
    ErrCapture err;
    const sim::Arena arena = LevelArena::read(writeLevel(arenaLevel({}, things, colliders)));
    // Five colliders are added and "Nobody" names no object, so four remain, in the order a to d,
    // which the indices below depend on.
    ASSERT_EQ(arena.shapes.size(), 4u) << "a collider bound to nothing is left out";
    EXPECT_EQ(arena.shapes[0].layer, sim::layer::map);
    EXPECT_EQ(arena.shapes[0].ignoredLayers, sim::layerBit(sim::layer::birdWall));
    EXPECT_TRUE(arena.shapes[1].birdWall);
    EXPECT_TRUE(arena.shapes[2].knifeWall);
    EXPECT_FALSE(arena.shapes[2].birdWall);
    EXPECT_TRUE(arena.shapes[3].spawn);
    EXPECT_FALSE(arena.shapes[3].solid);
    EXPECT_EQ(arena.shapes[3].shape.kind, ShapeSnapshot::Kind::Circle);
}

TEST(LevelArena, ALevelWithoutWhatAMatchNeedsIsRefusedNamingTheFile) {
    // This level has a pentagram but no player, so the message has to name the missing property as
    // well as the file.
    const std::string noPlayers = writeLevel(
        mapWith(groupWith("Things", object("Pentagram", 0, 0, {{"c_pentagram", "true"}}))),
        "no-players.tmx");
    try {
        LevelArena::read(noPlayers);
        // Reached only when read() returns without throwing, which would otherwise let the test
        // pass unnoticed.
        FAIL() << "read";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(noPlayers), std::string::npos) << message;
        EXPECT_NE(message.find("c_player"), std::string::npos) << message;
    }
    // A file that cannot be opened is refused with the same type of exception as a level that
    // lacks something, so a caller can handle both in one place.
    EXPECT_THROW(LevelArena::read("/no/such/level.tmx"), std::runtime_error);
}

}  // namespace
