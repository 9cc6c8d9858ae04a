/*
 * Shows the pentagram where the match state puts it. attach adds one looping animation, and each
 * show then copies the position and visibility to the game object.
 */
#include "actors/PentagramFigure.hpp"

#include <memory>

#include "scene/AnimationComponent.hpp"
#include "scene/GameObject.hpp"

namespace {

constexpr int frameSize = 54;
constexpr float spriteScale = 2.8125f;
constexpr float framesPerSecond = 8.f;
constexpr int spriteLayer = 4;

}  // namespace

void PentagramFigure::attach(GameObject& owner) {
    Component::attach(owner);
    auto sprite =
        std::make_unique<AnimationComponent>("Textures/pentagram-small.png", frameSize, frameSize);
    sprite->addAnimation("blink", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, framesPerSecond, true);
    sprite->play("blink");
    sprite->setScale(spriteScale, spriteScale);
    sprite->layer = spriteLayer;
    owner.addComponent(std::move(sprite));
}

void PentagramFigure::show(const sim::PentagramState& pentagram) {
    // The position is copied even while hidden, so the pentagram reappears in the right place.
    gameObject->setPosition(pentagram.body.position);
    // setActive is called only on a change, not in every frame.
    if (gameObject->active != pentagram.shown) {
        gameObject->setActive(pentagram.shown);
    }
}
