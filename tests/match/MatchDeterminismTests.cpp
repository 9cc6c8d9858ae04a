#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "actors/Bird.hpp"
#include "core/RandomSource.hpp"
#include "match/MatchRules.hpp"
#include "match/MatchWorld.hpp"
#include "match/WorldChecksum.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/RigidBody.hpp"
#include "settings/CurrentSettings.hpp"

namespace {

constexpr std::uint32_t matchSeed = 20260101;

// The world checksum after each of the first frames of a match of the seed;
// between frames `meanwhile` runs.
std::vector<std::uint64_t> checksums(int frames, const std::function<void()>& meanwhile) {
    MatchWorld match;
    match.game().nextSeed = matchSeed;
    match.startMatch();
    std::vector<std::uint64_t> sums;
    for (int frame = 0; frame < frames; ++frame) {
        MatchWorld::sweepAndThrow(match.world.pads, frame);
        match.frame();
        sums.push_back(WorldChecksum::of(&match.game()));
        meanwhile();
    }
    return sums;
}

// The match draws its chance from its own seeded generator alone: whatever
// else draws from the platform's random source (a menu choosing a computer
// player's seed, a network session choosing the next seed) changes nothing.
TEST(MatchDeterminism, DrawsFromThePlatformsRandomSourceChangeNothingInAMatch) {
    const int frames = 20 * 60;
    const std::vector<std::uint64_t> quiet = checksums(frames, [] {});
    const std::vector<std::uint64_t> drawn = checksums(frames, [] { RandomSource::engine()(); });
    ASSERT_EQ(quiet.size(), drawn.size());
    for (std::size_t frame = 0; frame < quiet.size(); ++frame) {
        ASSERT_EQ(quiet[frame], drawn[frame]) << "the runs part at frame " << frame + 1;
    }
}

// A match plays as many frames as its length in frames says, which a replay
// records and a network session agrees on: the frame that starts it, the
// frames of its clock and the one in which the clock runs out. Counted in
// seconds, a clock of 180 s ran seven frames longer.
TEST(MatchDeterminism, AMatchPlaysTheFramesOfItsLengthForEveryLengthOffered) {
    for (const int seconds : {60, 180}) {
        SCOPED_TRACE(seconds);
        MatchWorld match;
        Settings settings;
        settings.matchSeconds = seconds;
        CurrentSettings::instance().change(settings);
        auto& bench = static_cast<ScriptedState&>(*match.states().getState("bench"));
        // Entered in a frame's screen update, as the menu enters it.
        bench.onUpdate = [&match](sf::Time) { match.states().switchState("game"); };
        match.frame();
        ASSERT_EQ(match.states().current, &match.game());
        EXPECT_EQ(match.game().matchFrames, MatchRules::matchFrames(seconds));
        std::uint64_t played = 0;
        while (match.states().current == &match.game()) {
            played = match.game().playedFrames;
            match.frame();
        }
        EXPECT_EQ(played, MatchRules::matchFrames(seconds) + 1);
    }
}

// The match counts the bats of its own scene: birds anywhere else (another
// world, a test's) do not hold its spawning back.
TEST(MatchDeterminism, BirdsOutsideTheMatchDoNotCountTowardItsCap) {
    MatchWorld match;
    match.startMatch();
    std::vector<std::unique_ptr<Bird>> elsewhere;
    for (int i = 0; i < 25; ++i) {
        elsewhere.push_back(std::make_unique<Bird>());
    }
    match.game().birdSpawnTimer = 10.f;
    match.frame();
    EXPECT_NE(MatchWorld::object("bird0"), nullptr);
}

// Object ids start again with every match, so a replayed match numbers its
// objects as its recording did, however many objects the run made before.
TEST(MatchDeterminism, ObjectIdsStartAgainInEveryMatch) {
    MatchWorld match;
    match.startMatch();
    ASSERT_NE(MatchWorld::object("Player 1"), nullptr);
    const int playerId = MatchWorld::object("Player 1")->id;
    match.frames(5);
    match.game().framesLeft = -1;
    match.frames(2);
    ASSERT_EQ(match.states().current, &match.end());
    match.states().switchState("game");
    ASSERT_NE(MatchWorld::object("Player 1"), nullptr);
    EXPECT_EQ(MatchWorld::object("Player 1")->id, playerId);
}

// The parts of the world the checksum took in beside the first ones (to
// join their table): each changed alone changes the checksum.
TEST(WorldChecksumAddedParts, EachPartChangedAloneChangesTheChecksum) {
    struct Case {
        const char* part;
        std::function<void(GameState&, Player&)> change;
    };
    const Case cases[] = {
        {"the match's generator", [](GameState& game, Player&) { game.random.next(); }},
        {"a bird more",
         [](GameState&, Player&) {
             auto bird = std::make_unique<GameObject>("waiting");
             bird->addComponent(std::make_unique<Bird>());
             GameObjectManager::instance().add(std::move(bird));
         }},
        {"an object's id", [](GameState&, Player& player) { ++player.gameObject->id; }},
        {"a body switched off", [](GameState&, Player& player) { player.body->enabled = false; }},
        {"a body made static", [](GameState&, Player& player) { player.body->isStatic = true; }},
        {"a body's layer", [](GameState&, Player& player) { ++player.body->layer; }},
        {"a layer ignored",
         [](GameState&, Player& player) { player.body->ignoredLayers.push_back(42); }},
        {"a body ignored",
         [](GameState&, Player& player) {
             player.body->ignoredBodies.push_back(MatchWorld::player("Player 2")->body);
         }},
        {"a collider made a trigger",
         [](GameState&, Player& player) {
             player.gameObject->getComponent<CircleCollider>()->hasPhysics = false;
         }},
        {"a collider switched off",
         [](GameState&, Player& player) {
             player.gameObject->getComponent<CircleCollider>()->enabled = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        MatchWorld match;
        match.game().nextSeed = matchSeed;
        match.startMatch();
        match.frames(3);
        Player* player = MatchWorld::player("Player 1");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(player->body, nullptr);
        ASSERT_NE(player->gameObject->getComponent<CircleCollider>(), nullptr);
        const std::uint64_t before = WorldChecksum::of(&match.game());
        c.change(match.game(), *player);
        EXPECT_NE(WorldChecksum::of(&match.game()), before);
    }
}

}  // namespace
