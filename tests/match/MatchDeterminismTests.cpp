#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/RandomSource.hpp"
#include "match/MatchRules.hpp"
#include "match/MatchWorld.hpp"
#include "settings/CurrentSettings.hpp"

namespace {

constexpr std::uint32_t matchSeed = 20260101;

// The world checksum after each of the first frames of a match of the seed;
// between frames `meanwhile` runs.
std::vector<std::uint64_t> checksums(int frames, const std::function<void()>& meanwhile) {
    MatchWorld match;
    match.game().nextSeed = matchSeed;
    match.startMatch();
    std::vector<std::uint64_t> sums;
    for (int frame = 0; frame < frames; ++frame) {
        MatchWorld::sweepAndThrow(match.world.pads, frame);
        match.frame();
        sums.push_back(match.game().checksum);
        meanwhile();
    }
    return sums;
}

// The match draws its chance from its own seeded generator alone: whatever
// else draws from the platform's random source (a menu choosing a computer
// player's seed, a network session choosing the next seed) changes nothing.
TEST(MatchDeterminism, DrawsFromThePlatformsRandomSourceChangeNothingInAMatch) {
    const int frames = 20 * 60;
    const std::vector<std::uint64_t> quiet = checksums(frames, [] {});
    const std::vector<std::uint64_t> drawn = checksums(frames, [] { RandomSource::engine()(); });
    ASSERT_EQ(quiet.size(), drawn.size());
    for (std::size_t frame = 0; frame < quiet.size(); ++frame) {
        ASSERT_EQ(quiet[frame], drawn[frame]) << "the runs part at frame " << frame + 1;
    }
}

// A match plays as many frames as its length in frames says, which a replay
// records and a network session agrees on. Counted in seconds, a clock of
// 180 s ran seven frames longer.
TEST(MatchDeterminism, AMatchPlaysTheFramesOfItsLengthForEveryLengthOffered) {
    for (const int seconds : {60, 180}) {
        SCOPED_TRACE(seconds);
        MatchWorld match;
        Settings settings;
        settings.matchSeconds = seconds;
        CurrentSettings::instance().change(settings);
        auto& bench = static_cast<ScriptedState&>(*match.states().getState("bench"));
        // Entered in a frame's screen update, as the menu enters it.
        bench.onUpdate = [&match](sf::Time) { match.states().switchState("game"); };
        match.frame();
        ASSERT_EQ(match.states().current, &match.game());
        EXPECT_EQ(match.game().matchFrames, MatchRules::matchFrames(seconds));
        std::uint64_t played = 0;
        while (match.states().current == &match.game()) {
            played = match.game().playedFrames;
            match.frame();
        }
        EXPECT_EQ(played, MatchRules::matchFrames(seconds));
    }
}

}  // namespace
