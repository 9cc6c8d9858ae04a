#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Time.hpp>
#include <functional>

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

    // Sets how a window is paced: vertical sync on or off, and a frame
    // limit in frames per second (0: none). The game's windows take it as
    // it is; SFML cannot be asked afterwards, so tests record it instead.
    using Pace =
        std::function<void(sf::RenderWindow& window, bool verticalSync, unsigned int frameLimit)>;
    static void paceWindow(sf::RenderWindow& window, bool verticalSync, unsigned int frameLimit);

    // A player's choice of frame limit: the display's rate (vertical sync as
    // above), none, or a number of frames per second.
    static constexpr int displayLimit = -1;
    static constexpr int unlimited = 0;

    explicit FramePacer(unsigned int displayRate = fallbackRate, Pace pace = paceWindow);

    // Takes a choice as above and applies it to the window from start on.
    void choose(int frameLimit) { chosenLimit_ = frameLimit; }
    int chosenLimit() const { return chosenLimit_; }

    // Asks for vertical sync and times the frames anew: a window made anew
    // (full screen switched) need not get what the last one got.
    void start(sf::RenderWindow& window);
    // Told every shown frame's time; switches to the frame limit once most
    // of the timed frames came quicker than the display's rate.
    void onFrame(sf::RenderWindow& window, sf::Time frameTime);
    bool limited() const { return limited_; }
    unsigned int displayRate() const { return displayRate_; }

private:
    void apply(sf::RenderWindow& window) const;

    unsigned int displayRate_;
    Pace pace_;
    int chosenLimit_ = displayLimit;
    int frames_ = 0;
    int quickFrames_ = 0;
    bool limited_ = false;
};
