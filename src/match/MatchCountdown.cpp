#include "match/MatchCountdown.hpp"

#include <algorithm>

#include "core/SoundManager.hpp"
#include "match/MatchRules.hpp"
#include "ui/TextLayout.hpp"

namespace {

const sf::Color countdownColor(235, 48, 40);
const sf::Color clockColor(255, 255, 255);
constexpr float countdownScale = 1.15f;
// A new second starts this much larger and shrinks back within swellFrames.
constexpr float swell = 0.1f;
constexpr int swellFrames = 12;
constexpr float hurriedMusic = 1.06f;

}  // namespace

void MatchCountdown::play(int framesLeft) {
    const int second = static_cast<int>(MatchRules::secondsOfFrames(framesLeft));
    const bool running = second <= countdownSeconds;
    if (running != running_) {
        SoundManager::instance().setMusicPitch(running ? hurriedMusic : 1.f);
        running_ = running;
    }
    // Only a second the clock reaches anew ticks: a frame played again does not.
    if (running && second < shownSecond_ && second > 0) {
        SoundManager::instance().playSound("tick");
    }
    if (second != shownSecond_) {
        framesIntoSecond_ = 0;
        shownSecond_ = second;
    } else {
        ++framesIntoSecond_;
    }
}

void MatchCountdown::dress(ui::Label& clock) const {
    if (!running_) {
        clock.setTextColor(clockColor);
        clock.setScale(1.f);
        return;
    }
    const float fresh = 1.f - std::min(1.f, static_cast<float>(framesIntoSecond_) / swellFrames);
    clock.setTextColor(countdownColor);
    // Grows downwards from the top of the picture, about the middle of the
    // clock's place (as wide as its widest text), between the two scores.
    const float placeWidth = ui::TextLayout::measure("0 : 00", clock.getTextSize()).x;
    const float width = std::max(clock.getFullSize().x, 1.f);
    clock.setScale(countdownScale + swell * fresh * fresh, {placeWidth / 2.f / width, 0.f});
}

void MatchCountdown::clear() {
    if (running_) {
        SoundManager::instance().setMusicPitch(1.f);
    }
    running_ = false;
    shownSecond_ = -1;
    framesIntoSecond_ = 0;
}
