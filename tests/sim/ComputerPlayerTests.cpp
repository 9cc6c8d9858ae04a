#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/LogicalControls.hpp"
#include "match/ComputerPlayer.hpp"
#include "sim/SimArena.hpp"

namespace {

constexpr int matchSeconds = 30;
constexpr std::uint32_t seeds = 5;
const char* const arenas[] = {"Cloister.tmx", "Map.tmx"};

// What one slot's computer did in a match.
struct SlotPlay {
    int score = 0;
    int throwPresses = 0;
    int knives = 0;
    int dashPresses = 0;
    int dashes = 0;
    // The most frames in a row it held throw or dash.
    int longestHold = 0;
};

struct Played {
    std::array<SlotPlay, 2> slots;
    std::uint64_t checksum = 0;
    // Inputs other than at rest given for the match once it was over.
    int inputsAfterTheEnd = 0;
};

bool holds(const sim::SlotInput& input, int button) {
    return (input.held & (1u << static_cast<unsigned>(button))) != 0;
}

// Two computers of these levels play a whole match, each told the bat the
// other is after; their own seeds follow from the match's.
Played play(const std::string& arena, std::uint32_t seed, const std::string& first,
            const std::string& second) {
    sim::MatchConfig config;
    config.seed = seed;
    config.frames = sim::matchFrames(matchSeconds);
    sim::MatchSimulation match(gameArena(arena), config);
    std::array<ComputerPlayer, 2> computers{
        ComputerPlayer(0, ComputerLevel::named(first), seed * 2 + 1),
        ComputerPlayer(1, ComputerLevel::named(second), seed * 2 + 2)};
    Played played;
    sim::MatchSimulation::Inputs last{};
    std::array<std::array<int, 2>, 2> holding{};
    while (!match.over()) {
        sim::MatchSimulation::Inputs inputs{};
        for (std::size_t slot = 0; slot < 2; ++slot) {
            inputs[slot] = computers[slot].input(match, computers[1 - slot].targetId());
        }
        for (std::size_t slot = 0; slot < 2; ++slot) {
            SlotPlay& mine = played.slots[slot];
            const int buttons[] = {controls::throwButton, controls::dashButton};
            for (std::size_t b = 0; b < 2; ++b) {
                const bool held = holds(inputs[slot], buttons[b]);
                const bool pressed = held && !holds(last[slot], buttons[b]);
                (b == 0 ? mine.throwPresses : mine.dashPresses) += pressed;
                holding[slot][b] = held ? holding[slot][b] + 1 : 0;
                mine.longestHold = std::max(mine.longestHold, holding[slot][b]);
            }
        }
        match.advance(inputs);
        last = inputs;
        for (const sim::MatchEvent& event : match.events()) {
            if (event.slot == 0 || event.slot == 1) {
                SlotPlay& mine = played.slots[static_cast<std::size_t>(event.slot)];
                mine.knives += event.kind == sim::MatchEvent::Kind::KnifeThrown;
                mine.dashes += event.kind == sim::MatchEvent::Kind::Dashed;
            }
        }
    }
    for (std::size_t slot = 0; slot < 2; ++slot) {
        played.inputsAfterTheEnd += computers[slot].input(match) != sim::SlotInput();
        played.slots[slot].score = match.state().players[slot].score;
    }
    played.checksum = match.checksum();
    return played;
}

// Two computers of one level on each arena: both seats score over a few
// seeds, and every throw and dash they press is one the match plays. A
// button is let go at the latest when the computer decides again.
TEST(ComputerPlayerTest, TwoOfEachLevelScoreAndEveryPressActs) {
    for (const ComputerLevel& level : ComputerLevel::all()) {
        const int reactionFrames = static_cast<int>(std::ceil(level.reactionSeconds * 60.f));
        for (const char* arena : arenas) {
            SCOPED_TRACE(level.name + " on " + arena);
            std::array<int, 2> points{};
            int knives = 0;
            for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
                const Played played = play(arena, seed, level.name, level.name);
                for (std::size_t slot = 0; slot < 2; ++slot) {
                    const SlotPlay& mine = played.slots[slot];
                    SCOPED_TRACE("seed " + std::to_string(seed) + " slot " + std::to_string(slot));
                    EXPECT_EQ(mine.knives, mine.throwPresses) << "each press throws a knife";
                    EXPECT_EQ(mine.dashes, mine.dashPresses) << "each press dashes";
                    EXPECT_LE(mine.longestHold, reactionFrames + 1);
                    points[slot] += mine.score;
                    knives += mine.knives;
                }
                EXPECT_EQ(played.inputsAfterTheEnd, 0) << "seed " << seed;
            }
            // "easy" is tuned to lose to a newcomer: it scores, little.
            EXPECT_GE(points[0] + points[1], 4);
            EXPECT_GT(points[0], 0);
            EXPECT_GT(points[1], 0);
            EXPECT_GE(knives, 10);
        }
    }
}

// Hard against easy, each in both seats, on both arenas: hard scores more.
TEST(ComputerPlayerTest, HardOutscoresEasy) {
    int hard = 0;
    int easy = 0;
    for (const char* arena : arenas) {
        for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
            const Played hardFirst = play(arena, seed, "hard", "easy");
            const Played easyFirst = play(arena, seed, "easy", "hard");
            hard += hardFirst.slots[0].score + easyFirst.slots[1].score;
            easy += hardFirst.slots[1].score + easyFirst.slots[0].score;
        }
    }
    EXPECT_GT(hard, easy);
    EXPECT_GE(easy, 4) << "easy scores too";
}

TEST(ComputerPlayerTest, TheSameSeedPlaysTheSameMatch) {
    for (const char* arena : arenas) {
        SCOPED_TRACE(arena);
        const Played first = play(arena, 3, "normal", "easy");
        const Played again = play(arena, 3, "normal", "easy");
        EXPECT_EQ(again.checksum, first.checksum);
        EXPECT_EQ(again.slots[0].score, first.slots[0].score);
        EXPECT_EQ(again.slots[1].score, first.slots[1].score);
        EXPECT_NE(play(arena, 4, "normal", "easy").checksum, first.checksum);
    }
}

}  // namespace
