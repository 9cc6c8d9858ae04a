#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What every replay file shares: "VKRP", the format version (16 bits), the
// rules version the match was played by (16 bits), the content's size once
// unpacked (32 bits), then the content as one zstd frame; the content's
// numbers little-endian, its texts a 32-bit byte count and the bytes.
class ReplayBytes {
public:
    // Longest text a replay holds: a version, a level name, a device's name.
    static constexpr std::uint32_t maxText = 256;
    static constexpr std::size_t prefixSize = 4 + 2 + 2 + 4;

    class Writer {
    public:
        void u8(std::uint8_t v) { bytes.push_back(v); }
        void u16(std::uint16_t v) { little(v, 2); }
        void u32(std::uint32_t v) { little(v, 4); }
        void u64(std::uint64_t v) { little(v, 8); }
        void text(const std::string& s);

        std::vector<std::uint8_t> bytes;

    private:
        void little(std::uint64_t v, int count);
    };

    // Reads fields one by one; throws ReplayError naming the field when the
    // bytes end inside it or a text is longer than maxText.
    class Reader {
    public:
        explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

        std::uint8_t u8(const char* what) { return static_cast<std::uint8_t>(little(1, what)); }
        std::uint16_t u16(const char* what) { return static_cast<std::uint16_t>(little(2, what)); }
        std::uint32_t u32(const char* what) { return static_cast<std::uint32_t>(little(4, what)); }
        std::uint64_t u64(const char* what) { return little(8, what); }
        // Printable ASCII only: it is shown in messages and on screen.
        std::string text(const char* what);
        std::size_t left() const { return bytes_.size() - at_; }
        void need(std::size_t count, const char* what) const;

    private:
        std::uint64_t little(int count, const char* what);

        const std::vector<std::uint8_t>& bytes_;
        std::size_t at_ = 0;
    };

    // The whole file: the prefix, then the content packed.
    static std::vector<std::uint8_t> file(std::uint16_t format, std::uint16_t rules,
                                          const std::vector<std::uint8_t>& content);
    // The format and rules versions of a replay file's bytes; false when they are no replay.
    static bool versionsOf(const std::vector<std::uint8_t>& bytes, std::uint16_t& format,
                           std::uint16_t& rules);
    // Throws ReplayError unless the bytes are a replay of this format and
    // these rules, saying which they are and which this game reads.
    static void require(const std::vector<std::uint8_t>& bytes, std::uint16_t format,
                        std::uint16_t rules);
    // The content of a file whose prefix was checked, unpacked; throws
    // ReplayError when its size is more than `most` or the packed frame is
    // damaged, cut short, longer or shorter than its size.
    static std::vector<std::uint8_t> content(const std::vector<std::uint8_t>& file,
                                             std::size_t most);
};
