#include "core/FramePacer.hpp"

FramePacer::FramePacer(unsigned int displayRate, Pace pace)
    : displayRate_(displayRate > 0 ? displayRate : fallbackRate), pace_(std::move(pace)) {}

void FramePacer::paceWindow(sf::RenderWindow& window, bool verticalSync, unsigned int frameLimit) {
    window.setVerticalSyncEnabled(verticalSync);
    window.setFramerateLimit(frameLimit);
}

void FramePacer::start(sf::RenderWindow& window) {
    frames_ = 0;
    quickFrames_ = 0;
    limited_ = false;
    apply(window);
}

void FramePacer::onFrame(sf::RenderWindow& window, sf::Time frameTime) {
    if (chosenLimit_ != displayLimit || limited_ || frames_ >= settlingFrames + timedFrames) {
        return;
    }
    ++frames_;
    if (frames_ <= settlingFrames) {
        return;
    }
    // A tenth of slack for a display slightly quicker than its stated rate.
    const sf::Time displayPeriod = sf::seconds(1.f / static_cast<float>(displayRate_));
    if (frameTime < displayPeriod * 0.9f) {
        ++quickFrames_;
    }
    if (frames_ < settlingFrames + timedFrames) {
        return;
    }
    // Most frames decide: a slow one (a level loading) hides no missing vertical sync.
    if (quickFrames_ * 2 > timedFrames) {
        limited_ = true;
        apply(window);
    }
}

void FramePacer::apply(sf::RenderWindow& window) const {
    if (chosenLimit_ != displayLimit) {
        pace_(window, false, static_cast<unsigned int>(chosenLimit_));
        return;
    }
    // SFML advises against both at once: they fight over when a frame ends.
    pace_(window, !limited_, limited_ ? displayRate_ : 0);
}
