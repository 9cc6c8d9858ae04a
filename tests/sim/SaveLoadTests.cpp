/*
 * Checks that a saved match state can be loaded and played on with identical results, and that
 * damaged states are refused. Seeded hunters play a match while its inputs, checksums and events
 * are recorded; other matches then load a save, take the recorded inputs and are compared frame by
 * frame. The refusal tests spoil a good save in one way each, either in the raw bytes or through a
 * copy of the state written back, and expect an exception that leaves the loading match as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Hunters.hpp"
#include "sim/SimArena.hpp"
#include "sim/SimTesting.hpp"

namespace {

using namespace simtest;

using Bytes = std::vector<std::uint8_t>;

// The three lists run in step. For a match recorded from its start, entry i belongs to frame i +
// 1: the input that produced it, then the checksum and events it left.
struct Played {
    std::vector<Inputs> inputs;
    std::vector<std::uint64_t> checksums;
    std::vector<std::vector<sim::MatchEvent>> events;
};

// A match played by the seeded hunters, everything after each frame kept.
Played playHunted(sim::MatchSimulation& match, int frames, std::uint32_t seed,
                  const std::function<void(std::uint32_t)>& after = {}) {
    Played played;
    const synccheck::InputProducer produce = synccheck::hunters(seed);
    for (int i = 0; i < frames && !match.over(); ++i) {
        // The hunters choose from the state before the frame. Keeping their choice lets other
        // matches replay it without running the hunters again.
        played.inputs.push_back(produce(match));
        match.advance(played.inputs.back());
        played.checksums.push_back(match.checksum());
        played.events.push_back(match.events());
        // Runs once the frame is recorded and is given its number, so in a new match the first
        // call is for frame 1.
        if (after) {
            after(match.state().frame);
        }
    }
    return played;
}

std::vector<std::uint64_t> ids(const std::vector<sim::MatchEvent>& events) {
    std::vector<std::uint64_t> result;
    for (const sim::MatchEvent& e : events) {
        result.push_back(e.id());
    }
    return result;
}

class SavedAt : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SavedAt, AStateLoadedIntoANewMatchPlaysOnLikeTheOriginal) {
    const std::uint32_t savedAt = GetParam();
    const auto arena = gameArena();
    sim::MatchSimulation original(arena, config(40, 11));
    Bytes saved;
    const Played played = playHunted(original, 40 * 60, 11, [&](std::uint32_t frame) {
        if (frame == savedAt) {
            original.save(saved);
        }
    });
    // The callback never sees frame 0, so that save comes from a fresh match with the same length
    // and seed.
    if (savedAt == 0) {
        sim::MatchSimulation start(arena, config(40, 11));
        start.save(saved);
    }
    ASSERT_FALSE(saved.empty());

    sim::MatchSimulation loaded(arena, config(40, 11));
    loaded.load(saved);
    EXPECT_EQ(loaded.state().frame, savedAt);
    // The original once more beside it, to name what differs.
    sim::MatchSimulation straight(arena, config(40, 11));
    // Brings the second match to the saved frame. For a save at 176, inputs 0 to 175 are played
    // here and input 176 makes frame 177 in both matches below.
    for (std::size_t i = 0; i < savedAt; ++i) {
        straight.advance(played.inputs[i]);
    }
    int events = 0;
    for (std::size_t i = savedAt; i < played.inputs.size(); ++i) {
        loaded.advance(played.inputs[i]);
        straight.advance(played.inputs[i]);
        // The recorded checksum decides; the match played straight through only serves to name the
        // differing field in the message.
        ASSERT_EQ(loaded.checksum(), played.checksums[i])
            << "frame " << i + 1 << ": " << sim::firstDifference(straight.state(), loaded.state());
        ASSERT_EQ(ids(loaded.events()), ids(played.events[i])) << "frame " << i + 1;
        events += static_cast<int>(loaded.events().size());
    }
    EXPECT_EQ(loaded.checksum(), original.checksum());
    // Guards against passing by comparing nothing but empty event lists.
    EXPECT_GT(events, 0);
}

// The start, the first bat, the pentagram's first route, a busy later frame.
INSTANTIATE_TEST_SUITE_P(Frames, SavedAt, ::testing::Values(0u, 1u, 176u, 601u, 1500u));

TEST(SaveLoad, TheFramesPlayedAgainAfterALoadTellTheSameEventsWithTheSameIds) {
    const auto arena = gameArena();
    sim::MatchSimulation match(arena, config(40, 5));
    Bytes saved;
    const Played played = playHunted(match, 30 * 60, 5);
    // Played again from every 60th frame, ten frames each time.
    sim::MatchSimulation again(arena, config(40, 5));
    int compared = 0;
    // The bound keeps input from + 10 inside the recording. The first save falls at from = 59,
    // when 60 frames are played, and frames 61 to 70 are then replayed twice.
    for (std::size_t from = 0; from + 10 < played.inputs.size(); ++from) {
        again.advance(played.inputs[from]);
        if (from % 60 != 59) {
            continue;
        }
        // The same buffer serves each save, which must replace its contents: a load refuses a
        // buffer of any other length.
        again.save(saved);
        for (int time = 0; time < 2; ++time) {
            again.load(saved);
            for (std::size_t f = from + 1; f <= from + 10; ++f) {
                again.advance(played.inputs[f]);
                ASSERT_EQ(ids(again.events()), ids(played.events[f])) << "frame " << f + 1;
                compared += static_cast<int>(again.events().size());
            }
        }
        // Back to the saved frame, or the outer loop would feed its next input to a match already
        // ten frames ahead.
        again.load(saved);
    }
    EXPECT_GT(compared, 10);
}

TEST(SaveLoad, APressHeldWhenSavedIsNotPressedAgainAfterTheLoad) {
    const auto arena = gameArena();
    sim::MatchSimulation match(arena, config());
    play(match, 40);
    match.advance(first(aiming(100, 0, throwBit)));
    ASSERT_EQ(count(match.events(), Kind::KnifeThrown), 1);
    // Longer than the 30-frame cooldown, so after the load only the memory of the button being
    // held prevents another throw.
    play(match, 40, first(aiming(100, 0, throwBit)));
    Bytes saved;
    match.save(saved);
    sim::MatchSimulation loaded(arena, config());
    loaded.load(saved);
    loaded.advance(first(aiming(100, 0, throwBit)));
    EXPECT_EQ(count(loaded.events(), Kind::KnifeThrown), 0);
}

TEST(SaveLoad, TheSavedStateIsItsHeaderAndTheWholeStateAndAtMost16KB) {
    sim::MatchSimulation match(gameArena(), config());
    Bytes saved;
    match.save(saved);
    EXPECT_GT(saved.size(), sizeof(sim::MatchState));
    // Leaves some room for the header; the refusal test below pins it at exactly 16 bytes.
    EXPECT_LE(saved.size(), sizeof(sim::MatchState) + 32);
    EXPECT_LE(saved.size(), 16u * 1024u);
}

// A saved state with something wrong written into it.
struct Crafted {
    // The spoiler gets the saved bytes and a copy of the state inside them, and may change either.
    // The message is a piece of text that the refusal must contain.
    const char* name;
    std::function<void(Bytes&, sim::MatchState&)> spoil;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const Crafted& c) {
    return out << c.name;
}

// Where a field of the state lies in a saved state.
template <class Field>
std::size_t offsetIn(const Bytes& bytes, const sim::MatchState& state, const Field& field) {
    // The field must be a member of this very state object, as its offset is the distance between
    // the two addresses. The state fills the end of the buffer, so with a 16-byte header a field 8
    // bytes in lies at byte 24. The buffer must still have its full length.
    const auto* base = reinterpret_cast<const unsigned char*>(&state);
    const auto* at = reinterpret_cast<const unsigned char*>(&field);
    return bytes.size() - sizeof(sim::MatchState) + static_cast<std::size_t>(at - base);
}

class Refused : public ::testing::TestWithParam<Crafted> {};

TEST_P(Refused, ALoadOfACraftedStateThrowsSayingWhatAndChangesNothing) {
    const Crafted& c = GetParam();
    const auto arena = gameArena();
    sim::MatchSimulation source(arena, config(20, 3));
    playHunted(source, 700, 3);
    Bytes bytes;
    source.save(bytes);
    // A copy, so spoiling it leaves the source match alone.
    sim::MatchState state = source.state();
    // The cases below write to fixed places in the header, so a change of its size should stop the
    // test here.
    ASSERT_EQ(bytes.size(), sizeof(sim::MatchState) + 16) << "the header is 16 bytes";
    c.spoil(bytes, state);

    sim::MatchSimulation target(arena, config(20, 3));
    // Puts the target at frame 10, far from the source's state, so that even a partly applied load
    // would show in the checksum or the frame.
    play(target, 10);
    const std::uint64_t before = target.checksum();
    try {
        target.load(bytes);
        FAIL() << "loaded";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        // A search from the back limited to position 0 finds the text only at the very start, so
        // this checks the prefix.
        EXPECT_EQ(std::string(e.what()).rfind("saved match state: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(target.checksum(), before);
    EXPECT_EQ(target.state().frame, 10u);
}

// Writes a changed state back into the saved bytes.
void rewrite(Bytes& bytes, const sim::MatchState& state) {
    // Overwrites only the state at the end and leaves the header valid, so the load gets as far as
    // checking the fields.
    std::memcpy(bytes.data() + bytes.size() - sizeof state, &state, sizeof state);
}

// Turns a change to the state into a spoiler that also writes it back; without the write the saved
// bytes would stay good. The change is captured by value because the spoiler outlives this call.
template <class Change>
std::function<void(Bytes&, sim::MatchState&)> inState(Change change) {
    return [change](Bytes& bytes, sim::MatchState& state) {
        change(state);
        rewrite(bytes, state);
    };
}

// For values a bool cannot hold: assigning 2 to the field itself would store true, so the byte has
// to be written directly.
void writeByte(Bytes& bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
}

// The first cases break the length or the header; the rest keep both intact and spoil one part of
// the state, so each reaches its own check and message.
INSTANTIATE_TEST_SUITE_P(
    Buffers, Refused,
    ::testing::Values(
        Crafted{"CutShort", [](Bytes& b, sim::MatchState&) { b.pop_back(); }, "bytes, not the"},
        Crafted{"OneByteMore", [](Bytes& b, sim::MatchState&) { b.push_back(0); },
                "bytes, not the"},
        Crafted{"Empty", [](Bytes& b, sim::MatchState&) { b.clear(); }, "0 bytes"},
        Crafted{"WrongMagic", [](Bytes& b, sim::MatchState&) { b[0] ^= 0xffu; },
                "not a state of this game's layout"},
        Crafted{"OtherLayoutVersion", [](Bytes& b, sim::MatchState&) { b[4] ^= 0x40u; },
                "not a state of this game's layout"},
        Crafted{"OtherRules",
                [](Bytes& b, sim::MatchState&) {
                    // Kept in a 16-bit variable so that exactly the two bytes at offset 6 are
                    // replaced.
                    const std::uint16_t rules = sim::rulesVersion + 1;
                    std::memcpy(b.data() + 6, &rules, sizeof rules);
                },
                "this game plays rules"},
        Crafted{"OtherPlayers", inState([](sim::MatchState& s) { s.slotsInPlay = 0b0111; }),
                "other players"},
        Crafted{"BatPreysOnAMissingSlot", inState([](sim::MatchState& s) { s.birds[2].prey = 9; }),
                "a bat refers"},
        Crafted{"BatThrownByAMissingSlot",
                inState([](sim::MatchState& s) { s.birds[0].thrower = -5; }), "a bat refers"},
        Crafted{"BatCarriedByAKnifeOutOfThePool", inState([](sim::MatchState& s) {
                    s.birds[1].knife = {99, 1};
                }),
                "a bat refers"},
        Crafted{"KnifeOfAMissingThrower",
                inState([](sim::MatchState& s) { s.knives[15].thrower = 4; }), "thrower"},
        Crafted{"TimerForABatOutOfThePool", inState([](sim::MatchState& s) {
                    // The action is set along with the bird, so the timer is one that refers to a
                    // bat, and index 40 lies outside the pool.
                    s.timers[31].action = sim::Timer::Action::RemoveBird;
                    s.timers[31].bird = {40, 1};
                }),
                "a timer is out of range"},
        Crafted{"TimerOfNoAction", inState([](sim::MatchState& s) {
                    s.timers[0].action = static_cast<sim::Timer::Action>(9);
                }),
                "a timer is out of range"},
        Crafted{"RouteThroughAMissingPoint", inState([](sim::MatchState& s) {
                    // Length 2 and index 0 are in range and make entry 1 part of the route, so the
                    // refusal is about point 6 and not the length.
                    s.pentagram.routeLength = 2;
                    s.pentagram.routeIndex = 0;
                    s.pentagram.route[1] = 6;
                }),
                "names point 6"},
        Crafted{"RouteLongerThanItsRoom",
                inState([](sim::MatchState& s) { s.pentagram.routeLength = 17; }),
                "route is out of range"},
        Crafted{"RoutePastItsEnd", inState([](sim::MatchState& s) {
                    // An index equal to the length is already past the end: a route of 4 has
                    // entries 0 to 3.
                    s.pentagram.routeLength = 4;
                    s.pentagram.routeIndex = 4;
                }),
                "route is out of range"},
        Crafted{
            "TruthValueOfTwo",
            [](Bytes& b, sim::MatchState& s) { writeByte(b, offsetIn(b, s, s.birds[3].alive), 2); },
            "birds[3].alive"},
        Crafted{
            "TruthValueOfAPlayer",
            [](Bytes& b,
               sim::MatchState& s) { writeByte(b, offsetIn(b, s, s.players[1].body.solid), 0x80); },
            "players[1].body.solid"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
