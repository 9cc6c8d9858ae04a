/*
 * Checks the short stand of a knife that ended with points: how long it lasts, what it holds up
 * and when the points count. The fixture writes a knife, a carried bat and a free bat straight
 * into the match's state, so no throw has to be played out. The tests then advance frame by frame
 * with slot 1 walking. The constructor has played one frame before endKnifeWith is called, and the
 * stand begins with the next advance after that call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/LogicalControls.hpp"
#include "sim/SimArena.hpp"
#include "sim/StateDifference.hpp"

namespace {

using Kind = sim::MatchEvent::Kind;

// Slot 1 walks right all the time; slot 0 stands.
sim::MatchSimulation::Inputs walking() {
    sim::MatchSimulation::Inputs inputs{};
    inputs[1].axes[controls::moveXAxis] = 100;
    return inputs;
}

// A match with a knife of slot 0 that has just ended after delivering bats
// worth `points`, still carrying one bat that had not reached the wall, and
// one free bat flying about.
class HitStop : public ::testing::Test {
protected:
    // Fixed places in the state's arrays; the expected text "knives[3].heldFrames" below depends
    // on the first.
    static constexpr std::size_t knifeIndex = 3;
    static constexpr std::size_t carriedIndex = 5;
    static constexpr std::size_t freeIndex = 6;
    const sf::Vector2f knifeAt{700.f, 500.f};

    // The default lets the test framework build the fixture without arguments, while a derived one
    // can ask for another length.
    explicit HitStop(std::uint32_t frames = sim::matchFrames(30)) {
        sim::MatchConfig config;
        config.seed = 11;
        config.frames = frames;
        match.emplace(gameArena(), config);
        // Only the bats set up here.
        state().spawnInterval = 1000.f;
        match->advance(walking());
    }

    sim::MatchState& state() { return match->editState(); }

    // Alive and doomed together make a knife that ended in the frame just played. The whole slot
    // is written anew, so heldFrames starts from 0 and one test can call this again for the next
    // amount of points.
    void endKnifeWith(int points) {
        sim::KnifeState& knife = state().knives[knifeIndex];
        knife = sim::KnifeState{};
        knife.generation = 1;
        knife.alive = true;
        knife.doomed = true;
        knife.thrower = 0;
        knife.serial = state().knivesMade++;
        knife.points = points;
        knife.origin = knifeAt - sf::Vector2f(300.f, 0.f);
        knife.direction = {1.f, 0.f};
        knife.body.position = knifeAt;
        knife.body.velocity = {700.f, 0.f};
        knife.body.radius = 7.03125f;
        knife.body.layer = sim::layer::other;
        knife.body.solid = false;
        knife.body.enabled = false;
        knife.hitPosition = knifeAt;

        sim::BirdState& carried = bird(carriedIndex, knifeAt - sf::Vector2f(20.f, 0.f));
        carried.hit = true;
        // Slot and generation together tell which knife carries the bat; both match the knife set
        // up above.
        carried.knife = {static_cast<std::uint16_t>(knifeIndex), knife.generation};
        carried.thrower = 0;
        carried.points = 1;
        carried.throwOrigin = knife.origin;
        carried.body.solid = false;
        carried.body.velocity = knife.body.velocity;

        bird(freeIndex, {1200.f, 300.f});
    }

    sim::BirdState& bird(std::size_t index, sf::Vector2f at) {
        sim::BirdState& b = state().birds[index];
        b = sim::BirdState{};
        b.generation = 1;
        b.alive = true;
        b.serial = state().birdsMade++;
        b.random = Pcg32(static_cast<std::uint64_t>(index));
        b.arriveRadius = 30.f;
        b.target = {200.f, 800.f};
        b.body.position = at;
        b.body.radius = 16.f;
        b.body.inverseMass = 400.f;
        b.body.layer = sim::layer::bird;
        b.body.ignoredLayers = sim::layerBit(sim::layer::map);
        return b;
    }

    // The frame in which the knife's points counted, played from now.
    std::optional<std::uint32_t> playUntilScored(int most) {
        // Points scored by a single bat are passed over; no value comes back when no knife scores
        // within the given frames or before the match ends.
        for (int i = 0; i < most && !match->over(); ++i) {
            match->advance(walking());
            for (const sim::MatchEvent& e : match->events()) {
                if (e.kind == Kind::PointsScored &&
                    e.subjectKind == sim::MatchEvent::Subject::Knife) {
                    return e.frame;
                }
            }
        }
        return std::nullopt;
    }

    std::optional<sim::MatchSimulation> match;
};

TEST_F(HitStop, AKnifeStandsStillAFramePerPointUpToFiveBeforeItsPointsCount) {
    // With 2 points and an end in frame E, frames E+1 and E+2 stand still and the points count in
    // E+3. With 12 the stand is cut to 5 frames, and all 12 count in E+6.
    for (const int points : {1, 2, 4, 5, 6, 12}) {
        SCOPED_TRACE(points);
        endKnifeWith(points);
        const std::uint32_t ended = state().frame;
        const int held = std::min(points, 5);
        const sf::Vector2f carriedAt = state().birds[carriedIndex].body.position;
        const std::int32_t scoreBefore = state().players[0].score;
        for (int frame = 0; frame < held; ++frame) {
            match->advance(walking());
            EXPECT_EQ(state().knives[knifeIndex].body.position, knifeAt);
            EXPECT_EQ(state().birds[carriedIndex].body.position, carriedAt);
            EXPECT_EQ(state().players[0].score, scoreBefore);
        }
        // Just one frame is allowed, so points counted late give no value and fail the comparison.
        EXPECT_EQ(playUntilScored(1), ended + 1 + static_cast<std::uint32_t>(held));
        EXPECT_EQ(state().players[0].score, scoreBefore + points);
        EXPECT_FALSE(state().knives[knifeIndex].alive);
        // Free again, the bat flies on as it was carried.
        EXPECT_GT(state().birds[carriedIndex].body.position.x, carriedAt.x);
    }
}

TEST_F(HitStop, AKnifeEndingWithNoPointsGoesAtOnce) {
    endKnifeWith(0);
    const std::uint32_t ended = state().frame;
    match->advance(walking());
    EXPECT_FALSE(state().knives[knifeIndex].alive);
    EXPECT_EQ(state().frame, ended + 1);
}

TEST_F(HitStop, TheOtherPlayerTheOtherBatsAndTheClockRunOnDuringIt) {
    endKnifeWith(5);
    const sf::Vector2f walker = state().players[1].body.position;
    const sf::Vector2f freeBat = state().birds[freeIndex].body.position;
    const std::int32_t clock = state().framesLeft;
    // Four of the five frames, so that the knife still stands when the rest is checked.
    for (int frame = 0; frame < 4; ++frame) {
        match->advance(walking());
    }
    ASSERT_TRUE(state().knives[knifeIndex].alive);
    EXPECT_GT(state().players[1].body.position.x, walker.x);
    EXPECT_NE(state().birds[freeIndex].body.position, freeBat);
    EXPECT_EQ(state().framesLeft, clock - 4);
}

TEST_F(HitStop, AStateSavedInTheMiddleOfItPlaysOnTheSame) {
    endKnifeWith(5);
    match->advance(walking());
    match->advance(walking());
    std::vector<std::uint8_t> saved;
    match->save(saved);
    // Thirty frames cover the three left of the stand, the scoring and some play after it.
    const auto play = [this] {
        std::vector<std::uint64_t> checksums;
        std::vector<std::uint64_t> events;
        for (int frame = 0; frame < 30; ++frame) {
            match->advance(walking());
            checksums.push_back(match->checksum());
            for (const sim::MatchEvent& e : match->events()) {
                events.push_back(e.id());
            }
        }
        return std::make_pair(checksums, events);
    };
    const auto first = play();
    match->load(saved);
    // The first run went on past the end of the stand, so a 2 here shows that load brought the
    // saved frame back.
    EXPECT_EQ(state().knives[knifeIndex].heldFrames, 2u);
    EXPECT_EQ(play(), first);
}

TEST_F(HitStop, TheChecksumAndTheDifferenceSeeHowLongAKnifeHasStood) {
    endKnifeWith(5);
    match->advance(walking());
    const sim::MatchState before = state();
    // Differs from the other state in this one field alone, 2 against 1, so neither check can pass
    // for another reason.
    sim::MatchState after = before;
    ++after.knives[knifeIndex].heldFrames;
    EXPECT_NE(sim::stateChecksum(before), sim::stateChecksum(after));
    EXPECT_EQ(sim::firstDifference(before, after), "knives[3].heldFrames = 1 / 2");
}

class HitStopAtTheWhistle : public HitStop {
protected:
    HitStopAtTheWhistle() : HitStop(sim::matchFrames(1)) {}
};

TEST_F(HitStopAtTheWhistle, TheWhistleCountsAKnifeStillStanding) {
    // Two frames are fewer than the five the knife would stand, so the match ends before its
    // points could count in the usual way.
    state().framesLeft = 2;
    endKnifeWith(5);
    const auto scored = playUntilScored(10);
    EXPECT_TRUE(match->over());
    EXPECT_EQ(scored, state().frame);
    EXPECT_EQ(state().players[0].score, 5);
}

}  // namespace
