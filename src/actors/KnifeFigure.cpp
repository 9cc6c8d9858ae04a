#include "actors/KnifeFigure.hpp"

#include <memory>

#include "actors/Heading.hpp"
#include "actors/PlayerMark.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObject.hpp"

namespace {

const char* const texture = "Textures/sword.png";
constexpr int frameWidth = 6;
constexpr int frameHeight = 13;
// A still picture: one frame shown twice.
constexpr float framesPerSecond = 10.f;
constexpr float spriteScale = 2.8125f;
constexpr int spriteLayer = 9;
// Under the blade, around its hilt.
constexpr int markLayer = 8;
constexpr float markRadius = 9.f;

}  // namespace

void KnifeFigure::attach(GameObject& owner) {
    Component::attach(owner);
    auto dagger = std::make_unique<AnimationComponent>(texture, frameWidth, frameHeight);
    dagger->addAnimation("dagger", {0, 0}, framesPerSecond, true);
    dagger->play("dagger");
    dagger->layer = spriteLayer;
    dagger->setScale(spriteScale, spriteScale);
    dagger_ = owner.addComponent(std::move(dagger));
    if (throwerSlot_ >= 0) {
        // Whose knife it is, by shape as well as by colour.
        owner.addComponent(std::make_unique<PlayerMark>(throwerSlot_, markRadius,
                                                        PlayerMark::Style::Badge, markLayer));
    }
}

void KnifeFigure::show(const sim::KnifeState& knife) {
    gameObject->setPosition(knife.body.position);
    // The picture points up; turned to the flight direction.
    dagger_->setRotation(static_cast<float>(headingDegrees(knife.direction)) - 90.f);
}
