#include "core/FramePacer.hpp"

#include "scene/LibraryErrors.hpp"

FramePacer::FramePacer(unsigned int displayRate)
    : displayRate_(displayRate > 0 ? displayRate : fallbackRate) {}

void FramePacer::start(sf::RenderWindow& window) {
    if (!limited_) {
        LibraryErrors refusal;
        window.setVerticalSyncEnabled(true);
        // SFML says so when the driver offers no way to set it.
        limited_ = !refusal.reason().empty();
    }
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
    if (timed_ < displayPeriod * (static_cast<float>(timedFrames) / 2.f)) {
        limited_ = true;
        apply(window);
    }
}

void FramePacer::apply(sf::RenderWindow& window) const {
    // SFML advises against both at once: they fight over when a frame ends.
    window.setVerticalSyncEnabled(!limited_);
    window.setFramerateLimit(limited_ ? displayRate_ : 0);
}
