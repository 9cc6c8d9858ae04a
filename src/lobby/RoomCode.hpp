#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A room's code as players read it out and type it: six characters from an
// alphabet without the ones easily taken for others (0 and O, 1, I and L).
class RoomCode {
public:
    static constexpr std::size_t length = 6;
    static constexpr const char* alphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

    // Every character equally likely, from the given source of 32-bit numbers.
    static std::string draw(const std::function<std::uint32_t()>& random);
    // Exactly `length` characters of the alphabet, upper case.
    static bool valid(const std::string& code);
};
