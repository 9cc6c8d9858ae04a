#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "core/LogicalControls.hpp"
#include "match/ComputerPlayer.hpp"
#include "rollback/Rollback.hpp"
#include "sim/SimArena.hpp"

namespace {

using rollback::RollbackDrill;
using rollback::RollbackSession;

constexpr int matchSeconds = 20;

sim::MatchConfig configOf(std::uint32_t seed, int seconds = matchSeconds) {
    sim::MatchConfig config;
    config.seed = seed;
    config.frames = sim::matchFrames(seconds);
    return config;
}

// A computer on each side, each reading its own side's simulation.
struct Computers {
    explicit Computers(std::uint32_t seed)
        : players{ComputerPlayer(0, ComputerLevel::named("hard"), seed * 2 + 1),
                  ComputerPlayer(1, ComputerLevel::named("hard"), seed * 2 + 2)} {}
    sim::SlotInput operator()(int slot, const sim::MatchSimulation& match) {
        return players[static_cast<std::size_t>(slot)].input(match);
    }
    std::array<ComputerPlayer, 2> players;
};

RollbackDrill::Options optionsOf(
    double roundTripMs, double loss,
    std::function<sim::SlotInput(int, const sim::MatchSimulation&)> input) {
    RollbackDrill::Options options;
    options.shim = LinkShim::Settings::lossy(roundTripMs, loss, 21);
    options.checksumEvery = 1;
    options.input = std::move(input);
    return options;
}

// The match as its confirmed inputs play it, on a simulation of its own.
struct Replayed {
    std::vector<std::pair<std::uint32_t, std::uint64_t>> checksums;
    std::set<std::uint64_t> events;
};

Replayed replayed(const std::shared_ptr<const sim::Arena>& arena, const sim::MatchConfig& config,
                  const RollbackSession& session) {
    sim::MatchSimulation match(arena, config);
    Replayed played;
    for (std::uint32_t frame = 0; frame < config.frames; ++frame) {
        match.advance(session.confirmedInputs(frame));
        played.checksums.emplace_back(frame, match.checksum());
        for (const sim::MatchEvent& event : match.events()) {
            played.events.insert(event.id());
        }
    }
    return played;
}

// Both sides played the same match, the one their confirmed inputs play,
// and each presented its events exactly once.
void expectTheSameMatch(RollbackDrill& drill, const std::shared_ptr<const sim::Arena>& arena,
                        const sim::MatchConfig& config) {
    RollbackDrill::Side& first = drill.side(0);
    RollbackDrill::Side& second = drill.side(1);
    EXPECT_FALSE(first.session->desyncFrame());
    EXPECT_FALSE(second.session->desyncFrame());
    ASSERT_EQ(first.confirmed.size(), config.frames);
    EXPECT_EQ(first.confirmed, second.confirmed);
    EXPECT_EQ(first.match->checksum(), second.match->checksum());
    const Replayed truth = replayed(arena, config, *first.session);
    EXPECT_EQ(first.confirmed, truth.checksums);
    for (std::uint32_t frame = 0; frame < config.frames; ++frame) {
        ASSERT_EQ(first.session->confirmedInputs(frame), second.session->confirmedInputs(frame))
            << "frame " << frame;
    }
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(testing::Message() << "side " << slot);
        const RollbackDrill::Side& side = drill.side(slot);
        EXPECT_EQ(side.startedTwice, 0);
        EXPECT_EQ(side.cancelledUnknown, 0);
        EXPECT_EQ(side.showing, truth.events);
    }
}

struct LinkCase {
    double roundTripMs;
    double loss;
};

class RollbackOverABadLinkTest : public testing::TestWithParam<LinkCase> {};

// Two computers play a match over a slow, lossy link: every frame played
// for good has the same checksum on both sides, the one the confirmed inputs
// give; both guessed and went back, and the presentation ends with exactly
// the match's events, each started once.
TEST_P(RollbackOverABadLinkTest, BothSidesPlayTheSameMatch) {
    const auto arena = gameArena();
    const sim::MatchConfig config = configOf(5);
    Computers computers(5);
    RollbackDrill drill(arena, config,
                        optionsOf(GetParam().roundTripMs, GetParam().loss, std::ref(computers)));
    ASSERT_TRUE(drill.play(matchSeconds + 10));
    expectTheSameMatch(drill, arena, config);
    for (int slot = 0; slot < 2; ++slot) {
        const RollbackSession::Stats& stats = drill.side(slot).session->stats();
        EXPECT_GT(stats.rollbacks, 0u) << "side " << slot;
        EXPECT_LE(stats.deepestRollback, RollbackSession::predictionFrames);
    }
}

INSTANTIATE_TEST_SUITE_P(RoundTrips, RollbackOverABadLinkTest,
                         testing::Values(LinkCase{120, 0.10}, LinkCase{200, 0.10}),
                         [](const testing::TestParamInfo<LinkCase>& info) {
                             return std::to_string(static_cast<int>(info.param.roundTripMs)) + "ms";
                         });

// The second player stands still, then runs right and dashes: the first
// side guessed it still, loads the state before the first frame it ran in
// and plays from there again; the match ends the same on both sides.
TEST(RollbackTest, AWrongGuessIsPlayedAgainFromItsFrame) {
    constexpr std::uint32_t runsFrom = 200;
    const auto arena = gameArena();
    const sim::MatchConfig config = configOf(3, 6);
    auto scripted = [](int slot, const sim::MatchSimulation& match) {
        sim::SlotInput input;
        if (slot == 1 && match.state().frame + 2 >= runsFrom) {
            input.axes[controls::moveXAxis] = 100;
        }
        if (slot == 1 && match.state().frame + 2 >= runsFrom + 10) {
            input.held = 1u << controls::dashButton;
        }
        return input;
    };
    RollbackDrill drill(arena, config, optionsOf(120, 0, scripted));
    ASSERT_TRUE(drill.play(10));
    const RollbackDrill::Side& first = drill.side(0);
    ASSERT_FALSE(first.rollbackDepths.empty());
    // At 120 ms the input comes some 4 frames after its frame was guessed.
    EXPECT_GE(first.rollbackDepths.front(), 3);
    EXPECT_EQ(first.session->stats().rollbacks, 2u);
    expectTheSameMatch(drill, arena, config);
}

// The first player throws at the second, who walks down into the knife's
// way and at the last moment turns and dashes back up. The first side, at
// 200 ms, guesses it walked on and shows the hit; when the real input comes
// it plays the frames again, the hit is gone and its event is cancelled.
TEST(RollbackTest, AHitThatAWrongGuessMadeIsCancelled) {
    constexpr std::uint32_t throwsAt = 30;
    constexpr std::uint32_t turnsAt = 39;
    const auto arena = gameArena();
    const sim::MatchConfig config = configOf(1, 3);
    auto scripted = [](int slot, const sim::MatchSimulation& match) {
        // The input read now plays after the delay of 2 frames.
        const std::uint32_t frame = match.state().frame + 2;
        sim::SlotInput input;
        if (slot == 0) {
            input.axes[controls::aimXAxis] = 100;
            input.held = frame >= throwsAt ? 1u << controls::throwButton : 0;
        } else {
            input.axes[controls::moveYAxis] = frame >= turnsAt ? -100 : 100;
            input.held = frame >= turnsAt ? 1u << controls::dashButton : 0;
        }
        return input;
    };
    RollbackDrill::Options options = optionsOf(200, 0, scripted);
    RollbackDrill drill(arena, config, options);
    for (int slot = 0; slot < 2; ++slot) {
        sim::MatchState& state = drill.side(slot).match->editState();
        state.players[1].body.position = state.players[0].body.position + sf::Vector2f(180, -85);
    }
    ASSERT_TRUE(drill.play(10));
    const RollbackDrill::Side& first = drill.side(0);
    std::vector<std::uint64_t> hits;
    for (const sim::MatchEvent& event : first.started) {
        if (event.kind == sim::MatchEvent::Kind::Shoved) {
            hits.push_back(event.id());
        }
    }
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(first.cancelled, hits);
    RollbackDrill::Side& second = drill.side(1);
    for (const sim::MatchEvent& event : second.started) {
        EXPECT_NE(event.kind, sim::MatchEvent::Kind::Shoved);
    }
    // The replayed match starts from the arena's places: compared by hand.
    EXPECT_EQ(first.confirmed, second.confirmed);
    EXPECT_EQ(first.showing, second.showing);
    EXPECT_EQ(first.startedTwice + first.cancelledUnknown, 0);
}

// The second side's process stands still for a second: the first plays on
// to predictionFrames past the second's last input and waits there, never
// guessing further; then the second catches up by playing several frames a
// display frame, and within a few seconds the two play the same frame at
// the same time again, to the end of an identical match.
TEST(RollbackTest, ASidePausedForASecondCatchesUpWithinAFrame) {
    const auto arena = gameArena();
    const sim::MatchConfig config = configOf(8);
    Computers computers(8);
    RollbackDrill drill(arena, config, optionsOf(120, 0.05, std::ref(computers)));
    RollbackSession& first = *drill.side(0).session;
    RollbackSession& second = *drill.side(1).session;
    const auto apart = [&] {
        return std::abs(static_cast<int>(first.frame()) - static_cast<int>(second.frame()));
    };
    for (int tick = 0; tick < 3 * 60; ++tick) {
        drill.tick();
        if (tick >= 60) {
            ASSERT_LE(apart(), 1) << "tick " << tick;
        }
    }
    const std::uint32_t pausedAt = second.frame();
    for (int tick = 0; tick < 60; ++tick) {
        drill.tick(true, false);
    }
    // The second side's last packets wait in its own link, as they would in a stopped process.
    EXPECT_LE(first.confirmedFrames(), pausedAt + 2);
    EXPECT_EQ(first.frame(), first.confirmedFrames() + RollbackSession::predictionFrames);
    EXPECT_GT(first.secondsWaiting(), 0.5);
    for (int tick = 0; tick < 8 * 60; ++tick) {
        drill.tick();
    }
    EXPECT_GT(second.stats().framesCaughtUp, 0u);
    for (int tick = 0; tick < 2 * 60; ++tick) {
        drill.tick();
        ASSERT_LE(apart(), 1) << "tick " << tick << " after catching up";
    }
    ASSERT_TRUE(drill.play(matchSeconds));
    expectTheSameMatch(drill, arena, config);
}

// One side's match goes its own way: both sides stop at the first frame
// whose checksums differ, and say which.
TEST(RollbackTest, ChecksumsThatDifferEndTheMatchNamingTheFrame) {
    const auto arena = gameArena();
    const sim::MatchConfig config = configOf(4);
    Computers computers(4);
    RollbackDrill::Options options = optionsOf(0, 0, std::ref(computers));
    options.checksumEvery = 60;
    RollbackDrill drill(arena, config, options);
    while (drill.side(1).session->frame() < 130) {
        drill.tick();
    }
    drill.side(1).match->editState().players[0].body.position.x += 0.5f;
    EXPECT_FALSE(drill.play(10));
    // The other side hears of it half a round trip later.
    drill.tick();
    drill.tick();
    for (int slot = 0; slot < 2; ++slot) {
        const RollbackSession& session = *drill.side(slot).session;
        EXPECT_EQ(session.desyncFrame(), std::optional<std::uint32_t>(180)) << "side " << slot;
    }
    EXPECT_EQ(drill.side(0).session->endMessage(), "the two games no longer agree (frame 180)");
    EXPECT_EQ(drill.side(1).session->endMessage(), "the two games no longer agree (frame 180)");
}

// What no honest other side sends changes nothing: foreign bytes, another
// match's inputs, inputs of frames it cannot have played yet, an input that
// differs from the one it sent before.
TEST(RollbackTest, PacketsOutOfPlaceAreDropped) {
    const auto arena = gameArena();
    const sim::MatchConfig config = configOf(2, 5);
    auto still = [](int, const sim::MatchSimulation&) { return sim::SlotInput{}; };
    RollbackDrill drill(arena, config, optionsOf(0, 0, still));
    for (int tick = 0; tick < 30; ++tick) {
        drill.tick();
    }
    RollbackSession& session = *drill.side(0).session;
    const std::uint32_t frame = session.frame();
    const std::uint32_t confirmed = session.confirmedFrames();
    namespace wire = rollback::wire;
    auto inputsFrom = [](std::uint8_t match, std::uint32_t first, std::uint32_t count,
                         std::uint16_t held) {
        wire::Inputs inputs;
        inputs.match = match;
        inputs.ack = 2;
        inputs.first = first;
        sim::SlotInput input;
        input.held = held;
        inputs.records.assign(count, input);
        return wire::encode(inputs, sim::SlotInput{});
    };
    const std::vector<std::vector<std::uint8_t>> bad{
        {0xb1, 0x00, 0x01},
        inputsFrom(1, 2, 10, 0),
        inputsFrom(0, 2, 64, 0),
        inputsFrom(0, 2, 10, 0x40),
        wire::encode(wire::Checksum{0, 5000, 1}),
    };
    for (const auto& bytes : bad) {
        session.receive(bytes);
    }
    EXPECT_EQ(session.stats().packetsDropped, bad.size());
    EXPECT_EQ(session.frame(), frame);
    EXPECT_EQ(session.confirmedFrames(), confirmed);
    EXPECT_TRUE(drill.play(10));
    expectTheSameMatch(drill, arena, drill.side(0).match->config());
}

}  // namespace
