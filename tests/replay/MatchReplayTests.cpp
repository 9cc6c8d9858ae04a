/*
 * Checks match replays from their bytes up to a replayed match. The format tests get their input
 * in two ways, from the encoder and from content laid out by hand in Payload and wrapped by
 * pack(), so an error shared by encoder and decoder still shows; refusal() turns a decode into its
 * message for comparison. Loading is then tested on real files, a pipe and a folder. The fixture's
 * tests run the whole path: a scripted match feeds the recorder, finish() writes the file, the
 * file is loaded again and the verifier plays its inputs against the stored checksums.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zstd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "match/MatchRules.hpp"
#include "replay/MatchReplayFile.hpp"
#include "replay/MatchReplayRecorder.hpp"
#include "replay/MatchReplayVerifier.hpp"
#include "replay/RegularFile.hpp"
#include "replay/ReplayLevel.hpp"
#include "support/RealAssets.hpp"
#include "support/ScratchFolder.hpp"
#include "support/ScriptedMatch.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// 2026-12-15 20:15:30 UTC.
constexpr std::time_t recordedAt = 1797365730;

// Every field of an input set, each to another value, so a field that is
// not carried shows.
sim::SlotInput busyInput(std::uint32_t frame, std::size_t slot) {
    sim::SlotInput input;
    // For frame 0 and slot 1 the base is 7: first axis -93, last axis -99, held 0x8007, no aim at
    // a point, aim -31993 and 31992. The constants put the sticks at both ends of their range,
    // -100 and 100, and always set the highest and lowest held bits, so a lost sign or a narrowed
    // field is noticed.
    const int base = static_cast<int>(frame + 7 * slot);
    input.axes = {static_cast<std::int8_t>(base % 201 - 100), -37, 100,
                  static_cast<std::int8_t>(-100 + static_cast<int>(slot))};
    input.held = static_cast<std::uint16_t>(0x8001 | base);
    input.aimsAtPoint = base % 2 == 0;
    input.aimX = static_cast<std::int16_t>(-32000 + base);
    input.aimY = static_cast<std::int16_t>(31999 - base);
    return input;
}

MatchReplay sampleReplay(std::array<bool, sim::maxSlots> inPlay, std::uint32_t frames = 125) {
    MatchReplay replay;
    replay.gameVersion = "0.1.0";
    replay.levelName = "Map.tmx";
    // All eight bytes differ, so a swapped or missing byte changes the value.
    replay.levelHash = 0x0123456789abcdefull;
    replay.seed = 0xfeedbeef;
    // The length the match was set to, not the number of frames recorded; a replay may hold fewer,
    // as here.
    replay.matchFrames = 7201;
    replay.slotsInPlay = inPlay;
    replay.arenaName = "Crypt";
    for (std::size_t slot = 0; slot < sim::maxSlots; ++slot) {
        // Slots not in play keep their default texts, score and inputs. The comparison covers
        // whole arrays, so the decoder must leave those entries at their defaults too.
        if (inPlay[slot]) {
            replay.slots[slot] = "pad " + std::to_string(slot);
            replay.players[slot] = "player " + std::to_string(slot);
            // Slot 0 gets -1 and slot 1 gets 999, so a negative score makes the trip as well.
            replay.scores[slot] = static_cast<std::int32_t>(slot * 1000) - 1;
        }
    }
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        replay.frames.push_back({});
        for (std::size_t slot = 0; slot < sim::maxSlots; ++slot) {
            if (inPlay[slot]) {
                replay.frames.back()[slot] = busyInput(frame, slot);
            }
        }
    }
    // One checksum per full 60 frames: 125 frames give 2, and the last 5 frames are covered by
    // lastChecksum alone.
    for (std::uint32_t i = 0; i < frames / MatchReplay::framesPerChecksum; ++i) {
        replay.checksums.push_back(0xdead0000beefull + i);
    }
    replay.lastChecksum = 0x5eed5eed5eed5eedull;
    return replay;
}

// Compares field by field so that a failure names the field. A field added to MatchReplay must be
// added here as well, or its loss goes unnoticed.
void expectSame(const MatchReplay& a, const MatchReplay& b) {
    EXPECT_EQ(a.gameVersion, b.gameVersion);
    EXPECT_EQ(a.rulesVersion, b.rulesVersion);
    EXPECT_EQ(a.levelName, b.levelName);
    EXPECT_EQ(a.levelHash, b.levelHash);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.matchFrames, b.matchFrames);
    EXPECT_EQ(a.slotsInPlay, b.slotsInPlay);
    EXPECT_EQ(a.slots, b.slots);
    EXPECT_EQ(a.arenaName, b.arenaName);
    EXPECT_EQ(a.players, b.players);
    EXPECT_EQ(a.scores, b.scores);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.checksums, b.checksums);
    EXPECT_EQ(a.lastChecksum, b.lastChecksum);
}

// The content as docs/replays.md lays it out, written here on its own so
// that each field can be set out of range. Two slots in play unless the
// mask says otherwise.
struct Payload {
    std::string version = "0.1.0";
    std::string level = "Map.tmx";
    std::uint32_t matchFrames = 7201;
    std::uint8_t mask = 0b11;
    std::string slot = "keyboard";
    std::int32_t score = 22;
    std::uint32_t frames = 120;
    // Set, this replaces only the count that is written; the inputs that follow still go by
    // `frames`. That is how a count gets to promise more than the content holds.
    std::optional<std::uint32_t> frameCount;
    // One input, written for every slot of every frame.
    Bytes input = Bytes(MatchReplayFile::inputBytes, 0);
    // The count that is claimed and the number really written are set apart, so either can be
    // wrong on its own. Unset, both follow from `frames`.
    std::optional<std::uint32_t> checksumCount;
    std::optional<std::uint32_t> checksumsWritten;
    bool lastChecksum = true;
    Bytes trailing;

    Bytes bytes() const {
        Bytes out;
        // Lowest byte first: 7201 is 0x1c21 and goes out in four bytes as 21 1c 00 00.
        const auto little = [&out](std::uint64_t v, int count) {
            for (int i = 0; i < count; ++i) {
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
            }
        };
        // A length in four bytes, then the characters without a terminator: "Crypt" takes 9 bytes.
        const auto text = [&](const std::string& s) {
            little(s.size(), 4);
            out.insert(out.end(), s.begin(), s.end());
        };
        text(version);
        text(level);
        // The level's hash in eight bytes, then the seed in four.
        little(1, 8);
        little(2, 4);
        little(matchFrames, 4);
        out.push_back(mask);
        // Two slots, two players with scores and two inputs per frame are written whatever the
        // mask says. A mask that names another number of slots therefore no longer fits the
        // content, and suits only tests where the mask itself is refused.
        text(slot);
        text(slot);
        text("Crypt");
        text("keyboard and mouse");
        // The cast keeps the bits of a negative score in two's complement: -1000000 is written as
        // 0xfff0bdc0.
        little(static_cast<std::uint32_t>(score), 4);
        text("computer (easy)");
        little(11, 4);
        little(frameCount.value_or(frames), 4);
        for (std::uint32_t i = 0; i < frames * 2; ++i) {
            out.insert(out.end(), input.begin(), input.end());
        }
        // 120 frames give 2 checksums, which matches the count a valid replay must state.
        const std::uint32_t checksums = frames / 60;
        little(checksumCount.value_or(checksums), 4);
        for (std::uint32_t i = 0; i < checksumsWritten.value_or(checksums); ++i) {
            little(0x1111111111111111ull * (i + 1), 8);
        }
        if (lastChecksum) {
            little(0x2222, 8);
        }
        out.insert(out.end(), trailing.begin(), trailing.end());
        return out;
    }
};

// A file around the content: signature, format and rules versions, the size it claims.
Bytes pack(const Bytes& raw, std::optional<std::uint32_t> claimed = std::nullopt,
           std::uint16_t format = MatchReplay::formatVersion,
           std::uint16_t rules = sim::rulesVersion) {
    // ZSTD_compressBound() is the most the compressed data can take, so the call cannot run out of
    // room; the buffer is cut to the real size afterwards.
    Bytes packed(ZSTD_compressBound(raw.size()));
    const std::size_t size = ZSTD_compress(packed.data(), packed.size(), raw.data(), raw.size(), 3);
    EXPECT_FALSE(ZSTD_isError(size));
    packed.resize(size);
    // The prefix is 12 bytes long: 4 of signature, 2 of format version, 2 of rules version and 4
    // of claimed size. Only what follows is compressed, so versions and size can be judged before
    // anything is unpacked.
    Bytes out = {'V', 'K', 'R', 'P'};
    for (std::uint32_t v : {std::uint32_t{format}, std::uint32_t{rules}}) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    // Unless a test claims otherwise the size is the true one, so this check passes and the
    // content itself is put to the test.
    const std::uint32_t claim = claimed.value_or(static_cast<std::uint32_t>(raw.size()));
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(claim >> (8 * i)));
    }
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

// The decoder's message for the bytes, or "" when it read them.
std::string refusal(const Bytes& bytes) {
    // Only ReplayError counts as a refusal. Any other exception leaves this function and fails the
    // test, so bad bytes must not surface as some library's error.
    try {
        MatchReplayFile::decode(bytes);
    } catch (const ReplayError& error) {
        return error.what();
    }
    return "";
}

TEST(MatchReplayFileTest, AReplayComesBackFieldForFieldWhateverSlotsPlay) {
    // Besides the plain pair there is a gap after slot 0 and a match of the last slot alone. An
    // index that counts players instead of slots would put their data in the wrong place.
    for (const auto& inPlay : {std::array<bool, sim::maxSlots>{true, true, false, false},
                               std::array<bool, sim::maxSlots>{true, false, true, true},
                               std::array<bool, sim::maxSlots>{false, false, false, true}}) {
        const MatchReplay replay = sampleReplay(inPlay);
        expectSame(MatchReplayFile::decode(MatchReplayFile::encode(replay)), replay);
    }
}

TEST(MatchReplayFileTest, OlderFormatsAndOtherRulesAreRefusedByTheirVersions) {
    // Format 4 held another layout after the same prefix.
    const Bytes fourth = pack(Bytes(200, 0), std::nullopt, 4, 1);
    const Bytes good = MatchReplayFile::encode(sampleReplay({true, true, false, false}));
    // Overwrites the two versions in a valid file, low byte first: 999 becomes e7 03. Everything
    // else stays readable, so the version is the only ground for refusal.
    const auto withVersions = [&good](std::uint16_t format, std::uint16_t rules) {
        Bytes bytes = good;
        bytes[4] = static_cast<std::uint8_t>(format);
        bytes[5] = static_cast<std::uint8_t>(format >> 8);
        bytes[6] = static_cast<std::uint8_t>(rules);
        bytes[7] = static_cast<std::uint8_t>(rules >> 8);
        return bytes;
    };
    // The first entry has both an old format and other rules, and the message must speak of the
    // format: it is judged first, since the format decides how the rest is to be read. A newer
    // format is refused just like an older one.
    const struct {
        Bytes bytes;
        std::string message;
    } cases[] = {
        {fourth, "the replay's format is version 4; this game reads version 5"},
        {withVersions(1, sim::rulesVersion),
         "the replay's format is version 1; this game reads version 5"},
        {withVersions(6, sim::rulesVersion),
         "the replay's format is version 6; this game reads version 5"},
        {withVersions(5, 999),
         "the replay was played by rules version 999; this game plays version " +
             std::to_string(sim::rulesVersion)},
        {withVersions(5, 1),
         "the replay was played by rules version 1; this game plays version " +
             std::to_string(sim::rulesVersion)},
        {Bytes{'V', 'K', 'R', 'Q', 5, 0, 2, 0, 0, 0, 0, 0},
         "this is not a replay file (it does not begin with \"VKRP\")"},
        {Bytes{'V', 'K', 'R'}, "this is not a replay file"},
    };
    for (const auto& each : cases) {
        // rfind() with position 0 can match only at the start, so this asks whether the message
        // begins with the expected text; it may go on after that.
        EXPECT_EQ(refusal(each.bytes).rfind(each.message, 0), 0u)
            << refusal(each.bytes) << " / " << each.message;
    }
}

// The packed content twice over: one frame whole, then another.
Bytes twoFrames() {
    // The second copy leaves out its 12 bytes of prefix, so two compressed frames stand back to
    // back while the header states the size of the first. Zstandard allows such a sequence, so the
    // decoder has to look for the end of the first frame itself.
    Bytes bytes = pack(Payload().bytes());
    const Bytes again = pack(Payload().bytes());
    bytes.insert(bytes.end(), again.begin() + 12, again.end());
    return bytes;
}

TEST(MatchReplayFileTest, EachFieldOutOfRangeIsRefusedWithWhatIsWrong) {
    // Establishes that the unchanged content is read. Without this, a fault in Payload could make
    // the cases below pass for the wrong reason.
    ASSERT_EQ(refusal(pack(Payload().bytes())), "");
    // Applies one change to fresh valid content, so the cases do not influence each other.
    const auto with = [](auto change) {
        Payload payload;
        change(payload);
        return pack(payload.bytes());
    };
    // Most values lie just past a limit: 108001 over 108000, text of 257 bytes over 256, 7202
    // frames in a match of 7201. A mask of 16 sets the fifth bit where there are four slots. A
    // count of 7201 is within the limit but only 120 frames follow, so the inputs run out. In an
    // input, bytes 0 to 3 are the sticks, 4 and 5 the held buttons and 6 the aim flag; as every
    // input is the same, the first one, frame 1 and slot 1, is named.
    const struct {
        Bytes bytes;
        std::string message;
    } cases[] = {
        {with([](Payload& p) { p.matchFrames = 0; }),
         "the replay's match length of 0 frames is outside 1 to 108000"},
        {with([](Payload& p) { p.matchFrames = 108001; }),
         "the replay's match length of 108001 frames is outside 1 to 108000"},
        {with([](Payload& p) { p.mask = 0; }), "the replay's slots in play (0) are none or more"},
        {with([](Payload& p) { p.mask = 16; }), "the replay's slots in play (16) are none or more"},
        {with([](Payload& p) { p.slot = std::string(257, 'x'); }),
         "the replay's slot is 257 bytes long, more than 256"},
        {with([](Payload& p) { p.score = 1000000; }), "the replay's score of 1000000 is outside"},
        {with([](Payload& p) { p.score = -1000000; }), "the replay's score of -1000000 is outside"},
        {with([](Payload& p) { p.frameCount = 0; }), "the replay claims 0 frames, outside 1 to"},
        {with([](Payload& p) { p.frameCount = 7202; }),
         "the replay claims 7202 frames, outside 1 to its match's length of 7201"},
        {with([](Payload& p) { p.frameCount = 4000000000u; }),
         "the replay claims 4000000000 frames"},
        {with([](Payload& p) { p.frameCount = 7201; }), "the replay ends inside its inputs"},
        {with([](Payload& p) { p.input[3] = 101; }),
         "an input's stick is out of -100..100: 101 in frame 1, slot 1"},
        {with([](Payload& p) { p.input[0] = static_cast<std::uint8_t>(-101); }),
         "an input's stick is out of -100..100: -101 in frame 1, slot 1"},
        {with([](Payload& p) { p.input[6] = 2; }), "an input's aim flag is 2 in frame 1, slot 1"},
        {with([](Payload& p) { p.checksumCount = 3; }),
         "the replay has 3 checksums for 120 frames, not one per 60"},
        {with([](Payload& p) {
             // Two checksums are announced and one is written. The last checksum must go too, or
             // its eight bytes would be read as the second one and the complaint would be about
             // the last.
             p.checksumsWritten = 1;
             p.lastChecksum = false;
         }),
         "the replay ends inside its checksums"},
        {with([](Payload& p) { p.lastChecksum = false; }),
         "the replay ends inside its last checksum"},
        {with([](Payload& p) { p.trailing = {0}; }),
         "the replay has 1 bytes after its last checksum"},
        {pack(Payload().bytes(), 0xffffffffu),
         "the replay claims 4294967295 bytes of content, more than a replay holds"},
        {pack(Payload().bytes(), 100), "the replay's content is more than the 100 bytes"},
        {pack(Payload().bytes(), 0), "the replay's content is more than the 0 bytes"},
        {pack(Payload().bytes(), static_cast<std::uint32_t>(Payload().bytes().size() + 1)),
         "the replay's content is " + std::to_string(Payload().bytes().size()) +
             " bytes, its header says " + std::to_string(Payload().bytes().size() + 1)},
        {twoFrames(), "the replay has " + std::to_string(pack(Payload().bytes()).size() - 12) +
                          " bytes after its content"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(refusal(each.bytes).rfind(each.message, 0), 0u)
            << refusal(each.bytes) << " / " << each.message;
    }
}

TEST(MatchReplayFileTest, AFileCutAtAnyLengthIsRefused) {
    const Bytes whole = MatchReplayFile::encode(sampleReplay({true, true, false, false}, 300));
    // Covers cuts in the signature, the versions, the claimed size and the compressed content. The
    // full length is left out, as that file is valid.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        EXPECT_NE(
            refusal(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))), "")
            << length;
    }
}

// A changed byte anywhere is refused with a message or read as some replay
// within the bounds, never more.
TEST(MatchReplayFileTest, DamagedBytesAreRefusedOrReadWithinBounds) {
    const Bytes file = MatchReplayFile::encode(sampleReplay({true, true, false, false}));
    int refused = 0;
    for (std::size_t at = 0; at < file.size(); ++at) {
        // The lowest bit, the highest bit and all bits. None of these is zero, so the exclusive or
        // always changes the byte.
        for (std::uint8_t flip : {0x01, 0x80, 0xff}) {
            Bytes damaged = file;
            damaged[at] ^= flip;
            try {
                // Some damage still decodes, for instance where it hits a name or a score, so
                // equality with the original is not asked. What must hold are the bounds other
                // code relies on: no more frames than the match has, a match within the maximum,
                // and one checksum per full 60 frames.
                const MatchReplay read = MatchReplayFile::decode(damaged);
                EXPECT_LE(read.frames.size(), read.matchFrames);
                EXPECT_LE(read.matchFrames, MatchReplay::maxFrames);
                EXPECT_EQ(read.checksums.size(),
                          read.frames.size() / MatchReplay::framesPerChecksum);
            } catch (const ReplayError& error) {
                EXPECT_STRNE(error.what(), "");
                ++refused;
            }
        }
    }
    // Guards against a loop that passes because no damage was ever noticed.
    EXPECT_GT(refused, 0);
}

// What the file says is shown as printable text: no control character,
// escape sequence or NUL reaches a terminal.
TEST(MatchReplayFileTest, TextsComeBackPrintable) {
    MatchReplay replay = sampleReplay({true, true, false, false});
    // The length is given because the text contains a NUL, at which a plain literal would end:
    // three characters, the escape, "[2J", the NUL and the x make 9.
    replay.gameVersion = std::string("0.1\x1b[2J\0x", 9);
    replay.levelName = "Map\a\r\n.tmx";
    replay.arenaName = "Cr\x1b]0;ypt";
    replay.players[0] = "online (\x07Robin)";
    replay.players[1] = "\t";
    // Written in two pieces because a hex escape takes every hex digit after it: in one literal
    // the 3 and the 1 would belong to the escape. The byte 0x9b alone starts a control sequence on
    // some terminals.
    replay.slots[0] =
        "Pad\x9b"
        "31m";
    replay.slots[1] = "\x7f";
    const MatchReplay read = MatchReplayFile::decode(MatchReplayFile::encode(replay));
    // Every byte that is not printable becomes one question mark, so the length stays the same and
    // the harmless rest of a sequence remains as text.
    EXPECT_EQ(read.gameVersion, "0.1?[2J?x");
    EXPECT_EQ(read.levelName, "Map???.tmx");
    EXPECT_EQ(read.slots[0], "Pad?31m");
    EXPECT_EQ(read.slots[1], "?");
    EXPECT_EQ(read.arenaName, "Cr?]0;ypt");
    EXPECT_EQ(read.players[0], "online (?Robin)");
    EXPECT_EQ(read.players[1], "?");
}

TEST(MatchReplayFileTest, OnlyRegularFilesAreReadAndEachRefusalNamesTheFile) {
    ScratchFolder folder("replay-load");
    const MatchReplay replay = sampleReplay({true, true, false, false});
    const Bytes bytes = MatchReplayFile::encode(replay);
    const std::string file =
        folder.write("match.vkreplay", std::string(bytes.begin(), bytes.end()));
    expectSame(MatchReplayFile::load(file), replay);

    const std::string pipe = folder.path("pipe.vkreplay");
    // Opening a pipe for plain reading waits until someone writes to it. Nobody does here, so a
    // loader that opened first and looked later would hang instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string cut = folder.writeCutOf(file, "cut.vkreplay");
    // Expected beginnings of the messages. All but the last fail on the path itself; the cut copy
    // is a regular file and fails only when its content is decoded.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {pipe, pipe + " is a named pipe, not a regular file"},
        {folder.path(), folder.path() + " is a folder, not a regular file"},
        {folder.path("none.vkreplay"), "cannot open " + folder.path("none.vkreplay")},
        {"", "cannot open "},
        {cut, cut + ": the replay's content"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        try {
            MatchReplayFile::load(path);
            ADD_FAILURE() << "read";
        } catch (const ReplayError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
        }
        // require() judges the kind of file, not its content, so the cut copy passes it, as is
        // checked after the loop.
        if (path != cut) {
            EXPECT_THROW(RegularFile::require(path), ReplayError);
        }
    }
    EXPECT_NO_THROW(RegularFile::require(file));
    EXPECT_NO_THROW(RegularFile::require(cut));
    // The limit holds whatever the file is.
    EXPECT_THROW(RegularFile::read(file, bytes.size() - 1), ReplayError);
    // The limit is inclusive: a file of exactly that many bytes is read whole.
    EXPECT_EQ(RegularFile::read(file, bytes.size()), bytes);
}

class MatchReplayTest : public ::testing::Test {
protected:
    // The clock and the process id go into the file name, so both are fixed here to make the name
    // predictable.
    MatchReplayTest() : recorder(folder.path("replays"), "0.1.0", 0, messages) {
        recorder.now = [] { return recordedAt; };
        recorder.folder.processId = 4242;
    }

    const std::string level = RealAssets::path("Cloister.tmx");
    // The folder and the message stream must stay declared before the recorder: it uses them from
    // its construction on, and as members are destroyed in reverse order they are still there when
    // it writes a pending match on its way out.
    ScratchFolder folder{"match-replays"};
    std::ostringstream messages;
    MatchReplayRecorder recorder;
    // Seed 7, 7201 frames and two players in the first two slots. matchFrames() gives 60 frames a
    // second and one more, so 1 s is 61 and 3 s are 181.
    sim::MatchConfig config{7, sim::matchFrames(120), {true, true, false, false}};

    // Reads the replay back from disk, so what the tests compare has passed through encoder and
    // decoder. If nothing was written, at() throws and ends the test, with the recorder's messages
    // shown by the check before it.
    MatchReplay written(std::size_t index = 0) {
        EXPECT_GT(recorder.written().size(), index) << messages.str();
        return MatchReplayFile::load(recorder.written().at(index));
    }
    // The verifier gets its own copy, so a test can go on changing its replay.
    MatchReplayVerifier::Outcome verify(const MatchReplay& replay) {
        return MatchReplayVerifier(std::make_shared<const MatchReplay>(replay), level).finish();
    }
};

TEST_F(MatchReplayTest, ARecordedMatchVerifiesAndAChangedInputNamesTheFirstCheckAfterIt) {
    // 290 frames hold checks at 60, 120, 180 and 240; the remaining 50 are covered by the checksum
    // taken at the end.
    const auto simulation = ScriptedMatch::play(recorder, level, config, 290);
    recorder.finish(*simulation, {"keyboard and mouse", "online (Robin, 42 ms)"});
    const MatchReplay replay = written();
    ASSERT_EQ(replay.frames.size(), 290u);
    EXPECT_EQ(replay.checksums.size(), 4u);
    EXPECT_EQ(replay.lastChecksum, simulation->checksum());
    EXPECT_TRUE(verify(replay).same);

    // `frame` counts from 0, `named` is the number of frames played at the first check that
    // includes it. Index 100 is the 101st frame and shows at 120; index 275 lies after the check
    // at 240 and shows only at the end, 290.
    const struct {
        std::size_t frame;
        std::size_t slot;
        std::uint64_t named;
    } changes[] = {{0, 0, 60}, {100, 0, 120}, {150, 1, 180}, {275, 0, 290}};
    for (const auto& change : changes) {
        MatchReplay changed = replay;
        std::int8_t& moveX = changed.frames[change.frame][change.slot].axes[controls::moveXAxis];
        // Pushes the stick to the far side of where it was, so the value is sure to change and the
        // player moves differently.
        moveX = static_cast<std::int8_t>(moveX > 0 ? -100 : 100);
        const MatchReplayVerifier::Outcome outcome = verify(changed);
        EXPECT_FALSE(outcome.same) << change.frame;
        EXPECT_EQ(outcome.frame, change.named) << change.frame;
        // Frames become seconds at 60 a second: a difference at 120 is reported as 2.0.
        EXPECT_DOUBLE_EQ(outcome.second, static_cast<double>(change.named) / 60.0);
        EXPECT_NE(outcome.found, outcome.expected);
    }
}

TEST_F(MatchReplayTest, AMatchPlayedToItsEndIsKeptWholeAndFramesNotPlayedAreLeftOut) {
    config.frames = sim::matchFrames(3);
    const auto simulation = ScriptedMatch::play(recorder, level, config, 100);
    // Paused: the screen draws on but the simulation plays no frame.
    for (int frame = 0; frame < 30; ++frame) {
        // Input 999 stands out from the match's own. As the simulation has not advanced,
        // recordFrame() must tell from it that there is nothing to keep.
        recorder.recordFrame(ScriptedMatch::inputsAt(999), *simulation);
    }
    // Goes well past the match's 181 frames. Calls after the end must add nothing, just like those
    // during the pause.
    for (std::uint32_t frame = 100; frame < 400; ++frame) {
        simulation->advance(ScriptedMatch::inputsAt(frame));
        recorder.recordFrame(ScriptedMatch::inputsAt(frame), *simulation);
    }
    ASSERT_TRUE(simulation->over());
    recorder.finish(*simulation, {"keyboard and mouse", "computer (hard)"});
    const MatchReplay replay = written();
    EXPECT_EQ(replay.frames.size(), 181u);
    // These two frames lie on either side of the pause; an input kept by mistake would sit at
    // index 100.
    EXPECT_EQ(replay.frames[99], ScriptedMatch::inputsAt(99));
    EXPECT_EQ(replay.frames[100], ScriptedMatch::inputsAt(100));
    for (std::size_t slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(replay.scores[slot], simulation->state().players[slot].score);
    }
    EXPECT_TRUE(verify(replay).same);
}

TEST_F(MatchReplayTest, AMatchLeftWithoutItsSimulationIsKeptUpToItsLastCheck) {
    {
        // Its own folder keeps the two recordings apart. Leaving the block destroys the recorder,
        // which has to write the match without being told to finish.
        MatchReplayRecorder leaving(folder.path("left"), "0.1.0", 0, messages);
        ScriptedMatch::play(leaving, level, config, 150);
        // Gone with the match still recording, as when the game quits.
    }
    ScriptedMatch::play(recorder, level, config, 150);
    // Without the simulation there is no state to take a final checksum from, so the replay ends
    // at the last check.
    recorder.finish();
    for (const MatchReplay& replay :
         {written(), MatchReplayFile::load(ReplayFolder(folder.path("left")).replays().at(0))}) {
        // Of 150 frames the first 120 are kept, up to the second checksum. The other 30 could not
        // be verified and are dropped, and the last checksum repeats that second one.
        EXPECT_EQ(replay.frames.size(), 120u);
        EXPECT_EQ(replay.lastChecksum, replay.checksums.back());
        EXPECT_TRUE(verify(replay).same);
    }
}

TEST_F(MatchReplayTest, AReplayIsNamedAfterItsArenaAndScoreAndSaysWhoPlayed) {
    config.frames = sim::matchFrames(1);
    // A match of one second lasts 61 frames, so by 100 it is over when the scores are set by hand.
    const auto simulation = ScriptedMatch::play(recorder, level, config, 100);
    simulation->editState().players[0].score = 22;
    simulation->editState().players[1].score = 11;
    recorder.recordFrame({}, *simulation);
    recorder.finish(*simulation, {"keyboard and mouse", "online (Robin, 42 ms)"});
    ASSERT_EQ(recorder.written().size(), 1u);
    // Only the file's own name is matched: date and time from the fixed clock, the arena, two
    // scores, the fixed process id and a running number.
    const std::string name = std::filesystem::path(recorder.written()[0]).filename().string();
    EXPECT_TRUE(std::regex_match(
        name, std::regex("20261215-201530-Cloister-\\d+-\\d+-4242-000\\.vkreplay")))
        << name;
    const MatchReplay replay = written();
    EXPECT_EQ(replay.players[0], "keyboard and mouse");
    // The connection's delay is left out of the stored name, as it says nothing about who played.
    EXPECT_EQ(replay.players[1], "online (Robin)");
    EXPECT_EQ(replay.slots[1], "Xbox 360 Controller");
    EXPECT_EQ(replay.arenaName, "Cloister");
    EXPECT_EQ(replay.levelName, "Cloister.tmx");
    EXPECT_EQ(replay.levelHash, ReplayLevel::hashOf(level));
    EXPECT_EQ(replay.seed, 7u);
    EXPECT_EQ(replay.matchFrames, 61u);
    EXPECT_EQ(replay.rulesVersion, sim::rulesVersion);
}

TEST_F(MatchReplayTest, AReplayOfAnotherLevelContentIsRefused) {
    const auto simulation = ScriptedMatch::play(recorder, level, config, 60);
    recorder.finish(*simulation, {"a", "b"});
    MatchReplay replay = written();
    // Flipping one bit always gives another hash, while the inputs and checksums stay right, so
    // only the comparison with the level's content can refuse the replay.
    replay.levelHash ^= 1;
    try {
        verify(replay);
        ADD_FAILURE() << "verified";
    } catch (const ReplayError& error) {
        // Compared in full, as the message must name both the recorded level and the file it was
        // checked against.
        EXPECT_EQ(std::string(error.what()),
                  "the replay was recorded on another Cloister.tmx than " + level +
                      " holds: the level's content differs");
    }
}

}  // namespace
