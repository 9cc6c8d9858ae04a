/*
 * Turns the events of each played frame into particles, sounds, a scene shake, a flash and score
 * bumps. Control enters through play, which first ages the running effects and then starts those
 * of events whose ids are not yet in the started set, so a repeated frame starts nothing twice.
 * takeBack removes an id from that set, which lets the same event start again. dress and draw only
 * show the state play left behind. The shake also goes to the shared RenderManager, so clear has
 * to reset it there.
 */
#include "match/MatchEffects.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <algorithm>
#include <cmath>
#include <random>

#include "core/Pcg32.hpp"
#include "core/RandomSource.hpp"
#include "core/SoundManager.hpp"
#include "scene/RenderManager.hpp"

namespace {

using Kind = sim::MatchEvent::Kind;
using Particle = ParticleField::Particle;

// Each call of play counts as this much time, whatever time really passed.
constexpr float frameSeconds = 1.f / 60.f;
constexpr float pi = 3.14159265f;

// The sounds of a kind vary by this much either way in pitch, and down to
// this share of their volume: never louder than mixed.
constexpr float pitchSpread = 0.06f;
constexpr float quietestShare = 0.8f;

// The shake: pixels at the points that start it, more per point, at most so many.
constexpr float shakeBase = 4.f;
constexpr float shakePerPoint = 0.6f;
constexpr float largestShake = 12.f;

constexpr int flashFrames = 8;
constexpr float flashAlpha = 70.f;

// The popup starts small, overshoots and settles.
constexpr float popupGrowSeconds = 0.07f;
constexpr float popupFirstScale = 0.6f;
constexpr float popupOvershoot = 0.25f;
constexpr int scoreBumpFrames = 14;
constexpr float scoreBump = 0.35f;

const sf::Color featherColors[] = {{28, 24, 34}, {52, 44, 60}, {80, 70, 88}};
const sf::Color bloodColors[] = {{150, 12, 18}, {190, 24, 28}, {110, 6, 12}};
const sf::Color dustColors[] = {{118, 104, 92}, {92, 84, 78}, {140, 126, 108}};
const sf::Color boneColor(226, 218, 196);
const sf::Color burstColors[] = {{255, 214, 110}, {255, 160, 60}, {255, 246, 200}};

// The same particles for the same event, whenever it is started.
Pcg32 chanceOf(const sim::MatchEvent& event) {
    // The order of draws from this generator is part of the picture: an added or moved draw
    // changes every later particle of the event. Each effect starts the sequence afresh, so a
    // burst does not depend on how many draws the dust took.
    return Pcg32(event.id(), 0x5eed);
}

sf::Vector2f heading(Pcg32& chance, float speedLow, float speedHigh) {
    const float angle = chance.uniform(0.f, 2.f * pi);
    const float speed = chance.uniform(speedLow, speedHigh);
    return {std::cos(angle) * speed, std::sin(angle) * speed};
}

// N comes from the array itself, so a colour can be added to a table without touching the callers.
template <std::size_t N>
sf::Color pick(Pcg32& chance, const sf::Color (&colors)[N]) {
    return colors[static_cast<std::size_t>(chance.between(0, static_cast<int>(N) - 1))];
}

// The two parts meet at 1.25: growth runs from 0.6 to 1.25 in 0.07 s, then a fading cosine starts
// from 1 + 0.25. It dips to about 0.97 some 0.17 s later and settles at 1.
float popupScale(float seconds) {
    if (seconds < popupGrowSeconds) {
        return popupFirstScale +
               (1.f + popupOvershoot - popupFirstScale) * seconds / popupGrowSeconds;
    }
    const float t = seconds - popupGrowSeconds;
    return 1.f + popupOvershoot * std::exp(-t * 12.f) * std::cos(t * 18.f);
}

}  // namespace

void MatchEffects::start(const Options& options) {
    clear();
    options_ = options;
}

void MatchEffects::play(const sim::MatchState& state, const std::vector<sim::MatchEvent>& events) {
    particles_.step(frameSeconds);
    // Runs before the events are looked at, so a shake started in this frame first moves the scene
    // in the next one, at its full size.
    moveShake();
    // Falls by an eighth a frame: a flash set to 1 below is drawn at full strength once and is
    // gone after eight more calls.
    flash_ = std::max(0.f, flash_ - 1.f / flashFrames);
    for (const sim::MatchEvent& event : events) {
        if (started_.insert(event.id()).second) {
            startEffects(event);
        }
    }
    // Only the last frames can be played again: older sounds are for good.
    constexpr std::uint32_t undoable = 16;
    // The trim relies on event ids holding their frame in the upper 32 bits, which sorts the map
    // by frame. At frame 100 the ids below 84 << 32 go. The test keeps the subtraction from going
    // below zero, and the cast comes before the shift because 32 bits would be too few. Erasing
    // forgets the sound without stopping it.
    if (state.frame > undoable) {
        sounds_.erase(
            sounds_.begin(),
            sounds_.lower_bound(static_cast<std::uint64_t>(state.frame - undoable) << 32u));
    }
    bumpScores(state);
    countdown_.play(state.framesLeft);
    RenderManager::instance().offset = shake_;
}

void MatchEffects::startEffects(const sim::MatchEvent& event) {
    switch (event.kind) {
        case Kind::Dashed:
            sound(event, "dash");
            break;
        case Kind::KnifeThrown:
            sound(event, "knife");
            break;
        case Kind::KnifeCarries:
            sound(event, "hit");
            hit(event);
            break;
        case Kind::BirdDelivered:
            sound(event, event.tripled ? "tripled" : "blood");
            delivered(event);
            if (event.tripled) {
                burst(event);
            }
            break;
        case Kind::PointsScored:
            // Points with another subject than a knife never shake the scene, however many they
            // are.
            if (event.subjectKind == sim::MatchEvent::Subject::Knife &&
                event.points >= shakePoints) {
                startShake(event);
            }
            break;
        case Kind::Shoved:
        case Kind::MatchOver:
            break;
    }
}

// Draws from the shared engine, not from the event's own generator, so sounds differ between runs
// while particles repeat. Pitch is drawn in its own statement because the order in which arguments
// are evaluated is not fixed.
void MatchEffects::sound(const sim::MatchEvent& event, const std::string& name) {
    std::mt19937& random = RandomSource::engine();
    std::uniform_real_distribution<float> pitch(1.f - pitchSpread, 1.f + pitchSpread);
    std::uniform_real_distribution<float> volume(quietestShare, 1.f);
    const float p = pitch(random);
    sounds_[event.id()] = SoundManager::instance().playSound(name, p, volume(random));
}

// Particles, flash and shake already begun run on. For an event older than the kept sounds only
// its started mark is removed.
void MatchEffects::takeBack(std::uint64_t eventId) {
    const auto sound = sounds_.find(eventId);
    if (sound != sounds_.end()) {
        SoundManager::instance().stopSound(sound->second);
        sounds_.erase(sound);
    }
    started_.erase(eventId);
}

// Feathers drift and spin off the bat; drops of blood spray and fall.
void MatchEffects::hit(const sim::MatchEvent& event) {
    Pcg32 chance = chanceOf(event);
    for (int i = 0; i < 7; ++i) {
        Particle p;
        p.position = event.position;
        p.velocity = heading(chance, 40.f, 140.f);
        p.life = chance.uniform(0.5f, 0.9f);
        p.length = chance.uniform(9.f, 14.f);
        p.width = chance.uniform(3.f, 4.5f);
        p.angle = chance.uniform(0.f, 2.f * pi);
        p.spin = chance.uniform(-6.f, 6.f);
        p.drag = 3.f;
        p.fall = 60.f;
        p.color = pick(chance, featherColors);
        particles_.add(p);
    }
    // Blood starts faster, falls harder and lives shorter than the feathers, so the feathers are
    // what lingers.
    for (int i = 0; i < 10; ++i) {
        Particle p;
        p.position = event.position;
        p.velocity = heading(chance, 120.f, 320.f);
        p.life = chance.uniform(0.3f, 0.55f);
        p.length = p.width = chance.uniform(3.f, 6.f);
        p.drag = 4.f;
        p.fall = 500.f;
        p.color = pick(chance, bloodColors);
        particles_.add(p);
    }
}

// A cloud of dust off the wall and a few bones thrown out and falling back.
void MatchEffects::delivered(const sim::MatchEvent& event) {
    Pcg32 chance = chanceOf(event);
    for (int i = 0; i < 12; ++i) {
        Particle p;
        // Here heading gives an offset, not a speed: the cloud starts spread up to 10 around the
        // event.
        p.position = event.position + heading(chance, 0.f, 10.f);
        p.velocity = heading(chance, 20.f, 90.f);
        p.life = chance.uniform(0.6f, 1.1f);
        p.length = p.width = chance.uniform(8.f, 16.f);
        p.angle = chance.uniform(0.f, 2.f * pi);
        p.spin = chance.uniform(-1.f, 1.f);
        p.drag = 2.f;
        p.grow = 1.2f;
        p.color = pick(chance, dustColors);
        // Set after the pick, which would overwrite the alpha with its own opaque colour.
        p.color.a = 150;
        particles_.add(p);
    }
    for (int i = 0; i < 5; ++i) {
        Particle p;
        p.position = event.position;
        p.velocity = heading(chance, 120.f, 260.f);
        // Negative y is up, so most bones are thrown upwards; one heading straight down at 260
        // still leaves downwards at 120.
        p.velocity.y -= 140.f;
        p.life = chance.uniform(0.6f, 0.9f);
        p.length = chance.uniform(8.f, 12.f);
        p.width = 3.f;
        p.angle = chance.uniform(0.f, 2.f * pi);
        p.spin = chance.uniform(-12.f, 12.f);
        p.drag = 1.f;
        p.fall = 700.f;
        p.color = boneColor;
        particles_.add(p);
    }
}

// Sparks in a ring; with reduced flashes fewer, dimmer and no flash of the screen.
void MatchEffects::burst(const sim::MatchEvent& event) {
    Pcg32 chance = chanceOf(event);
    const bool reduced = options_.reducedFlashes;
    const int sparks = reduced ? 10 : 28;
    for (int i = 0; i < sparks; ++i) {
        Particle p;
        p.position = event.position;
        // With 28 sparks the even steps are about 0.224 apart and the jitter at most 0.1 either
        // way, so neighbours never change places and the ring has no large gaps.
        const float angle = 2.f * pi * static_cast<float>(i) / static_cast<float>(sparks) +
                            chance.uniform(-0.1f, 0.1f);
        const float speed = chance.uniform(260.f, 460.f);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // Turns the long side of the spark along its flight.
        p.angle = angle;
        p.life = chance.uniform(0.25f, 0.45f);
        p.length = chance.uniform(14.f, 22.f);
        p.width = 3.f;
        p.drag = 3.5f;
        p.color = pick(chance, burstColors);
        p.color.a = reduced ? 110 : 255;
        p.bright = true;
        particles_.add(p);
    }
    if (!reduced) {
        // Set, not added: a second tripled delivery restarts the flash but cannot make it
        // brighter.
        flash_ = 1.f;
    }
}

// Needs at least shakePoints, which startEffects checks. 5 points give 4 frames of size 4, 10
// points 6 frames of size 7; the length stops growing at 11 points and the size at 19. A new shake
// replaces a running one, even a larger one.
void MatchEffects::startShake(const sim::MatchEvent& event) {
    if (!options_.screenShake) {
        return;
    }
    const int beyond = event.points - shakePoints;
    shakeLength_ = std::min(longestShake, 4 + beyond / 2);
    shakeLeft_ = shakeLength_;
    shakeSize_ = std::min(largestShake, shakeBase + shakePerPoint * static_cast<float>(beyond));
    shakeSeed_ = event.id();
}

void MatchEffects::moveShake() {
    if (shakeLeft_ <= 0 || !options_.screenShake) {
        shakeLeft_ = 0;
        shake_ = {};
        return;
    }
    // Each frame of it somewhere else, smaller as it ends.
    Pcg32 chance(shakeSeed_, static_cast<std::uint64_t>(shakeLeft_));
    // A shake of 4 frames and size 4 goes 4, 3, 2, 1. The length cannot be zero here, since
    // startShake sets it together with the frames left.
    const float size =
        shakeSize_ * static_cast<float>(shakeLeft_) / static_cast<float>(shakeLength_);
    const float angle = chance.uniform(0.f, 2.f * pi);
    // Whole pixels keep the scene from being drawn between them.
    shake_ = {std::round(std::cos(angle) * size), std::round(std::sin(angle) * size)};
    --shakeLeft_;
}

// Any change restarts the bump, a score lowered by a frame played again too.
void MatchEffects::bumpScores(const sim::MatchState& state) {
    for (std::size_t slot = 0; slot < shownScores_.size(); ++slot) {
        const int score = state.players[slot].score;
        if (score != shownScores_[slot]) {
            shownScores_[slot] = score;
            bumpAge_[slot] = 0;
        } else {
            ++bumpAge_[slot];
        }
    }
}

void MatchEffects::dress(ui::Label* clock, std::array<PointPopup, 2>& popups, Scoreboard& board) {
    if (clock != nullptr) {
        countdown_.dress(*clock);
    }
    for (PointPopup& popup : popups) {
        if (popup.label != nullptr) {
            popup.label->setScale(popup.active ? popupScale(popup.shownFor.asSeconds()) : 1.f);
        }
    }
    for (std::size_t slot = 0; slot < bumpAge_.size(); ++slot) {
        // Squared below, so the bump shrinks fast at first: 1.35 at age 0, about 1.09 at age 7,
        // and 1 from age 14 on.
        const float left =
            1.f - std::min(1.f, static_cast<float>(bumpAge_[slot]) / scoreBumpFrames);
        board.bumpScore(static_cast<int>(slot), 1.f + scoreBump * left * left);
    }
}

void MatchEffects::draw(sf::RenderTarget& target) const {
    // Over the scene where the scene is: the particles shake with it.
    const sf::View shown = target.getView();
    if (shake_ != sf::Vector2f()) {
        sf::View moved = shown;
        // Moving the view one way shifts what is drawn the other way, hence the minus.
        moved.move(-shake_);
        target.setView(moved);
    }
    particles_.draw(target);
    // Restored before the flash so that the light covers the whole picture without shaking, and so
    // that the caller gets its view back.
    target.setView(shown);
    if (flash_ > 0.f) {
        sf::RectangleShape light(shown.getSize());
        light.setPosition(shown.getCenter() - shown.getSize() / 2.f);
        light.setFillColor(sf::Color(255, 236, 190, static_cast<sf::Uint8>(flashAlpha * flash_)));
        target.draw(light, sf::RenderStates(sf::BlendAdd));
    }
}

// Keeps the options, and lets sounds still playing run out, though they can no longer be taken
// back.
void MatchEffects::clear() {
    started_.clear();
    sounds_.clear();
    particles_.clear();
    countdown_.clear();
    shakeLeft_ = 0;
    shake_ = {};
    flash_ = 0.f;
    shownScores_ = {};
    // Any age past scoreBumpFrames means no bump; zeros would show both scores enlarged at the
    // start.
    bumpAge_ = {{1000, 1000}};
    RenderManager::instance().offset = {};
}
