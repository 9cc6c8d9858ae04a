/*
 * Checks that the world checksum reacts to each listed piece of match state. The fixture builds a
 * running match with objects to edit, and the test walks a table of small edits, comparing the
 * checksum just before and just after each. No frame is played during the walk, so the edits alone
 * change the world; none is undone, so they pile up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actors/Bird.hpp"
#include "actors/Player.hpp"
#include "actors/Projectile.hpp"
#include "match/MatchWorld.hpp"
#include "match/Pentagram.hpp"
#include "match/WorldChecksum.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObjectManager.hpp"

namespace {

// A running match with a bird, a knife in flight and the pentagram shown.
class WorldChecksumTest : public ::testing::Test {
protected:
    void SetUp() override {
        match.startMatch();
        // Set before the timer is pushed past it: 2000 against 1000 should make a spawn due on the
        // second frame, and bird0 is looked up below.
        game().birdSpawnInterval = 1000.f;
        match.frame();
        game().birdSpawnTimer = 2000.f;
        match.frame();
        Player& thrower = player();
        GameObjectManager::instance().add(Projectile::createKnife(
            {960.f, 1000.f}, sf::Vector2f(0, -1), thrower.handle(), thrower.body));
        match.frame();
        // Done after the last frame, so no update runs on the shown pentagram before the first
        // checksum.
        MatchWorld::object("Pentagram")->active = true;
        // bird() and knife() dereference these lookups unchecked. A fatal failure in SetUp makes
        // GoogleTest skip the test body, so a missing object is reported instead of dereferenced.
        ASSERT_NE(MatchWorld::object("bird0"), nullptr);
        ASSERT_NE(MatchWorld::object("proj"), nullptr);
    }

    GameState& game() { return match.game(); }
    static Player& player() { return *MatchWorld::player("Player 1"); }
    static Bird& bird() { return *MatchWorld::object("bird0")->getComponent<Bird>(); }
    static Projectile& knife() { return *MatchWorld::object("proj")->getComponent<Projectile>(); }
    static Pentagram& pentagram() {
        return *MatchWorld::object("Pentagram")->getComponent<Pentagram>();
    }
    static RigidBody& bodyOf(const std::string& name) {
        return *MatchWorld::object(name)->getComponent<RigidBody>();
    }
    // Takes just the game state, yet the table below expects changes to scene objects to show in
    // it too.
    std::uint64_t checksum() { return WorldChecksum::of(&game()); }

    MatchWorld match;
};

// A small move of anything that has a place, a direction or a speed.
const sf::Vector2f nudge(0.5f, 0.f);

// The part names the entry in a failure message; make runs inside the loop and looks its object up
// then, not when the table is built.
struct Change {
    const char* part;
    std::function<void()> make;
};

// Each part of the world the checksum covers, changed alone (and a little),
// changes it; the same world gives the same checksum.
TEST_F(WorldChecksumTest, EachPartOfTheWorldChangedAloneChangesTheChecksum) {
    // Entries run in order on one world. Player 2 is renamed early on, so later entries must not
    // look it up under that name. Most flags are flipped rather than set, which is a change
    // whatever they held; hiding the pentagram is one because SetUp showed it. The 0.001 steps
    // survive float rounding: near 1000, neighbouring floats lie about 0.00006 apart.
    const std::vector<Change> changes = {
        {"the match clock", [this] { --game().framesLeft; }},
        {"the bird spawn timer", [this] { game().birdSpawnTimer += 0.001f; }},
        {"the bird spawn interval", [this] { game().birdSpawnInterval -= 0.001f; }},
        {"the bird counter", [this] { ++game().birdCounter; }},
        {"the match's generator", [this] { game().random.next(); }},
        {"an object's name", [] { MatchWorld::object("Player 2")->name = "Player 3"; }},
        {"a player's position", [] { MatchWorld::object("Player 1")->move(nudge.x, nudge.y); }},
        {"a player's rotation", [] { MatchWorld::object("Player 1")->rotate(1.f); }},
        {"a player's velocity", [] { bodyOf("Player 1").velocity += nudge; }},
        {"a bird's velocity", [] { bodyOf("bird0").velocity += nudge; }},
        {"a knife's velocity", [] { bodyOf("proj").velocity += nudge; }},
        {"the pentagram's velocity", [] { bodyOf("Pentagram").velocity += nudge; }},
        {"a bird's position", [] { MatchWorld::object("bird0")->move(nudge.x, nudge.y); }},
        {"a knife's position", [] { MatchWorld::object("proj")->move(nudge.x, nudge.y); }},
        {"a player's score", [] { ++player().score; }},
        {"a player dashing", [] { player().dashing = !player().dashing; }},
        {"a player recovering", [] { player().recovering = !player().recovering; }},
        {"a player's dash cooldown", [] { player().dashCooldown += 0.001f; }},
        {"a player's throw timer", [] { player().throwTimer += sf::microseconds(1); }},
        {"a player's speed factor", [] { player().speedFactor += 0.001f; }},
        {"a player's stick", [] { player().moveDirection += nudge; }},
        {"a player's last direction", [] { player().lastDirection += nudge; }},
        {"a bird chasing", [] { bird().chasing = !bird().chasing; }},
        {"a bird hit", [] { bird().hit = !bird().hit; }},
        {"a bird in the pentagram", [] { bird().inPentagram = !bird().inPentagram; }},
        {"a bird's wander timer", [] { bird().wanderTimer += 0.001f; }},
        {"a bird scored", [] { bird().scored = !bird().scored; }},
        {"a bird's arrive radius", [] { bird().arriveRadius += 0.001f; }},
        {"a bird's target", [] { bird().target += nudge; }},
        {"a bird's direction", [] { bird().direction += nudge; }},
        {"a bird's prey", [] { bird().prey = MatchWorld::object("Player 1"); }},
        {"a bird's points", [] { ++bird().points; }},
        {"a bird's throw origin", [] { bird().throwOrigin += nudge; }},
        {"a knife stopped", [] { knife().stopped = !knife().stopped; }},
        {"a knife's origin", [] { knife().origin += nudge; }},
        {"a knife's direction", [] { knife().direction += nudge; }},
        {"a knife's points", [] { ++knife().points; }},
        {"a knife's next hit", [] { ++knife().nextHit; }},
        {"the pentagram's route", [] { pentagram().route.push_back(1); }},
        {"the pentagram's target", [] { ++pentagram().target; }},
        {"the pentagram's route index", [] { ++pentagram().routeIndex; }},
        {"the pentagram's speed", [] { pentagram().speed += 0.001f; }},
        {"the pentagram shown", [] { MatchWorld::object("Pentagram")->active = false; }},
    };
    for (const Change& change : changes) {
        // Taken afresh for each entry, since the earlier edits are still in place.
        const std::uint64_t before = checksum();
        // A second reading with nothing touched must match, otherwise a difference after the edit
        // would prove nothing.
        EXPECT_EQ(checksum(), before) << "unchanged, before " << change.part;
        change.make();
        // A failed EXPECT lets the loop go on, so one run names each part that was missed.
        EXPECT_NE(checksum(), before) << change.part;
    }
}

}  // namespace
