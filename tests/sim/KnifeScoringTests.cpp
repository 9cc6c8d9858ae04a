#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "sim/SimArena.hpp"
#include "sim/SimTesting.hpp"

namespace {

using namespace simtest;

struct Thrown {
    std::vector<sim::MatchEvent> events;
    // The first slot's score after each frame, from the throw on.
    std::vector<int> scores;
};

// The first slot throws straight down in frame 40 and the match plays on
// until no knife is left and no bat is carried.
Thrown throwDown(sim::MatchSimulation& match) {
    Thrown thrown;
    play(match, 39 - static_cast<int>(match.state().frame));
    match.advance(first(aiming(0, 100, throwBit)));
    const auto knivesOut = [&] {
        return std::any_of(match.state().knives.begin(), match.state().knives.end(),
                           [](const sim::KnifeState& k) { return k.alive; });
    };
    const auto carried = [&] {
        return std::any_of(match.state().birds.begin(), match.state().birds.end(),
                           [](const sim::BirdState& b) { return b.alive && b.hit && !b.scored; });
    };
    for (int i = 0; i < 200; ++i) {
        thrown.events.insert(thrown.events.end(), match.events().begin(), match.events().end());
        thrown.scores.push_back(match.state().players[0].score);
        if (i > 0 && !knivesOut() && !carried()) {
            break;
        }
        match.advance({});
    }
    return thrown;
}

std::vector<sim::MatchEvent> only(const std::vector<sim::MatchEvent>& events, Kind kind) {
    std::vector<sim::MatchEvent> kept;
    std::copy_if(events.begin(), events.end(), std::back_inserter(kept),
                 [kind](const sim::MatchEvent& e) { return e.kind == kind; });
    return kept;
}

// Parked bats in a column below the first player, over the "Bird Wall" of
// the first level (its top at y = 904), and the shown pentagram held still
// on their way down, its centre at pentagramY (none for 0).
sim::MatchSimulation columnOfBats(int bats, float pentagramY) {
    sim::MatchSimulation match(gameArena(), config());
    for (int i = 0; i < bats; ++i) {
        spawnParkedBird(match, {860.f, 420.f + 50.f * static_cast<float>(i)});
    }
    match.editState().players[0].body.position = {860.f, 350.f};
    if (pentagramY > 0.f) {
        sim::PentagramState& shown = match.editState().pentagram;
        shown.shown = true;
        shown.body.position = {876.f, pentagramY};
    }
    return match;
}

struct Haul {
    const char* name;
    int bats;
    float pentagramY;
    bool tripled;
};

std::ostream& operator<<(std::ostream& out, const Haul& c) {
    return out << c.name;
}

class KnifeScoring : public ::testing::TestWithParam<Haul> {};

TEST_P(KnifeScoring, AKnifeCarriesEveryBatItStrikesAndCreditsThemWhenItEnds) {
    const Haul& c = GetParam();
    sim::MatchSimulation match = columnOfBats(c.bats, c.pentagramY);
    const Thrown thrown = throwDown(match);

    EXPECT_EQ(only(thrown.events, Kind::KnifeCarries).size(), static_cast<std::size_t>(c.bats));
    const auto delivered = only(thrown.events, Kind::BirdDelivered);
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(c.bats));
    const int factor = c.tripled ? 3 : 1;
    std::vector<int> points;
    std::vector<int> expected;
    for (const sim::MatchEvent& e : delivered) {
        points.push_back(e.points);
        expected.push_back(factor * static_cast<int>(expected.size() + 1));
        EXPECT_EQ(e.tripled, c.tripled);
        EXPECT_EQ(e.slot, 0);
    }
    std::sort(points.begin(), points.end());
    EXPECT_EQ(points, expected) << "1, 2, 3... by the order the knife struck them";
    const int haul = factor * c.bats * (c.bats + 1) / 2;

    // One score for the knife's whole haul, once it ends past its range.
    const auto scored = only(thrown.events, Kind::PointsScored);
    ASSERT_EQ(scored.size(), 1u);
    EXPECT_EQ(scored[0].subjectKind, sim::MatchEvent::Subject::Knife);
    EXPECT_EQ(scored[0].slot, 0);
    EXPECT_EQ(scored[0].points, haul);
    EXPECT_EQ(scored[0].score, haul);
    EXPECT_GT(scored[0].frame, delivered.back().frame) << "credited when the knife ends";
    const std::size_t lastDelivery = delivered.back().frame - 40;
    EXPECT_EQ(thrown.scores[lastDelivery], 0);
    EXPECT_EQ(thrown.scores.back(), haul);
    EXPECT_EQ(match.state().players[1].score, 0);
}

// The bats a knife carries overlap: struck in turn, each sits where the one
// before it was. Touching one another counts as a contact like any other,
// so only a pentagram right at the wall triples a haul of several.
INSTANTIATE_TEST_SUITE_P(
    Hauls, KnifeScoring,
    ::testing::Values(Haul{"ThreeBats", 3, 0.f, false},
                      Haul{"ThreeBatsThroughThePentagramAtTheWall", 3, 890.f, true},
                      Haul{"OneBatThroughThePentagramThenAGap", 1, 700.f, true},
                      Haul{"ThreeBatsTouchingEachOtherAfterThePentagram", 3, 700.f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KnifeScoring, ABatDeliveredAfterItsKnifeEndedScoresForTheThrowerAtOnce) {
    // A knife wall across the way stops the knife; the bat it carries flies
    // on into the "Bird Wall" below.
    auto arena = openArena();
    arena->shapes.push_back(arenashapes::knifeWall({300.f, 600.f, 200.f, 20.f}));
    arena->shapes.push_back(arenashapes::birdWall({300.f, 700.f, 200.f, 100.f}));
    arena->computeBounds();
    sim::MatchSimulation match(arena, config());
    spawnParkedBird(match, {392.f, 300.f});
    match.editState().players[0].body.position = {400.f, 200.f};
    const Thrown thrown = throwDown(match);

    const auto delivered = only(thrown.events, Kind::BirdDelivered);
    const auto scored = only(thrown.events, Kind::PointsScored);
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_EQ(scored.size(), 1u) << "a knife that ends with nothing scores nothing";
    EXPECT_EQ(scored[0].subjectKind, sim::MatchEvent::Subject::Bird);
    EXPECT_EQ(scored[0].frame, delivered[0].frame);
    EXPECT_EQ(scored[0].points, 1);
    EXPECT_EQ(scored[0].score, 1);
    EXPECT_EQ(scored[0].position, delivered[0].position);
    EXPECT_EQ(match.state().players[0].score, 1);
}

TEST(KnifeScoring, ADeliveredBatSplattersForASecondThenIsGone) {
    sim::MatchSimulation match = columnOfBats(1, 0.f);
    const Thrown thrown = throwDown(match);
    const auto delivered = only(thrown.events, Kind::BirdDelivered);
    ASSERT_FALSE(delivered.empty());
    const std::uint32_t at = delivered.front().frame;
    play(match, static_cast<int>(at + 59 - match.state().frame));
    const auto splatter = [&] {
        return std::count_if(match.state().birds.begin(), match.state().birds.end(),
                             [&](const sim::BirdState& b) {
                                 return b.alive && b.serial == delivered.front().subject;
                             });
    };
    EXPECT_EQ(splatter(), 1) << "a second after";
    play(match, 1);
    EXPECT_EQ(splatter(), 0);
}

TEST(KnifeScoring, AKnifeShovesTheOtherPlayerButNeverItsThrower) {
    sim::MatchSimulation match(gameArena(), config());
    match.editState().players[0].body.position = {800.f, 540.f};
    match.editState().players[1].body.position = {900.f, 540.f};
    play(match, 39);
    match.advance(first(aiming(100, 0, throwBit)));
    int shoved = 0;
    float pushed = 0.f;
    for (int i = 0; i < 20; ++i) {
        match.advance({});
        for (const sim::MatchEvent& e : match.events()) {
            if (e.kind == Kind::Shoved) {
                ++shoved;
                EXPECT_EQ(e.slot, 1);
            }
        }
        pushed = std::max(pushed, match.state().players[1].body.velocity.x);
        EXPECT_EQ(match.state().players[0].body.velocity, sf::Vector2f(0.f, 0.f));
    }
    EXPECT_EQ(shoved, 1) << "told once per knife";
    EXPECT_GT(pushed, 100.f);
    EXPECT_GT(match.state().players[1].body.position.x, 900.f);
}

}  // namespace
