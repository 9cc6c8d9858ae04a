/*
 * Hangs a flickering flame on each object named "Candle", filling every flame from one prepared
 * set of animations.
 */
#include "match/Candles.hpp"

#include <memory>

#include "level/WorldScale.hpp"
#include "scene/Animation.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"

namespace {

const char* const candleSheet = "Textures/candle.png";
constexpr int frameWidth = 16;
constexpr int frameHeight = 23;
constexpr float framesPerSecond = 5.f;
constexpr int flameLayer = 6;

}  // namespace

void setupCandles() {
    // Built once and copied for every candle; each copy starts at its first frame.
    AnimationComponent prototypes(candleSheet, frameWidth, frameHeight);
    // Sheet frames 1 to 8 at 5 frames a second make one flicker of 1.6 seconds; frame 0 is kept
    // apart as "off".
    prototypes.addAnimation("flicker", {1, 2, 3, 4, 5, 6, 7, 8}, framesPerSecond, true);
    prototypes.addAnimation("off", {0}, framesPerSecond, true);

    for (GameObject* candle : GameObjectManager::instance().findAll("Candle")) {
        auto flame = std::make_unique<AnimationComponent>(candleSheet, frameWidth, frameHeight);
        // The animations go in before play(), which asks for one of them by name.
        flame->animations = prototypes.animations;
        flame->play("flicker");
        flame->layer = flameLayer;
        flame->setScale(worldScale, worldScale);
        candle->addComponent(std::move(flame));
    }
}
