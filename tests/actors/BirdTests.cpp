/*
 * Checks how a bird is built, flies, chases, is carried by a knife and scores, partly by calling
 * its methods directly and partly through the running frame loop. Objects and components wait in a
 * queue until joinScene or a frame takes them in, so the tests join a bird before they move it or
 * read its body. The contact tests hand colliders to onCollision in a chosen order, with a knife
 * kept outside the scene. The tests with real physics let a thrown knife carry birds through the
 * pentagram into the bird wall, and read the thrower's score once the knife is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "actors/Bird.hpp"
#include "actors/PentagramOnlyMatch.hpp"
#include "actors/Player.hpp"
#include "actors/Projectile.hpp"
#include "core/SoundManager.hpp"
#include "core/StateManager.hpp"
#include "level/BirdWall.hpp"
#include "level/Spawn.hpp"
#include "match/Pentagram.hpp"
#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/RigidBody.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/SpriteRenderer.hpp"
#include "support/ScriptedState.hpp"
#include "support/TestWorld.hpp"

namespace {

const sf::Time frameTime = sf::seconds(1.f / 60.f);
constexpr float tolerance = 1e-3f;

float length(sf::Vector2f v) {
    return std::hypot(v.x, v.y);
}

// Birds in a plain screen of the running frame loop, with no match around them
// but one that tells the shown pentagram.
class BirdTest : public ::testing::Test {
protected:
    void SetUp() override { application = world.startStage(); }

    // The manager takes ownership, and the raw pointer is for use while the object lives. The
    // object is only queued here; its components can be looked up after joinScene or a frame.
    static GameObject* addObject(const std::string& name, sf::Vector2f position) {
        auto object = std::make_unique<GameObject>(name);
        object->setPosition(position);
        return GameObjectManager::instance().add(std::move(object));
    }
    static Bird* addBird(const std::string& name = "bird0") {
        return addObject(name, {0, 0})->addComponent(std::make_unique<Bird>());
    }
    // A bird that hovers where it is put: it "chases" its own object.
    static Bird* addHoveringBird(const std::string& name, sf::Vector2f position) {
        // The position has to come after joinScene, because the bird's start moves it to (960,
        // 590) whatever position it was given before.
        Bird* bird = addBird(name);
        joinScene();
        bird->gameObject->setPosition(position);
        bird->chasing = true;
        // The distance to itself is 0, well within the 30 pixels at which a chasing bird stands
        // still, so the bird waits in place for the knife.
        bird->prey = bird->gameObject;
        return bird;
    }
    static Projectile* throwKnife(sf::Vector2f origin, sf::Vector2f direction,
                                  Handle<Player> thrower = {}) {
        // createKnife hands over a whole object, so the Projectile has to be dug out of the queue.
        // This relies on the Projectile being queued last; with something else behind it the cast
        // would give null.
        GameObject* knife = GameObjectManager::instance().add(
            Projectile::createKnife(origin, direction, thrower, nullptr));
        // The knife is the last component the object queued.
        return dynamic_cast<Projectile*>(knife->newComponents.back().get());
    }
    static Player* addPlayer(const std::string& name, sf::Vector2f position) {
        GameObject* object = addObject(name, position);
        object->addComponent(std::make_unique<RigidBody>());
        return object->addComponent(std::make_unique<Player>());
    }
    // An update of no time takes in what is queued without letting any simulated time pass, so a
    // test can set exact positions and timers afterwards.
    static void joinScene() { GameObjectManager::instance().update(sf::Time::Zero); }
    void frame(sf::Time dt = frameTime) { world.step(*application, dt); }

    // Members are destroyed from the last to the first, so the application goes while the world it
    // was started from still exists.
    TestWorld world;
    PentagramOnlyMatch match;
    std::unique_ptr<Application> application;
};

// addBird adds the Bird alone. The other five components come from attaching it and stand ahead of
// it, which is why the bird itself is expected at index 5.
TEST_F(BirdTest, AttachBuildsTheBatTheSplatterTheCircleAndTheShadowInOrder) {
    Bird* bird = addBird();
    joinScene();
    GameObject& owner = *bird->gameObject;

    // An ASSERT, because the lines below index up to components[5] and would read past the end of
    // a shorter list.
    ASSERT_EQ(owner.components.size(), 6u);
    EXPECT_EQ(owner.components[0].get(), bird->animation);
    EXPECT_EQ(owner.components[1].get(), bird->splatter);
    EXPECT_NE(dynamic_cast<RigidBody*>(owner.components[2].get()), nullptr)
        << "the circle's attach adds the body ahead of it";
    auto* circle = dynamic_cast<CircleCollider*>(owner.components[3].get());
    ASSERT_NE(circle, nullptr);
    auto* shadow = dynamic_cast<SpriteRenderer*>(owner.components[4].get());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(owner.components[5].get(), bird);

    const AnimationComponent& bat = *bird->animation;
    EXPECT_EQ(bat.animations.size(), 4u);
    EXPECT_EQ(bat.layer, 10);
    EXPECT_EQ(bat.getScale(), sf::Vector2f(2.5f, 2.5f));
    EXPECT_EQ(bat.getOrigin(), sf::Vector2f(9, 8));
    const AnimationComponent& blood = *bird->splatter;
    EXPECT_EQ(blood.layer, 5);
    EXPECT_FALSE(blood.visible);
    EXPECT_TRUE(blood.stopped);
    EXPECT_FALSE(blood.animations.at("splatter").loop);
    EXPECT_EQ(circle->getRadius(), 16.f);
    EXPECT_TRUE(circle->hasPhysics);
    EXPECT_EQ(shadow->layer, 7);
    EXPECT_EQ(shadow->getOrigin(), sf::Vector2f(8, -16));
    EXPECT_EQ(shadow->getColor().a, 70);
}

TEST_F(BirdTest, StartPlacesTheBirdAtTheCentreOnItsOwnLayerWithATargetInsideTheLevel) {
    Bird* bird = addBird();
    joinScene();

    EXPECT_EQ(bird->gameObject->getPosition(), sf::Vector2f(960, 590));
    ASSERT_NE(bird->body, nullptr);
    EXPECT_EQ(bird->body->inverseMass, 400.f);
    EXPECT_EQ(bird->body->layer, 10);
    EXPECT_EQ(bird->body->ignoredLayers, std::vector<int>{1});
    // One random pick proves little about a range, so 500 are sampled. The bounds count as inside:
    // x may be 200 or 1719, y may be 200 or 879.
    for (int i = 0; i < 500; ++i) {
        bird->pickTarget();
        EXPECT_GE(bird->target.x, 200.f);
        EXPECT_LE(bird->target.x, 1719.f);
        EXPECT_GE(bird->target.y, 200.f);
        EXPECT_LE(bird->target.y, 879.f);
    }
}

TEST_F(BirdTest, TargetsRepeatUnderTheSameSeedAndDifferUnderAnother) {
    // The bird here belongs to no object and no scene, so nothing but the seed can make two runs
    // of five targets differ.
    const auto targets = [](std::uint32_t seed) {
        Bird bird(seed);
        std::vector<sf::Vector2f> picked;
        for (int i = 0; i < 5; ++i) {
            bird.pickTarget();
            picked.push_back(bird.target);
        }
        return picked;
    };
    EXPECT_EQ(targets(7), targets(7));
    EXPECT_NE(targets(7), targets(8));
}

TEST_F(BirdTest, FreeBirdFliesTowardItsTargetAtFlyingSpeedFacingItsDirection) {
    struct Case {
        sf::Vector2f offset;
        const char* animation;
    };
    // The last case is a tie between the axes, where the sideways animation is expected to win.
    // Its length is about 424.3, so the heading is about -0.707 on both axes and the velocity
    // about -106 on each, still 150 in all.
    for (const Case& c :
         {Case{{-300, 0}, "walk_left"}, Case{{300, 0}, "walk_right"}, Case{{0, -300}, "walk_north"},
          Case{{0, 300}, "walk_south"}, Case{{-300, -300}, "walk_left"}}) {
        Bird* bird = addBird();
        joinScene();
        // Set after joinScene, since start gives the bird its position and a target of its own.
        bird->target = bird->gameObject->getPosition() + c.offset;
        bird->update(frameTime);
        // Called by hand after update, so that the velocity can be read before any physics step
        // moves the bird or changes it.
        bird->fixedUpdate(frameTime);
        EXPECT_EQ(bird->animation->current, &bird->animation->animations.at(c.animation))
            << c.animation;
        EXPECT_NEAR(length(bird->body->velocity), 150.f, tolerance);
        const sf::Vector2f heading = bird->body->velocity / 150.f;
        EXPECT_NEAR(heading.x, c.offset.x / length(c.offset), tolerance);
        EXPECT_NEAR(heading.y, c.offset.y / length(c.offset), tolerance);
        // The object is only marked here; the frame that follows removes it, so the next case
        // starts without the old bird.
        bird->gameObject->destroy();
        frame();
    }
}

// The walk animation is asked for in every frame; one stopped or replaced in
// between runs again at the next update.
TEST_F(BirdTest, TheWalkAnimationRunsAgainAfterBeingStoppedOrReplaced) {
    Bird* bird = addBird();
    joinScene();
    bird->target = bird->gameObject->getPosition() + sf::Vector2f(-300.f, 0.f);
    AnimationComponent& bat = *bird->animation;
    const Animation* left = &bat.animations.at("walk_left");
    bird->update(frameTime);
    ASSERT_EQ(bat.current, left);

    bat.stopped = true;
    bird->update(frameTime);
    EXPECT_EQ(bat.current, left);
    EXPECT_FALSE(bat.stopped);

    bat.play("walk_north");
    bird->update(frameTime);
    EXPECT_EQ(bat.current, left);
}

TEST_F(BirdTest, ABirdExactlyOnItsTargetStaysStillInsteadOfGoingAstray) {
    Bird* bird = addBird();
    joinScene();
    // The way to the target now has length zero and so no direction. Dividing by that length would
    // make the velocity NaN, and a NaN position would never recover.
    bird->target = bird->gameObject->getPosition();
    bird->update(frameTime);
    bird->fixedUpdate(frameTime);
    // The bird has also arrived, so the same update picks the next target, yet the velocity of
    // this step is still zero.
    EXPECT_EQ(bird->body->velocity, sf::Vector2f(0, 0));
    EXPECT_NE(bird->target, bird->gameObject->getPosition()) << "a new target was picked";
}

TEST_F(BirdTest, AWanderingBirdPicksANewTargetOnArrivalOnBothAxesOrEveryTenSeconds) {
    struct Case {
        const char* name;
        // From the target to the bird.
        sf::Vector2f offset;
        // Seconds already wandering toward the target, then the update's frame.
        float wandered;
        float frame;
        bool newTarget;
    };
    // Arrival needs both axes within 5 pixels, 5 included: 5.5 on one axis is too far even with 0
    // on the other. The timer cases add up to 9.5 + 0.25 = 9.75 and 9.75 + 0.25 = 10 seconds.
    // Quarters are exact in binary floating point, so the sum reaches 10 without rounding.
    const Case cases[] = {
        {"5 px off on both axes", {5.f, -5.f}, 0.f, 0.25f, true},
        {"5.5 px off along x", {5.5f, 0.f}, 0.f, 0.25f, false},
        {"5.5 px off along y", {0.f, -5.5f}, 0.f, 0.25f, false},
        {"far off, 9.75 s", {300.f, 0.f}, 9.5f, 0.25f, false},
        {"far off, 10 s", {300.f, 0.f}, 9.75f, 0.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bird* bird = addBird();
        joinScene();
        const sf::Vector2f target(600.f, 500.f);
        bird->gameObject->setPosition(target + c.offset);
        bird->target = target;
        bird->wanderTimer = c.wandered;
        bird->update(sf::seconds(c.frame));
        EXPECT_EQ(bird->target != target, c.newTarget);
        bird->gameObject->destroy();
        frame();
    }

    // A target picked on the timer is kept for the next ten seconds.
    Bird* bird = addBird();
    joinScene();
    bird->gameObject->setPosition({1000.f, 800.f});
    std::vector<sf::Vector2f> targets = {bird->target};
    // 80 updates of a quarter second make 20 seconds, so a new target is due at updates 40 and 80,
    // the multiples of 40 that the check inside allows.
    for (int quarter = 1; quarter <= 80; ++quarter) {
        // Put back before each update, so that the bird cannot come nearer to its target and
        // arrive, which would change the target ahead of the timer.
        bird->gameObject->setPosition({1000.f, 800.f});
        bird->update(sf::seconds(0.25f));
        if (bird->target != targets.back()) {
            targets.push_back(bird->target);
            EXPECT_EQ(quarter % 40, 0) << "a new target after " << quarter / 4.f << " s";
        }
    }
    // The target from the start, the one picked at 10 seconds and the one picked at 20.
    EXPECT_EQ(targets.size(), 3u);
}

TEST_F(BirdTest, APlayerNearerThan130PixelsIsChasedAndOnEqualDistancesPlayerTwo) {
    struct Case {
        float d1, d2;
        const char* prey;
    };
    // The limit is strict: 129.9 is chased, 130 is not. With both players in reach the nearer one
    // wins, 90 against 100, and only a tie such as 100 against 100 goes to Player 2. A null name
    // means that no chase is expected.
    for (const Case& c : {Case{129.9f, 1000.f, "Player 1"}, Case{130.f, 1000.f, nullptr},
                          Case{1000.f, 129.9f, "Player 2"}, Case{1000.f, 130.f, nullptr},
                          Case{100.f, 100.f, "Player 2"}, Case{90.f, 100.f, "Player 1"},
                          Case{100.f, 90.f, "Player 2"}}) {
        Bird* bird = addBird();
        joinScene();
        const sf::Vector2f at = bird->gameObject->getPosition();
        // Bare objects with no Player component: the name is enough for the bird to take them as
        // prey. They stand on different axes, one to the right and one above, so the distances are
        // measured along both.
        GameObject* one = addObject("Player 1", at + sf::Vector2f(c.d1, 0));
        GameObject* two = addObject("Player 2", at - sf::Vector2f(0, c.d2));
        joinScene();
        // Put back so that the distances are exactly d1 and d2 when the update measures them.
        bird->gameObject->setPosition(at);

        bird->update(frameTime);

        EXPECT_EQ(bird->chasing, c.prey != nullptr) << c.d1 << " and " << c.d2;
        if (c.prey != nullptr) {
            ASSERT_NE(bird->prey, nullptr);
            EXPECT_EQ(bird->prey->name, c.prey) << c.d1 << " and " << c.d2;
        }
        // The players go too, since one left behind could be chased in the next case.
        for (GameObject* object : {bird->gameObject, one, two}) {
            object->destroy();
        }
        frame();
    }
}

TEST_F(BirdTest, AChasingBirdStandsStillWithin30PixelsOfItsPreyAndFliesBeyond) {
    // 30 itself still counts as close enough to stand still, while 30.1 already makes the bird fly
    // at full speed.
    for (float gap : {30.f, 30.1f, 29.f}) {
        Bird* bird = addBird();
        joinScene();
        const sf::Vector2f at = bird->gameObject->getPosition();
        GameObject* prey = addObject("Player 1", at + sf::Vector2f(gap, 0));
        joinScene();
        bird->gameObject->setPosition(at);
        bird->update(frameTime);
        ASSERT_TRUE(bird->chasing);
        // The direction follows the prey from the next update on.
        bird->update(frameTime);
        bird->fixedUpdate(frameTime);

        if (gap <= 30.f) {
            // Compared exactly, since standing still means a velocity of zero and not merely a
            // small one.
            EXPECT_EQ(bird->body->velocity, sf::Vector2f(0, 0)) << gap << " px";
        } else {
            EXPECT_NEAR(bird->body->velocity.x, 150.f, tolerance) << gap << " px";
            EXPECT_NEAR(bird->body->velocity.y, 0.f, tolerance);
        }
        bird->gameObject->destroy();
        prey->destroy();
        frame();
    }
}

// A bird's contacts, handed to it one by one as the physics reports them.
class BirdContactTest : public BirdTest {
protected:
    void SetUp() override {
        // The base SetUp has to run as well: it starts the application, without which frame()
        // would dereference a null pointer.
        BirdTest::SetUp();
        SoundManager::instance().loadSound("../assets/Sound/click.wav", "blood");
        SoundManager::instance().playListener = [this](const std::string& name) {
            played.push_back(name);
        };
    }
    // The listener holds this fixture's address, and the sound manager is shared between tests.
    // Left set, it would write into a fixture that no longer exists.
    void TearDown() override { SoundManager::instance().playListener = nullptr; }

    // A live bird that a knife (outside the scene) gave the point value.
    Bird* hitBird(int points, const std::string& name = "bird0") {
        Bird* bird = addBird(name);
        joinScene();
        // These are fields that a knife's hit fills in. The velocity and the circle's hasPhysics,
        // which a real hit also changes, are left as they were, so a test that needs a trigger has
        // to clear hasPhysics itself.
        bird->hit = true;
        bird->points = points;
        bird->knife = knife().handle();
        // Starting the range at the bird's own place keeps it at distance 0, far from the 550
        // pixels at which a hit bird is removed.
        bird->throwOrigin = bird->gameObject->getPosition();
        return bird;
    }
    // A knife that never joins the scene: only its points and handle are used.
    Projectile& knife() {
        // Made on first use and then shared by the whole test, so its points add up over all the
        // birds that hitBird sets up.
        if (!knifeObject) {
            knifeObject = std::make_unique<GameObject>("proj");
            knifeProjectile = knifeObject->addComponent(std::make_unique<Projectile>(
                sf::Vector2f(960, 900), sf::Vector2f(0, -1), Handle<Player>()));
        }
        return *knifeProjectile;
    }
    Collider& knifeCircle() {
        knife();
        return queuedCircle(*knifeObject);
    }
    // The circle of a knife that has not joined the scene.
    static Collider& queuedCircle(GameObject& knifeObject) {
        // An object outside the scene keeps its components in newComponents, so a lookup among the
        // joined ones would not find the circle.
        for (const auto& component : knifeObject.newComponents) {
            if (auto* circle = dynamic_cast<CircleCollider*>(component.get())) {
                return *circle;
            }
        }
        // A reference cannot be null, so a missing circle is thrown; GoogleTest reports the
        // exception as a failure of the test.
        throw std::logic_error("the knife has no circle");
    }
    // Something named `name` in the scene, with a box collider and, if given, a tag.
    template <class Tag = void>
    static Collider& thing(const std::string& name) {
        GameObject* object = addObject(name, {0, 0});
        // With the default tag of void this block is dropped at compile time, as make_unique<void>
        // would not compile.
        if constexpr (!std::is_void_v<Tag>) {
            object->addComponent(std::make_unique<Tag>());
        }
        Collider* box = object->addComponent(std::make_unique<BoxCollider>());
        joinScene();
        return *box;
    }
    // A pentagram on its route; joining the scene hides it until then.
    static Collider& shownPentagram() {
        Collider& circle = thing<Pentagram>("Pentagram");
        circle.gameObject->setActive(true);
        return circle;
    }
    static CircleCollider& circleOf(Bird& bird) {
        return *bird.gameObject->getComponent<CircleCollider>();
    }

    // Owned by the fixture and not by the manager, so no frame can remove the knife and it lasts
    // for the whole test. knifeProjectile points into it.
    std::unique_ptr<GameObject> knifeObject;
    Projectile* knifeProjectile = nullptr;
    // Names of the sounds played, in order.
    std::vector<std::string> played;
};

TEST_F(BirdContactTest, TheWallTriplesOnlyWhenThePentagramWasTheLastContactBeforeIt) {
    Collider& pentagram = shownPentagram();
    // Joined but never activated, so it stays hidden and has to count as no pentagram at all.
    Collider& hiddenPentagram = thing<Pentagram>("Pentagram");
    Collider& otherBird = thing("bird9");
    Collider& plainWall = thing("Wall");
    Collider& birdWall = thing<BirdWall>("Bird Wall");
    struct Case {
        const char* name;
        std::vector<Collider*> before;
        int points;
    };
    // The very knife whose handle hitBird stores in the bird. The contacts with it must not break
    // the link between pentagram and wall, while those with the knife below must.
    Collider& carrier = knifeCircle();
    auto other = std::make_unique<GameObject>("proj");
    other->addComponent(
        std::make_unique<Projectile>(sf::Vector2f(0, 0), sf::Vector2f(1, 0), Handle<Player>()));
    Collider& otherKnife = queuedCircle(*other);
    const std::vector<Case> cases = {
        {"pentagram, wall", {&pentagram}, 6},
        // The knife carrying the bird touches it in every step.
        {"pentagram, the carrying knife, wall", {&pentagram, &carrier}, 6},
        {"the carrying knife, pentagram, the carrying knife, wall",
         {&carrier, &pentagram, &carrier},
         6},
        {"pentagram, another knife, wall", {&pentagram, &otherKnife}, 2},
        {"pentagram, another bird, wall", {&pentagram, &otherBird}, 2},
        {"pentagram, a plain wall, wall", {&pentagram, &plainWall}, 2},
        {"plain wall, pentagram, wall", {&plainWall, &pentagram}, 6},
        {"pentagram, pentagram, wall", {&pentagram, &pentagram}, 6},
        {"wall only", {}, 2},
        {"hidden pentagram, wall", {&hiddenPentagram}, 2},
        {"pentagram, hidden pentagram, wall", {&pentagram, &hiddenPentagram}, 2},
    };
    // The knife's total before the current bird. The first case brings it from 0 to 6 and the
    // second from 6 to 12, so the difference gives 6 for each bird.
    int collected = 0;
    for (const Case& c : cases) {
        Bird* bird = hitBird(2);
        for (Collider* contact : c.before) {
            bird->onCollision(*contact);
        }
        // Drops whatever the earlier contacts played, so that only sounds from the wall on are
        // compared.
        played.clear();
        bird->onCollision(birdWall);
        EXPECT_TRUE(bird->scored) << c.name;
        EXPECT_EQ(knife().points - collected, c.points) << c.name;
        collected = knife().points;
        // The pentagram and the wall once more, which would be worth another 6 to a bird that had
        // not scored. The sound is checked after this, so a second delivery would also show up as
        // a second "blood".
        bird->onCollision(pentagram);
        bird->onCollision(birdWall);
        EXPECT_EQ(knife().points, collected) << c.name << ": a bird scores once";
        EXPECT_EQ(played, std::vector<std::string>{"blood"}) << c.name;
        bird->gameObject->destroy();
        frame();
    }
}

TEST_F(BirdContactTest, DeliveryStopsTheBirdAndSwapsTheBatForTheSplatter) {
    Collider& birdWall = thing<BirdWall>("Bird Wall");
    Bird* bird = hitBird(1);
    bird->onCollision(birdWall);

    EXPECT_FALSE(bird->body->enabled);
    EXPECT_FALSE(bird->animation->visible);
    EXPECT_TRUE(bird->splatter->visible);
    EXPECT_FALSE(bird->splatter->stopped);
    // The object has to outlive the delivery, or the splatter that was just started would vanish
    // with it.
    EXPECT_FALSE(bird->gameObject->toDestroy);
}

TEST_F(BirdContactTest, ABirdThatWasNeverHitScoresNothingAtTheWall) {
    Collider& birdWall = thing<BirdWall>("Bird Wall");
    Bird* bird = addBird();
    joinScene();
    // The bird has a knife to pay but was not hit, which shows that the hit flag decides and not
    // the presence of a knife.
    bird->knife = knife().handle();

    bird->onCollision(birdWall);

    EXPECT_FALSE(bird->scored);
    EXPECT_EQ(knife().points, 0);
    EXPECT_TRUE(bird->body->enabled);
    EXPECT_TRUE(bird->animation->visible);
}

TEST_F(BirdContactTest, TheNoPointWallEndsFreeAndHitBirdsButNotScoredOnes) {
    Collider& noPointWall = thing("No Point Wall");
    Collider& birdWall = thing<BirdWall>("Bird Wall");
    Bird* free = addBird("bird0");
    joinScene();
    Bird* carried = hitBird(1, "bird1");
    Bird* delivered = hitBird(1, "bird2");
    // Scores before it meets the other wall, which must then leave it alone so that its splatter
    // stays.
    delivered->onCollision(birdWall);

    for (Bird* bird : {free, carried, delivered}) {
        bird->onCollision(noPointWall);
    }

    EXPECT_TRUE(free->gameObject->toDestroy);
    EXPECT_TRUE(carried->gameObject->toDestroy);
    EXPECT_FALSE(delivered->gameObject->toDestroy);
    // The point comes from the delivered bird alone; the carried one was ended by the wall before
    // it could pay its own.
    EXPECT_EQ(knife().points, 1);
}

TEST_F(BirdContactTest, FreeBirdsPassThroughSpawnPointsAndHitBirdsStayTriggers) {
    Collider& spawnPoint = thing<Spawn>("Spawn");
    Collider& plainWall = thing("Wall");
    Bird* free = addBird("bird0");
    joinScene();
    free->onCollision(spawnPoint);
    // Without physics the circle is a mere trigger, so the spawn point does not hold the bird up.
    // The next contact with something else makes it solid again.
    EXPECT_FALSE(circleOf(*free).hasPhysics);
    free->onCollision(plainWall);
    EXPECT_TRUE(circleOf(*free).hasPhysics);

    Bird* carried = hitBird(1, "bird1");
    // Set by hand, as a knife's hit would do. The plain wall, which makes a free bird solid again,
    // must leave this one a trigger.
    circleOf(*carried).hasPhysics = false;
    carried->onCollision(plainWall);
    EXPECT_FALSE(circleOf(*carried).hasPhysics);
}

TEST_F(BirdContactTest, AHitBirdMoreThan550PixelsFromTheThrowIsGone) {
    Bird* bird = hitBird(1);
    // The range includes its limit: at exactly 550 pixels the bird stays, and the 0.1 added below
    // takes it past.
    bird->throwOrigin = bird->gameObject->getPosition() + sf::Vector2f(0, 550);
    bird->update(frameTime);
    EXPECT_FALSE(bird->gameObject->toDestroy) << "550 px is still in range";
    bird->throwOrigin.y += 0.1f;
    bird->update(frameTime);
    EXPECT_TRUE(bird->gameObject->toDestroy);

    Bird* free = addBird("bird1");
    joinScene();
    free->throwOrigin = free->gameObject->getPosition() + sf::Vector2f(0, 600);
    free->update(frameTime);
    EXPECT_FALSE(free->gameObject->toDestroy) << "only hit birds have a range";
}

// The knife's side of a hit, through the knife's own collision notification.
TEST_F(BirdTest, KnifeGivesItsBirdsOneTwoThreePointsAndCollectsSixWhenAllAreDelivered) {
    Player* thrower = addPlayer("Player 1", {100, 1000});
    Projectile* knife = throwKnife({960, 900}, {0, -1}, thrower->handle());
    std::vector<Bird*> birds = {addBird("bird0"), addBird("bird1"), addBird("bird2")};
    joinScene();
    const Handle<Projectile> knifeHandle = knife->handle();
    // This wall stays out of the scene, as it serves only as a contact handed to the birds. The
    // local pointer owns it to the end of the test.
    auto wall = std::make_unique<GameObject>("Bird Wall");
    Collider& birdWall = *wall->addComponent(std::make_unique<BoxCollider>());

    // The knife gives out nextHit and then raises it, so the three birds get 1, 2 and 3 and the
    // counter stands at 4.
    for (Bird* bird : birds) {
        knife->onCollision(*bird->gameObject->getComponent<CircleCollider>());
    }
    for (std::size_t i = 0; i < birds.size(); ++i) {
        const Bird& bird = *birds[i];
        EXPECT_EQ(bird.points, static_cast<int>(i) + 1);
        EXPECT_TRUE(bird.hit);
        EXPECT_EQ(bird.knife.get(), knife);
        EXPECT_EQ(bird.throwOrigin, sf::Vector2f(960, 900));
        // The knife's direction (0, -1) times 700, so the birds are carried upwards.
        EXPECT_EQ(bird.body->velocity, sf::Vector2f(0, -700));
        EXPECT_FALSE(bird.gameObject->getComponent<CircleCollider>()->hasPhysics);
    }
    EXPECT_EQ(knife->nextHit, 4);
    knife->onCollision(*birds[0]->gameObject->getComponent<CircleCollider>());
    EXPECT_EQ(birds[0]->points, 1) << "touching a bird again gives no new value";

    for (Bird* bird : birds) {
        bird->onCollision(birdWall);
    }
    // 1 + 2 + 3, with no pentagram touched on the way.
    EXPECT_EQ(knife->points, 6);
    EXPECT_EQ(thrower->score, 0) << "the knife credits its thrower when it is destroyed";
    knife->gameObject->destroy();
    frame();
    // Asked through the handle, because the raw pointer is dangling once the frame has removed the
    // knife.
    EXPECT_EQ(knifeHandle.get(), nullptr);
    EXPECT_EQ(thrower->score, 6);
}

TEST_F(BirdTest, ASecondKnifeKeepsTheBirdsValueButCarriesItAndTakesItsPoints) {
    Projectile* first = throwKnife({960, 900}, {0, -1});
    Projectile* second = throwKnife({500, 590}, {1, 0});
    Bird* bird = addBird();
    joinScene();
    Collider& circle = *bird->gameObject->getComponent<CircleCollider>();
    first->onCollision(circle);
    first->onCollision(circle);
    // Moved away from 1, so that a value taken anew from the first knife would be 5 and could not
    // pass for the one the bird already has.
    first->nextHit = 5;
    second->onCollision(circle);

    EXPECT_EQ(bird->points, 1);
    EXPECT_EQ(bird->knife.get(), second);
    EXPECT_EQ(bird->throwOrigin, sf::Vector2f(500, 590));
    EXPECT_EQ(bird->body->velocity, sf::Vector2f(700, 0));
    // A bird that already has a value does not use up one of the second knife's, so its count
    // still starts at 1.
    EXPECT_EQ(second->nextHit, 1);
}

// Real physics: a knife strikes two birds in a row and carries them through the
// pentagram, which overlaps the bird wall, so each touches the wall while
// still inside the pentagram.
TEST_F(BirdTest, AKnifesSecondBirdCarriedThroughThePentagramIntoTheBirdWallIsWorthSix) {
    GameObject* pentagram = addObject("Pentagram", {960, 420});
    pentagram->addComponent(std::make_unique<Pentagram>());
    GameObject* wall = addObject("Bird Wall", {760, 300});
    auto box = std::make_unique<BoxCollider>();
    // The box spans x 760 to 1160 and y 300 to 400, across the path of a knife that flies straight
    // up at x = 960.
    box->setSize({400, 100});
    box->setPosition(wall->getPosition());
    wall->addComponent(std::move(box));
    wall->addComponent(std::make_unique<BirdWall>());
    Player* thrower = addPlayer("Player 1", {100, 1000});
    joinScene();
    // Shown without a route: its circle stays on the object.
    pentagram->setActive(true);
    // Hovering keeps both birds in the knife's path until it comes. The lower one, at y 840, is
    // struck first and gets 1 point, the one at 780 gets 2.
    Bird* first = addHoveringBird("bird0", {944, 840});
    Bird* second = addHoveringBird("bird1", {944, 780});
    Projectile* knife = throwKnife({960, 900}, {0, -1}, thrower->handle());
    const Handle<Projectile> knifeHandle = knife->handle();

    // At 700 pixels a second, 60 frames cover 700 pixels, more than the 500 from the throw at y
    // 900 to the wall's lower edge at 400. The handle ends the loop early once the knife is gone.
    for (int i = 0; i < 60 && knifeHandle.get() != nullptr; ++i) {
        frame();
    }

    EXPECT_TRUE(first->scored);
    EXPECT_TRUE(second->scored);
    EXPECT_EQ(first->points, 3);
    EXPECT_EQ(second->points, 6);
    EXPECT_EQ(knifeHandle.get(), nullptr) << "out of range by now";
    // 1 times 3 and 2 times 3 make 3 + 6 = 9, credited when the knife is destroyed.
    EXPECT_EQ(thrower->score, 9);
}

struct CarryOrder {
    const char* name;
    // Whether the knife joins the scene ahead of the bird.
    bool knifeBeforeBird;
    // Whether the pentagram joins after the bird and the knife; otherwise it is there before
    // anything else in the test.
    bool pentagramLast;
};

// GoogleTest prints a parameter through this operator, so a failure shows the name and not the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const CarryOrder& order) {
    return out << order.name;
}

// Real physics: the knife carries its bird through the pentagram, then across
// a gap into the bird wall. The knife touches the bird in every step, before
// or after the pentagram depending on the order the colliders joined in.
class CarriedThroughThePentagramTest : public BirdTest,
                                       public ::testing::WithParamInterface<CarryOrder> {
protected:
    GameObject* addPentagram() {
        GameObject* pentagram = addObject("Pentagram", {960, 600});
        pentagram->addComponent(std::make_unique<Pentagram>());
        joinScene();
        // Shown without a route: its circle stays on the object.
        pentagram->setActive(true);
        return pentagram;
    }
};

TEST_P(CarriedThroughThePentagramTest, TheBirdIsTripledWhateverTheOrderOfThePairs) {
    if (!GetParam().pentagramLast) {
        addPentagram();
    }
    GameObject* wall = addObject("Bird Wall", {760, 300});
    auto box = std::make_unique<BoxCollider>();
    box->setSize({400, 100});
    box->setPosition(wall->getPosition());
    wall->addComponent(std::move(box));
    wall->addComponent(std::make_unique<BirdWall>());
    Player* thrower = addPlayer("Player 1", {100, 1000});
    joinScene();
    Projectile* knife = nullptr;
    if (GetParam().knifeBeforeBird) {
        knife = throwKnife({960, 900}, {0, -1}, thrower->handle());
        // Takes the knife in before the bird is even created. In the other order the knife stays
        // queued behind the joined bird until the pentagram's joinScene or the first frame.
        joinScene();
    }
    Bird* bird = addHoveringBird("bird0", {944, 840});
    if (!GetParam().knifeBeforeBird) {
        knife = throwKnife({960, 900}, {0, -1}, thrower->handle());
    }
    if (GetParam().pentagramLast) {
        addPentagram();
    }
    const Handle<Projectile> knifeHandle = knife->handle();

    bool wasInPentagram = false;
    for (int i = 0; i < 60 && !bird->scored; ++i) {
        frame();
        // Remembered over the frames, since the gap before the wall lets the bird leave the
        // pentagram again before it scores.
        wasInPentagram = wasInPentagram || bird->inPentagram;
    }
    // Without this check, a bird that missed the pentagram would show up only as a wrong score
    // further down.
    ASSERT_TRUE(wasInPentagram) << "it went through the pentagram";
    // The thrower is credited when the knife is destroyed, so the score can be read only after the
    // knife has gone too.
    for (int i = 0; i < 60 && knifeHandle.get() != nullptr; ++i) {
        frame();
    }

    EXPECT_TRUE(bird->scored);
    EXPECT_EQ(bird->points, 3);
    EXPECT_EQ(thrower->score, 3);
}

// All four combinations of the two flags. The last argument turns each name into part of the
// test's name, so the names have to be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Orders, CarriedThroughThePentagramTest,
                         ::testing::Values(CarryOrder{"BirdThenKnife", false, false},
                                           CarryOrder{"KnifeThenBird", true, false},
                                           CarryOrder{"BirdThenKnifeThenPentagram", false, true},
                                           CarryOrder{"KnifeThenBirdThenPentagram", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
