#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Time.hpp>

// Paces the frames of the game's window: vertical sync where the driver
// gives it, otherwise a frame limit at the display's rate. SFML cannot tell
// whether vertical sync took effect, so the first frames are timed: under
// vertical sync they never come quicker than the display refreshes.
class FramePacer {
public:
    // What is used when the display's own rate cannot be known.
    static constexpr unsigned int fallbackRate = 60;
    // Frames before the timing starts (start-up frames are slow or quick).
    static constexpr int settlingFrames = 10;
    static constexpr int timedFrames = 30;

    explicit FramePacer(unsigned int displayRate = fallbackRate);

    // Asks for vertical sync, or sets the limit once that failed; again
    // after the window was made anew.
    void start(sf::RenderWindow& window);
    // Told every shown frame's time; switches to the frame limit once the
    // timed frames came quicker than the display's rate.
    void onFrame(sf::RenderWindow& window, sf::Time frameTime);
    bool limited() const { return limited_; }
    unsigned int displayRate() const { return displayRate_; }

private:
    void apply(sf::RenderWindow& window) const;

    unsigned int displayRate_;
    int frames_ = 0;
    sf::Time timed_ = sf::Time::Zero;
    bool limited_ = false;
};
