#pragma once

#include <string>

// Whether a content file (a picture, a sound, a font, a level) can be read at all, told in
// words a player or level designer can act on.
class ContentFile {
public:
    // "does not exist", "is a folder, not a KIND", "is not a regular file (a device or a
    // pipe)" or "cannot be read (REASON)"; empty for a regular file that opens. Looks at the
    // file before opening it, so a named pipe never blocks.
    static std::string fault(const std::string& path, const std::string& kind);
};
