#include "scene/LibraryErrors.hpp"

#include <SFML/System/Err.hpp>

LibraryErrors::LibraryErrors() : previous_(sf::err().rdbuf(text_.rdbuf())) {}

LibraryErrors::~LibraryErrors() {
    sf::err().rdbuf(previous_);
}

std::string LibraryErrors::reason() const {
    std::string line;
    for (char c : text_.str()) {
        if (c == '\n') {
            c = ' ';
        }
        line += c;
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    // SFML names the file too ("Failed to load image "x". Reason: why",
    // "Failed to open sound file "x" (why)"); the caller's line already does.
    const std::string::size_type reason = line.find("Reason: ");
    if (reason != std::string::npos) {
        return line.substr(reason + 8);
    }
    const std::string::size_type open = line.rfind(" (");
    if (!line.empty() && line.back() == ')' && open != std::string::npos) {
        return line.substr(open + 2, line.size() - open - 3);
    }
    return line;
}
