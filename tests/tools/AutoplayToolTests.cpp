/*
 * Checks the helpers behind a bot-driven run of the game, each fed with input made here. Intents
 * are pressed on virtual pads and read back through InputManager's first slot, which needs a poll
 * after each change and a bindPads once a pad has come. Small WAV files are written to temporary
 * paths and summarised, word lists are parsed as command lines, and frames with known positions
 * and times are shown to a PentagramWatch. The writing and argument helpers come before the tests
 * that use them, and the expected figures follow from the constants in that input.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BotPads.hpp"
#include "Options.hpp"
#include "PentagramWatch.hpp"
#include "WaveCheck.hpp"
#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "support/ScratchFolder.hpp"
#include "support/TestWorld.hpp"
#include "support/VirtualPads.hpp"

namespace {

// A bot's intent must reach the game as the same logical controls, through
// SDL's mappings and the game's Controller, whatever the pad's layout.
class BotPadsTest : public ::testing::TestWithParam<const char*> {};

// The "generic" pad is plugged in first, yet slot 0 must go to the layout under test, the second
// pad: every value read from slot 0 below is one held on pads[1].
TEST_P(BotPadsTest, IntentReadsBackAsTheSameLogicalControls) {
    TestWorld world;
    BotPads pads({"generic", GetParam()});
    useSdlPads();
    InputManager& input = InputManager::instance();
    input.pollControllers();
    input.bindPads();
    ASSERT_TRUE(input.slot(0).ready()) << "the pad's own mapping line was added";
    // This reference belongs to the device now in slot 0. It is not used once the pad is
    // unplugged; the last check asks the slot for its device again.
    const InputDevice& controller = *input.slot(0).device;
    const PadId id = pads.pads[1]->id();

    MatchBot::Intent intent;
    intent.moveX = -0.5f;
    intent.moveY = 1.f;
    intent.aimX = 0.25f;
    intent.aimY = -1.f;
    intent.throwKnife = true;
    // Nothing reaches the controller until the next poll. Axes read back as percentages, so an
    // intent of -0.5 comes out as -50 and 1 as 100; signs must survive each layout's mapping.
    pads.hold(id, intent);
    input.pollControllers();
    EXPECT_NEAR(controller.axisPosition(controls::moveXAxis), -50.f, 0.01f);
    EXPECT_NEAR(controller.axisPosition(controls::moveYAxis), 100.f, 0.01f);
    EXPECT_NEAR(controller.axisPosition(controls::aimXAxis), 25.f, 0.01f);
    EXPECT_NEAR(controller.axisPosition(controls::aimYAxis), -100.f, 0.01f);
    EXPECT_TRUE(controller.buttonPressed(controls::throwButton));
    EXPECT_FALSE(controller.buttonPressed(controls::dashButton));
    EXPECT_FALSE(controller.buttonPressed(controls::confirmButton));

    input.snapshotControllerButtons();
    MatchBot::Intent dash;
    dash.dash = true;
    // The third argument holds the confirm control as well. This intent has no throw, and no
    // releaseAll comes between, so hold itself must let go of the button left from the first
    // intent.
    pads.hold(id, dash, true);
    input.pollControllers();
    EXPECT_TRUE(controller.buttonPressed(controls::dashButton));
    EXPECT_TRUE(controller.buttonPressed(controls::confirmButton));
    EXPECT_FALSE(controller.buttonPressed(controls::throwButton)) << "released to rest";

    // unplug hands back the layout's name, which is what plug needs to make a pad of the same
    // kind. The poll after it must leave the slot not ready, and only the new pad's poll and
    // bindPads fill it again.
    const std::string layout = pads.unplug(id);
    EXPECT_EQ(layout, GetParam());
    input.pollControllers();
    EXPECT_FALSE(input.slot(0).ready());
    const PadId again = pads.plug(layout);
    input.pollControllers();
    input.bindPads();
    // The cast to a reference throws std::bad_cast if the slot holds some device other than a
    // Controller, which fails the test.
    EXPECT_EQ(dynamic_cast<const Controller&>(*input.slot(0).device).padId, again);
}

// Each name becomes GetParam() in one run of the test above; "generic" is left out because it only
// serves there as the pad to be passed over.
INSTANTIATE_TEST_SUITE_P(Layouts, BotPadsTest, ::testing::Values("xbox", "ps", "switch"));

// A plain TEST can share the name BotPadsTest because the parametrised runs are registered under
// the prefix "Layouts/".
TEST(BotPadsTest, UnknownLayoutIsRefusedByName) {
    try {
        BotPads pads({"nes"});
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        // The message has to quote the refused name and list the accepted ones in exactly this
        // order, so a new layout changes this text too.
        EXPECT_NE(std::string(error.what()).find("\"nes\""), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("xbox, ps, switch, generic"), std::string::npos);
    }
}

// WAV numbers are little-endian, so the low byte goes first whatever the machine's own order: 1000
// is 0x03E8 and is written as E8 03.
void put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8));
}

// The low half goes first, which keeps all four bytes little-endian: 0x12345678 is written as 78
// 56 34 12.
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Writes mono 16-bit PCM at 1000 Hz; dataSize overrides the data chunk's size
// as an interrupted writer would leave it.
std::string writeWave(const std::string& name, const std::vector<std::int16_t>& samples,
                      long dataSize = -1) {
    const std::string path = privateTempPath(name);
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // header, then the samples. It keeps the real length even when dataSize overrides the data
    // chunk's own.
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: PCM, one channel, 1000 samples a second, 2000 bytes a
    // second (1000 x 2), 2 bytes per sample frame, 16 bits per sample. Changing the rate means
    // changing the byte rate with it.
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, 1000);
    put32(out, 2000);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    // Any negative dataSize stands for the true size; 0 is a real override and is written as it
    // is.
    put32(out, dataSize < 0 ? bytes : static_cast<std::uint32_t>(dataSize));
    for (std::int16_t s : samples) {
        // The cast keeps the two's complement bits, so -32768 becomes 0x8000 and is stored as 00
        // 80.
        put16(out, static_cast<std::uint16_t>(s));
    }
    // The stream is closed, and so flushed, when the function returns; the caller can read the
    // whole file at once.
    return path;
}

// 0.5 s of silence, 1 s of a tone at half scale, 0.5 s of silence.
std::vector<std::int16_t> quietLoudQuiet() {
    // At 1000 Hz, 2000 samples last 2 s, and indices 500 to 1499 are the second from 0.5 s to 1.5
    // s. A step of 0.7 radians gives about 9 samples a cycle, so a 50 ms window inside the tone
    // holds over five cycles and cannot pass for silence.
    std::vector<std::int16_t> samples(2000, 0);
    for (int i = 500; i < 1500; ++i) {
        samples[i] = static_cast<std::int16_t>(16384 * std::sin(i * 0.7));
    }
    return samples;
}

TEST(WaveCheckTest, PeakFirstSoundAndSilentShare) {
    // The same figures must come out for a correct size, for 0 and for 0xFFFFFFFF, so the length
    // has to be found without relying on the header. With a 64-bit long the last value stays
    // positive, apart from the -1 that means no override.
    for (long dataSize : {-1L, 0L, 0xFFFFFFFFL}) {
        SCOPED_TRACE(dataSize);
        const WaveSummary wave = summariseWave(writeWave("wave.wav", quietLoudQuiet(), dataSize));
        EXPECT_EQ(wave.sampleRate, 1000u);
        EXPECT_DOUBLE_EQ(wave.seconds, 2.0);
        // The tone's amplitude is 16384, half of the 32768 that counts as full scale.
        EXPECT_NEAR(wave.peak, 0.5, 0.001);
        EXPECT_NEAR(wave.firstSound, 0.5, 0.01);
        // 30 windows of 50 ms from the first sound on, 10 of them silent.
        EXPECT_NEAR(wave.silentShare, 1.0 / 3.0, 0.04);
    }
}

// The samples are 3, not 0: about 0.0001 of full scale must still count as silence. A negative
// firstSound means that no sound was found, and the silent share is then the whole file.
TEST(WaveCheckTest, AllSilenceHasNoFirstSound) {
    const WaveSummary wave =
        summariseWave(writeWave("silent.wav", std::vector<std::int16_t>(500, 3)));
    EXPECT_LT(wave.firstSound, 0.0);
    EXPECT_DOUBLE_EQ(wave.silentShare, 1.0);
}

TEST(WaveCheckTest, NotAWaveFileNamesTheFile) {
    const std::string path = privateTempPath("notwave.wav");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is read.
    std::ofstream(path) << "hello";
    EXPECT_THROW(
        {
            try {
                summariseWave(path);
            } catch (const std::runtime_error& error) {
                EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
                // Rethrown so that the surrounding EXPECT_THROW still sees the exception after its
                // message has been checked.
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THROW(summariseWave(privateTempPath("missing.wav")), std::runtime_error);
}

// The pointers lead into the strings of words, so words must outlive the result and stay
// unchanged. There is no closing null pointer as main's argv has; the count passed beside it marks
// the end.
std::vector<char*> argv(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (auto& word : words) {
        pointers.push_back(word.data());
    }
    return pointers;
}

TEST(AutoplayOptionsTest, ReadsEveryOption) {
    std::vector<std::string> words = {"autoplay", "--matches", "3",   "--no-draw",  "--seed",
                                      "9",        "--fps",     "120", "--pads",     "switch,ps",
                                      "--check",  "--unplug",  "30",  "--computer", "2:easy"};
    auto args = argv(words);
    const Options options = parseOptions(static_cast<int>(args.size()), args.data());
    EXPECT_EQ(options.matches, 3);
    EXPECT_FALSE(options.draw);
    EXPECT_EQ(options.seed, 9u);
    // 1,000,000 / 120 is 8333.33, kept as whole microseconds.
    EXPECT_EQ(options.frameMicroseconds, 8333);
    EXPECT_EQ(options.pads, (std::vector<std::string>{"switch", "ps"}));
    EXPECT_EQ(options.unplugAt, 30);
    EXPECT_TRUE(options.check);
    // The player number before the colon picks the place: "2:easy" fills index 1, and the empty
    // string at index 0 means no computer there.
    EXPECT_EQ(options.computers, (std::array<std::string, 2>{"", "easy"}));

    // Given in reverse order, the levels must still land by player number and not by position on
    // the command line.
    std::vector<std::string> both = {"autoplay", "--computer", "2:hard", "--computer", "1:normal"};
    auto bothArgs = argv(both);
    EXPECT_EQ(parseOptions(static_cast<int>(bothArgs.size()), bothArgs.data()).computers,
              (std::array<std::string, 2>{"normal", "hard"}));
}

TEST(AutoplayOptionsTest, BadValuesAreRefusedByName) {
    // Besides single bad values, the list holds a missing value, an unknown option and pairs that
    // are refused only together, such as --no-draw with --screenshots or a computer with --unplug.
    // In those pairs each value is well formed, so the check has to look at the options as a
    // whole.
    const std::vector<std::vector<std::string>> cases = {
        {"autoplay", "--matches", "x"},
        {"autoplay", "--matches", "-1"},
        {"autoplay", "--fps", "0"},
        {"autoplay", "--seed"},
        {"autoplay", "--bogus"},
        {"autoplay", "--no-draw", "--screenshots", "d"},
        {"autoplay", "--pads", "xbox,nes"},
        {"autoplay", "--unplug", "0"},
        {"autoplay", "--computer", "3:hard"},
        {"autoplay", "--computer", "hard"},
        {"autoplay", "--computer", "1:expert"},
        {"autoplay", "--computer", "1:easy", "--computer", "1:hard"},
        {"autoplay", "--computer", "1:easy", "--unplug", "30"},
        {"autoplay", "--host", "27960", "--net-give-up", "0"},
        {"autoplay", "--host", "27960", "--net-give-up", "31"},
        {"autoplay", "--host", "27960", "--net-delay", "0"},
        {"autoplay", "--host", "27960", "--net-delay", "160", "--net-lossy"},
        {"autoplay", "--join", "127.0.0.1:27960", "--net-listen", "192.0.2.2"},
    };
    // Copied on purpose: argv needs strings it can point into as char*, which the const list does
    // not allow.
    for (auto words : cases) {
        auto args = argv(words);
        EXPECT_THROW(parseOptions(static_cast<int>(args.size()), args.data()),
                     std::invalid_argument)
            << words[1];
    }
}

// Both sides of a networked run play as fast as the rollback lets them
// unless told to keep to the wall clock; a test may give up on the other
// side sooner than the game does.
TEST(AutoplayOptionsTest, ANetworkedRunKeepsToTheWallClockOnlyWhenAsked) {
    struct Case {
        std::vector<std::string> words;
        bool realtime;
        // 0 means the option was not given, and Autoplay then leaves the session's own waiting
        // time in place.
        int giveUp;
    };
    const Case cases[] = {
        {{"autoplay", "--host", "27960"}, false, 0},
        {{"autoplay", "--join", "127.0.0.1:27960", "--realtime"}, true, 0},
        {{"autoplay", "--host", "27960", "--net-give-up", "5"}, false, 5},
    };
    for (Case c : cases) {
        auto args = argv(c.words);
        const Options options = parseOptions(static_cast<int>(args.size()), args.data());
        EXPECT_TRUE(options.networked()) << c.words[2];
        EXPECT_EQ(options.realtime, c.realtime) << c.words[2];
        EXPECT_EQ(options.netGiveUp, c.giveUp) << c.words[2];
    }
}

// The keyboard player takes one slot: the other is the one pad's.
TEST(AutoplayOptionsTest, AKeyboardPlayerLeavesOnePadForTheOther) {
    struct Case {
        std::vector<std::string> words;
        int keyboardSlot;
        std::vector<std::string> pads;
    };
    // With a keyboard player the default pads shrink from xbox and ps to xbox alone. "generic"
    // does not count as the one pad, so "generic,ps" is accepted, and --pads may stand before or
    // after --keyboard.
    const Case accepted[] = {
        {{"autoplay", "--keyboard", "1"}, 1, {"xbox"}},
        {{"autoplay", "--pads", "generic,ps", "--keyboard", "2"}, 2, {"generic", "ps"}},
        {{"autoplay", "--keyboard", "2", "--pads", "switch"}, 2, {"switch"}},
        {{"autoplay"}, 0, {"xbox", "ps"}},
    };
    for (Case c : accepted) {
        auto args = argv(c.words);
        const Options options = parseOptions(static_cast<int>(args.size()), args.data());
        EXPECT_EQ(options.keyboardSlot, c.keyboardSlot) << c.words.size();
        EXPECT_EQ(options.pads, c.pads) << c.words.size();
    }
    // Slots outside 1 and 2, two usable pads, no usable pad, --unplug, and a second --keyboard are
    // each refused.
    const std::vector<std::vector<std::string>> refused = {
        {"autoplay", "--keyboard", "0"},
        {"autoplay", "--keyboard", "3"},
        {"autoplay", "--keyboard", "1", "--pads", "xbox,ps"},
        {"autoplay", "--keyboard", "1", "--pads", "generic"},
        {"autoplay", "--keyboard", "1", "--unplug", "30"},
        {"autoplay", "--keyboard", "1", "--keyboard", "2"},
    };
    // The failure label is words[3 % size]: a five-word case shows its second option, while a
    // three-word one wraps round to index 0 and shows "autoplay".
    for (auto words : refused) {
        auto args = argv(words);
        EXPECT_THROW(parseOptions(static_cast<int>(args.size()), args.data()),
                     std::invalid_argument)
            << words[3 % words.size()];
    }

    // Naming the same slot twice is refused too, although the two values agree; the text is
    // compared in full.
    std::vector<std::string> twice = {"autoplay", "--keyboard", "2", "--keyboard", "2"};
    auto twiceArgs = argv(twice);
    try {
        parseOptions(static_cast<int>(twiceArgs.size()), twiceArgs.data());
        ADD_FAILURE() << "a second --keyboard is taken";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "--keyboard is given twice; one player plays with the keyboard and mouse");
    }
}

// Frames of a match as the pentagram watch sees them: a route of 600 px at
// 100 px/s from (0, 0) over (300, 0) to (300, 300).
TEST(PentagramWatchTest, FlagsAPentagramOffItsRunOrShownBeyondItsRoute) {
    // routeIndex is the place in the route of the point being headed for, 0 at the start;
    // simulated is the match time in seconds.
    struct Frame {
        bool shown;
        sf::Vector2f at;
        int routeIndex;
        double simulated;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        // The start of the fault's text; empty for none.
        std::string fault;
    };
    // A route begun at 1.0 s reaches the corner at 4.0 (300 px) and its end at 7.0 (600 px), so
    // being shown at 7.2 is a fault and being hidden at 30 is not. Going back to index 0 at 5.0
    // allows showing until 11.0. The last frame of that case is at 500 px when 600 were possible:
    // lagging along the run is accepted, while 4 px past its end or 2 px beside it is not.
    const std::vector<Case> cases = {
        {"on its way",
         {{false, {}, 0, 1.0},
          {true, {0, 0}, 0, 1.0},
          {true, {150, 0}, 1, 2.5},
          {true, {300, 0.3f}, 2, 4.003},
          {true, {300, 299}, 2, 6.99},
          {false, {300, 300}, 2, 7.0},
          {false, {300, 300}, 2, 30.0}},
         ""},
        {"a new route restarts the time",
         {{true, {0, 0}, 0, 1.0},
          {true, {300, 100}, 2, 5.0},
          {true, {0, 0}, 0, 5.0},
          {true, {300, 200}, 2, 11.0}},
         ""},
        {"past a point",
         {{true, {0, 0}, 0, 1.0}, {true, {304, 0}, 1, 4.04}},
         "the pentagram left its route"},
        {"beside its run",
         {{true, {0, 0}, 0, 1.0}, {true, {150, 2}, 1, 2.5}},
         "the pentagram left its route"},
        {"shown after its route",
         {{true, {0, 0}, 0, 1.0}, {true, {300, 300}, 2, 7.2}},
         "the pentagram is still shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PentagramWatch::Route pentagram;
        pentagram.routePoints = {{0, 0}, {300, 0}, {300, 300}};
        pentagram.route = {0, 1, 2};
        pentagram.speed = 100.f;
        // The watch remembers the route's start between calls to look, so each case needs a fresh
        // one and its frames in order of time.
        PentagramWatch watch;
        std::string fault;
        for (const Frame& frame : c.frames) {
            pentagram.routeIndex = frame.routeIndex;
            PentagramWatch::Sighting sighting;
            sighting.shown = frame.shown;
            sighting.at = frame.at;
            sighting.simulated = frame.simulated;
            // look returns a text only when it sees a fault. The first one is kept and the
            // remaining frames are still shown to the watch.
            if (auto seen = watch.look(pentagram, sighting); seen && fault.empty()) {
                fault = *seen;
            }
        }
        if (c.fault.empty()) {
            EXPECT_EQ(fault, "");
        } else {
            // rfind from position 0 finds the text only at the very start, so whatever follows it
            // in the message is free to vary.
            EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault;
        }
    }
}

}  // namespace

// Only the two extremes of 16 bits count: 32767 and -32768 give 2, while 32766 is one step short.
// The plain tone peaks near 16384 and must give 0.
TEST(WaveCheckTest, SamplesAtFullScaleCountAsClipped) {
    std::vector<std::int16_t> samples = quietLoudQuiet();
    samples[600] = 32767;
    samples[700] = -32768;
    samples[800] = 32766;
    const WaveSummary wave = summariseWave(writeWave("clipped.wav", samples));
    EXPECT_EQ(wave.clippedSamples, 2u);
    EXPECT_EQ(summariseWave(writeWave("clean.wav", quietLoudQuiet())).clippedSamples, 0u);
}
