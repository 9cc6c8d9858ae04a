/*
 * Turns a recorded match into bytes and back, and reads such files from disk. Encoding lays the
 * fields out in one fixed order and hands them to ReplayBytes for the prefix and packing; decoding
 * checks the prefix, unpacks under a size bound and reads the same order back, checking ranges and
 * counts on the way. The writing and reading halves have to change together, along with the record
 * size. Loading puts a regular-file check and a size limit before the decoding.
 */
#include "replay/ReplayFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>

#include "replay/ReplayBytes.hpp"
#include "scene/StateDigest.hpp"

namespace {

using Writer = ReplayBytes::Writer;
using Reader = ReplayBytes::Reader;

// Texts of a header: version, level, the slots, the arena, the players.
constexpr std::size_t headerTexts = 3 + 2 * Replay::slotCount;
// One record as writeRecord lays it out: 4 axis bytes, held, pressed, the aim flag, aimX and aimY,
// 13 bytes in all. readPayload multiplies by it to check the room before allocating, so it has to
// follow any change to the record.
constexpr std::size_t recordBytes = 4 + 2 + 2 + 1 + 2 + 2;

void writeRecord(Writer& out, const InputRecord& r) {
    for (std::int8_t axis : r.axes) {
        out.u8(static_cast<std::uint8_t>(axis));
    }
    out.u16(r.held);
    out.u16(r.pressed);
    out.u8(r.aimsAtPoint ? 1 : 0);
    // The signed aim goes out as its 16-bit pattern: -2 becomes 65534, which readRecord's cast
    // turns back into -2.
    out.u16(static_cast<std::uint16_t>(r.aimX));
    out.u16(static_cast<std::uint16_t>(r.aimY));
}

InputRecord readRecord(Reader& in) {
    InputRecord r;
    for (std::int8_t& axis : r.axes) {
        axis = static_cast<std::int8_t>(in.u8("input record"));
        // A signed byte reaches -128..127, so damaged input can leave the stick's range: byte 156
        // reads as -100 and passes, 155 reads as -101 and is refused.
        if (axis < -100 || axis > 100) {
            throw ReplayError("an input record's stick is out of -100..100: " +
                              std::to_string(axis));
        }
    }
    r.held = in.u16("input record");
    r.pressed = in.u16("input record");
    const std::uint8_t aims = in.u8("input record");
    if (aims > 1) {
        throw ReplayError("an input record's aim flag is " + std::to_string(aims));
    }
    r.aimsAtPoint = aims == 1;
    r.aimX = static_cast<std::int16_t>(in.u16("input record"));
    r.aimY = static_cast<std::int16_t>(in.u16("input record"));
    return r;
}

std::vector<std::uint8_t> payload(const Replay& replay) {
    Writer out;
    out.text(replay.gameVersion);
    out.text(replay.levelName);
    out.u64(replay.levelHash);
    out.u32(replay.seed);
    out.u32(replay.matchFrames);
    for (const std::string& slot : replay.slots) {
        out.text(slot);
    }
    out.text(replay.arenaName);
    for (const std::string& player : replay.players) {
        out.text(player);
    }
    for (std::uint32_t score : replay.scores) {
        out.u32(score);
    }
    out.u32(static_cast<std::uint32_t>(replay.frames.size()));
    for (const auto& frame : replay.frames) {
        for (const InputRecord& record : frame) {
            writeRecord(out, record);
        }
    }
    out.u32(static_cast<std::uint32_t>(replay.checksums.size()));
    for (std::uint64_t checksum : replay.checksums) {
        out.u64(checksum);
    }
    // A member of a local is not moved on return by itself; without std::move the whole buffer
    // would be copied.
    return std::move(out.bytes);
}

Replay readPayload(const std::vector<std::uint8_t>& bytes) {
    Reader in(bytes);
    Replay replay;
    replay.gameVersion = in.text("game version");
    replay.levelName = in.text("level name");
    replay.levelHash = in.u64("level hash");
    replay.seed = in.u32("seed");
    replay.matchFrames = in.u32("match length");
    if (replay.matchFrames == 0 || replay.matchFrames > ReplayFile::maxFrames) {
        throw ReplayError("the replay's match length of " + std::to_string(replay.matchFrames) +
                          " frames is outside 1 to " + std::to_string(ReplayFile::maxFrames));
    }
    for (std::string& slot : replay.slots) {
        slot = in.text("slot");
    }
    replay.arenaName = in.text("arena name");
    for (std::string& player : replay.players) {
        player = in.text("player");
    }
    for (std::uint32_t& score : replay.scores) {
        score = in.u32("score");
        if (score > ReplayFile::maxScore) {
            throw ReplayError("the replay's score of " + std::to_string(score) + " is more than " +
                              std::to_string(ReplayFile::maxScore));
        }
    }
    const std::uint32_t frames = in.u32("frame count");
    if (frames > ReplayFile::maxFrames) {
        throw ReplayError("the replay claims " + std::to_string(frames) +
                          " frames, more than a replay holds (" +
                          std::to_string(ReplayFile::maxFrames) + ")");
    }
    // Refuses a short payload before resize allocates for the claimed count: 600 frames need 600 *
    // 13 = 7800 bytes for each slot.
    in.need(static_cast<std::size_t>(frames) * Replay::slotCount * recordBytes, "input records");
    replay.frames.resize(frames);
    for (auto& frame : replay.frames) {
        for (InputRecord& record : frame) {
            record = readRecord(in);
        }
    }
    const std::uint32_t checksums = in.u32("checksum count");
    // Whole-number division: a last stretch shorter than framesPerChecksum has no checksum, and a
    // replay shorter than one stretch has none at all.
    if (checksums != frames / Replay::framesPerChecksum) {
        throw ReplayError("the replay has " + std::to_string(checksums) + " checksums for " +
                          std::to_string(frames) + " frames, not one per " +
                          std::to_string(Replay::framesPerChecksum));
    }
    in.need(static_cast<std::size_t>(checksums) * 8, "checksums");
    replay.checksums.resize(checksums);
    for (std::uint64_t& checksum : replay.checksums) {
        checksum = in.u64("checksums");
    }
    if (in.left() != 0) {
        throw ReplayError("the replay has " + std::to_string(in.left()) +
                          " bytes after its last checksum: the file is damaged");
    }
    return replay;
}

}  // namespace

std::vector<std::uint8_t> ReplayFile::encode(const Replay& replay) {
    return ReplayBytes::file(Replay::formatVersion, replay.rulesVersion, payload(replay));
}

std::optional<std::uint16_t> ReplayFile::rulesOf(const std::vector<std::uint8_t>& bytes) {
    // An empty result from formatOf compares unequal to the version, so bytes that are no replay
    // leave here before bytes 6 and 7 are indexed.
    if (formatOf(bytes) != Replay::formatVersion) {
        return std::nullopt;
    }
    // The rules version follows the four-byte mark and the two-byte format, low byte first: bytes
    // 3 and 1 give 3 + 256 = 259.
    return static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
}

std::optional<std::uint16_t> ReplayFile::formatOf(const std::vector<std::uint8_t>& bytes) {
    std::uint16_t format = 0;
    std::uint16_t rules = 0;
    if (!ReplayBytes::versionsOf(bytes, format, rules)) {
        return std::nullopt;
    }
    return format;
}

Replay ReplayFile::decode(const std::vector<std::uint8_t>& bytes) {
    ReplayBytes::require(bytes, Replay::formatVersion, MatchRules::rulesVersion);
    // Text fields aside, a replay's payload is its records and checksums.
    const std::size_t most = 64 + ReplayBytes::maxText * headerTexts +
                             static_cast<std::size_t>(maxFrames) * Replay::slotCount * recordBytes +
                             (maxFrames / Replay::framesPerChecksum) * 8;
    // The bound goes in with the unpacking so that a small packed file cannot claim an enormous
    // content. A field added to the payload has to be counted in it too.
    Replay replay = readPayload(ReplayBytes::content(bytes, most));
    // The payload does not carry the rules version; require has already established that the
    // prefix holds this one.
    replay.rulesVersion = MatchRules::rulesVersion;
    return replay;
}

namespace {

// What kind of file a path names that is not a regular one, for the message.
std::string kindOf(mode_t mode) {
    return S_ISDIR(mode)    ? "a folder"
           : S_ISFIFO(mode) ? "a named pipe"
           : S_ISSOCK(mode) ? "a socket"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
                            : "a special file";
}

// A pipe or a device would block or never end: only regular files are read.
std::vector<std::uint8_t> readFile(const std::string& path, std::size_t limit) {
    ReplayFile::requireRegular(path);
    // Non-blocking, so a file swapped for a pipe since the check cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw ReplayError("cannot open " + path + ": " + std::strerror(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    // Asks the open descriptor, not the path, which may name something else by now than when
    // requireRegular looked.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        throw ReplayError(path + " is " + kindOf(status.st_mode) + ", not a regular file");
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw ReplayError("cannot read " + path + ": " + std::strerror(errno));
        }
        if (got == 0) {
            return bytes;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
        // Counted on what was really read, so a file that grows meanwhile is stopped too. The
        // buffer passes the limit by at most one 64 KiB chunk; a file of exactly the limit is
        // accepted.
        if (bytes.size() > limit) {
            throw ReplayError(path + " is larger than " + std::to_string(limit) + " bytes");
        }
    }
}

}  // namespace

void ReplayFile::requireRegular(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        throw ReplayError("cannot open " + path + ": " + std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        throw ReplayError(path + " is " + kindOf(status.st_mode) + ", not a regular file");
    }
}

std::vector<std::uint8_t> ReplayFile::readBytes(const std::string& path) {
    // 16 MiB of packed bytes (16 * 1048576 = 16777216); the unpacked size has its own bound in
    // decode.
    return readFile(path, 16u << 20);
}

Replay ReplayFile::load(const std::string& path) {
    // Read outside the try: readFile's errors already name the path, while decode knows the bytes
    // alone and needs it added.
    const std::vector<std::uint8_t> bytes = readBytes(path);
    try {
        return decode(bytes);
    } catch (const ReplayError& error) {
        throw ReplayError(path + ": " + error.what());
    }
}

std::uint64_t ReplayFile::fileHash(const std::string& path) {
    StateDigest digest;
    // The whole file is held in memory, up to 64 MiB, and digested in file order.
    for (std::uint8_t byte : readFile(path, 64u << 20)) {
        digest.addByte(byte);
    }
    return digest.value();
}
