#include "core/FramePacer.hpp"

FramePacer::FramePacer(unsigned int displayRate)
    : displayRate_(displayRate > 0 ? displayRate : fallbackRate) {}

void FramePacer::start(sf::RenderWindow& window) {
    apply(window);
}

void FramePacer::onFrame(sf::RenderWindow& window, sf::Time frameTime) {
    if (limited_ || frames_ >= settlingFrames + timedFrames) {
        return;
    }
    ++frames_;
    if (frames_ <= settlingFrames) {
        return;
    }
    timed_ += frameTime;
    if (frames_ < settlingFrames + timedFrames) {
        return;
    }
    const sf::Time displayPeriod = sf::seconds(1.f / static_cast<float>(displayRate_));
    // A tenth of slack for a display slightly quicker than its stated rate.
    if (timed_ < displayPeriod * (static_cast<float>(timedFrames) * 0.9f)) {
        limited_ = true;
        apply(window);
    }
}

void FramePacer::apply(sf::RenderWindow& window) const {
    // SFML advises against both at once: they fight over when a frame ends.
    window.setVerticalSyncEnabled(!limited_);
    window.setFramerateLimit(limited_ ? displayRate_ : 0);
}
