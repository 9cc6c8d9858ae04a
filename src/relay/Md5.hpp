#pragma once

#include <array>
#include <cstdint>
#include <string>

// MD5 (RFC 1321): the relay's long-term credential key is the MD5 of
// "username:realm:password", as TURN has it.
class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    static Digest of(const std::string& text);
};
