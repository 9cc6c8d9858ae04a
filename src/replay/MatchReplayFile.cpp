/*
 * Turns a MatchReplay into the bytes of a replay file and back. encode packs the content with
 * payload and hands it to ReplayBytes::file for the prefix and compression; decode checks the
 * prefix, unpacks the content and lets readPayload take it apart, and load does the same from a
 * path. The content carries no tags for its fields, so payload and readPayload must go through
 * them in the same order, and a change to one needs the same change in the other. The slot mask
 * comes before the per-slot data, because slots out of play are left out of the file.
 */
#include "replay/MatchReplayFile.hpp"

#include "replay/RegularFile.hpp"
#include "replay/ReplayBytes.hpp"

namespace {

using Writer = ReplayBytes::Writer;
using Reader = ReplayBytes::Reader;

constexpr std::uint32_t maxFrames = MatchReplay::maxFrames;
constexpr std::int32_t maxScore = MatchReplay::maxScore;
// Texts of a header: version, level, arena, then a slot's device and player each.
constexpr std::size_t mostTexts = 3 + 2 * sim::maxSlots;

// Bit n stands for slot n: slots 0 and 1 in play give 3, slot 1 alone gives 2. One byte has room
// for eight slots at most.
std::uint8_t maskOf(const std::array<bool, sim::maxSlots>& slots) {
    std::uint8_t mask = 0;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        mask = static_cast<std::uint8_t>(mask | (slots[slot] ? 1u << slot : 0u));
    }
    return mask;
}

// The bytes written here must add up to MatchReplayFile::inputBytes (11), which readFrames uses to
// check the length before it reads. Signed values go out as their two's complement bits: an axis
// of -100 is written as 156, and the cast in readInput brings back -100.
void writeInput(Writer& out, const sim::SlotInput& input) {
    for (std::int8_t axis : input.axes) {
        out.u8(static_cast<std::uint8_t>(axis));
    }
    out.u16(input.held);
    out.u8(input.aimsAtPoint ? 1 : 0);
    out.u16(static_cast<std::uint16_t>(input.aimX));
    out.u16(static_cast<std::uint16_t>(input.aimY));
}

// frame counts from 1 and slot from 0; both serve only the error messages.
sim::SlotInput readInput(Reader& in, std::uint32_t frame, std::size_t slot) {
    const auto where = [frame, slot] {
        return " in frame " + std::to_string(frame) + ", slot " + std::to_string(slot + 1);
    };
    sim::SlotInput input;
    for (std::int8_t& axis : input.axes) {
        axis = static_cast<std::int8_t>(in.u8("inputs"));
        // A byte can hold more than the range allows: 156 comes back as -100 and passes, 128 comes
        // back as -128 and is refused.
        if (axis < -100 || axis > 100) {
            throw ReplayError("an input's stick is out of -100..100: " + std::to_string(axis) +
                              where());
        }
    }
    input.held = in.u16("inputs");
    const std::uint8_t aims = in.u8("inputs");
    // Only the two values writeInput can write are accepted; a 2 is refused rather than taken as
    // true.
    if (aims > 1) {
        throw ReplayError("an input's aim flag is " + std::to_string(aims) + where());
    }
    input.aimsAtPoint = aims == 1;
    input.aimX = static_cast<std::int16_t>(in.u16("inputs"));
    input.aimY = static_cast<std::int16_t>(in.u16("inputs"));
    return input;
}

// The format and rules versions are not part of the content: encode puts them into the prefix,
// where they can be read without unpacking.
std::vector<std::uint8_t> payload(const MatchReplay& replay) {
    Writer out;
    out.text(replay.gameVersion);
    out.text(replay.levelName);
    out.u64(replay.levelHash);
    out.u32(replay.seed);
    out.u32(replay.matchFrames);
    out.u8(maskOf(replay.slotsInPlay));
    for (std::size_t slot = 0; slot < sim::maxSlots; ++slot) {
        if (replay.slotsInPlay[slot]) {
            out.text(replay.slots[slot]);
        }
    }
    out.text(replay.arenaName);
    for (std::size_t slot = 0; slot < sim::maxSlots; ++slot) {
        if (replay.slotsInPlay[slot]) {
            out.text(replay.players[slot]);
            // Scores may be negative; the cast keeps their bits and readResult casts them back.
            out.u32(static_cast<std::uint32_t>(replay.scores[slot]));
        }
    }
    out.u32(static_cast<std::uint32_t>(replay.frames.size()));
    for (const sim::MatchSimulation::Inputs& frame : replay.frames) {
        for (std::size_t slot = 0; slot < sim::maxSlots; ++slot) {
            if (replay.slotsInPlay[slot]) {
                writeInput(out, frame[slot]);
            }
        }
    }
    out.u32(static_cast<std::uint32_t>(replay.checksums.size()));
    for (std::uint64_t checksum : replay.checksums) {
        out.u64(checksum);
    }
    out.u64(replay.lastChecksum);
    // bytes is a member of a local object, which a plain return would copy.
    return std::move(out.bytes);
}

void readSlots(Reader& in, MatchReplay& replay) {
    const std::uint8_t mask = in.u8("slots in play");
    // A bit past the last slot has no place in slotsInPlay: with four slots, for example, 16 and
    // above would be refused.
    if (mask == 0 || mask >= 1u << sim::maxSlots) {
        throw ReplayError("the replay's slots in play (" + std::to_string(mask) +
                          ") are none or more than " + std::to_string(sim::maxSlots));
    }
    for (std::size_t slot = 0; slot < sim::maxSlots; ++slot) {
        replay.slotsInPlay[slot] = (mask >> slot & 1u) != 0;
        if (replay.slotsInPlay[slot]) {
            replay.slots[slot] = in.text("slot");
        }
    }
}

// Must run after readSlots, since only slots in play have a player and a score in the file.
void readResult(Reader& in, MatchReplay& replay) {
    replay.arenaName = in.text("arena name");
    for (std::size_t slot = 0; slot < sim::maxSlots; ++slot) {
        if (!replay.slotsInPlay[slot]) {
            continue;
        }
        replay.players[slot] = in.text("player");
        const auto score = static_cast<std::int32_t>(in.u32("score"));
        if (score < -maxScore || score > maxScore) {
            throw ReplayError("the replay's score of " + std::to_string(score) + " is outside -" +
                              std::to_string(maxScore) + " to " + std::to_string(maxScore));
        }
        replay.scores[slot] = score;
    }
}

// Needs matchFrames and slotsInPlay filled in already: the one limits the frame count, the other
// decides how many inputs make up a frame.
void readFrames(Reader& in, MatchReplay& replay) {
    std::size_t inPlay = 0;
    for (bool slot : replay.slotsInPlay) {
        inPlay += slot ? 1 : 0;
    }
    const std::uint32_t frames = in.u32("frame count");
    // Fewer frames than the match's length are valid, as a match left early is written only as far
    // as it was played and checked.
    if (frames == 0 || frames > replay.matchFrames) {
        throw ReplayError("the replay claims " + std::to_string(frames) +
                          " frames, outside 1 to its match's length of " +
                          std::to_string(replay.matchFrames));
    }
    // Checked before the resize, so that a false count cannot claim memory for frames the content
    // does not hold. 600 frames with two slots in play need 600 * 2 * 11 = 13200 bytes.
    in.need(static_cast<std::size_t>(frames) * inPlay * MatchReplayFile::inputBytes, "inputs");
    replay.frames.resize(frames);
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        for (std::size_t slot = 0; slot < sim::maxSlots; ++slot) {
            if (replay.slotsInPlay[slot]) {
                replay.frames[frame][slot] = readInput(in, frame + 1, slot);
            }
        }
    }
}

MatchReplay readPayload(const std::vector<std::uint8_t>& bytes) {
    Reader in(bytes);
    MatchReplay replay;
    replay.gameVersion = in.text("game version");
    replay.levelName = in.text("level name");
    replay.levelHash = in.u64("level hash");
    replay.seed = in.u32("seed");
    replay.matchFrames = in.u32("match length");
    // Checked before readFrames runs, which takes matchFrames as its upper limit.
    if (replay.matchFrames == 0 || replay.matchFrames > maxFrames) {
        throw ReplayError("the replay's match length of " + std::to_string(replay.matchFrames) +
                          " frames is outside 1 to " + std::to_string(maxFrames));
    }
    readSlots(in, replay);
    readResult(in, replay);
    readFrames(in, replay);
    const std::size_t frames = replay.frames.size();
    const std::uint32_t checksums = in.u32("checksum count");
    // The division rounds down: at 60 frames per checksum, 150 frames have 2 checksums (after 60
    // and 120), and lastChecksum covers frame 150. MatchReplayVerifier::step finds its checksum by
    // frame number and relies on this count.
    if (checksums != frames / MatchReplay::framesPerChecksum) {
        throw ReplayError("the replay has " + std::to_string(checksums) + " checksums for " +
                          std::to_string(frames) + " frames, not one per " +
                          std::to_string(MatchReplay::framesPerChecksum));
    }
    in.need(static_cast<std::size_t>(checksums) * 8, "checksums");
    replay.checksums.resize(checksums);
    for (std::uint64_t& checksum : replay.checksums) {
        checksum = in.u64("checksums");
    }
    replay.lastChecksum = in.u64("last checksum");
    if (in.left() != 0) {
        throw ReplayError("the replay has " + std::to_string(in.left()) +
                          " bytes after its last checksum: the file is damaged");
    }
    return replay;
}

}  // namespace

std::vector<std::uint8_t> MatchReplayFile::encode(const MatchReplay& replay) {
    return ReplayBytes::file(MatchReplay::formatVersion, replay.rulesVersion, payload(replay));
}

// require comes first, so content of another format or other rules is not read by this layout.
// most allows for maxFrames frames with all slots in play and texts of full length; a header that
// claims more is refused before unpacking starts.
MatchReplay MatchReplayFile::decode(const std::vector<std::uint8_t>& bytes) {
    ReplayBytes::require(bytes, MatchReplay::formatVersion, sim::rulesVersion);
    // Texts aside, a replay's content is its inputs and checksums.
    const std::size_t most = 64 + ReplayBytes::maxText * mostTexts + 8 * sim::maxSlots +
                             static_cast<std::size_t>(maxFrames) * sim::maxSlots * inputBytes +
                             (maxFrames / MatchReplay::framesPerChecksum + 1) * 8;
    return readPayload(ReplayBytes::content(bytes, most));
}

MatchReplay MatchReplayFile::load(const std::string& path) {
    // Read outside the try, because its errors name the path already and would otherwise name it
    // twice.
    const std::vector<std::uint8_t> bytes = RegularFile::read(path);
    try {
        return decode(bytes);
    } catch (const ReplayError& error) {
        throw ReplayError(path + ": " + error.what());
    }
}
