/*
 * Turns the base64 text of a tile layer into cell numbers in three steps: characters to bytes,
 * bytes through the named decompressor, then groups of four bytes to integers. The number of cells
 * sets a byte limit that the decompressors enforce, so a small input cannot unpack into unbounded
 * memory. Bad data at any step leaves as a LayerDataError.
 */
#include "level/LayerData.hpp"

#include <zlib.h>
#include <zstd.h>

#include <cstdint>

namespace {

// Gives a character its six-bit value, such as 27 for 'b' and 53 for '1', or -1 outside the
// alphabet, which decodeBase64 turns into an error.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// zlib and gzip alike: inflate recognises either header when told to look for both.
std::vector<unsigned char> inflateBytes(const std::vector<unsigned char>& bytes,
                                        std::size_t limit) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        throw LayerDataError("cannot start zlib");
    }
    // The spare byte tells a full layer from an overlong one: output that reaches limit + 1 bytes
    // is too long.
    std::vector<unsigned char> out(limit + 1);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH asks for the whole stream in this one call, so a stream cut short does not return
    // Z_STREAM_END.
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = out.size() - stream.avail_out;
    inflateEnd(&stream);
    // Tested before the result, because an overlong stream can also stop without Z_STREAM_END and
    // would get the wrong message.
    if (produced > limit) {
        throw LayerDataError("unpacks to more than the " + std::to_string(limit) +
                             " bytes its layer holds");
    }
    if (result != Z_STREAM_END) {
        throw LayerDataError("is not valid compressed data");
    }
    out.resize(produced);
    return out;
}

std::vector<unsigned char> unzstdBytes(const std::vector<unsigned char>& bytes, std::size_t limit) {
    ZSTD_DCtx* context = ZSTD_createDCtx();
    if (context == nullptr) {
        throw LayerDataError("cannot start zstd");
    }
    std::vector<unsigned char> out(limit + 1);
    ZSTD_inBuffer in{bytes.data(), bytes.size(), 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    // Starting above zero refuses empty input, for which the loop never runs.
    std::size_t left = 1;
    while (in.pos < in.size && output.pos < output.size) {
        left = ZSTD_decompressStream(context, &output, &in);
        if (ZSTD_isError(left)) {
            break;
        }
    }
    // Freed before the checks below, which may throw.
    ZSTD_freeDCtx(context);
    if (output.pos > limit) {
        throw LayerDataError("unpacks to more than the " + std::to_string(limit) +
                             " bytes its layer holds");
    }
    // Zero means a frame was fully decoded and written out; a truncated one leaves a positive
    // value.
    if (ZSTD_isError(left) || left != 0) {
        throw LayerDataError("is not valid compressed data");
    }
    out.resize(output.pos);
    return out;
}

}  // namespace

std::vector<unsigned char> decodeBase64(std::string_view text) {
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    int padding = 0;
    for (char c : text) {
        if (isSpace(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = base64Value(c);
        // Only white space and further '=' may follow the first '='.
        if (value < 0 || padding > 0) {
            throw LayerDataError("is not base64: it holds the character \"" + std::string(1, c) +
                                 "\"");
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        // Four characters carry 24 bits, that is three bytes: "TWFu" has the values 19, 22, 5 and
        // 46 and gives 77, 97 and 110.
        if (++count == 4) {
            bytes.push_back(static_cast<unsigned char>(bits >> 16));
            bytes.push_back(static_cast<unsigned char>(bits >> 8));
            bytes.push_back(static_cast<unsigned char>(bits));
            bits = 0;
            count = 0;
        }
    }
    // One leftover character carries six bits, too few for a byte.
    if (count == 1) {
        throw LayerDataError("is not base64: its length does not fit");
    }
    // Leftover characters, not the padding, decide the last bytes. Two carry 12 bits, of which the
    // low 4 are dropped: "TQ==" gives 1232, and 1232 >> 4 is 77. Three carry 18 bits and give two
    // bytes.
    if (count == 2) {
        bytes.push_back(static_cast<unsigned char>(bits >> 4));
    } else if (count == 3) {
        bytes.push_back(static_cast<unsigned char>(bits >> 10));
        bytes.push_back(static_cast<unsigned char>(bits >> 2));
    }
    return bytes;
}

// Must name the same methods as decompress, which throws for others.
bool isKnownCompression(std::string_view method) {
    return method.empty() || method == "zlib" || method == "gzip" || method == "zstd";
}

std::vector<unsigned char> decompress(const std::vector<unsigned char>& bytes,
                                      std::string_view method, std::size_t limit) {
    if (method.empty()) {
        if (bytes.size() > limit) {
            throw LayerDataError("holds more than the " + std::to_string(limit) +
                                 " bytes its layer holds");
        }
        return bytes;
    }
    if (method == "zlib" || method == "gzip") {
        return inflateBytes(bytes, limit);
    }
    if (method == "zstd") {
        return unzstdBytes(bytes, limit);
    }
    throw LayerDataError("is compressed with \"" + std::string(method) +
                         "\", which Tiled does not write (zlib, gzip or zstd)");
}

std::vector<int> decodeLayerCells(std::string_view text, std::string_view compression,
                                  std::size_t cells) {
    const std::vector<unsigned char> bytes = decompress(decodeBase64(text), compression, cells * 4);
    if (bytes.size() % 4 != 0) {
        throw LayerDataError("holds " + std::to_string(bytes.size()) +
                             " bytes, which is not a whole number of 4-byte tile numbers");
    }
    std::vector<int> tiles(bytes.size() / 4);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Built by shifts, so the result does not depend on the machine's byte order: the bytes 1,
        // 1, 0, 0 give 257.
        const std::uint32_t value = static_cast<std::uint32_t>(bytes[4 * i]) |
                                    static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8 |
                                    static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16 |
                                    static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
        // All 32 bits are kept, so a number with its top bit set comes out negative.
        tiles[i] = static_cast<int>(static_cast<std::int32_t>(value));
    }
    return tiles;
}
