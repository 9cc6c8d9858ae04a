#pragma once

#include <optional>
#include <string>
#include <vector>

#include "replay/MatchReplay.hpp"

// The replays kept in a folder as a list to choose from, newest first: what
// each header says, or why it cannot be played.
class KeptReplays {
public:
    struct Entry {
        enum class Kind { playable, olderVersion, otherRules, unreadable };

        std::string path;
        // "2027-01-04 15:30", the time its name begins with (UTC); empty
        // when the name holds none.
        std::string written;
        Kind kind = Kind::unreadable;
        // The header of a playable one (its frames left out).
        std::optional<MatchReplay> header;
        // Why it cannot be played.
        std::string problem;
    };

    // Every replay in the folder (none when there is no such folder).
    static std::vector<Entry> of(const std::string& folder);
    static Entry read(const std::string& path);
    // "20270104-153012-..." as "2027-01-04 15:30"; empty for another name.
    static std::string writtenOf(const std::string& fileName);
};
