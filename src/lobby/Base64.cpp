/*
 * Turns bytes into text three at a time: each group becomes 24 bits, read off as four 6-bit
 * letters.
 */
#include "lobby/Base64.hpp"

namespace Base64 {

std::string encode(const std::uint8_t* bytes, std::size_t size) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((size + 2) / 3 * 4);
    for (std::size_t at = 0; at < size; at += 3) {
        const std::size_t taken = size - at < 3 ? size - at : 3;
        std::uint32_t group = std::uint32_t{bytes[at]} << 16;
        if (taken > 1) {
            group |= std::uint32_t{bytes[at + 1]} << 8;
        }
        if (taken > 2) {
            group |= bytes[at + 2];
        }
        for (std::size_t i = 0; i < 4; ++i) {
            // A group of n bytes fills n + 1 letters, the rest is padding: the single byte 0x4d
            // gives "TQ==".
            text.push_back(i <= taken ? alphabet[(group >> (18 - 6 * i)) & 0x3f] : '=');
        }
    }
    return text;
}

}  // namespace Base64
