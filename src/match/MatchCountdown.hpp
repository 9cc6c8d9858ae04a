#pragma once

#include "ui/Label.hpp"

// The last ten seconds of a match: the clock red and larger, swelling at
// each new second with a tick, and the music a little faster and higher.
class MatchCountdown {
public:
    static constexpr int countdownSeconds = 10;

    // The frame just played with so many frames left on the clock.
    void play(int framesLeft);
    // The clock as the countdown has it.
    void dress(ui::Label& clock) const;
    void clear();

    // The clock shows countdownSeconds or fewer.
    bool running() const { return running_; }

private:
    bool running_ = false;
    // The whole second the clock shows; frames since it last changed.
    int shownSecond_ = -1;
    int framesIntoSecond_ = 0;
};
