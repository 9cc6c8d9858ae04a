/*
 * Keeps the one installed time source, a real-time clock until another replaces it. Installing
 * destroys the previous source, so a reference from current must not be kept across it.
 */
#include "core/TimeSource.hpp"

#include <SFML/System/Clock.hpp>

namespace {

class RealTimeSource : public TimeSource {
public:
    sf::Time now() const override { return clock_.getElapsedTime(); }

private:
    sf::Clock clock_;
};

std::unique_ptr<TimeSource>& installed() {
    static std::unique_ptr<TimeSource> source = std::make_unique<RealTimeSource>();
    return source;
}

}  // namespace

TimeSource& TimeSource::current() {
    return *installed();
}

void TimeSource::install(std::unique_ptr<TimeSource> source) {
    installed() = std::move(source);
}

void TimeSource::useRealTime() {
    install(std::make_unique<RealTimeSource>());
}
