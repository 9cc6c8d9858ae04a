/*
 * Plays whole matches with scripted input and checks the match clock. One test runs a seeded match
 * to its end and counts knife throws. The parameterised one advances matches of several lengths
 * frame by frame, checking the remaining time, the single closing event and that an ended match
 * stands still. The last expects a length of zero to be refused on construction.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/LogicalControls.hpp"
#include "sim/SimArena.hpp"

namespace {

// Input depends on the frame number alone, so a run can be repeated exactly. Each slot walks a
// square, turning every 45 frames, with slot 1 one side ahead: at frame 100, 100 / 45 gives 2, so
// slot 0 walks at -100 on x and slot 1 at -100 on y.
sim::MatchSimulation::Inputs walkAndThrow(std::uint32_t frame) {
    sim::MatchSimulation::Inputs inputs{};
    for (int slot = 0; slot < 2; ++slot) {
        sim::SlotInput& in = inputs[static_cast<std::size_t>(slot)];
        const int phase = static_cast<int>((frame / 45 + static_cast<std::uint32_t>(slot)) % 4);
        in.axes[controls::moveXAxis] = static_cast<std::int8_t>(phase == 0   ? 100
                                                                : phase == 2 ? -100
                                                                             : 0);
        in.axes[controls::moveYAxis] = static_cast<std::int8_t>(phase == 1   ? 100
                                                                : phase == 3 ? -100
                                                                             : 0);
        in.axes[controls::aimYAxis] = 100;
        // Held for ten frames, then released for ten: a held button counts as one press, so
        // without the gap there would be a single throw.
        if (frame % 20 < 10) {
            in.held |= 1u << controls::throwButton;
        }
        if (frame % 300 == 150) {
            in.held |= 1u << controls::dashButton;
        }
    }
    return inputs;
}

TEST(MatchSimulation, PlaysAWholeMatch) {
    sim::MatchConfig config;
    config.seed = 7;
    config.frames = sim::matchFrames(20);
    sim::MatchSimulation match(gameArena(), config);
    int thrown = 0;
    int scored = 0;
    while (!match.over()) {
        match.advance(walkAndThrow(match.state().frame));
        for (const sim::MatchEvent& e : match.events()) {
            thrown += e.kind == sim::MatchEvent::Kind::KnifeThrown;
            scored += e.kind == sim::MatchEvent::Kind::PointsScored;
        }
    }
    EXPECT_EQ(match.state().frame, config.frames);
    // Only the throws have a lower bound; points and birds are printed for the reader and not
    // checked.
    EXPECT_GT(thrown, 20);
    std::cout << "thrown " << thrown << " scored " << scored << " p1 "
              << match.state().players[0].score << " p2 " << match.state().players[1].score
              << " birds " << match.state().birdsMade << std::endl;
}

}  // namespace

namespace {

class Clock : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(Clock, AMatchOfNFramesPlaysExactlyNAndEndsWithOneMatchOver) {
    const std::uint32_t frames = GetParam();
    sim::MatchConfig config;
    config.frames = frames;
    sim::MatchSimulation match(gameArena(), config);
    for (std::uint32_t played = 1; played <= frames; ++played) {
        ASSERT_FALSE(match.over()) << "after " << played - 1;
        match.advance(walkAndThrow(played));
        const bool last = played == frames;
        // The events are those of the latest frame, so the count starts again each time round.
        int over = 0;
        for (const sim::MatchEvent& e : match.events()) {
            over += e.kind == sim::MatchEvent::Kind::MatchOver;
        }
        ASSERT_EQ(over, last ? 1 : 0) << "frame " << played;
        if (last) {
            EXPECT_EQ(match.events().back().kind, sim::MatchEvent::Kind::MatchOver);
            EXPECT_EQ(match.events().back().frame, frames);
        }
        // The frame that starts the match takes none off the clock.
        EXPECT_EQ(match.state().framesLeft,
                  std::max(static_cast<std::int32_t>(frames) - 1 - static_cast<std::int32_t>(played),
                           0));
    }
    EXPECT_TRUE(match.over());
    // Taken before the extra frame, so any change that frame made to the state would show.
    const std::uint64_t end = match.checksum();
    match.advance(walkAndThrow(frames + 1));
    EXPECT_TRUE(match.events().empty()) << "an ended match plays nothing more";
    EXPECT_EQ(match.checksum(), end);
    EXPECT_EQ(match.state().frame, frames);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Clock, ::testing::Values(1u, 2u, 61u, sim::matchFrames(20)));

TEST(Clock, AMatchOfNoFramesIsRefusedNamingTheArena) {
    sim::MatchConfig config;
    config.frames = 0;
    try {
        sim::MatchSimulation match(gameArena(), config);
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Cloister"), std::string::npos) << e.what();
    }
}

}  // namespace
