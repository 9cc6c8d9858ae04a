/*
 * Counts failures per source in buckets that refill with time, worked out only when a bucket is
 * next used. The map and the age list hold the same sources, so both must change together.
 */
#include "lobby/FailureLimiter.hpp"

#include <algorithm>

FailureLimiter::FailureLimiter(double perSecond, double burst, std::size_t maxSources)
    : perSecond_(perSecond), burst_(burst), maxSources_(std::max<std::size_t>(maxSources, 1)) {}

bool FailureLimiter::allows(const std::string& source, LobbyTime now) {
    const auto found = buckets_.find(source);
    if (found == buckets_.end()) {
        // An unknown source gets no bucket here, so asking alone never pushes another out.
        return burst_ >= 1.0;
    }
    return bucket(source, now).tokens >= 1.0;
}

void FailureLimiter::spend(const std::string& source, LobbyTime now) {
    Bucket& b = bucket(source, now);
    b.tokens = std::max(0.0, b.tokens - 1.0);
}

FailureLimiter::Bucket& FailureLimiter::bucket(const std::string& source, LobbyTime now) {
    auto found = buckets_.find(source);
    if (found == buckets_.end()) {
        if (buckets_.size() >= maxSources_) {
            // The front names the map entry, so it is popped only afterwards.
            buckets_.erase(ages_.front());
            ages_.pop_front();
        }
        ages_.push_back(source);
        found = buckets_.emplace(source, Bucket{burst_, now, std::prev(ages_.end())}).first;
        return found->second;
    }
    Bucket& b = found->second;
    const double seconds = std::chrono::duration<double>(now - b.refilled).count();
    if (seconds > 0) {
        // At 2 per second, half a second restores one token.
        b.tokens = std::min(burst_, b.tokens + seconds * perSecond_);
        b.refilled = now;
    }
    ages_.splice(ages_.end(), ages_, b.age);
    return b;
}
