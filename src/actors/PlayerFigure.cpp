/*
 * Draws one player of the match from its simulated state. attach builds the ring, reticle and body
 * sprites once and keeps plain pointers to those that change later. show, which needs attach to
 * have run, then copies position, transparency, aim and pointer from the state into them and picks
 * the animation. The match state is only read here; the one thing carried from call to call is the
 * animation now playing, which decides the idle pose once movement stops.
 */
#include "actors/PlayerFigure.hpp"

#include <map>
#include <memory>
#include <string>

#include "actors/Heading.hpp"
#include "actors/PlayerMark.hpp"
#include "actors/PointerMark.hpp"
#include "core/PlayerColours.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObject.hpp"
#include "scene/SpriteRenderer.hpp"

namespace {

// Half a second between throws, as the match counts it.
constexpr std::uint32_t throwCooldownFrames = 30;
// Out of 255, so a dashing figure is a little under half opaque.
constexpr int dashAlpha = 120;

// The reticle's colours: hidden, ready to throw, waiting for the cooldown.
const sf::Color reticleHidden(0, 138, 255, 0);
const sf::Color reticleReady(0, 138, 255, 100);
const sf::Color reticleWaiting(255, 255, 255, 30);

constexpr int reticleLayer = 3;
constexpr int bodyLayer = 8;
// Round the figure's feet, under the figure.
constexpr int markLayer = 7;
constexpr float markRadius = 40.f;
constexpr float reticleScale = 3.75f;
constexpr float bodyScale = 5.625f;
constexpr float reticleOrigin = 8.f;
constexpr int frameSize = 16;
constexpr float framesPerSecond = 8.f;

struct AnimationFrames {
    const char* name;
    int first;
    int second;
};

// The walk names are also the keys in idleAfter, and each idle name is a value there; a renamed
// animation has to change in both places.
const AnimationFrames bodyAnimations[] = {
    {"idle_south", 0, 2},  {"walk_south", 1, 3},  {"idle_north", 4, 6},  {"walk_north", 5, 7},
    {"idle_right", 9, 11}, {"walk_right", 8, 10}, {"idle_left", 12, 14}, {"walk_left", 13, 15},
};

// Exact, without tolerance: a direction of (0.001, 0) already counts as aiming or walking.
bool isZero(sf::Vector2f v) {
    return v.x == 0.f && v.y == 0.f;
}

// The idle animation that follows a walk; empty for any other animation.
std::string idleAfter(const std::string& animation) {
    static const std::map<std::string, std::string> idleOfWalk = {
        {"walk_left", "idle_left"},
        {"walk_north", "idle_north"},
        {"walk_right", "idle_right"},
        {"walk_south", "idle_south"},
    };
    const auto found = idleOfWalk.find(animation);
    return found != idleOfWalk.end() ? found->second : std::string();
}

}  // namespace

void PlayerFigure::attach(GameObject& owner) {
    Component::attach(owner);
    const std::string outfit = playerColours::outfit(slot_);
    owner.addComponent(
        std::make_unique<PlayerMark>(slot_, markRadius, PlayerMark::Style::Ring, markLayer));

    auto aim = std::make_unique<SpriteRenderer>("Textures/aim" + outfit + "1.png");
    aim->setScale(reticleScale, reticleScale);
    aim->layer = reticleLayer;
    aim->setOrigin(reticleOrigin, reticleOrigin);
    aim->setColor(reticleHidden);
    // The object owns the sprite from here on; the pointer is kept so that showReticle can turn
    // and recolour it.
    reticle_ = owner.addComponent(std::move(aim));

    auto figure =
        std::make_unique<AnimationComponent>("Textures/" + outfit + ".png", frameSize, frameSize);
    for (const AnimationFrames& frames : bodyAnimations) {
        figure->addAnimation(frames.name, {frames.first, frames.second}, framesPerSecond, true);
    }
    // Gives the figure a pose before its first step. Standing still leaves it running, as
    // idleAfter has no entry for an idle name.
    figure->play("idle_south");
    figure->setScale(bodyScale, bodyScale);
    figure->layer = bodyLayer;
    animation_ = owner.addComponent(std::move(figure));
}

void PlayerFigure::show(const sim::PlayerState& player) {
    gameObject->setPosition(player.body.position);
    // Only the alpha is replaced, so the sprite keeps its red, green and blue.
    sf::Color colour = animation_->getColor();
    colour.a = static_cast<sf::Uint8>(player.dashing || player.recovering ? dashAlpha : 255);
    animation_->setColor(colour);
    showReticle(player);
    showPointer(player);
    playWalkAnimation(player.moveDirection);
}

// False until the first pointer aim, since the mark does not exist before it.
bool PlayerFigure::aimsWithPointer() const {
    return pointerMark_ != nullptr && pointerMark_->visible;
}

void PlayerFigure::showReticle(const sim::PlayerState& player) {
    if (isZero(player.aim)) {
        reticle_->setColor(reticleHidden);
        return;
    }
    // The extra half turn brings the angle back to the stick's own direction.
    reticle_->setRotation(static_cast<float>(headingDegrees(player.aim) + 180.0));
    // Strictly more than the cooldown: at 30 frames the reticle still shows waiting, from 31 on
    // ready.
    reticle_->setColor(player.framesSinceThrow > throwCooldownFrames ? reticleReady
                                                                     : reticleWaiting);
}

void PlayerFigure::showPointer(const sim::PlayerState& player) {
    // Made once, then hidden and shown again through visible, so switching devices back and forth
    // adds no second mark.
    if (player.aimsAtPoint && pointerMark_ == nullptr) {
        pointerMark_ =
            gameObject->addComponent(std::make_unique<PointerMark>(playerColours::of(slot_)));
    }
    if (pointerMark_ != nullptr) {
        pointerMark_->visible = player.aimsAtPoint;
        pointerMark_->point = player.pointer;
    }
}

void PlayerFigure::playWalkAnimation(sf::Vector2f moveDirection) {
    if (!isZero(moveDirection)) {
        animation_->play(walkAnimation(moveDirection));
        return;
    }
    if (animation_->current == nullptr) {
        return;
    }
    // The pose keeps the last walking direction: after walk_left comes idle_left. On the next call
    // the current name is idle_left, idleAfter gives an empty string and the animation is left
    // alone.
    const std::string idle = idleAfter(animation_->current->name);
    if (!idle.empty()) {
        animation_->play(idle);
    }
}
