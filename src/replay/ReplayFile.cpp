/*
 * Turns a Replay into the bytes of a replay file and back, and hashes files. encode lays the
 * fields out with Writer, compresses them and puts a short prefix in front; decode checks the
 * prefix, unpacks and hands the result to readPayload, while save and load add the disk access.
 * The payload carries no field tags, so payload and readPayload must go through the same fields in
 * the same order and widths. A change to one side needs the same change on the other.
 */
#include "replay/ReplayFile.hpp"

#include <zstd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "scene/StateDigest.hpp"

namespace {

constexpr char magic[] = {'V', 'K', 'R', 'P'};
// Signature, format version and payload size; the compressed data begins at byte 10.
constexpr std::size_t prefixSize = 4 + 2 + 4;
// Longest string in a header: version, level name, a slot's device name.
constexpr std::uint32_t maxText = 256;
// Must equal what Writer::record emits, 13 bytes, because readPayload multiplies by it to check
// the remaining length. A frame of two slots takes 26 bytes.
constexpr std::size_t recordBytes = 4 + 2 + 2 + 1 + 2 + 2;

// Appends to bytes, which stays public so that encode can add raw blocks and the finished buffer
// can be moved out.
class Writer {
public:
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) { little(v, 2); }
    void u32(std::uint32_t v) { little(v, 4); }
    void u64(std::uint64_t v) { little(v, 8); }
    void text(const std::string& s) {
        // The length goes first, so that the reader knows where the string ends: "abc" takes 4 + 3
        // bytes.
        u32(static_cast<std::uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void record(const InputRecord& r) {
        for (std::int8_t axis : r.axes) {
            // The cast keeps the bit pattern: -100 is stored as 156, and Reader::record casts it
            // back.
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
    // Shifting instead of copying memory makes the order independent of the machine: the 16-bit
    // value 0x0102 becomes 02 01.
    void little(std::uint64_t v, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
};

// Walks through a byte vector it only refers to, so the vector must outlive it. Reads call need
// before they touch the bytes, and the name passed as what ends up in the error message.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::uint8_t u8(const char* what) { return static_cast<std::uint8_t>(little(1, what)); }
    std::uint16_t u16(const char* what) { return static_cast<std::uint16_t>(little(2, what)); }
    std::uint32_t u32(const char* what) { return static_cast<std::uint32_t>(little(4, what)); }
    std::uint64_t u64(const char* what) { return little(8, what); }
    std::string text(const char* what) {
        const std::uint32_t size = u32(what);
        // Tested before need, so an absurd length is reported as such and not as a file cut short.
        if (size > maxText) {
            throw ReplayError(std::string("the replay's ") + what + " is " + std::to_string(size) +
                              " bytes long, more than " + std::to_string(maxText));
        }
        need(size, what);
        std::string s(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                      bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
        at_ += size;
        return s;
    }
    InputRecord record() {
        InputRecord r;
        for (std::int8_t& axis : r.axes) {
            axis = static_cast<std::int8_t>(u8("input record"));
            // The signed byte could hold -128 to 127, so this turns away the values the range
            // leaves over at both ends.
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
    // Compares with what is left instead of adding count to at_, so a huge count cannot overflow
    // the sum. at_ moves only after this check has passed, which keeps left() from wrapping below
    // zero.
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
            // Each byte is widened to 64 bits before the shift; as a plain int it could not be
            // shifted by up to 56.
            v |= static_cast<std::uint64_t>(bytes_[at_ + static_cast<std::size_t>(i)]) << (8 * i);
        }
        at_ += static_cast<std::size_t>(count);
        return v;
    }

    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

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
    // The count precedes its list, since nothing marks the list's end. Within a frame slot 0 comes
    // before slot 1.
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
    // bytes is a member of a local, not a local itself, so without the move it would be copied.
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
    const std::uint32_t frames = in.u32("frame count");
    if (frames > ReplayFile::maxFrames) {
        throw ReplayError("the replay claims " + std::to_string(frames) +
                          " frames, more than a replay holds (" +
                          std::to_string(ReplayFile::maxFrames) + ")");
    }
    // Comes before the resize, so a false count in a short file fails here instead of allocating
    // for it. The full 108,000 frames would need 2,808,000 bytes.
    in.need(static_cast<std::size_t>(frames) * Replay::slotCount * recordBytes, "input records");
    replay.frames.resize(frames);
    for (auto& frame : replay.frames) {
        for (InputRecord& record : frame) {
            record = in.record();
        }
    }
    const std::uint32_t checksums = in.u32("checksum count");
    // The division rounds down: 179 frames go with 2 checksums, 180 with 3.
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
    // Everything must have been used up; leftover bytes mean that the counts and the content
    // disagree.
    if (in.left() != 0) {
        throw ReplayError("the replay has " + std::to_string(in.left()) +
                          " bytes after its last checksum: the file is damaged");
    }
    return replay;
}

}  // namespace

std::vector<std::uint8_t> ReplayFile::encode(const Replay& replay) {
    const std::vector<std::uint8_t> raw = payload(replay);
    // The bound is the worst case for this input, so the compressor has room enough. Only the
    // first size bytes of the buffer are then copied to the result.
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
    // The size before compression, which decode needs to allocate its buffer.
    out.u32(static_cast<std::uint32_t>(raw.size()));
    out.bytes.insert(out.bytes.end(), packed.begin(),
                     packed.begin() + static_cast<std::ptrdiff_t>(size));
    return std::move(out.bytes);
}

Replay ReplayFile::decode(const std::vector<std::uint8_t>& bytes) {
    // The length test has to come first: the comparison reads four bytes, and the prefix reads
    // below rely on all ten being there.
    if (bytes.size() < prefixSize ||
        !std::equal(std::begin(magic), std::end(magic), bytes.begin())) {
        throw ReplayError("this is not a replay file (it does not begin with \"VKRP\")");
    }
    Reader prefix(bytes);
    // Only steps over the four signature bytes compared above.
    prefix.u32("signature");
    const std::uint16_t version = prefix.u16("format version");
    if (version != Replay::formatVersion) {
        throw ReplayError("the replay's format is version " + std::to_string(version) +
                          "; this game reads version " + std::to_string(Replay::formatVersion));
    }
    const std::uint32_t size = prefix.u32("payload size");
    // Text fields aside, a replay's payload is its records and checksums.
    const std::size_t most = 64 + maxText * (2 + Replay::slotCount) +
                             static_cast<std::size_t>(maxFrames) * Replay::slotCount * recordBytes +
                             (maxFrames / Replay::framesPerChecksum) * 8;
    // The limit comes to 64 + 1,024 + 2,808,000 + 14,400 = 2,823,488 bytes. The 64 leaves room for
    // the 40 bytes of numbers, text lengths and counts. It is tested before the buffer is
    // allocated, so a damaged size field cannot ask for gigabytes.
    if (size > most) {
        throw ReplayError("the replay claims " + std::to_string(size) +
                          " bytes of content, more than a replay holds");
    }
    std::vector<std::uint8_t> raw(size);
    // Writes at most raw.size() bytes: content larger than the prefix says comes back as an error,
    // smaller content is caught by the size comparison after it.
    const std::size_t unpacked = ZSTD_decompress(raw.data(), raw.size(), bytes.data() + prefixSize,
                                                 bytes.size() - prefixSize);
    if (ZSTD_isError(unpacked)) {
        throw ReplayError(std::string("the replay's content cannot be unpacked (") +
                          ZSTD_getErrorName(unpacked) + "): the file is cut short or damaged");
    }
    if (unpacked != size) {
        throw ReplayError("the replay's content is " + std::to_string(unpacked) +
                          " bytes, its header says " + std::to_string(size) +
                          ": the file is damaged");
    }
    return readPayload(raw);
}

void ReplayFile::save(const Replay& replay, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encode(replay);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the stream, so a failure that shows only then, such as a full disk, is
        // seen by the test below and not after the rename.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            throw ReplayError("cannot write the replay " + temporary);
        }
    }
    // Until this point path itself is untouched, so a failed write leaves an earlier file there as
    // it was. The temporary file lies in the same folder, which lets a plain rename do.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw ReplayError("cannot rename the replay " + temporary + " to " + path);
    }
}

namespace {

std::vector<std::uint8_t> readFile(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ReplayError("cannot open " + path);
    }
    std::vector<std::uint8_t> bytes;
    char buffer[65536];
    // The last read usually fills only part of the buffer and fails, yet gcount still tells how
    // much arrived. A file of 70,000 bytes comes as 65,536 and then 4,464; an empty one gives an
    // empty vector.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        // Checked after each chunk, so reading stops at most one buffer past the limit, whatever
        // the file's size.
        if (bytes.size() > limit) {
            throw ReplayError(path + " is larger than " + std::to_string(limit) + " bytes");
        }
    }
    return bytes;
}

}  // namespace

Replay ReplayFile::load(const std::string& path) {
    try {
        // Allows 16 MiB of file; decode then limits the unpacked size separately.
        return decode(readFile(path, 16u << 20));
    } catch (const ReplayError& error) {
        throw ReplayError(path + ": " + error.what());
    }
}

// Takes the bytes in file order, up to 64 MiB, so any changed byte is meant to show in the hash.
std::uint64_t ReplayFile::fileHash(const std::string& path) {
    StateDigest digest;
    for (std::uint8_t byte : readFile(path, 64u << 20)) {
        digest.addByte(byte);
    }
    return digest.value();
}
