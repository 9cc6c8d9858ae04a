#include "lobby/RoomCode.hpp"

#include <cstring>

namespace {

const std::uint32_t alphabetSize = static_cast<std::uint32_t>(std::strlen(RoomCode::alphabet));

}  // namespace

std::string RoomCode::draw(const std::function<std::uint32_t()>& random) {
    // Numbers past the last whole run of the alphabet are drawn again, so no
    // character comes up more often than another.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % alphabetSize;
    std::string code;
    // A source stuck above the limit would never end the loop.
    for (int draws = 0; code.size() < length; ++draws) {
        const std::uint32_t number = random();
        if (number < limit || draws > 64) {
            code.push_back(alphabet[number % alphabetSize]);
        }
    }
    return code;
}

bool RoomCode::valid(const std::string& code) {
    if (code.size() != length) {
        return false;
    }
    for (const char c : code) {
        if (c == '\0' || std::strchr(alphabet, c) == nullptr) {
            return false;
        }
    }
    return true;
}
