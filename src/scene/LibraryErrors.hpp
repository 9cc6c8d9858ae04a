#pragma once

#include <sstream>
#include <streambuf>
#include <string>

// Holds back what SFML writes to its error stream while it lives, so that a
// failed load is reported once, in the game's own words; the library's reason
// can be added to that line.
class LibraryErrors {
public:
    LibraryErrors();
    ~LibraryErrors();
    LibraryErrors(const LibraryErrors&) = delete;
    LibraryErrors& operator=(const LibraryErrors&) = delete;

    // Why SFML failed, on one line, without the file name it repeats.
    std::string reason() const;

private:
    std::ostringstream text_;
    std::streambuf* previous_;
};
