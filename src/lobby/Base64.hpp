#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Base 64 with padding (RFC 4648, section 4): how a relay password is written.
namespace Base64 {

std::string encode(const std::uint8_t* bytes, std::size_t size);

}  // namespace Base64
