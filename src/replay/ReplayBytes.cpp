/*
 * Builds and takes apart the bytes of a replay file: a signature, the format and rules versions
 * and the content's size, then the content as one zstd frame. Writer appends and Reader consumes
 * numbers with the lowest byte first, and Reader checks what is left before it takes anything. On
 * the way in, require is meant to pass before content is called, which reads the size and has
 * unpack hold the frame to it. What does not fit is reported as a ReplayError.
 */
#include "replay/ReplayBytes.hpp"

#include <zstd.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/PrintableText.hpp"
#include "replay/ReplayError.hpp"

namespace {

// Single characters rather than a string literal, whose closing zero would count as a fifth byte
// between begin and end.
constexpr char magic[] = {'V', 'K', 'R', 'P'};

// The zstd frame's content, which must be exactly size bytes. The buffer
// grows with what the frame really gives, never to what the header claims
// before the file has shown it holds that much.
std::vector<std::uint8_t> unpack(const std::uint8_t* packed, std::size_t packedSize,
                                 std::size_t size) {
    // The deleter frees the context on each of the throws below as well.
    const std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(),
                                                                          ZSTD_freeDCtx);
    if (!context) {
        throw ReplayError("the replay's content cannot be unpacked: out of memory");
    }
    std::vector<std::uint8_t> raw;
    ZSTD_inBuffer in{packed, packedSize, 0};
    // zstd returns 0 once the frame is complete and all its output handed over; starting at 1
    // makes the loop run at least once, so empty input is noticed too.
    std::size_t pending = 1;
    while (pending != 0) {
        const std::size_t before = raw.size();
        // One more chunk, and one byte past the claimed size to notice more.
        raw.resize(std::min(before + ZSTD_DStreamOutSize(), size + 1));
        // Made anew each round, because the resize may have moved the buffer.
        ZSTD_outBuffer out{raw.data() + before, raw.size() - before, 0};
        pending = ZSTD_decompressStream(context.get(), &out, &in);
        raw.resize(before + out.pos);
        if (ZSTD_isError(pending)) {
            throw ReplayError(std::string("the replay's content cannot be unpacked (") +
                              ZSTD_getErrorName(pending) + "): the file is cut short or damaged");
        }
        // For a claimed size of 100 the buffer grows to 101 at most, and a byte in that last place
        // shows that the frame holds too much.
        if (raw.size() > size) {
            throw ReplayError("the replay's content is more than the " + std::to_string(size) +
                              " bytes its header says: the file is damaged");
        }
        // Input used up with output room to spare means the decoder waits for bytes the file does
        // not have. A full output is different: more may be ready inside the decoder, so another
        // round follows.
        if (pending != 0 && in.pos == in.size && out.pos < out.size) {
            throw ReplayError(
                "the replay's content ends before its last part: the file is cut short or "
                "damaged");
        }
    }
    // Decoding stops at the end of the first frame; anything behind it is refused here.
    if (in.pos != in.size) {
        throw ReplayError("the replay has " + std::to_string(in.size - in.pos) +
                          " bytes after its content: the file is damaged");
    }
    // A frame can also end properly and still give less than the header says.
    if (raw.size() != size) {
        throw ReplayError("the replay's content is " + std::to_string(raw.size()) +
                          " bytes, its header says " + std::to_string(size) +
                          ": the file is damaged");
    }
    return raw;
}

}  // namespace

void ReplayBytes::Writer::text(const std::string& s) {
    u32(static_cast<std::uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
}

// Lowest byte first, whatever the machine's own order: 0x0105 with a count of 2 is written as 05,
// 01.
void ReplayBytes::Writer::little(std::uint64_t v, int count) {
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

std::string ReplayBytes::Reader::text(const char* what) {
    const std::uint32_t size = u32(what);
    // Refused by its length alone, before need compares it with the bytes left.
    if (size > maxText) {
        throw ReplayError(std::string("the replay's ") + what + " is " + std::to_string(size) +
                          " bytes long, more than " + std::to_string(maxText));
    }
    need(size, what);
    std::string s(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
    // Moves on by the size in the file, whatever length PrintableText::of returns.
    at_ += size;
    return PrintableText::of(s);
}

void ReplayBytes::Reader::need(std::size_t count, const char* what) const {
    // Compared with what is left instead of added to the position, so a huge count cannot wrap
    // around.
    if (count > left()) {
        throw ReplayError(std::string("the replay ends inside its ") + what + " (" +
                          std::to_string(left()) + " bytes left, " + std::to_string(count) +
                          " needed): the file is cut short or damaged");
    }
}

std::uint64_t ReplayBytes::Reader::little(int count, const char* what) {
    // Checks the whole number at once, so a failed read leaves the position where it was.
    need(static_cast<std::size_t>(count), what);
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) {
        // Widened before the shift, as an int could not be shifted by the 32 bits and more that an
        // eight-byte number needs.
        v |= static_cast<std::uint64_t>(bytes_[at_ + static_cast<std::size_t>(i)]) << (8 * i);
    }
    at_ += static_cast<std::size_t>(count);
    return v;
}

std::vector<std::uint8_t> ReplayBytes::file(std::uint16_t format, std::uint16_t rules,
                                            const std::vector<std::uint8_t>& content) {
    // compressBound is the largest size zstd can need for this content, so the output does not run
    // out of room; only the first size bytes are copied into the file.
    std::vector<std::uint8_t> packed(ZSTD_compressBound(content.size()));
    const std::size_t size =
        ZSTD_compress(packed.data(), packed.size(), content.data(), content.size(), 19);
    if (ZSTD_isError(size)) {
        throw ReplayError(std::string("the replay could not be compressed: ") +
                          ZSTD_getErrorName(size));
    }
    Writer out;
    // Put in directly, since text() would write a length before it.
    out.bytes.assign(std::begin(magic), std::end(magic));
    out.u16(format);
    out.u16(rules);
    out.u32(static_cast<std::uint32_t>(content.size()));
    out.bytes.insert(out.bytes.end(), packed.begin(),
                     packed.begin() + static_cast<std::ptrdiff_t>(size));
    return std::move(out.bytes);
}

// Returns false for bytes that are no replay file and then leaves format and rules untouched.
bool ReplayBytes::versionsOf(const std::vector<std::uint8_t>& bytes, std::uint16_t& format,
                             std::uint16_t& rules) {
    // The size is tested first: equal reads four bytes and the lines below read up to bytes[7].
    if (bytes.size() < prefixSize ||
        !std::equal(std::begin(magic), std::end(magic), bytes.begin())) {
        return false;
    }
    format = static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
    rules = static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
    return true;
}

void ReplayBytes::require(const std::vector<std::uint8_t>& bytes, std::uint16_t format,
                          std::uint16_t rules) {
    std::uint16_t fileFormat = 0;
    std::uint16_t fileRules = 0;
    if (!versionsOf(bytes, fileFormat, fileRules)) {
        throw ReplayError("this is not a replay file (it does not begin with \"VKRP\")");
    }
    // The format is compared before the rules, so a file that differs in both is reported for its
    // format.
    if (fileFormat != format) {
        throw ReplayError("the replay's format is version " + std::to_string(fileFormat) +
                          "; this game reads version " + std::to_string(format));
    }
    if (fileRules != rules) {
        throw ReplayError("the replay was played by rules version " + std::to_string(fileRules) +
                          "; this game plays version " + std::to_string(rules));
    }
}

std::vector<std::uint8_t> ReplayBytes::content(const std::vector<std::uint8_t>& file,
                                               std::size_t most) {
    // The first three reads only move the position on to the size; their values are the concern of
    // require.
    Reader prefix(file);
    prefix.u32("signature");
    prefix.u16("format version");
    prefix.u16("rules version");
    const std::uint32_t size = prefix.u32("payload size");
    // The limit comes from the caller and is checked before any unpacking.
    if (size > most) {
        throw ReplayError("the replay claims " + std::to_string(size) +
                          " bytes of content, more than a replay holds");
    }
    return unpack(file.data() + prefixSize, file.size() - prefixSize, size);
}
