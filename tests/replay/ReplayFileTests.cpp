/*
 * Checks that a Replay comes through encoding and decoding unchanged, and that cut, damaged or
 * out-of-range bytes end in a ReplayError whose message says what is wrong. The decoder gets its
 * bytes from two sources: sampleReplay goes through ReplayFile::encode, while Payload writes the
 * content by hand and pack compresses it with zstd behind a twelve-byte prefix, so one field can
 * be wrong while the rest stays right. refusal turns the exception into a string that the tests
 * search for expected words. The last test works on real paths, where the kind of file counts too.
 * No state is shared between tests.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zstd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/InputRecord.hpp"
#include "replay/ReplayFile.hpp"
#include "support/ScratchFolder.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every field of a record set, each to another value, so a field that is
// not carried shows.
InputRecord busyRecord(int frame) {
    InputRecord record;
    // The first axis runs with the frame but stays within the -100..100 the decoder accepts: frame
    // 0 gives -100, frame 40 gives -60, frame 200 gives 100 and frame 201 starts again at -100.
    record.axes = {static_cast<std::int8_t>(frame % 201 - 100), -37, 100, -100};
    // The fixed bits keep both the low and the high byte in use, so swapped or lost bytes show.
    // Frame 40 (0x28) gives held 0x8029 and pressed 0x402a.
    record.held = static_cast<std::uint16_t>(0x8001 | frame);
    record.pressed = static_cast<std::uint16_t>(0x4002 ^ frame);
    record.aimsAtPoint = frame % 2 == 0;
    // Starting near the two ends of the 16-bit range tests sign and width: frame 40 gives -31960
    // here and 31959 for aimY.
    record.aimX = static_cast<std::int16_t>(-32000 + frame);
    record.aimY = static_cast<std::int16_t>(31999 - frame);
    return record;
}

// Builds a replay that the decoder accepts, with a different value in each place so that swapped
// fields are noticed. The number of checksums follows from the frames, so another frame count, 0
// included, still gives a consistent replay.
Replay sampleReplay(std::uint32_t frames = 120) {
    Replay replay;
    replay.gameVersion = "0.1.0";
    replay.levelName = "Map.tmx";
    replay.levelHash = 0x0123456789abcdefull;
    replay.seed = 0xfeedbeef;
    replay.matchFrames = 7201;
    replay.slots = {"Xbox 360 Controller", "computer (hard)"};
    replay.arenaName = "Crypt";
    replay.players = {"Xbox 360 Controller", "online (Robin)"};
    replay.scores = {22, 0xabcd};
    for (std::uint32_t i = 0; i < frames; ++i) {
        // Slot 0 gets the busy record and slot 1 a default one, so exchanging the two slots would
        // fail the comparison.
        replay.frames.push_back({busyRecord(static_cast<int>(i)), InputRecord()});
    }
    // The division rounds down, so an unfinished stretch of frames at the end gets no checksum. At
    // one per 60, 120 frames have two and 0 frames have none.
    for (std::uint32_t i = 0; i < frames / Replay::framesPerChecksum; ++i) {
        replay.checksums.push_back(0xdead0000beefull + i);
    }
    return replay;
}

// Uses EXPECT rather than ASSERT, so one run reports each field that differs. rulesVersion is not
// compared here; the round-trip test holds it against MatchRules itself.
void expectSame(const Replay& a, const Replay& b) {
    EXPECT_EQ(a.gameVersion, b.gameVersion);
    EXPECT_EQ(a.levelName, b.levelName);
    EXPECT_EQ(a.levelHash, b.levelHash);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.matchFrames, b.matchFrames);
    EXPECT_EQ(a.slots, b.slots);
    EXPECT_EQ(a.arenaName, b.arenaName);
    EXPECT_EQ(a.players, b.players);
    EXPECT_EQ(a.scores, b.scores);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.checksums, b.checksums);
}

// The payload as docs/replays.md lays it out, written here on its own so
// that each field can be set out of range.
struct Payload {
    std::string version = "0.1.0";
    std::string level = "Map.tmx";
    std::uint64_t levelHash = 1;
    std::uint32_t seed = 2;
    std::uint32_t matchFrames = 7201;
    std::string slot1 = "keyboard";
    std::string slot2 = "computer (easy)";
    std::string arena = "Crypt";
    std::string player1 = "keyboard and mouse";
    std::string player2 = "computer (easy)";
    std::uint32_t score1 = 22;
    std::uint32_t score2 = 11;
    // Frames really written, two records each. It also sets both counts in the content unless
    // frameCount or checksumCount overrides them.
    std::uint32_t frames = 120;
    // What the count says, when not the frames written.
    std::optional<std::uint32_t> frameCount;
    // One record, written for every slot of every frame.
    Bytes record = Bytes(13, 0);
    // The claimed count and the number written are separate, so the content can either claim a
    // wrong number or claim the right one and end too early. Left unset, both are frames / 60.
    std::optional<std::uint32_t> checksumCount;
    std::optional<std::uint32_t> checksumsWritten;
    Bytes trailing;

    // Writes the fields in the order the decoder reads them; moving a line here changes the
    // layout. With the defaults it gives 3269 bytes, 3120 of them input records.
    Bytes bytes() const {
        Bytes out;
        // Appends the lowest count bytes of v, least significant first: 7201 is 0x1c21 and becomes
        // 21 1c 00 00 in four bytes. count must not exceed 8, as a shift by 64 bits or more is
        // undefined.
        const auto little = [&out](std::uint64_t v, int count) {
            for (int i = 0; i < count; ++i) {
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
            }
        };
        // A text is its length in four bytes and then its characters with no terminator, so
        // "Crypt" takes nine bytes.
        const auto text = [&](const std::string& s) {
            little(s.size(), 4);
            out.insert(out.end(), s.begin(), s.end());
        };
        text(version);
        text(level);
        little(levelHash, 8);
        little(seed, 4);
        little(matchFrames, 4);
        text(slot1);
        text(slot2);
        text(arena);
        text(player1);
        text(player2);
        little(score1, 4);
        little(score2, 4);
        little(frameCount.value_or(frames), 4);
        // Loops over the frames written, not the count claimed, so a raised frameCount makes the
        // reader run out of records. 120 frames give 240 records of 13 bytes.
        for (std::uint32_t i = 0; i < frames * 2; ++i) {
            out.insert(out.end(), record.begin(), record.end());
        }
        const std::uint32_t checksums = frames / 60;
        little(checksumCount.value_or(checksums), 4);
        for (std::uint32_t i = 0; i < checksumsWritten.value_or(checksums); ++i) {
            // Multiplying by i + 1 makes the checksums differ: 0x1111111111111111, then
            // 0x2222222222222222.
            little(0x1111111111111111ull * (i + 1), 8);
        }
        out.insert(out.end(), trailing.begin(), trailing.end());
        return out;
    }
};

// A file around the payload: signature, format version, rules version, the
// size it claims.
Bytes pack(const Bytes& raw, std::optional<std::uint32_t> claimed = std::nullopt,
           std::uint16_t format = Replay::formatVersion,
           std::uint16_t rules = MatchRules::rulesVersion) {
    // ZSTD_compressBound gives the largest size the packed data can need, so compression cannot
    // fail for lack of room. The buffer is cut to the real size afterwards, because bytes left
    // behind the zstd frame would count as extra content.
    Bytes packed(ZSTD_compressBound(raw.size()));
    const std::size_t size = ZSTD_compress(packed.data(), packed.size(), raw.data(), raw.size(), 3);
    EXPECT_FALSE(ZSTD_isError(size));
    packed.resize(size);
    Bytes out = {'V', 'K', 'R', 'P'};
    // Both versions go low byte first, the format at offsets 4 and 5 and the rules at 6 and 7. The
    // claimed size fills 8 to 11, so the packed content begins at offset 12.
    out.push_back(static_cast<std::uint8_t>(format));
    out.push_back(static_cast<std::uint8_t>(format >> 8));
    out.push_back(static_cast<std::uint8_t>(rules));
    out.push_back(static_cast<std::uint8_t>(rules >> 8));
    // Unless a test claims something else, the prefix tells the true unpacked size, so a refusal
    // then comes from the content or the versions.
    const std::uint32_t claim = claimed.value_or(static_cast<std::uint32_t>(raw.size()));
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(claim >> (8 * i)));
    }
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

// The decoder's message for the bytes, or "" when it read them.
std::string refusal(const Bytes& bytes) {
    // Only ReplayError counts as a refusal. An exception of another type leaves this function and
    // fails the test that called it.
    try {
        ReplayFile::decode(bytes);
    } catch (const ReplayError& error) {
        return error.what();
    }
    return "";
}

TEST(ReplayFileTest, AReplayComesBackFieldForField) {
    const Replay replay = sampleReplay();
    expectSame(ReplayFile::decode(ReplayFile::encode(replay)), replay);
    // A replay with no frames and no checksums is valid too, and its matchFrames stays at 7201:
    // the match length is not tied to the frames recorded.
    const Replay empty = sampleReplay(0);
    expectSame(ReplayFile::decode(ReplayFile::encode(empty)), empty);
    // The rules it was played by stand in the file's prefix.
    const Bytes file = ReplayFile::encode(replay);
    EXPECT_EQ(file[6] | file[7] << 8, MatchRules::rulesVersion);
    EXPECT_EQ(ReplayFile::rulesOf(file), MatchRules::rulesVersion);
    EXPECT_EQ(ReplayFile::decode(file).rulesVersion, MatchRules::rulesVersion);
    // The test's own writer and the game's agree on the layout.
    Payload payload;
    // The 13 bytes are four signed axes, held, pressed, the aim flag, aimX and aimY, with the low
    // byte first in the 16-bit values. So 0x9c reads as -100, 34 12 as 0x1234, ff ff as -1 and 10
    // 00 as 16.
    payload.record = {0x9c, 0x00, 0x64, 0x01, 0x34, 0x12, 0x00, 0x80, 0x01, 0xff, 0xff, 0x10, 0x00};
    const Replay read = ReplayFile::decode(pack(payload.bytes()));
    // This has to be an ASSERT, as the next line indexes into frames and would read out of bounds
    // if too few came back.
    ASSERT_EQ(read.frames.size(), 120u);
    const InputRecord& record = read.frames[7][1];
    EXPECT_EQ(record.axisPosition(0), -100.f);
    EXPECT_EQ(record.axisPosition(2), 100.f);
    EXPECT_EQ(record.held, 0x1234);
    EXPECT_EQ(record.pressed, 0x8000);
    EXPECT_TRUE(record.aimsAtPoint);
    EXPECT_EQ(record.aimX, -1);
    EXPECT_EQ(record.aimY, 16);
}

// Each field of a record alone makes it another record, and comes back
// from the file as it was.
TEST(ReplayFileTest, EveryFieldOfAnInputRecordCountsAndIsKept) {
    const InputRecord base = busyRecord(40);
    // Each change must give a value that busyRecord(40) does not have, or the inequality checks
    // below fail. Its axes are -60, -37, 100 and -100, and XOR with a non-zero mask always changes
    // the bits.
    const std::vector<std::pair<const char*, std::function<void(InputRecord&)>>> changes = {
        {"aim y", [](InputRecord& r) { r.axes[0] = 55; }},
        {"aim x", [](InputRecord& r) { r.axes[1] = 56; }},
        {"move y", [](InputRecord& r) { r.axes[2] = -57; }},
        {"move x", [](InputRecord& r) { r.axes[3] = 58; }},
        {"held", [](InputRecord& r) { r.held ^= 0x0200; }},
        {"pressed", [](InputRecord& r) { r.pressed ^= 0x0040; }},
        {"aims at a point", [](InputRecord& r) { r.aimsAtPoint = !r.aimsAtPoint; }},
        {"pointer x", [](InputRecord& r) { r.aimX = 12; }},
        {"pointer y", [](InputRecord& r) { r.aimY = -12; }},
    };
    for (const auto& [field, change] : changes) {
        SCOPED_TRACE(field);
        InputRecord changed = base;
        change(changed);
        EXPECT_NE(changed, base);
        EXPECT_FALSE(changed == base);
        Replay replay = sampleReplay();
        // sampleReplay already holds busyRecord(40) at this place, so the one changed field is the
        // only difference from the sample. A field that encoding dropped would not come back equal
        // to changed.
        replay.frames[40][0] = changed;
        const InputRecord read = ReplayFile::decode(ReplayFile::encode(replay)).frames[40][0];
        EXPECT_EQ(read, changed);
        EXPECT_NE(read, base);
    }
}

// Each case spoils one thing in a payload that is otherwise accepted and expects a message about
// just that. Cases on both sides of a range, such as match lengths of 0 and 108001, pin down its
// two ends.
TEST(ReplayFileTest, EachFieldOutOfRangeIsRefusedWithWhatIsWrong) {
    struct Case {
        const char* what;
        std::function<void(Payload&)> change;
        const char* message;
    };
    const std::string tooLong(257, 'x');
    // Some cases rest on sizes. With 121 frames claimed, 20 bytes are left after the 120 written,
    // fewer than the 26 a frame needs, so the records run out. The byte 0x9b is -101 as a signed
    // value, one below the lowest stick position. Scores and counts of 0xffffffff must be reported
    // as 4294967295, not as -1.
    const std::vector<Case> cases = {
        {"version", [&](Payload& p) { p.version = tooLong; },
         "game version is 257 bytes long, more than 256"},
        {"level", [&](Payload& p) { p.level = tooLong; }, "level name is 257 bytes long"},
        {"slot 1", [&](Payload& p) { p.slot1 = tooLong; }, "slot is 257 bytes long"},
        {"slot 2", [&](Payload& p) { p.slot2 = tooLong; }, "slot is 257 bytes long"},
        {"arena", [&](Payload& p) { p.arena = tooLong; }, "arena name is 257 bytes long"},
        {"player 1", [&](Payload& p) { p.player1 = tooLong; }, "player is 257 bytes long"},
        {"player 2", [&](Payload& p) { p.player2 = tooLong; }, "player is 257 bytes long"},
        {"score 1", [](Payload& p) { p.score1 = 1000000; }, "score of 1000000 is more than 999999"},
        {"score 2", [](Payload& p) { p.score2 = 0xffffffffu; },
         "score of 4294967295 is more than 999999"},
        {"no length", [](Payload& p) { p.matchFrames = 0; },
         "match length of 0 frames is outside 1 to 108000"},
        {"too long", [](Payload& p) { p.matchFrames = 108001; },
         "match length of 108001 frames is outside"},
        {"frames", [](Payload& p) { p.frameCount = 108001; }, "claims 108001 frames, more than"},
        {"most frames", [](Payload& p) { p.frameCount = 0xffffffffu; }, "claims 4294967295"},
        {"frames missing", [](Payload& p) { p.frameCount = 121; }, "ends inside its input records"},
        {"stick high", [](Payload& p) { p.record[1] = 101; }, "stick is out of -100..100: 101"},
        {"stick low", [](Payload& p) { p.record[3] = 0x9b; }, "stick is out of -100..100: -101"},
        {"aim flag", [](Payload& p) { p.record[8] = 2; }, "aim flag is 2"},
        {"checksums", [](Payload& p) { p.checksumCount = 3; },
         "has 3 checksums for 120 frames, not one per 60"},
        {"checksum missing", [](Payload& p) { p.checksumsWritten = 1; },
         "ends inside its checksums"},
        {"trailing", [](Payload& p) { p.trailing = {0}; }, "1 bytes after its last checksum"},
    };
    // The unchanged payload has to be read first; otherwise the refusals below might come from
    // something other than the field each case changes.
    ASSERT_EQ(refusal(pack(Payload().bytes())), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new payload for each case keeps the changes from adding up.
        Payload payload;
        c.change(payload);
        const std::string message = refusal(pack(payload.bytes()));
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST(ReplayFileTest, TheSignatureFormatAndContentSizeAreChecked) {
    const Bytes raw = Payload().bytes();
    const auto size = static_cast<std::uint32_t>(raw.size());
    Bytes otherSignature = pack(raw);
    otherSignature[3] = 'Q';
    Bytes twoFrames = pack(raw);
    const Bytes second = pack(raw);
    // Skipping the twelve-byte prefix appends only the second zstd frame. The prefix still claims
    // the size of one content, so the decoder must notice what follows the first frame.
    twoFrames.insert(twoFrames.end(), second.begin() + 12, second.end());
    const int rules = MatchRules::rulesVersion;
    // The order of the checks shows here: a file with an older format and rules version 0 must get
    // the format message, so the format is tested before the rules. The claim of 3000000 is too
    // large because 108000 frames of 26 bytes and 1800 checksums of 8 bytes come to 2822400, and
    // the remaining fields add less than 2000.
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {{}, "does not begin with \"VKRP\""},
        {{'V', 'K', 'R', 'P', 1, 0, 0, 0, 0}, "does not begin with \"VKRP\""},
        {otherSignature, "does not begin with \"VKRP\""},
        {pack(raw, std::nullopt, Replay::formatVersion + 1),
         "format is version " + std::to_string(Replay::formatVersion + 1) +
             "; this game reads version " + std::to_string(Replay::formatVersion)},
        // An older format is refused by its version, whatever follows it.
        {pack(raw, std::nullopt, Replay::formatVersion - 1, 0),
         "the replay's format is version " + std::to_string(Replay::formatVersion - 1) +
             "; this game reads version " + std::to_string(Replay::formatVersion)},
        {pack(raw, std::nullopt, Replay::formatVersion, rules + 1),
         "the replay was played by rules version " + std::to_string(rules + 1) +
             "; this game plays version " + std::to_string(rules)},
        {pack(raw, std::nullopt, Replay::formatVersion, 0),
         "the replay was played by rules version 0; this game plays version " +
             std::to_string(rules)},
        {pack(raw, 0xffffffffu), "claims 4294967295 bytes of content, more than a replay holds"},
        {pack(raw, 3000000), "claims 3000000 bytes of content, more than a replay holds"},
        {pack(raw, size + 1), "bytes, its header says " + std::to_string(size + 1)},
        {pack(raw, size - 1), "more than the " + std::to_string(size - 1) + " bytes"},
        {pack(raw, 0), "more than the 0 bytes its header says"},
        {twoFrames, "bytes after its content"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string message = refusal(cases[i].first);
        EXPECT_NE(message.find(cases[i].second), std::string::npos) << message;
    }
}

// However much is missing, the file is refused with a message: the prefix,
// the packed content or the content itself cut at every length.
TEST(ReplayFileTest, AFileCutAtAnyLengthIsRefused) {
    const Bytes file = ReplayFile::encode(sampleReplay());
    for (std::size_t length = 0; length < file.size(); ++length) {
        const std::string message = refusal(Bytes(file.begin(), file.begin() + length));
        EXPECT_NE(message, "") << "cut at " << length;
    }
    // Here the content is cut before packing, so the prefix, the claimed size and the zstd frame
    // all agree. Only the reading of the fields can find the end, which is why the message must be
    // the one about ending inside a part.
    const Bytes raw = Payload().bytes();
    for (std::size_t length = 0; length < raw.size(); ++length) {
        const std::string message = refusal(pack(Bytes(raw.begin(), raw.begin() + length)));
        EXPECT_NE(message.find("the replay ends inside its"), std::string::npos)
            << "content cut at " << length << ": " << message;
    }
}

// A changed byte anywhere is refused with a message or read as some replay
// within the bounds, never more.
TEST(ReplayFileTest, DamagedBytesAreRefusedOrReadWithinBounds) {
    const Bytes file = ReplayFile::encode(sampleReplay());
    int refused = 0;
    for (std::size_t at = 0; at < file.size(); ++at) {
        // The three masks change the lowest bit, the highest bit and all bits. None is zero, so
        // the byte always differs from the original.
        for (std::uint8_t flip : {0x01, 0x80, 0xff}) {
            Bytes damaged = file;
            damaged[at] ^= flip;
            try {
                const Replay read = ReplayFile::decode(damaged);
                EXPECT_LE(read.frames.size(), ReplayFile::maxFrames);
                // A damaged file that is still read must keep the tie between frames and
                // checksums, on which code using a Replay may rely.
                EXPECT_EQ(read.checksums.size(), read.frames.size() / Replay::framesPerChecksum);
            } catch (const ReplayError& error) {
                EXPECT_STRNE(error.what(), "");
                ++refused;
            }
        }
    }
    // Without a single refusal the loop would have shown nothing about how damage is handled.
    EXPECT_GT(refused, 0);
}

// What the file says is shown as printable text: no control character,
// escape sequence or NUL reaches a terminal.
TEST(ReplayFileTest, TextsComeBackPrintable) {
    Replay replay = sampleReplay();
    // The length 9 is needed because the text contains a NUL, at which a plain literal would end.
    // Each unprintable byte comes back as one question mark, so the length stays 9.
    replay.gameVersion = std::string("0.1\x1b[2J\0x", 9);
    replay.levelName = "Map\a\r\n.tmx";
    replay.arenaName = "Cr\x1b]0;ypt";
    replay.players = {"online (\x07Robin)", "\t"};
    // The first literal is split because a hex escape takes in all hex digits after it, and the 31
    // would otherwise become part of it.
    replay.slots = {
        "Pad\x9b"
        "31m",
        "\x7f"};
    const Replay read = ReplayFile::decode(ReplayFile::encode(replay));
    EXPECT_EQ(read.gameVersion, "0.1?[2J?x");
    EXPECT_EQ(read.levelName, "Map???.tmx");
    EXPECT_EQ(read.slots[0], "Pad?31m");
    EXPECT_EQ(read.slots[1], "?");
    EXPECT_EQ(read.arenaName, "Cr?]0;ypt");
    EXPECT_EQ(read.players[0], "online (?Robin)");
    EXPECT_EQ(read.players[1], "?");
}

TEST(ReplayFileTest, OnlyRegularFilesAreReadAndEachRefusalNamesTheFile) {
    ScratchFolder folder("replay-load");
    const Replay replay = sampleReplay();
    const Bytes bytes = ReplayFile::encode(replay);
    const std::string file =
        folder.write("match.vkreplay", std::string(bytes.begin(), bytes.end()));
    expectSame(ReplayFile::load(file), replay);

    const std::string pipe = folder.path("pipe.vkreplay");
    // Opening a pipe for reading normally waits for a writer, and there is none here. A load that
    // did so before looking at the kind of file would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string cut = folder.writeCutOf(file, "cut.vkreplay");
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
            ReplayFile::load(path);
            ADD_FAILURE() << "read";
        } catch (const ReplayError& error) {
            // rfind with position 0 looks only at the start of the string, so the message must
            // begin with the expected text; what follows, such as a system error, is left open.
            EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
        }
        // The cut file is a regular one, and only its content is refused, so requireRegular must
        // let it pass, as the last line checks.
        if (path != cut) {
            EXPECT_THROW(ReplayFile::requireRegular(path), ReplayError);
        }
    }
    EXPECT_NO_THROW(ReplayFile::requireRegular(file));
    EXPECT_NO_THROW(ReplayFile::requireRegular(cut));
}

}  // namespace
