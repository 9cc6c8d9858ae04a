/*
 * Places bats and knives by hand in a running match and checks what they add to a player's score
 * and draw on screen. A test starts from a match that spawns no bats by itself, edits the
 * simulation's state directly, runs an exact number of frames and then reads the score, the slot's
 * popup or the bat's figure. The edits take effect in the next frame, so the frame counts are part
 * of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "actors/BatFigure.hpp"
#include "match/MatchWorld.hpp"
#include "scene/AnimationComponent.hpp"

namespace {

// Bats and knives of a running match as the screen shows them: splatters,
// credits and popups.
class MatchScoringTest : public ::testing::Test {
protected:
    void SetUp() override { match.startQuietMatch(); }

    GameState& game() { return match.game(); }
    sim::MatchState& state() { return match.state(); }
    // A knife of the slot about to end where it hit, with points collected.
    void knifeEnding(int thrower, int points, sf::Vector2f hitPosition) {
        // Takes the first knife that is not alive and clears it before filling it in, so nothing
        // of an earlier knife carries over. If all of them are alive, the call changes nothing.
        for (sim::KnifeState& knife : state().knives) {
            if (knife.alive) {
                continue;
            }
            knife = sim::KnifeState{};
            knife.alive = true;
            knife.generation = 1;
            knife.thrower = static_cast<std::int8_t>(thrower);
            knife.points = points;
            knife.hitPosition = hitPosition;
            knife.body.position = hitPosition;
            knife.body.enabled = false;
            // Doomed with its body switched off, the knife can hit nothing more; what is left for
            // the match is to hold it and credit its points.
            knife.doomed = true;
            return;
        }
    }
    const ui::Label& popupOf(int slot) { return *game().popup(slot).label; }
    static void expectCentredOn(const ui::Label& label, sf::Vector2f position) {
        const sf::Vector2f centre = label.getPosition() + label.getFullSize() / 2.f;
        EXPECT_NEAR(centre.x, position.x, 1e-3f);
        EXPECT_NEAR(centre.y, position.y, 1e-3f);
    }

    MatchWorld match;
};

TEST_F(MatchScoringTest, ADeliveredBatShowsItsSplatterForOneSecondThenIsGone) {
    sim::BirdState* bird = match.spawnBird();
    ASSERT_NE(bird, nullptr);
    const std::string name = "bird" + std::to_string(bird->serial);
    match.carryIntoTheWall(*bird, 0);

    match.frame();
    ASSERT_TRUE(bird->scored);
    // The delivering frame and these make 59, just short of the 60 in a second. The three further
    // down make 62, past its end.
    match.frames(58);
    GameObject* figure = MatchWorld::object(name);
    ASSERT_NE(figure, nullptr);
    bool splatterShown = false;
    for (const auto& component : figure->components) {
        if (auto* picture = dynamic_cast<AnimationComponent*>(component.get())) {
            splatterShown = splatterShown || (picture->visible && picture->current != nullptr &&
                                              picture->current->name == "splatter");
        }
    }
    EXPECT_TRUE(splatterShown);
    match.frames(3);
    EXPECT_EQ(MatchWorld::object(name), nullptr);
    EXPECT_EQ(state().players[0].score, 1) << "straight to the thrower: its knife is gone";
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
    for (const Case& c : cases) {
        // After the hold the score must still read 0 for the first knife and 12 for the second;
        // one more frame makes it 12 and 17.
        knifeEnding(0, c.points, c.hitPosition);
        // It stands still a frame per point, up to the longest hold, before they count.
        match.frames(std::min(c.points, sim::longestHold));
        EXPECT_EQ(state().players[0].score, c.score - c.points);
        match.frame();

        EXPECT_EQ(state().players[0].score, c.score);
        const ui::Label& popup = popupOf(0);
        EXPECT_EQ(popup.getText(), c.popup);
        EXPECT_TRUE(popup.isVisible());
        expectCentredOn(popup, c.hitPosition);
    }
}

TEST_F(MatchScoringTest, AKnifeThatCarriedNothingShowsNoPopup) {
    knifeEnding(1, 0, {1400, 800});
    // With no points there is no hold, so a single frame is enough for the knife to end.
    match.frame();

    EXPECT_EQ(state().players[1].score, 0);
    EXPECT_FALSE(game().popup(1).active);
    EXPECT_EQ(popupOf(1).getText(), "");
}

TEST_F(MatchScoringTest, ABatDeliveredAfterItsKnifeIsGoneScoresForTheThrowerAtTheBat) {
    sim::BirdState* bird = match.spawnBird();
    ASSERT_NE(bird, nullptr);
    match.carryIntoTheWall(*bird, 0);

    match.frame();

    EXPECT_EQ(state().players[0].score, 1);
    EXPECT_EQ(popupOf(0).getText(), "P1 +1");
    expectCentredOn(popupOf(0), bird->body.position);
    EXPECT_EQ(state().players[1].score, 0);
}

}  // namespace
