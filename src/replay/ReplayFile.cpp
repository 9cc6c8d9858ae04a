#include "replay/ReplayFile.hpp"

#include <zstd.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>

#include "core/PrintableText.hpp"
#include "scene/StateDigest.hpp"

namespace {

constexpr char magic[] = {'V', 'K', 'R', 'P'};
constexpr std::size_t prefixSize = 4 + 2 + 2 + 4;
// Longest string in a header: version, level name, a slot's device name.
constexpr std::uint32_t maxText = 256;
// Texts of a header: version, level, the slots, the arena, the players.
constexpr std::size_t headerTexts = 3 + 2 * Replay::slotCount;
constexpr std::size_t recordBytes = 4 + 2 + 2 + 1 + 2 + 2;

class Writer {
public:
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) { little(v, 2); }
    void u32(std::uint32_t v) { little(v, 4); }
    void u64(std::uint64_t v) { little(v, 8); }
    void text(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void record(const InputRecord& r) {
        for (std::int8_t axis : r.axes) {
            u8(static_cast<std::uint8_t>(axis));
        }
        u16(r.held);
        u16(r.pressed);
        u8(r.aimsAtPoint ? 1 : 0);
        u16(static_cast<std::uint16_t>(r.aimX));
        u16(static_cast<std::uint16_t>(r.aimY));
    }

    std::vector<std::uint8_t> bytes;

private:
    void little(std::uint64_t v, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
};

class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::uint8_t u8(const char* what) { return static_cast<std::uint8_t>(little(1, what)); }
    std::uint16_t u16(const char* what) { return static_cast<std::uint16_t>(little(2, what)); }
    std::uint32_t u32(const char* what) { return static_cast<std::uint32_t>(little(4, what)); }
    std::uint64_t u64(const char* what) { return little(8, what); }
    std::string text(const char* what) {
        const std::uint32_t size = u32(what);
        if (size > maxText) {
            throw ReplayError(std::string("the replay's ") + what + " is " + std::to_string(size) +
                              " bytes long, more than " + std::to_string(maxText));
        }
        need(size, what);
        std::string s(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                      bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
        at_ += size;
        // Shown in messages and on screen: no control character gets through.
        return PrintableText::of(s);
    }
    InputRecord record() {
        InputRecord r;
        for (std::int8_t& axis : r.axes) {
            axis = static_cast<std::int8_t>(u8("input record"));
            if (axis < -100 || axis > 100) {
                throw ReplayError("an input record's stick is out of -100..100: " +
                                  std::to_string(axis));
            }
        }
        r.held = u16("input record");
        r.pressed = u16("input record");
        const std::uint8_t aims = u8("input record");
        if (aims > 1) {
            throw ReplayError("an input record's aim flag is " + std::to_string(aims));
        }
        r.aimsAtPoint = aims == 1;
        r.aimX = static_cast<std::int16_t>(u16("input record"));
        r.aimY = static_cast<std::int16_t>(u16("input record"));
        return r;
    }
    std::size_t left() const { return bytes_.size() - at_; }
    void need(std::size_t count, const char* what) const {
        if (count > left()) {
            throw ReplayError(std::string("the replay ends inside its ") + what + " (" +
                              std::to_string(left()) + " bytes left, " + std::to_string(count) +
                              " needed): the file is cut short or damaged");
        }
    }

private:
    std::uint64_t little(int count, const char* what) {
        need(static_cast<std::size_t>(count), what);
        std::uint64_t v = 0;
        for (int i = 0; i < count; ++i) {
            v |= static_cast<std::uint64_t>(bytes_[at_ + static_cast<std::size_t>(i)]) << (8 * i);
        }
        at_ += static_cast<std::size_t>(count);
        return v;
    }

    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

// The zstd frame's content, which must be exactly size bytes. The buffer
// grows with what the frame really gives, never to what the header claims
// before the file has shown it holds that much.
std::vector<std::uint8_t> unpack(const std::uint8_t* packed, std::size_t packedSize,
                                 std::size_t size) {
    const std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(),
                                                                          ZSTD_freeDCtx);
    if (!context) {
        throw ReplayError("the replay's content cannot be unpacked: out of memory");
    }
    std::vector<std::uint8_t> raw;
    ZSTD_inBuffer in{packed, packedSize, 0};
    std::size_t pending = 1;
    while (pending != 0) {
        const std::size_t before = raw.size();
        // One more chunk, and one byte past the claimed size to notice more.
        raw.resize(std::min(before + ZSTD_DStreamOutSize(), size + 1));
        ZSTD_outBuffer out{raw.data() + before, raw.size() - before, 0};
        pending = ZSTD_decompressStream(context.get(), &out, &in);
        raw.resize(before + out.pos);
        if (ZSTD_isError(pending)) {
            throw ReplayError(std::string("the replay's content cannot be unpacked (") +
                              ZSTD_getErrorName(pending) + "): the file is cut short or damaged");
        }
        if (raw.size() > size) {
            throw ReplayError("the replay's content is more than the " + std::to_string(size) +
                              " bytes its header says: the file is damaged");
        }
        if (pending != 0 && in.pos == in.size && out.pos < out.size) {
            throw ReplayError(
                "the replay's content ends before its last part: the file is cut short or "
                "damaged");
        }
    }
    if (in.pos != in.size) {
        throw ReplayError("the replay has " + std::to_string(in.size - in.pos) +
                          " bytes after its content: the file is damaged");
    }
    if (raw.size() != size) {
        throw ReplayError("the replay's content is " + std::to_string(raw.size()) +
                          " bytes, its header says " + std::to_string(size) +
                          ": the file is damaged");
    }
    return raw;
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
            out.record(record);
        }
    }
    out.u32(static_cast<std::uint32_t>(replay.checksums.size()));
    for (std::uint64_t checksum : replay.checksums) {
        out.u64(checksum);
    }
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
    in.need(static_cast<std::size_t>(frames) * Replay::slotCount * recordBytes, "input records");
    replay.frames.resize(frames);
    for (auto& frame : replay.frames) {
        for (InputRecord& record : frame) {
            record = in.record();
        }
    }
    const std::uint32_t checksums = in.u32("checksum count");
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
    const std::vector<std::uint8_t> raw = payload(replay);
    std::vector<std::uint8_t> packed(ZSTD_compressBound(raw.size()));
    const std::size_t size =
        ZSTD_compress(packed.data(), packed.size(), raw.data(), raw.size(), 19);
    if (ZSTD_isError(size)) {
        throw ReplayError(std::string("the replay could not be compressed: ") +
                          ZSTD_getErrorName(size));
    }
    Writer out;
    out.bytes.assign(std::begin(magic), std::end(magic));
    out.u16(Replay::formatVersion);
    out.u16(replay.rulesVersion);
    out.u32(static_cast<std::uint32_t>(raw.size()));
    out.bytes.insert(out.bytes.end(), packed.begin(),
                     packed.begin() + static_cast<std::ptrdiff_t>(size));
    return std::move(out.bytes);
}

std::optional<std::uint16_t> ReplayFile::rulesOf(const std::vector<std::uint8_t>& bytes) {
    if (formatOf(bytes) != Replay::formatVersion) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
}

std::optional<std::uint16_t> ReplayFile::formatOf(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < prefixSize ||
        !std::equal(std::begin(magic), std::end(magic), bytes.begin())) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
}

Replay ReplayFile::decode(const std::vector<std::uint8_t>& bytes) {
    if (!formatOf(bytes)) {
        throw ReplayError("this is not a replay file (it does not begin with \"VKRP\")");
    }
    const std::uint16_t version = formatOf(bytes).value_or(0);
    if (version != Replay::formatVersion) {
        throw ReplayError("the replay's format is version " + std::to_string(version) +
                          "; this game reads version " + std::to_string(Replay::formatVersion));
    }
    const std::uint16_t rules = rulesOf(bytes).value_or(0);
    if (rules != MatchRules::rulesVersion) {
        throw ReplayError("the replay was played by rules version " + std::to_string(rules) +
                          "; this game plays version " + std::to_string(MatchRules::rulesVersion));
    }
    Reader prefix(bytes);
    prefix.u32("signature");
    prefix.u16("format version");
    prefix.u16("rules version");
    const std::uint32_t size = prefix.u32("payload size");
    // Text fields aside, a replay's payload is its records and checksums.
    const std::size_t most = 64 + maxText * headerTexts +
                             static_cast<std::size_t>(maxFrames) * Replay::slotCount * recordBytes +
                             (maxFrames / Replay::framesPerChecksum) * 8;
    if (size > most) {
        throw ReplayError("the replay claims " + std::to_string(size) +
                          " bytes of content, more than a replay holds");
    }
    Replay replay = readPayload(unpack(bytes.data() + prefixSize, bytes.size() - prefixSize, size));
    replay.rulesVersion = rules;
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
    return readFile(path, 16u << 20);
}

Replay ReplayFile::load(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    try {
        return decode(bytes);
    } catch (const ReplayError& error) {
        throw ReplayError(path + ": " + error.what());
    }
}

std::uint64_t ReplayFile::fileHash(const std::string& path) {
    StateDigest digest;
    for (std::uint8_t byte : readFile(path, 64u << 20)) {
        digest.addByte(byte);
    }
    return digest.value();
}
