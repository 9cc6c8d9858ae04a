#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "actors/ActorScene.hpp"
#include "actors/Player.hpp"
#include "actors/Projectile.hpp"
#include "level/NoPointWall.hpp"
#include "level/ProjectileWall.hpp"
#include "level/Spawn.hpp"
#include "level/Wall.hpp"
#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/PhysicsManager.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObjectManager.hpp"
#include "support/RecordingComponent.hpp"

namespace {

// 700 px/s over one step of 8333 microseconds.
constexpr float stepDistance = 700.f * ActorScene::stepSeconds;
const sf::Vector2f origin(200.f, 300.f);

float distance(sf::Vector2f a, sf::Vector2f b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

class ProjectileTest : public ::testing::Test {
protected:
    ProjectileTest() : scene(world) {}

    // A knife thrown from the origin, joined.
    Projectile* throwKnife(sf::Vector2f direction, Handle<Player> thrower = {},
                           RigidBody* throwerBody = nullptr) {
        // By default the handle is empty and the body null: such a knife credits nobody and has no
        // thrower to ignore. The manager owns the knife, and the frame after this makes it join.
        GameObject* knife = GameObjectManager::instance().add(
            Projectile::createKnife(origin, direction, thrower, throwerBody));
        scene.frame(sf::Time::Zero);
        return knife->getComponent<Projectile>();
    }

    // A static box of the given size whose left edge is at x, centred on the origin's row.
    GameObject* addBlock(float x, std::unique_ptr<Component> tag) {
        auto object = std::make_unique<GameObject>("block");
        // The box is placed by its top left corner, so half its height comes off y: it spans y 200
        // to 400 around the row at 300 and is 20 px wide.
        object->setPosition({x, origin.y - 100.f});
        RigidBody* body = object->addComponent(std::make_unique<RigidBody>());
        object->hasRigidBody = true;
        body->isStatic = true;
        auto box = std::make_unique<BoxCollider>();
        box->setSize({20.f, 200.f});
        box->setPosition(object->getPosition());
        object->addComponent(std::move(box));
        if (tag) {
            object->addComponent(std::move(tag));
        }
        return GameObjectManager::instance().add(std::move(object));
    }

    static bool alive(const GameObject* object) {
        // Compares addresses and never looks into the object, so it may be asked about one that
        // has already been deleted.
        for (const auto& live : GameObjectManager::instance().objects) {
            if (live.get() == object) {
                return true;
            }
        }
        return false;
    }

    TestWorld world;
    ActorScene scene;
};

TEST_F(ProjectileTest, KnifeIsABodyASpriteACircleAndTheKnife) {
    Projectile* knife = throwKnife({1.f, 0.f});
    const auto& components = knife->gameObject->components;
    // Checked as an exact count, because the lookups below go by fixed index.
    ASSERT_EQ(components.size(), 5u);
    auto* thrown = dynamic_cast<RigidBody*>(components[0].get());
    auto* sprite = dynamic_cast<AnimationComponent*>(components[1].get());
    auto* circle = dynamic_cast<CircleCollider*>(components[3].get());
    ASSERT_NE(thrown, nullptr);
    ASSERT_NE(sprite, nullptr);
    // There are two bodies. Both the knife and the circle have to use the first one, which carries
    // the velocity.
    ASSERT_NE(dynamic_cast<RigidBody*>(components[2].get()), nullptr);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(components[4].get(), knife);
    EXPECT_EQ(knife->body, thrown);
    EXPECT_EQ(circle->body, thrown);
    EXPECT_EQ(knife->animation, sprite);

    EXPECT_EQ(sprite->filename, "Textures/sword.png");
    EXPECT_EQ(sprite->frameWidth, 6);
    EXPECT_EQ(sprite->frameHeight, 13);
    EXPECT_EQ(sprite->current->name, "dagger");
    EXPECT_EQ(sprite->current->frames, (std::vector<int>{0, 0}));
    EXPECT_EQ(sprite->current->frameTime, sf::milliseconds(100));
    EXPECT_TRUE(sprite->current->loop);
    EXPECT_EQ(sprite->layer, 9);
    EXPECT_EQ(sprite->getScale(), sf::Vector2f(2.8125f, 2.8125f));
    // Sized along with the sprite's scale of 2.8125: 2.5 * 2.8125 = 7.03125, and the origin below
    // is 1.5 and 2 times the scale.
    EXPECT_EQ(circle->getRadius(), 7.03125f);
    EXPECT_FALSE(circle->hasPhysics);
    EXPECT_EQ(circle->layer, 11);
    EXPECT_EQ(circle->getOrigin(), sf::Vector2f(4.21875f, 5.625f));

    EXPECT_EQ(knife->gameObject->getPosition(), origin);
    EXPECT_EQ(thrown->velocity, sf::Vector2f(700.f, 0.f));
    EXPECT_EQ(thrown->layer, 13);
    EXPECT_EQ(thrown->ignoredLayers, std::vector<int>{1});
}

TEST_F(ProjectileTest, SpriteTurnsToTheFlightDirection) {
    // The picture points up when unrotated, so the rotation is the angle of flight plus 90
    // degrees: (0.6, -0.8) flies at -53.13 and gives 36.87.
    const std::vector<std::pair<sf::Vector2f, float>> flights = {{{1.f, 0.f}, 90.f},
                                                                 {{0.f, 1.f}, 180.f},
                                                                 {{-1.f, 0.f}, 270.f},
                                                                 {{0.f, -1.f}, 0.f},
                                                                 {{0.6f, -0.8f}, 36.8699f}};
    for (const auto& [direction, rotation] : flights) {
        Projectile* knife = throwKnife(direction);
        EXPECT_NEAR(knife->animation->getRotation(), rotation, 1e-3f)
            << direction.x << ", " << direction.y;
    }
}

TEST_F(ProjectileTest, FliesStraightAt583PixelsPerStep) {
    Projectile* knife = throwKnife({0.6f, 0.8f});
    scene.frame();
    EXPECT_NEAR(distance(knife->gameObject->getPosition(), origin), 5.8331f, 1e-3f);
    // 60 steps in all, or about 350 px, which is still inside the range. Nothing damps the knife,
    // so it has covered 210 and 280 px and kept its full velocity.
    scene.frames(59);
    const sf::Vector2f travelled = knife->gameObject->getPosition() - origin;
    EXPECT_NEAR(travelled.x, 60 * stepDistance * 0.6f, 1e-2f);
    EXPECT_NEAR(travelled.y, 60 * stepDistance * 0.8f, 1e-2f);
    EXPECT_NEAR(knife->body->velocity.x, 420.f, 1e-3f);
    EXPECT_NEAR(knife->body->velocity.y, 560.f, 1e-3f);
}

TEST_F(ProjectileTest, DestroyedInTheFirstFramePast550AndShownWhereItWas) {
    // Far from the row the knife flies along, so that it cannot be hit.
    Player* thrower = scene.addPlayer("Player 1", {0.f, 900.f}, nullptr);
    Projectile* knife = throwKnife({1.f, 0.f}, thrower->handle());
    knife->points = 3;
    GameObject* owner = knife->gameObject;
    sf::Vector2f seen = owner->getPosition();
    int frames = 0;
    // The limit of 200 frames, more than twice the range, keeps a knife that never ends from
    // hanging the test.
    while (!owner->toDestroy && frames < 200) {
        seen = owner->getPosition();
        scene.frame();
        ++frames;
    }
    ASSERT_TRUE(owner->toDestroy);
    // The update of the last frame saw the knife past the range; the one before did not.
    EXPECT_GT(distance(seen, origin), 550.f);
    // With 5.8331 px a step, 94 steps make 548.3 px and 95 make 554.1, so the knife ends in the
    // frame whose update first sees the latter.
    EXPECT_LE(distance(seen, origin) - stepDistance, 550.f);
    EXPECT_EQ(knife->popupPosition(), owner->getPosition());
    // Being marked for destruction brings no points yet; they arrive with the deletion in the next
    // frame.
    EXPECT_EQ(thrower->score, 0);

    scene.frame(sf::Time::Zero);
    EXPECT_FALSE(alive(owner));
    EXPECT_EQ(thrower->score, 3);
}

// No means the knife flies on. Flying means it is destroyed but still moves in the step of the
// hit, while Stopped means its body is switched off and it stays where it was.
enum class Ends { No, Flying, Stopped };

struct BlockCase {
    std::string name;
    // A factory and not a component, because googletest copies parameters and a unique_ptr cannot
    // be copied.
    std::function<std::unique_ptr<Component>()> tag;
    Ends ends;
};

std::ostream& operator<<(std::ostream& out, const BlockCase& c) {
    return out << c.name;
}

class ProjectileBlockTest : public ProjectileTest,
                            public ::testing::WithParamInterface<BlockCase> {};

TEST_P(ProjectileBlockTest, EndsAtSpawnsAndKnifeWallsOnly) {
    const BlockCase& c = GetParam();
    addBlock(origin.x + 40.f, c.tag());
    Projectile* knife = throwKnife({1.f, 0.f});
    GameObject* owner = knife->gameObject;
    // Frames of three steps; the circle follows the knife in every step. Its
    // shape (14.06 px across, from the knife's position) first reaches the
    // block 40 px on at the start of the sixth step, the last of frame two.
    const sf::Time threeSteps = sf::microseconds(3 * 8333);
    int frames = 0;
    for (; frames < 10 && !owner->toDestroy; ++frames) {
        scene.frame(threeSteps);
    }
    if (c.ends == Ends::No) {
        EXPECT_FALSE(owner->toDestroy);
        // Past the far side of the block, which is 40 px away and 20 px wide.
        EXPECT_GT(owner->getPosition().x, origin.x + 60.f);
        EXPECT_EQ(knife->hitPosition, sf::Vector2f(0.f, 0.f));
        return;
    }
    ASSERT_TRUE(owner->toDestroy);
    // After 4 steps the circle reaches 23.3 + 14.06 = 37.4 px and after 5 steps 43.2 px, so the
    // sixth step is the first to find it touching the block at 40.
    EXPECT_EQ(frames, 2);
    const sf::Vector2f circle = owner->getComponent<CircleCollider>()->getPosition();
    EXPECT_NEAR(circle.x, origin.x + 5 * stepDistance, 1e-3f);
    EXPECT_EQ(circle.y, origin.y);
    EXPECT_EQ(knife->hitPosition, circle);
    EXPECT_EQ(knife->stopped, c.ends == Ends::Stopped);
    if (c.ends == Ends::Stopped) {
        // Held where the step of the hit found it.
        EXPECT_EQ(owner->getPosition(), circle);
        EXPECT_FALSE(knife->body->enabled);
    } else {
        // The step of the hit still moves it.
        EXPECT_NEAR(owner->getPosition().x, circle.x + stepDistance, 1e-3f);
        EXPECT_TRUE(knife->body->enabled);
    }
    scene.frame(sf::Time::Zero);
    EXPECT_FALSE(alive(owner));
}

// The untagged case returns an empty pointer, which addBlock leaves out, so that block is a bare
// static box.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ProjectileBlockTest,
    ::testing::Values(
        BlockCase{"SpawnPoint", [] { return std::make_unique<Spawn>(); }, Ends::Flying},
        BlockCase{"ProjectileWall", [] { return std::make_unique<ProjectileWall>(); },
                  Ends::Stopped},
        BlockCase{"NoPointWall", [] { return std::make_unique<NoPointWall>(); }, Ends::Flying},
        BlockCase{"PlainWall", [] { return std::make_unique<Wall>(); }, Ends::No},
        BlockCase{"Untagged", [] { return std::unique_ptr<Component>(); }, Ends::No}),
    [](const auto& info) { return info.param.name; });

TEST_F(ProjectileTest, ShovesTheOtherPlayerInEveryStepOfContactAndFliesOn) {
    // Heavy enough to stay in the knife's way for a few steps.
    Player* other = scene.addPlayer("Player 2", origin + sf::Vector2f(30.f, 0.f), nullptr, 0.01f);
    scene.frame(sf::Time::Zero);
    Projectile* knife = throwKnife({1.f, 0.f});
    GameObject* owner = knife->gameObject;
    std::vector<float> speeds;
    while (distance(owner->getPosition(), origin) < 100.f) {
        scene.frame();
        speeds.push_back(other->body->velocity.x);
    }
    // Each step of contact adds 100000 * 0.008333 * 0.01 after the player's damping.
    ASSERT_GE(speeds.size(), 2u);
    // Contact starts in the first step, and each push is added after damping: 8.333, then 8.333 *
    // 0.91 + 8.333 = 15.92.
    EXPECT_NEAR(speeds[0], 8.333f, 1e-3f);
    EXPECT_NEAR(speeds[1], 8.333f * 0.91f + 8.333f, 1e-3f);
    EXPECT_FALSE(owner->toDestroy);
    // A hit on a player is recorded although, unlike a knife wall, it does not end the knife.
    EXPECT_NE(knife->hitPosition, sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(other->body->velocity.y, 0.f);
}

TEST_F(ProjectileTest, ShoveNeverOutrunsTheKnifeSoTheWallBehindHoldsThePlayer) {
    // Frames of four steps: shapes move once a frame, so the contact of a knife
    // thrown from inside the player's circle lasts the whole frame.
    Player* other = scene.addPlayer("Player 2", origin + sf::Vector2f(10.f, 0.f), nullptr);
    const float wallLeft = origin.x + 60.f;
    addBlock(wallLeft, std::make_unique<Wall>());
    scene.frame(sf::Time::Zero);
    throwKnife({1.f, 0.f});
    float fastest = 0.f;
    for (int frame = 0; frame < 30; ++frame) {
        // The cast picks the integer overload for sf::Time; a plain int would be ambiguous between
        // that one and the float one.
        scene.frame(ActorScene::stepTime() * static_cast<sf::Int64>(4));
        fastest = std::max(fastest, other->body->velocity.x);
        ASSERT_LT(other->gameObject->getPosition().x, wallLeft) << "frame " << frame;
    }
    // Shows that the shove really happened; a player left standing would pass the other checks.
    EXPECT_GT(fastest, 600.f);
    // The push is measured before the player's damping of the step: a bounce off
    // the wall can leave it a few px/s over.
    EXPECT_LE(fastest, Projectile::speed * 1.02f);
}

TEST_F(ProjectileTest, KnifeDeletedAfterItsThrowerCreditsNobody) {
    // The match clears its scene with the players first, the knives after.
    Player* thrower = scene.addPlayer("Player 1", {600.f, 600.f}, nullptr);
    scene.frame(sf::Time::Zero);
    Projectile* knife = throwKnife({1.f, 0.f}, thrower->handle(), thrower->body);
    // Gives the knife something to credit when it is deleted, at which point the handle must no
    // longer lead to the player.
    knife->points = 5;
    ASSERT_EQ(knife->thrower.get(), thrower);
    GameObjectManager::instance().clear();
    EXPECT_TRUE(GameObjectManager::instance().objects.empty());
}

// Only a knife that ends in play credits its points: a scene torn down (the
// end of a match, a rematch) changes no score and shows nothing, whichever
// object the teardown deletes first.
TEST_F(ProjectileTest, KnifeDeletedWithItsSceneCreditsNothing) {
    Projectile* knife = throwKnife({1.f, 0.f});
    Player* thrower = scene.addPlayer("Player 1", {600.f, 600.f}, nullptr);
    scene.frame(sf::Time::Zero);
    knife->thrower = thrower->handle();
    knife->points = 5;
    // The knife, thrown first, stands before its thrower in the scene.
    const auto& objects = GameObjectManager::instance().objects;
    ASSERT_EQ(objects.front().get(), knife->gameObject);
    // The thrower's score as its object goes, after the knife's.
    CallLog log;
    auto* watch =
        thrower->gameObject->addComponent(std::make_unique<RecordingComponent>("watch", log));
    scene.frame(sf::Time::Zero);
    int scoreAtTeardown = -1;
    watch->hook = [&](const std::string& call) {
        if (call == "onDisable") {
            scoreAtTeardown = thrower->score;
        }
    };
    GameObjectManager::instance().clear();
    EXPECT_EQ(scoreAtTeardown, 0);
}

TEST_F(ProjectileTest, KnifeOutlivingItsDestroyedThrowerGoesOnSafely) {
    Player* thrower = scene.addPlayer("Player 1", {600.f, 600.f}, nullptr);
    scene.frame(sf::Time::Zero);
    Projectile* knife = throwKnife({1.f, 0.f}, thrower->handle(), thrower->body);
    knife->points = 2;
    thrower->gameObject->destroy();
    // Removes the thrower while the knife flies on for a full step.
    scene.frame();
    EXPECT_EQ(knife->thrower.get(), nullptr);
    knife->gameObject->destroy();
    // Deleting the knife with points left and no thrower must go through as well.
    scene.frame();
    EXPECT_TRUE(GameObjectManager::instance().objects.empty());
}

}  // namespace
