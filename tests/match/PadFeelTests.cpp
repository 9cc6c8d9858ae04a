/*
 * Plays short scenes of a match and counts the rumble pulses, trigger ticks and light colours that
 * come out at the pads. The fixture swaps the match's fake pads for SDL virtual ones, seats them
 * and clears their feedback, so a test reads what its own scene caused. The two tests without the
 * fixture stay on the fake backend and read its list of rumble calls instead. Strength is a global
 * setting, so it is set before each scene that depends on it, and about half a second of frames
 * usually follows a scene to let its pulses finish.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "core/PlayerColours.hpp"
#include "core/RumbleStrength.hpp"
#include "match/MatchWorld.hpp"
#include "support/VirtualPads.hpp"

// What the match sends to SDL virtual pads' motors and lights, as a real
// pad would receive it.
namespace {

using Kind = VirtualPad::Feedback::Kind;

struct Motors {
    int first;
    int second;
    bool operator==(const Motors& other) const {
        return first == other.first && second == other.second;
    }
};

// The pulses of one kind the pad received: repeats of the same values
// (SDL resending them) count once, stops (SDL's own at a pulse's end too)
// not at all.
std::vector<Motors> pulses(const VirtualPad& pad, Kind kind) {
    // Works in two passes. The first joins neighbouring repeats while the stops are still in the
    // list, the second drops the stops. The order matters: 5/5, 5/5, 0/0, 5/5 becomes 5/5, 0/0,
    // 5/5 and then two pulses. Dropping the stops first would melt a double pulse of equal
    // strength into one.
    std::vector<Motors> all;
    for (const auto& feedback : pad.feedback()) {
        const Motors motors{feedback.first, feedback.second};
        if (feedback.kind == kind && (all.empty() || !(all.back() == motors))) {
            all.push_back(motors);
        }
    }
    std::vector<Motors> felt;
    for (const Motors& motors : all) {
        if (motors.first != 0 || motors.second != 0) {
            felt.push_back(motors);
        }
    }
    return felt;
}

// Player 1's bird delivered to the bird wall.
void birdScores(MatchWorld& match, bool throughThePentagram) {
    // A failed assertion here returns from this helper alone; the test that called it runs on.
    sim::BirdState* bird = match.spawnBird();
    ASSERT_NE(bird, nullptr);
    match.carryIntoTheWall(*bird, 0, throughThePentagram);
    match.frame();
}

class PadFeelTest : public ::testing::Test {
protected:
    void SetUp() override {
        rumbleStrength::set(100);
        // The match member has already connected and seated its fake pads, so those seats are
        // emptied before the SDL pads are plugged in. The tests count on the order of plugging:
        // xbox becomes player 1 and ps player 2.
        InputManager::instance().clearControllers();
        useSdlPads();
        xbox = plugPad("xbox");
        ps = plugPad("ps");
        InputManager::instance().pollControllers();
        match.startQuietMatch();
        // Whatever the pads received while being seated and entering the match is thrown away, or
        // it would count as feedback of the test's scene.
        xbox->clearFeedback();
        ps->clearFeedback();
    }
    void TearDown() override {
        // Tests leave the strength at 0, 25 or 50, and it outlives the fixture.
        rumbleStrength::set(100);
        xbox.reset();
        ps.reset();
    }

    GameState& game() { return match.game(); }
    void knifeCarriesABird() {
        sim::BirdState* bird = match.spawnBird();
        ASSERT_NE(bird, nullptr);
        // Thrown from the bird's own position, the knife overlaps it at once, so one frame is
        // enough for the catch.
        sim::KnifeState* knife = match.throwKnife(0, bird->body.position, {0.f, -1.f});
        ASSERT_NE(knife, nullptr);
        match.frame();
        // Gone before they meet anything else.
        knife->doomed = true;
        bird->doomed = true;
    }
    void birdScores(bool throughThePentagram) { ::birdScores(match, throughThePentagram); }
    void knifeShovesPlayerTwo() {
        // A knife touches a player in several steps; it is felt once.
        sim::KnifeState* knife =
            match.throwKnife(0, match.state().players[1].body.position, {1.f, 0.f});
        ASSERT_NE(knife, nullptr);
        match.frames(3);
        knife->doomed = true;
    }

    MatchWorld match;
    std::unique_ptr<VirtualPad> xbox;
    std::unique_ptr<VirtualPad> ps;
};

TEST_F(PadFeelTest, EachEventRumblesTheRightPlayersPadOnly) {
    knifeCarriesABird();
    // Half a second: long enough for a second pulse to arrive, if there were one, before the count
    // is taken.
    match.frames(30);
    const auto carried = pulses(*xbox, Kind::Rumble);
    ASSERT_EQ(carried.size(), 1u) << "short and light as the knife takes the bird";
    // 0x8000 is the middle of the 16-bit range SDL uses for motor strength. The later checks build
    // on this pulse: a score must exceed it, a triple score be at least as strong as a score, and
    // a shove stronger still.
    EXPECT_LT(carried[0].first, 0x8000);
    EXPECT_EQ(pulses(*xbox, Kind::TriggerRumble).size(), 1u) << "the throw trigger ticks";
    xbox->clearFeedback();

    birdScores(false);
    match.frames(30);
    const auto scored = pulses(*xbox, Kind::Rumble);
    ASSERT_EQ(scored.size(), 1u);
    EXPECT_GT(scored[0].first, carried[0].first) << "a score is felt stronger";
    EXPECT_GT(scored[0].second, carried[0].second);
    xbox->clearFeedback();

    birdScores(true);
    match.frames(30);
    const auto tripled = pulses(*xbox, Kind::Rumble);
    ASSERT_EQ(tripled.size(), 2u) << "a double pulse for a triple score";
    EXPECT_GE(tripled[0].first, scored[0].first);

    // Nothing has cleared the feedback of ps since SetUp, so this covers the three scenes above
    // together.
    EXPECT_TRUE(pulses(*ps, Kind::Rumble).empty()) << "player 2 felt nothing of player 1's play";

    knifeShovesPlayerTwo();
    match.frames(30);
    const auto shoved = pulses(*ps, Kind::Rumble);
    ASSERT_EQ(shoved.size(), 1u) << "once per knife, felt by the shoved player";
    EXPECT_GT(shoved[0].first, tripled[0].first) << "heavy";
    EXPECT_GE(shoved[0].first, 0xe000);
}

// Through the match's own physics: a knife thrown from inside the other
// player's circle touches it for several steps, and each knife is felt once.
TEST(KnifeShoveFeelTest, AKnifeTouchingAPlayerForSeveralStepsRumblesTheirPadOnce) {
    rumbleStrength::set(100);
    MatchWorld match;
    match.startQuietMatch();
    const auto* pad =
        dynamic_cast<const Controller*>(InputManager::instance().slot(1).device.get());
    ASSERT_NE(pad, nullptr);
    sim::PlayerState& shoved = match.state().players[1];
    // Heavy, so the knife stays in it for a few steps.
    shoved.body.inverseMass = 0.01f;
    int contacts = 0;
    // The list of rumbles is not cleared between knives, so the count runs on: 1 after the first
    // knife, 2 after the second. That is why it is compared with the knife's number.
    const auto heavyRumbles = [&match, pad] {
        int count = 0;
        for (const auto& rumble : match.world.pads.rumbles) {
            count += rumble.pad == pad->padId && rumble.low > 0.9f ? 1 : 0;
        }
        return count;
    };
    for (int knife = 1; knife <= 2; ++knife) {
        sim::KnifeState* thrown = match.throwKnife(0, shoved.body.position, {1.f, 0.f});
        ASSERT_NE(thrown, nullptr);
        sf::Vector2f lastHit;
        for (int frame = 0; frame < 20 && thrown->alive && !thrown->doomed; ++frame) {
            match.frame();
            // A changed hitPosition stands for a new contact. A fresh knife starts with the same
            // zero position as lastHit, so frames before the first touch add nothing.
            contacts += thrown->hitPosition != lastHit ? 1 : 0;
            lastHit = thrown->hitPosition;
        }
        thrown->doomed = true;
        match.frames(30);
        EXPECT_EQ(heavyRumbles(), knife) << "knife " << knife;
    }
    // With two knives, three contacts mean that at least one of them touched in more than one
    // frame. Without this the single rumble per knife would prove nothing about repeats.
    EXPECT_GT(contacts, 2) << "the knives touched the player in several steps";
    EXPECT_TRUE(std::all_of(match.world.pads.rumbles.begin(), match.world.pads.rumbles.end(),
                            [pad](const auto& rumble) { return rumble.pad == pad->padId; }))
        << "only the shoved player feels it";
}

TEST_F(PadFeelTest, RumbleFollowsItsStrengthAndZeroSendsNothing) {
    rumbleStrength::set(50);
    birdScores(false);
    match.frames(2);
    const auto half = pulses(*xbox, Kind::Rumble);
    xbox->clearFeedback();
    rumbleStrength::set(100);
    birdScores(false);
    match.frames(2);
    const auto full = pulses(*xbox, Kind::Rumble);
    ASSERT_EQ(half.size(), 1u);
    ASSERT_EQ(full.size(), 1u);
    // The integer division rounds down, so a full pulse of 49151 gives 24575 where half strength
    // may send 24576. The tolerance of 1 covers that.
    EXPECT_NEAR(half[0].first, full[0].first / 2, 1);
    xbox->clearFeedback();

    rumbleStrength::set(0);
    knifeCarriesABird();
    birdScores(false);
    birdScores(true);
    knifeShovesPlayerTwo();
    match.frames(30);
    // Looks at the raw feedback instead of pulses(), so even a stop sent to a motor would fail
    // here.
    EXPECT_TRUE(xbox->feedback().empty());
    EXPECT_TRUE(ps->feedback().empty());
}

// The trigger that throws ticks as the knife takes the bird, as strongly
// as the settings say; the other stays still.
TEST_F(PadFeelTest, TheKnifeCarryTicksTheThrowTriggerAtTheRumbleStrength) {
    struct Case {
        const char* what;
        bool swapped;
        int strength;
        // Of the full tick, on the left and the right trigger.
        float left;
        float right;
    };
    const Case cases[] = {
        {"full, throw on the right", false, 100, 0.f, 1.f},
        {"half, throw on the right", false, 50, 0.f, 0.5f},
        {"a quarter, throw on the right", false, 25, 0.f, 0.25f},
        {"full, throw on the left", true, 100, 1.f, 0.f},
        {"half, throw on the left", true, 50, 0.5f, 0.f},
    };
    // The tick of the first case, measured on the right trigger, is the yardstick for the rest.
    // That case therefore has to stay first, at strength 100 and with the throw on the right. If
    // it measured 16384, a quarter strength would have to give 4096, and the other trigger 0.
    std::optional<Motors> full;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Controller::swapThrowAndDash = c.swapped;
        rumbleStrength::set(c.strength);
        xbox->clearFeedback();
        knifeCarriesABird();
        match.frames(30);
        const auto ticks = pulses(*xbox, Kind::TriggerRumble);
        ASSERT_EQ(ticks.size(), 1u);
        if (!full) {
            full = ticks[0];
            ASSERT_GT(full->second, 0x2000) << "a tick that can be felt";
        }
        EXPECT_NEAR(ticks[0].first, c.left * static_cast<float>(full->second), 1.f);
        EXPECT_NEAR(ticks[0].second, c.right * static_cast<float>(full->second), 1.f);
    }
}

// The later pulses of a triple score wait on timers: a match that ended
// meanwhile sends them no more, also once the next match runs. Every call
// to the pads is kept here, stops too.
TEST(LaterPulseTest, APulseDueAfterItsMatchEndedIsNotSent) {
    rumbleStrength::set(100);
    MatchWorld match;
    // Refers to the backend's own list, so its size grows as the match sends more.
    const auto& rumbles = match.world.pads.rumbles;
    struct Case {
        const char* what;
        bool nextMatch;
    };
    for (const Case& c : {Case{"on the winner screen", false}, Case{"in the next match", true}}) {
        SCOPED_TRACE(c.what);
        match.startQuietMatch();
        const std::size_t before = rumbles.size();
        birdScores(match, true);
        ASSERT_EQ(rumbles.size(), before + 1) << "the first pulse at once";
        match.endMatch();
        ASSERT_EQ(match.states().current, &match.end());
        if (c.nextMatch) {
            match.startQuietMatch();
        }
        // Well past the moment the second pulse would have come, yet the count must stay at the
        // one sent before the match ended.
        match.frames(30);
        EXPECT_EQ(rumbles.size(), before + 1);
        // The second case leaves a match running; ending it brings both cases to the same screen.
        if (match.states().current == &match.game()) {
            match.endMatch();
        }
    }
}

TEST_F(PadFeelTest, APadsLightShowsItsPlayersColourWhileSeated) {
    InputManager& input = InputManager::instance();
    input.clearControllers();
    xbox->clearFeedback();
    ps->clearFeedback();

    // Seats the pads anew after the feedback was cleared, so the colours read below come from this
    // call.
    input.bindPads();
    const auto lit = [](const VirtualPad& pad) {
        // Checks with EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_FALSE(pad.feedback().empty());
        const auto& last = pad.feedback().back();
        EXPECT_EQ(last.kind, Kind::Light);
        return sf::Color(static_cast<sf::Uint8>(last.first), static_cast<sf::Uint8>(last.second),
                         static_cast<sf::Uint8>(last.third));
    };
    EXPECT_EQ(lit(*xbox), playerColours::of(0));
    EXPECT_EQ(lit(*ps), playerColours::of(1));

    input.leave(1);
    EXPECT_EQ(lit(*ps), sf::Color::Black) << "dark once it leaves";
    EXPECT_EQ(lit(*xbox), playerColours::of(0));
}

}  // namespace
