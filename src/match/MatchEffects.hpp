#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "match/MatchCountdown.hpp"
#include "match/ParticleField.hpp"
#include "match/PointPopup.hpp"
#include "match/Scoreboard.hpp"
#include "sim/MatchEvent.hpp"
#include "sim/MatchState.hpp"
#include "ui/Label.hpp"

// What the match screen adds to a frame of the match, beside the figures:
// particles where knives hit and bats reach the wall, a shake of the scene
// on a big delivery, a flash on a tripled one, the effects' sounds at a
// little varied pitch and volume, the popups and scores popping and the
// last ten seconds' countdown. Each event starts its effects once, however
// often its frame is played; none of it changes the match.
class MatchEffects {
public:
    struct Options {
        bool screenShake = true;
        // Fewer, dimmer sparks and no flash of the screen.
        bool reducedFlashes = false;
    };

    // The longest shake, in frames (120 ms), and the points that start one.
    static constexpr int longestShake = 7;
    static constexpr int shakePoints = 5;

    // Forgets the last match; the next starts with these options.
    void start(const Options& options);
    // The frame the match just played: starts what its new events call
    // for, then moves every effect on by a frame.
    void play(const sim::MatchState& state, const std::vector<sim::MatchEvent>& events);
    // The clock, popups and scoreboard as the effects have them now.
    void dress(ui::Label* clock, std::array<PointPopup, 2>& popups, Scoreboard& board);
    // The particles and the flash, over the scene.
    void draw(sf::RenderTarget& target) const;
    // Gone with the match: the scene is drawn in its place again, the music at its pitch.
    void clear();
    // The event did not happen after all (a frame played again undid it):
    // its sound stops if it still plays.
    void takeBack(std::uint64_t eventId);

    const Options& options() const { return options_; }
    const ParticleField& particles() const { return particles_; }
    ParticleField& particles() { return particles_; }
    const MatchCountdown& countdown() const { return countdown_; }
    // How far the scene is drawn from its place in this frame.
    sf::Vector2f shake() const { return shake_; }
    // Effects started so far in this match, one per event at most.
    std::size_t started() const { return started_.size(); }

private:
    void startEffects(const sim::MatchEvent& event);
    // Plays the effect for the event, varied; kept so that it can be taken back.
    void sound(const sim::MatchEvent& event, const std::string& name);
    void hit(const sim::MatchEvent& event);
    void delivered(const sim::MatchEvent& event);
    void burst(const sim::MatchEvent& event);
    void startShake(const sim::MatchEvent& event);
    void moveShake();
    void bumpScores(const sim::MatchState& state);

    Options options_;
    std::unordered_set<std::uint64_t> started_;
    // The sounds of the events of the last frames, by event id.
    std::map<std::uint64_t, std::uint64_t> sounds_;
    ParticleField particles_;
    MatchCountdown countdown_;
    // The shake: frames left and run, its size in pixels and its seed.
    int shakeLeft_ = 0;
    int shakeLength_ = 0;
    float shakeSize_ = 0.f;
    std::uint64_t shakeSeed_ = 0;
    sf::Vector2f shake_;
    // The flash of a tripled delivery: 1 when it starts, falling to 0.
    float flash_ = 0.f;
    // Per player: the score last shown, and frames since it changed.
    std::array<int, 2> shownScores_{};
    std::array<int, 2> bumpAge_{{1000, 1000}};
};
