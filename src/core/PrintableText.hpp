#pragma once

#include <cstddef>
#include <string>

// A text read from a file or the network as it may be shown or printed:
// printable ASCII only, so no control character, escape sequence or NUL
// reaches a terminal or a label.
class PrintableText {
public:
    // At most limit characters; every byte outside ' '..'~' becomes '?'.
    static std::string of(const std::string& text, std::size_t limit = std::string::npos);
};
