#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "actors/Bird.hpp"
#include "actors/Projectile.hpp"
#include "match/MatchWorld.hpp"
#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/RigidBody.hpp"
#include "scene/AnimationComponent.hpp"

namespace {

// Birds and knives inside a running match: removal timers, credits and popups.
class MatchScoringTest : public ::testing::Test {
protected:
    void SetUp() override { beginMatch(); }
    void beginMatch() {
        match.startMatch();
        // Only the birds a test asks for.
        game().birdSpawnInterval = 1000.f;
        match.frame();
    }

    GameState& game() { return match.game(); }
    Bird* spawnBird() {
        game().birdSpawnTimer = 2000.f;
        match.frame();
        GameObject* object = MatchWorld::object("bird" + std::to_string(game().birdCounter - 1));
        return object != nullptr ? object->getComponent<Bird>() : nullptr;
    }
    static Projectile* throwKnife(sf::Vector2f origin, Player& thrower) {
        GameObject* knife = GameObjectManager::instance().add(
            Projectile::createKnife(origin, sf::Vector2f(0, -1), thrower.handle(), thrower.body));
        return dynamic_cast<Projectile*>(knife->newComponents.back().get());
    }
    static Collider& birdWall() {
        return *MatchWorld::object("Bird Wall")->getComponent<BoxCollider>();
    }
    static Collider& circleOf(Bird& bird) {
        return *bird.gameObject->getComponent<CircleCollider>();
    }
    const ui::Label& popupOf(Player* player) { return *game().pointPopups.at(player).label; }
    static void expectCentredOn(const ui::Label& label, sf::Vector2f position) {
        const sf::Vector2f centre = label.getPosition() + label.getFullSize() / 2.f;
        EXPECT_NEAR(centre.x, position.x, 1e-3f);
        EXPECT_NEAR(centre.y, position.y, 1e-3f);
    }

    MatchWorld match;
};

TEST_F(MatchScoringTest, ADeliveredBirdShowsItsSplatterForOneSecondThenIsGone) {
    Bird* bird = spawnBird();
    ASSERT_NE(bird, nullptr);
    bird->hit = true;
    bird->throwOrigin = bird->gameObject->getPosition();
    bird->onCollision(birdWall());

    match.frames(59);
    ASSERT_NE(MatchWorld::object("bird0"), nullptr);
    EXPECT_TRUE(bird->splatter->visible);
    match.frames(2);
    EXPECT_EQ(MatchWorld::object("bird0"), nullptr);
    EXPECT_EQ(Bird::liveCount, 0);
}

TEST_F(MatchScoringTest, ARemovalTimerOfAnEndedMatchLeavesTheNextMatchsBirdOfTheSameNameAlone) {
    Bird* bird = spawnBird();
    bird->hit = true;
    bird->throwOrigin = bird->gameObject->getPosition();
    bird->onCollision(birdWall());
    game().framesLeft = -1;
    match.frame();
    beginMatch();

    Bird* successor = spawnBird();
    ASSERT_EQ(successor->gameObject->name, "bird0");
    match.frames(90);

    EXPECT_EQ(MatchWorld::object("bird0"), successor->gameObject);
}

TEST_F(MatchScoringTest, AKnifeCreditsItsThrowerAndShowsItsPopupWhereItEnded) {
    struct Case {
        int points;
        sf::Vector2f hitPosition;
        int score;
        const char* popup;
    };
    // The second knife adds to what the first one credited.
    const Case cases[] = {{12, {650, 420}, 12, "P1 +12!"}, {5, {800, 500}, 17, "P1 +5"}};
    Player* p1 = MatchWorld::player("Player 1");
    for (const Case& c : cases) {
        Projectile* knife = throwKnife({700, 800}, *p1);
        match.frame();
        knife->points = c.points;
        knife->hitPosition = c.hitPosition;
        knife->gameObject->destroy();
        match.frame();

        EXPECT_EQ(p1->score, c.score);
        const ui::Label& popup = popupOf(p1);
        EXPECT_EQ(popup.getText(), c.popup);
        EXPECT_TRUE(popup.isVisible());
        expectCentredOn(popup, c.hitPosition);
    }
}

TEST_F(MatchScoringTest, AKnifeThatHitNothingShowsPlusZeroAtItsOwnPosition) {
    Player* p2 = MatchWorld::player("Player 2");
    Projectile* knife = throwKnife({1400, 800}, *p2);
    match.frame();
    const sf::Vector2f at = knife->gameObject->getPosition();
    knife->gameObject->destroy();
    match.frame();

    EXPECT_EQ(p2->score, 0);
    EXPECT_EQ(popupOf(p2).getText(), "P2 +0");
    expectCentredOn(popupOf(p2), at);
}

TEST_F(MatchScoringTest, ABirdDeliveredAfterItsKnifeIsGoneScoresForTheThrowerAtTheBird) {
    Player* p1 = MatchWorld::player("Player 1");
    Bird* bird = spawnBird();
    Projectile* knife = throwKnife(bird->gameObject->getPosition(), *p1);
    match.frame();
    knife->onCollision(circleOf(*bird));
    knife->onCollision(circleOf(*spawnBird()));
    knife->gameObject->destroy();
    match.frame();
    ASSERT_EQ(bird->knife.get(), nullptr);
    ASSERT_EQ(p1->score, 0);
    EXPECT_EQ(popupOf(p1).getText(), "P1 +0");

    bird->onCollision(birdWall());

    EXPECT_EQ(p1->score, 1);
    EXPECT_EQ(popupOf(p1).getText(), "P1 +1");
    expectCentredOn(popupOf(p1), bird->gameObject->getPosition());
    EXPECT_EQ(MatchWorld::player("Player 2")->score, 0);
}

}  // namespace
