/*
 * Draws one bat of a match from the state handed to show and decides nothing about the match
 * itself. attach must run first: it gives the owner the flapping bat, a hidden blood splatter and
 * a shadow, and keeps pointers to the first two, which show uses unchecked. Each show moves the
 * object, then either turns the bat to its flight or, once the bat has scored, swaps it for the
 * splatter for good.
 */
#include "actors/BatFigure.hpp"

#include <memory>

#include "actors/Heading.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObject.hpp"
#include "scene/SpriteRenderer.hpp"

namespace {

constexpr int frameSize = 32;
constexpr float batFramesPerSecond = 10.f;
constexpr float batScale = 2.5f;
constexpr int batLayer = 10;
constexpr float splatterScale = 2.f;
constexpr int splatterLayer = 5;
const sf::Vector2f spriteOrigin(9.f, 8.f);

constexpr float shadowScale = 2.f;
constexpr int shadowLayer = 7;
// The negative y puts the object's position above the picture's top edge, so the shadow hangs
// below the bat, by 16 * 2 = 32 pixels after scaling.
const sf::Vector2f shadowOrigin(8.f, -16.f);
constexpr sf::Uint8 shadowAlpha = 70;

}  // namespace

void BatFigure::attach(GameObject& owner) {
    Component::attach(owner);

    auto bat = std::make_unique<AnimationComponent>("Textures/bat.png", frameSize, frameSize);
    bat->addAnimation("walk_south", {1, 3}, batFramesPerSecond, true);
    bat->addAnimation("walk_north", {9, 11}, batFramesPerSecond, true);
    bat->addAnimation("walk_right", {5, 7}, batFramesPerSecond, true);
    bat->addAnimation("walk_left", {13, 15}, batFramesPerSecond, true);
    bat->play("walk_south");
    bat->setOrigin(spriteOrigin);
    bat->layer = batLayer;
    bat->setScale(batScale, batScale);
    animation_ = owner.addComponent(std::move(bat));

    auto blood =
        std::make_unique<AnimationComponent>("Textures/blood-splatter.png", frameSize, frameSize);
    blood->addAnimation("splatter", {0, 1, 2, 3, 4}, batFramesPerSecond, false);
    blood->setScale(splatterScale, splatterScale);
    blood->setOrigin(spriteOrigin);
    blood->layer = splatterLayer;
    blood->play("splatter");
    // Hidden and still until the bat is delivered.
    blood->visible = false;
    blood->stopped = true;
    splatter_ = owner.addComponent(std::move(blood));

    auto shadow = std::make_unique<SpriteRenderer>("Textures/shadowbird.png");
    shadow->setScale(shadowScale, shadowScale);
    shadow->layer = shadowLayer;
    shadow->setOrigin(shadowOrigin);
    sf::Color shade = shadow->getColor();
    shade.a = shadowAlpha;
    shadow->setColor(shade);
    owner.addComponent(std::move(shadow));
}

void BatFigure::show(const sim::BirdState& bird) {
    gameObject->setPosition(bird.body.position);
    // The state keeps reporting scored in later calls, so splattered_ lets the swap happen once.
    if (bird.scored && !splattered_) {
        splattered_ = true;
        animation_->visible = false;
        splatter_->visible = true;
        splatter_->stopped = false;
    }
    if (!bird.scored) {
        animation_->play(walkAnimation(bird.direction));
    }
}
