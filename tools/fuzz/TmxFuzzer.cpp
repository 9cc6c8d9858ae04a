#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "level/TmxReader.hpp"

// parseTileMap wants writable, zero-terminated text. Every exception it is documented to throw
// derives from std::exception (rapidxml::parse_error included); anything else that happens -
// a crash, a sanitizer report, a hang or a huge allocation - is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    try {
        parseTileMap(text.data(), VESPERKIN_FUZZ_TILESETS);
    } catch (const std::exception&) {
    }
    return 0;
}
