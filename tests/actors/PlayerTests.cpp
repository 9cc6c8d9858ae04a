/*
 * Checks how a player reacts to simulated sticks, buttons and time: its looks, walking, dashing,
 * throwing and aiming by stick or pointer. The fixture joins a player through the scene helper;
 * the tests then set input, run frames and read the player's fields directly. A frame of zero
 * length lets waiting objects join and lets the player read its input without a physics step. A
 * default frame runs one step of 8333 microseconds, which is why the expectations count steps.
 * Objects live in a global manager, and a new one can be found only from the frame after it was
 * added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "actors/ActorScene.hpp"
#include "actors/Player.hpp"
#include "actors/PlayerMark.hpp"
#include "actors/PointerMark.hpp"
#include "actors/Projectile.hpp"
#include "core/PlayerColours.hpp"
#include "core/SoundManager.hpp"
#include "level/Wall.hpp"
#include "physics/BoxCollider.hpp"
#include "physics/PhysicsManager.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/SpriteRenderer.hpp"

namespace {

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// googletest builds a fresh fixture for each test, so the world, the scene and the pad start over
// and no test relies on what another one left in them.
class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() : scene(world) {}

    // Player 1 on a Sony pad at (400, 300), joined.
    Player* joinPlayerOne(float inverseMass = 1.f) {
        pad = scene.bindPad();
        Player* player = scene.addPlayer("Player 1", {400.f, 300.f}, pad, inverseMass);
        // Until this frame the player waits in the manager's list of new objects. Callers get it
        // back joined, with no time passed on its timers.
        scene.frame(sf::Time::Zero);
        return player;
    }

    // Thrown knives, joined or still waiting to join.
    static std::size_t knives() {
        // A knife thrown in the current frame is still in newObjects, where findAll does not see
        // it, so both lists are added up. Counting the joined ones alone would give 0 right after
        // a throw that worked.
        const GameObjectManager& objects = GameObjectManager::instance();
        std::size_t count = objects.findAll("proj").size();
        for (const auto& waiting : objects.newObjects) {
            count += waiting->name == "proj" ? 1 : 0;
        }
        return count;
    }

    // A static wall 40 x 400 whose left side is at.x, centred on at.y.
    static GameObject* addWall(sf::Vector2f at) {
        auto object = std::make_unique<GameObject>("wall");
        object->setPosition(at);
        RigidBody* body = object->addComponent(std::make_unique<RigidBody>());
        object->hasRigidBody = true;
        object->addComponent(std::make_unique<Wall>());
        body->isStatic = true;
        auto box = std::make_unique<BoxCollider>();
        box->setSize({40.f, 400.f});
        // The box is placed by its top left corner, so half its height comes off y: a wall at
        // (480, 300) spans x 480 to 520 and y 100 to 500.
        box->setPosition(at - sf::Vector2f(0.f, 200.f));
        object->addComponent(std::move(box));
        return GameObjectManager::instance().add(std::move(object));
    }

    // Declared before the scene because members are built in this order and the scene's
    // constructor takes the world. Destruction runs the other way round, so the scene goes first.
    TestWorld world;
    ActorScene scene;
    // Null until joinPlayerOne or the test itself binds a pad. The fixture does not own it.
    InputSlot* pad = nullptr;
};

TEST_F(PlayerTest, AttachBuildsTheReticleThenTheBodyAnimation) {
    Player* player = joinPlayerOne();
    GameObject& owner = *player->gameObject;
    // The level's body and collider come first, then the reticle, the body
    // animation and the player itself.
    const auto& components = owner.components;
    // Stops the test here if components are missing: the size is unsigned, so subtracting 3 from a
    // smaller one would wrap to a huge index.
    ASSERT_GE(components.size(), 3u);
    EXPECT_EQ(components[components.size() - 3].get(), player->reticle);
    EXPECT_EQ(components[components.size() - 2].get(), player->animation);
    EXPECT_EQ(components.back().get(), player);
    // The reticle is attached ahead of the body animation, and a lookup by SpriteRenderer has to
    // return the reticle.
    EXPECT_EQ(owner.getComponent<SpriteRenderer>(), player->reticle);
    EXPECT_EQ(player->reticle->layer, 3);
    EXPECT_EQ(player->reticle->getScale(), sf::Vector2f(3.75f, 3.75f));
    EXPECT_EQ(player->reticle->getOrigin(), sf::Vector2f(8.f, 8.f));
    // Fully transparent, since the player is not aiming yet.
    EXPECT_EQ(player->reticle->getColor().a, 0);
    EXPECT_EQ(player->animation->layer, 8);
    EXPECT_EQ(player->animation->getScale(), sf::Vector2f(5.625f, 5.625f));
    EXPECT_EQ(player->animation->current->name, "idle_south");
    const std::vector<std::pair<std::string, std::vector<int>>> expected = {
        {"idle_south", {0, 2}},  {"walk_south", {1, 3}},  {"idle_north", {4, 6}},
        {"walk_north", {5, 7}},  {"idle_right", {9, 11}}, {"walk_right", {8, 10}},
        {"idle_left", {12, 14}}, {"walk_left", {13, 15}}};
    // The sizes are compared first so that an extra animation fails too; a missing one makes at()
    // throw in the loop.
    ASSERT_EQ(player->animation->animations.size(), expected.size());
    for (const auto& [name, frames] : expected) {
        const Animation& animation = player->animation->animations.at(name);
        EXPECT_EQ(animation.frames, frames) << name;
        EXPECT_TRUE(animation.loop) << name;
        // An eighth of a second per frame, so a cycle of two frames takes a quarter of a second.
        EXPECT_EQ(animation.frameTime, sf::microseconds(125000)) << name;
    }
    EXPECT_EQ(player->body, owner.getComponent<RigidBody>());
    EXPECT_EQ(player->body->layer, 8);
}

struct TextureCase {
    std::string name;
    // How many pads to bind before the player's; -1 gives the player no controller.
    int padsBefore;
    std::string body;
    std::string aim;
};

// googletest prints the parameter of a case through this operator; without it a report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const TextureCase& c) {
    return out << c.name;
}

class PlayerTextureTest : public PlayerTest, public ::testing::WithParamInterface<TextureCase> {};

TEST_P(PlayerTextureTest, ColourFollowsThePlayerSlot) {
    const TextureCase& c = GetParam();
    InputSlot* controller = nullptr;
    // Binds padsBefore + 1 pads and keeps the last one for the player. With 0 the player gets the
    // first pad, with 2 the third, and with -1 the loop does not run and the controller stays
    // null.
    for (int i = 0; i <= c.padsBefore; ++i) {
        controller = scene.bindPad();
    }
    Player* player = scene.addPlayer("Player", {0.f, 0.f}, controller);
    // No frame has run yet: both textures are already chosen when addPlayer returns.
    EXPECT_EQ(player->animation->filename, c.body);
    EXPECT_EQ(player->reticle->filename, c.aim);
}

// The lambda turns the case name into the end of the test name, so names have to be unique and
// free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(
    Joysticks, PlayerTextureTest,
    ::testing::Values(
        TextureCase{"Slot1IsBlue", 0, "Textures/blue.png", "Textures/aimblue1.png"},
        TextureCase{"Slot2IsGreen", 1, "Textures/green.png", "Textures/aimgreen1.png"},
        TextureCase{"NoSlotIsGreen", 2, "Textures/green.png", "Textures/aimgreen1.png"},
        TextureCase{"NoControllerIsGreen", -1, "Textures/green.png", "Textures/aimgreen1.png"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PlayerTest, ColourBlindSafeColoursDressPlayerTwoInOrangeAndMarkThePlayersByShape) {
    // The setting is global and is read while the players are being added, so it has to be on
    // before addPlayer.
    playerColours::setColourBlindSafe(true);
    InputSlot* first = scene.bindPad();
    InputSlot* second = scene.bindPad();
    Player* one = scene.addPlayer("Player 1", {0.f, 0.f}, first);
    Player* two = scene.addPlayer("Player 2", {300.f, 0.f}, second);
    // Switched back before the first check, so that an ASSERT that leaves the test early cannot
    // pass the setting on to later tests. The players keep the textures they were given.
    playerColours::setColourBlindSafe(false);
    scene.frame();
    EXPECT_EQ(one->animation->filename, "Textures/blue.png");
    EXPECT_EQ(two->animation->filename, "Textures/orange.png");
    EXPECT_EQ(two->reticle->filename, "Textures/aimorange1.png");
    const auto* markOne = one->gameObject->getComponent<PlayerMark>();
    const auto* markTwo = two->gameObject->getComponent<PlayerMark>();
    ASSERT_NE(markOne, nullptr);
    ASSERT_NE(markTwo, nullptr);
    EXPECT_NE(PlayerMark::corners(markOne->slotIndex), PlayerMark::corners(markTwo->slotIndex))
        << "told apart by shape, not colour alone";
}

TEST_F(PlayerTest, HeldStickConvergesToTheWalkingSpeed) {
    // Per step the force adds 2000 * 0.008333 and damping keeps 91 %:
    // v = 16.666 / 0.09 = 185.18 px/s, and half that at half the inverse mass.
    InputSlot* first = scene.bindPad();
    InputSlot* second = scene.bindPad();
    Player* light = scene.addPlayer("Player 1", {400.f, 300.f}, first, 1.f);
    // Placed 400 px below the light player, so the two walk side by side without touching.
    Player* heavy = scene.addPlayer("Player 2", {400.f, 700.f}, second, 0.5f);
    scene.frame(sf::Time::Zero);
    scene.setAxis(*first, ActorScene::moveX, 100.f);
    scene.setAxis(*second, ActorScene::moveX, 100.f);
    // Each step shrinks the gap to the final speed to 0.91 of what it was. After 300 steps about
    // 5e-13 of it is left, far below the tolerance.
    scene.frames(300);
    EXPECT_NEAR(light->body->velocity.x, 185.18f, 0.05f);
    EXPECT_NEAR(heavy->body->velocity.x, 92.59f, 0.05f);
    EXPECT_FLOAT_EQ(light->body->velocity.y, 0.f);
    EXPECT_EQ(light->lastDirection, sf::Vector2f(1.f, 0.f));
}

TEST_F(PlayerTest, DeadZoneReadsSmallPositionsAsRest) {
    Player* player = joinPlayerOne();
    // A position under 10 in size reads as 0, and from 10 on it is simply divided by 100: 9.9
    // gives 0, 10 gives 0.1 and 55 gives 0.55. The range is not stretched to start from 0 at the
    // edge of the dead zone.
    const std::vector<std::pair<float, float>> readings = {
        {9.9f, 0.f},    {-9.9f, 0.f}, {10.f, 0.1f}, {-10.f, -0.1f},
        {-100.f, -1.f}, {100.f, 1.f}, {55.f, 0.55f}};
    // Both axes get the same position, so the pair (100, 100) also shows that a diagonal reads (1,
    // 1) and is not scaled down to length one.
    for (const auto& [position, expected] : readings) {
        scene.setAxis(*pad, ActorScene::moveX, position);
        scene.setAxis(*pad, ActorScene::moveY, position);
        scene.frame(sf::Time::Zero);
        EXPECT_FLOAT_EQ(player->moveDirection.x, expected) << position;
        EXPECT_FLOAT_EQ(player->moveDirection.y, expected) << position;
    }
}

TEST_F(PlayerTest, DashRampsUpPeaksAtStep24AndEndsAtStep42) {
    Player* player = joinPlayerOne();
    scene.setAxis(*pad, ActorScene::moveX, 100.f);
    // One walking frame first, so that the dash has a direction to keep.
    scene.frame();
    scene.setButton(*pad, ActorScene::dashButton, true);
    for (int step = 1; step <= 42; ++step) {
        scene.frame();
        // Released after the first step: one press has to carry the dash through to its end.
        scene.setButton(*pad, ActorScene::dashButton, false);
        double expected = 0;
        // Up by 0.15 a step to 4.45 at step 23, then 4.4 at step 24 and down by 0.2 a step. Step
        // 41 already gives 4.4 - 0.2 * 17 = 1.0, yet the player still counts as recovering until
        // step 42 ends the dash.
        if (step <= 23) {
            expected = 1.0 + 0.15 * step;
        } else if (step <= 41) {
            expected = 4.4 - 0.2 * (step - 24);
        } else {
            expected = 1.0;
        }
        // The factor is a sum of many small float steps, hence the tolerance. Once the dash is
        // over it is compared exactly, because the end sets it back to 1 without leftovers.
        EXPECT_NEAR(player->speedFactor, expected, 1e-5) << "step " << step;
        EXPECT_EQ(player->dashing, step <= 23) << "step " << step;
        EXPECT_EQ(player->recovering, step >= 24 && step <= 41) << "step " << step;
        const bool running = step <= 41;
        // Layer 8 is the players' own body layer and layer 10 is the one DashPassTest gives its
        // bird, so for these 41 steps the dasher passes through both.
        EXPECT_EQ(contains(player->body->ignoredLayers, 10), running) << "step " << step;
        EXPECT_EQ(contains(player->body->ignoredLayers, 8), running) << "step " << step;
        EXPECT_EQ(player->animation->getColor().a, running ? 120 : 255) << "step " << step;
    }
    EXPECT_TRUE(player->body->ignoredLayers.empty());
    EXPECT_EQ(player->speedFactor, 1.0f);
}

// A dash sets the cooldown to 5 and each step takes 0.04 off. A press at 1.04, after 99 steps, is
// refused, while one at 0.96, after 101 steps, is accepted. After 100 steps the exact sum would be
// 1, but float rounding leaves it slightly above.
TEST_F(PlayerTest, DashCooldownEndsAfter101StepsAndBlocksEarlierDashes) {
    Player* player = joinPlayerOne();
    scene.setButton(*pad, ActorScene::dashButton, true);
    scene.frame();  // step 1
    EXPECT_TRUE(player->dashing);
    scene.setButton(*pad, ActorScene::dashButton, false);
    scene.frames(98);  // steps 2 to 99
    // Pressed in the update after step 99, while dashing is long over.
    scene.setButton(*pad, ActorScene::dashButton, true);
    scene.frame();  // step 100
    EXPECT_FALSE(player->dashing);
    EXPECT_GT(player->dashCooldown, 1.0f);
    scene.setButton(*pad, ActorScene::dashButton, false);
    scene.frame();  // step 101
    EXPECT_NEAR(player->dashCooldown, 0.96f, 1e-5f);
    scene.setButton(*pad, ActorScene::dashButton, true);
    // With no step in this frame, the fresh cooldown can be compared with exactly 5.
    scene.frame(sf::Time::Zero);
    EXPECT_TRUE(player->dashing);
    EXPECT_EQ(player->dashCooldown, 5.0f);
}

// Without a stick direction the dash still pushes the player, straight down the screen, while the
// factor is above 1.15. The float 1.15f of step 1 lies slightly below the double 1.15, so the push
// starts at step 2. Step 40 still has 4.4 - 0.2 * 16 = 1.2.
TEST_F(PlayerTest, DashFromRestCoastsDownOnlyWhileTheFactorIsAbove115) {
    Player* player = joinPlayerOne();
    scene.setButton(*pad, ActorScene::dashButton, true);
    scene.frame();  // step 1: 1.15f is not above 1.15
    EXPECT_EQ(player->body->velocity, sf::Vector2f(0.f, 0.f));
    scene.setButton(*pad, ActorScene::dashButton, false);
    scene.frame();  // step 2: 1.3 pushes down
    EXPECT_EQ(player->body->velocity.x, 0.f);
    EXPECT_GT(player->body->velocity.y, 0.f);
    scene.frames(38);  // steps 3 to 40: 1.2 still pushes
    const float before = player->body->velocity.y;
    scene.frame();  // step 41: 1.0 coasts without force
    // Multiplied as a double and only then narrowed to float; the result is damping alone, with
    // nothing added by the dash.
    EXPECT_FLOAT_EQ(player->body->velocity.y, static_cast<float>(before * 0.91));
    // The push does not go through the stick's direction, which stays zero all along.
    EXPECT_EQ(player->moveDirection, sf::Vector2f(0.f, 0.f));
}

TEST_F(PlayerTest, DashFreezesTheStickDirectionUntilItEnds) {
    Player* player = joinPlayerOne();
    scene.setAxis(*pad, ActorScene::moveX, 100.f);
    scene.frame();
    // The trigger frame does not read the stick: the dash keeps the direction
    // held before it.
    scene.setAxis(*pad, ActorScene::moveX, -100.f);
    scene.setButton(*pad, ActorScene::dashButton, true);
    scene.frame();
    scene.setButton(*pad, ActorScene::dashButton, false);
    scene.setAxis(*pad, ActorScene::moveX, 0.f);
    scene.setAxis(*pad, ActorScene::moveY, -100.f);
    scene.frames(40);  // steps 2 to 41
    // Neither the left of the trigger frame nor the up held since then has got through.
    EXPECT_EQ(player->moveDirection, sf::Vector2f(1.f, 0.f));
    scene.frame();  // step 42 ends the dash after this frame's update
    scene.frame();
    EXPECT_EQ(player->moveDirection, sf::Vector2f(0.f, -1.f));
}

enum class Other { Player, Bird, Wall };

// Each kind of obstacle is tried in both join orders, so that passing through cannot depend on
// which of the two objects the manager holds first.
struct PassCase {
    std::string name;
    Other other;
    bool otherJoinsFirst;
};

std::ostream& operator<<(std::ostream& out, const PassCase& c) {
    return out << c.name;
}

class DashPassTest : public PlayerTest, public ::testing::WithParamInterface<PassCase> {
protected:
    // 80 px to the right of the dasher: a 41-step dash from a walk covers about 139 px.
    static constexpr float otherX = 480.f;

    GameObject* addOther(Other kind) {
        const sf::Vector2f at(otherX, 300.f);
        if (kind == Other::Player) {
            // The other player, without a pad of its own.
            return scene.addPlayer("Player 2", at, nullptr)->gameObject;
        }
        if (kind == Other::Wall) {
            return addWall(at);
        }
        auto object = std::make_unique<GameObject>("bird0");
        object->setPosition(at);
        RigidBody* body = object->addComponent(std::make_unique<RigidBody>());
        object->hasRigidBody = true;
        // One of the layers a dash ignores; on another layer the bird would be hit.
        body->layer = 10;
        // So light that even a slight push would move it visibly, which makes the check that it
        // stayed at rest a sharp one.
        body->inverseMass = 400.f;
        ActorScene::addCircle(*object, 12.f);
        return GameObjectManager::instance().add(std::move(object));
    }
};

TEST_P(DashPassTest, DashGoesThroughPlayersAndBirdsButNotWalls) {
    const PassCase& c = GetParam();
    GameObject* other = nullptr;
    if (c.otherJoinsFirst) {
        other = addOther(c.other);
    }
    pad = scene.bindPad();
    Player* player = scene.addPlayer("Player 1", {400.f, 300.f}, pad);
    if (!c.otherJoinsFirst) {
        other = addOther(c.other);
    }
    scene.frame(sf::Time::Zero);
    const sf::Vector2f otherStart = other->getPosition();

    scene.setAxis(*pad, ActorScene::moveX, 100.f);
    // The dash keeps the direction read before its trigger frame, so the player has to walk right
    // for a frame first.
    scene.frame();
    scene.setButton(*pad, ActorScene::dashButton, true);
    // Stops one step short of the end of the dash, while the layers are still ignored. The button
    // stays down, but the cooldown rules out a second dash in this time.
    scene.frames(41);

    if (c.other == Other::Wall) {
        // The wall starts at x 480 and the player's centre has to stay about 20 px short of it.
        // With 2 px of slack for overlap the limit is 462.
        EXPECT_LT(player->gameObject->getPosition().x, otherX - 20.f + 2.f);
    } else {
        // Fully through: beyond the other's far side.
        EXPECT_GT(player->gameObject->getPosition().x, otherX + 20.f + 20.f);
        EXPECT_EQ(other->getPosition(), otherStart);
        EXPECT_EQ(other->getComponent<RigidBody>()->velocity, sf::Vector2f(0.f, 0.f));
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, DashPassTest,
                         ::testing::Values(PassCase{"OtherPlayerJoinedFirst", Other::Player, true},
                                           PassCase{"OtherPlayerJoinedLast", Other::Player, false},
                                           PassCase{"BirdJoinedFirst", Other::Bird, true},
                                           PassCase{"BirdJoinedLast", Other::Bird, false},
                                           PassCase{"WallJoinedFirst", Other::Wall, true},
                                           PassCase{"WallJoinedLast", Other::Wall, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PlayerTest, ThrowNeedsHalfASecondAndTheReticleTurnsBlueOnlyAfterIt) {
    Player* player = joinPlayerOne();
    const sf::Color waiting(255, 255, 255, 30);
    const sf::Color ready(0, 138, 255, 100);
    // The aim is held to the right throughout, so that the reticle shows and a throw has a
    // direction.
    scene.setAxis(*pad, ActorScene::aimX, 100.f);

    scene.wait(sf::microseconds(499999));
    EXPECT_EQ(player->reticle->getColor(), waiting);
    scene.press(*pad, ActorScene::throwButton, sf::Time::Zero);
    EXPECT_EQ(knives(), 0u);
    // A refused press leaves the timer alone, so pressing too early does not lengthen the wait.
    EXPECT_EQ(player->throwTimer, sf::microseconds(499999));

    scene.frame(sf::microseconds(1));  // exactly 0.5 s: may throw, still not blue
    EXPECT_EQ(player->reticle->getColor(), waiting);
    scene.press(*pad, ActorScene::throwButton, sf::Time::Zero);
    EXPECT_EQ(knives(), 1u);
    EXPECT_EQ(player->throwTimer, sf::Time::Zero);

    // The throw set the timer back to zero, so this is one microsecond past the half second. A
    // throw is allowed from 0.5 s on, but the colour changes only beyond it.
    scene.wait(sf::microseconds(500001));
    EXPECT_EQ(player->reticle->getColor(), ready);
}

TEST_F(PlayerTest, ThrowWithTheAimCentredThrowsNothingButRestartsTheTimer) {
    Player* player = joinPlayerOne();
    scene.wait(sf::seconds(2));
    scene.press(*pad, ActorScene::throwButton, sf::Time::Zero);
    EXPECT_EQ(knives(), 0u);
    // The press counts as a throw for the timer although no knife came of it; the next one needs
    // half a second again.
    EXPECT_EQ(player->throwTimer, sf::Time::Zero);
    // Centring the aim takes away only the alpha: the reticle keeps the blue of a ready throw and
    // is invisible.
    EXPECT_EQ(player->reticle->getColor(), sf::Color(0, 138, 255, 0));
}

TEST_F(PlayerTest, ReticlePointsWhereTheAimStickPoints) {
    Player* player = joinPlayerOne();
    // Angles grow clockwise because y points down the screen, and they are reported from 0 up to
    // 360: up and to the right is -45 degrees and reads as 315.
    const std::vector<std::pair<sf::Vector2f, float>> aims = {{{100.f, 0.f}, 0.f},
                                                              {{0.f, 100.f}, 90.f},
                                                              {{-100.f, 0.f}, 180.f},
                                                              {{0.f, -100.f}, 270.f},
                                                              {{50.f, -50.f}, 315.f}};
    for (const auto& [stick, degrees] : aims) {
        scene.setAxis(*pad, ActorScene::aimX, stick.x);
        scene.setAxis(*pad, ActorScene::aimY, stick.y);
        scene.frame(sf::Time::Zero);
        EXPECT_NEAR(player->reticle->getRotation(), degrees, 1e-3f) << stick.x << ", " << stick.y;
    }
}

TEST_F(PlayerTest, ThrownKnifeJoinsNextFrameAndNeverTouchesItsThrower) {
    Player* player = joinPlayerOne();
    scene.wait(sf::seconds(1));
    // Divided by 100 this is (0.6, 0.8), which has length one, so the knife's direction can be
    // compared with it directly.
    scene.setAxis(*pad, ActorScene::aimX, 60.f);
    scene.setAxis(*pad, ActorScene::aimY, 80.f);
    scene.setButton(*pad, ActorScene::throwButton, true);
    scene.frame(sf::Time::Zero);
    EXPECT_EQ(GameObjectManager::instance().find("proj"), nullptr);
    ASSERT_EQ(GameObjectManager::instance().newObjects.size(), 1u);

    scene.frame(sf::Time::Zero);
    // The button is still held in this second frame, but the timer was restarted by the first
    // throw, so there is one knife and not two.
    EXPECT_EQ(GameObjectManager::instance().findAll("proj").size(), 1u);
    GameObject* knife = GameObjectManager::instance().find("proj");
    ASSERT_NE(knife, nullptr);
    auto* projectile = knife->getComponent<Projectile>();
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->thrower.get(), player);
    EXPECT_EQ(projectile->origin, sf::Vector2f(400.f, 300.f));
    EXPECT_NEAR(projectile->direction.x, 0.6f, 1e-6f);
    EXPECT_NEAR(projectile->direction.y, 0.8f, 1e-6f);
    EXPECT_EQ(knife->getPosition(), sf::Vector2f(400.f, 300.f));
    const auto& ignored = projectile->body->ignoredBodies;
    // The knife lists its thrower's body, and nothing else, as one to ignore.
    EXPECT_EQ(ignored, std::vector<RigidBody*>{player->body});

    // The knife starts inside its thrower's circle: no shove, no notification.
    scene.frames(3);
    EXPECT_EQ(player->body->velocity, sf::Vector2f(0.f, 0.f));
    // Still at its initial value, which a hit would have overwritten.
    EXPECT_EQ(projectile->hitPosition, sf::Vector2f(0.f, 0.f));
}

TEST_F(PlayerTest, DashAndThrowPlayTheirSounds) {
    SoundManager& sound = SoundManager::instance();
    // Loaded under the names the player asks for; the files themselves do not matter to the test.
    sound.loadSound("../assets/Sound/click.wav", "dash");
    sound.loadSound("../assets/Sound/chime.wav", "knife");
    // Played names, not pending voices: the null driver plays in real time, so
    // a short voice may already be finished and released by the next frame.
    std::vector<std::string> played;
    // The listener holds a reference to the local list while the sound manager outlives the test.
    // It is cleared at the end, and the checks in between are EXPECTs so that a failure cannot
    // skip that.
    sound.playListener = [&played](const std::string& name) { played.push_back(name); };
    joinPlayerOne();
    // Longer than the half second a throw needs.
    scene.wait(sf::seconds(1));
    scene.press(*pad, ActorScene::dashButton);
    EXPECT_EQ(played, std::vector<std::string>{"dash"});
    scene.setAxis(*pad, ActorScene::aimY, -100.f);
    scene.press(*pad, ActorScene::throwButton);
    EXPECT_EQ(played, (std::vector<std::string>{"dash", "knife"}));
    sound.playListener = nullptr;
}

struct SectorCase {
    std::string name;
    sf::Vector2f stick;
    std::string walk;
    std::string idle;
};

std::ostream& operator<<(std::ostream& out, const SectorCase& c) {
    return out << c.name;
}

class PlayerSectorTest : public PlayerTest, public ::testing::WithParamInterface<SectorCase> {};

// Walking comes first because the idle animation depends on the direction held last: once the
// stick is released, the reading itself is zero and says nothing about where the player faces.
TEST_P(PlayerSectorTest, WalkPicksTheSectorAndReleasingPicksItsIdle) {
    const SectorCase& c = GetParam();
    Player* player = joinPlayerOne();
    scene.setAxis(*pad, ActorScene::moveX, c.stick.x);
    scene.setAxis(*pad, ActorScene::moveY, c.stick.y);
    scene.frame(sf::Time::Zero);
    EXPECT_EQ(player->animation->current->name, c.walk);
    scene.setAxis(*pad, ActorScene::moveX, 0.f);
    scene.setAxis(*pad, ActorScene::moveY, 0.f);
    scene.frame(sf::Time::Zero);
    EXPECT_EQ(player->animation->current->name, c.idle);
    // A second frame at rest has to keep the idle animation, now that the one before it is no
    // longer a walk.
    scene.frame(sf::Time::Zero);
    EXPECT_EQ(player->animation->current->name, c.idle);
}

// The sectors meet on the diagonals, with y pointing down, and each one owns the diagonal at its
// clockwise end: left owns up-left, north up-right, right down-right and south down-left. So
// (-100, -100) is still left, while (-99, -100) is north.
INSTANTIATE_TEST_SUITE_P(
    Sectors, PlayerSectorTest,
    ::testing::Values(
        SectorCase{"StraightLeft", {-100.f, 0.f}, "walk_left", "idle_left"},
        SectorCase{"UpLeftBoundaryIsLeft", {-100.f, -100.f}, "walk_left", "idle_left"},
        SectorCase{"JustPastUpLeftIsNorth", {-99.f, -100.f}, "walk_north", "idle_north"},
        SectorCase{"DownLeftJustInsideLeft", {-100.f, 99.f}, "walk_left", "idle_left"},
        SectorCase{"StraightUp", {0.f, -100.f}, "walk_north", "idle_north"},
        SectorCase{"UpRightBoundaryIsNorth", {100.f, -100.f}, "walk_north", "idle_north"},
        SectorCase{"StraightRight", {100.f, 0.f}, "walk_right", "idle_right"},
        SectorCase{"DownRightBoundaryIsRight", {100.f, 100.f}, "walk_right", "idle_right"},
        SectorCase{"StraightDown", {0.f, 100.f}, "walk_south", "idle_south"},
        SectorCase{"DownLeftBoundaryIsSouth", {-100.f, 100.f}, "walk_south", "idle_south"}),
    [](const auto& info) { return info.param.name; });

struct NoInputCase {
    std::string name;
    // Pads bound before the player's; -1: the player gets no controller.
    int padsBefore;
};

std::ostream& operator<<(std::ostream& out, const NoInputCase& c) {
    return out << c.name;
}

class PlayerWithoutInputTest : public PlayerTest,
                               public ::testing::WithParamInterface<NoInputCase> {};

TEST_P(PlayerWithoutInputTest, TakesNoInputAndPhysicsStillMovesIt) {
    const NoInputCase& c = GetParam();
    InputSlot* controller = nullptr;
    for (int i = 0; i <= c.padsBefore; ++i) {
        controller = scene.bindPad();
    }
    // A pad nobody reads, all controls held.
    const PadId held = c.padsBefore >= 0 ? scene.lastPad : scene.nextPad;
    if (c.padsBefore < 0) {
        world.pads.connect(held);
    }
    Player* player = scene.addPlayer("Player 1", {400.f, 300.f}, controller);
    scene.frame(sf::Time::Zero);
    scene.setAxis(held, ActorScene::moveX, 100.f);
    scene.setAxis(held, ActorScene::aimX, 100.f);
    // Makes a throw possible as far as the timer goes, so that no knife means no input.
    scene.wait(sf::seconds(1));
    scene.setButton(held, ActorScene::dashButton, true);
    scene.setButton(held, ActorScene::throwButton, true);
    // Set just before the last frame, so that exactly one step of damping acts on it.
    player->body->velocity = {120.f, 0.f};
    scene.frame();

    EXPECT_EQ(player->moveDirection, sf::Vector2f(0.f, 0.f));
    EXPECT_FALSE(player->dashing);
    EXPECT_EQ(knives(), 0u);
    EXPECT_EQ(player->reticle->getColor().a, 0);
    // The animation follows the stick and not the velocity, so a player carried to the right still
    // stands idle.
    EXPECT_EQ(player->animation->current->name, "idle_south");
    // Damped, then moved by what is left.
    EXPECT_FLOAT_EQ(player->body->velocity.x, 120.f * 0.91f);
    // Damping comes before the move: 120 * 0.91 = 109.2 px/s gives 0.91 px. Moving first would
    // give 1.0 px, well outside the tolerance.
    EXPECT_NEAR(player->gameObject->getPosition().x, 400.f + 120.f * 0.91f * 0.008333f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Controllers, PlayerWithoutInputTest,
                         ::testing::Values(NoInputCase{"NoController", -1},
                                           NoInputCase{"ThirdPadHasNoSlot", 2}),
                         [](const auto& info) { return info.param.name; });

// The player is put together by hand because addPlayer would give it a body. Dash, throw and
// timers still have to run with the body pointer null.
TEST_F(PlayerTest, PlayerWithoutABodyUpdatesWithoutMoving) {
    pad = scene.bindPad();
    auto object = std::make_unique<GameObject>("Player 1");
    auto made = std::make_unique<Player>();
    made->input = pad;
    // Taken before the object is moved into the manager. Only the owning pointers change hands, so
    // the player stays at this address.
    Player* player = object->addComponent(std::move(made));
    GameObjectManager::instance().add(std::move(object));
    scene.setAxis(*pad, ActorScene::moveX, 100.f);
    scene.setAxis(*pad, ActorScene::aimX, 100.f);
    scene.wait(sf::seconds(1));
    scene.press(*pad, ActorScene::dashButton);
    scene.press(*pad, ActorScene::throwButton);
    // Longer than the 42 steps of a dash, so the factor has to be back at 1.
    scene.frames(50);
    EXPECT_EQ(player->body, nullptr);
    EXPECT_EQ(player->gameObject->getPosition(), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(player->speedFactor, 1.0f);
    // In 50 steps the knife covers about 292 px, well inside its range of 550, so it still exists.
    EXPECT_EQ(GameObjectManager::instance().findAll("proj").size(), 1u);
}

}  // namespace

namespace {

// A device that aims with a pointer, as the keyboard-and-mouse player does,
// with aim axes of its own that the pointer must win over.
class PointerDevice : public InputDevice {
public:
    std::string name() const override { return "pointer"; }
    bool connected() const override { return true; }
    void poll() override {}
    // Clears the press, so that the flag set by a test does not turn into a button held down for
    // good.
    void snapshotButtons() override { throwPressed = false; }
    bool buttonPressed(int button) const override {
        return button == controls::throwButton && throwPressed;
    }
    bool anyButtonPressed() const override { return throwPressed; }
    // The aim stick points straight down at all times. A reticle at 90 degrees therefore shows
    // that the axes are aiming.
    float axisPosition(int axis) const override { return axis == controls::aimYAxis ? 100.f : 0.f; }
    std::optional<sf::Vector2f> aimPoint() const override { return point; }

    // Empty means that the device is not pointing and the player falls back to the aim axes.
    std::optional<sf::Vector2f> point;
    bool throwPressed = false;
};

class PlayerPointerTest : public PlayerTest {
protected:
    // Player 1 at (400, 300) on the pointer device.
    Player* joinWithPointer() {
        auto owned = std::make_unique<PointerDevice>();
        // Taken before the move, since the input manager owns the device afterwards.
        device = owned.get();
        const int slot = InputManager::instance().join(std::move(owned));
        Player* player =
            scene.addPlayer("Player 1", {400.f, 300.f}, &InputManager::instance().slot(slot));
        scene.frame(sf::Time::Zero);
        return player;
    }
    void throwOnce() {
        // The first frame throws and the second lets the knife join, so that find can see it.
        device->throwPressed = true;
        scene.frame(sf::Time::Zero);
        scene.frame(sf::Time::Zero);
    }

    PointerDevice* device = nullptr;
};

TEST_F(PlayerPointerTest, AimsFromThePlayerTowardsThePointerNotWithTheAimAxes) {
    Player* player = joinWithPointer();
    struct Case {
        sf::Vector2f point;
        float degrees;
    };
    // The angle runs from the player at (400, 300) to the point. One pixel of distance is enough,
    // and points off the left edge count as well. The last case is the offset (60, -80), which is
    // 100 px long.
    const Case cases[] = {{{500.f, 300.f}, 0.f},
                          {{400.f, 301.f}, 90.f},
                          {{-50.f, 300.f}, 180.f},
                          {{400.f, 0.f}, 270.f},
                          {{460.f, 220.f}, 306.8699f}};
    for (const Case& c : cases) {
        device->point = c.point;
        scene.frame(sf::Time::Zero);
        EXPECT_NEAR(player->reticle->getRotation(), c.degrees, 1e-3f)
            << c.point.x << ", " << c.point.y;
    }

    // The pointer still rests on the last case, so the knife has to fly along (60, -80) / 100 =
    // (0.6, -0.8).
    scene.wait(sf::seconds(1));
    throwOnce();
    GameObject* knife = GameObjectManager::instance().find("proj");
    ASSERT_NE(knife, nullptr);
    EXPECT_NEAR(knife->getComponent<Projectile>()->direction.x, 0.6f, 1e-6f);
    EXPECT_NEAR(knife->getComponent<Projectile>()->direction.y, -0.8f, 1e-6f);
}

TEST_F(PlayerPointerTest, APointerOnThePlayerAimsNowhere) {
    Player* player = joinWithPointer();
    // Exactly the player's position: the offset has length zero and yields no direction, which
    // must count as not aiming.
    device->point = sf::Vector2f(400.f, 300.f);
    scene.wait(sf::seconds(1));
    EXPECT_EQ(player->reticle->getColor().a, 0);
    throwOnce();
    EXPECT_EQ(knives(), 0u);
    EXPECT_EQ(player->throwTimer, sf::Time::Zero) << "the press still restarts the timer";
}

TEST_F(PlayerPointerTest, TheMarkFollowsThePointerInThePlayersColourWhileItAims) {
    Player* player = joinWithPointer();
    EXPECT_EQ(player->pointerMark, nullptr) << "made only once the device aims with a pointer";
    scene.frame(sf::Time::Zero);

    device->point = sf::Vector2f(700.f, 120.f);
    scene.frame(sf::Time::Zero);
    scene.frame(sf::Time::Zero);
    ASSERT_NE(player->pointerMark, nullptr);
    // The mark is a component of the player's own object, not an object of its own.
    EXPECT_EQ(player->gameObject->getComponent<PointerMark>(), player->pointerMark);
    EXPECT_EQ(player->pointerMark->point, sf::Vector2f(700.f, 120.f));
    EXPECT_EQ(player->pointerMark->colour, Player::colour(0));
    // Without this the colour check above would also pass if both slots shared one colour.
    EXPECT_NE(Player::colour(0), Player::colour(1));
    EXPECT_EQ(player->pointerMark->layer, PointerMark::drawLayer);
    EXPECT_TRUE(player->pointerMark->visible);

    // Aiming with the axes again (an arrow key): the mark goes, the axes aim.
    device->point.reset();
    scene.frame(sf::Time::Zero);
    // The mark is hidden, not removed, so the player's pointer to it remains usable.
    EXPECT_FALSE(player->pointerMark->visible);
    EXPECT_NEAR(player->reticle->getRotation(), 90.f, 1e-3f);
}

}  // namespace
