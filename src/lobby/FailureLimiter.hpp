#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "lobby/LobbyTime.hpp"

// A token bucket per source address for lookups that find nothing, so that
// room codes cannot be swept. Holds at most `maxSources` buckets; the one
// used longest ago goes first, and a source forgotten starts full again.
class FailureLimiter {
public:
    FailureLimiter(double perSecond, double burst, std::size_t maxSources);

    // Whether the source has a failure left now.
    bool allows(const std::string& source, LobbyTime now);
    // Takes one failure from the source's bucket.
    void spend(const std::string& source, LobbyTime now);

    std::size_t sources() const { return buckets_.size(); }

private:
    struct Bucket {
        double tokens = 0;
        LobbyTime refilled{};
        std::list<std::string>::iterator age;
    };
    Bucket& bucket(const std::string& source, LobbyTime now);

    double perSecond_;
    double burst_;
    std::size_t maxSources_;
    std::unordered_map<std::string, Bucket> buckets_;
    // Least recently used first.
    std::list<std::string> ages_;
};
