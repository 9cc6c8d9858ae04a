/*
 * Spawns candles and other objects, calls setupCandles and checks the animated flame that each
 * candle receives, from its settings to the pixels drawn. The order of calls matters: spawned
 * objects join the scene in updateScene, setupCandles then finds them, and a second updateScene
 * lets the new flames join their candles.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <memory>
#include <vector>

#include "match/Candles.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/Component.hpp"
#include "support/Canvas.hpp"
#include "support/Scene.hpp"
#include "support/TestWorld.hpp"

namespace {

// "Textures/candle.png" holds nine 16 x 23 frames side by side, frame f filled with this.
sf::Color candleFrame(int f) {
    // The red value tells the frames apart: frame 1 has 25 and frame 8 has 165.
    return sf::Color(static_cast<sf::Uint8>(20 * f + 5), 90, 160);
}

// Some other part a candle's object may have.
struct OtherPart : Component {};

class CandlesTest : public ::testing::Test {
protected:
    // Candles placed among other objects; they join before the flames are made.
    void placeCandles() {
        first = spawn("Candle", {40.f, 60.f});
        spawn("Torch", {0.f, 0.f});
        second = spawn("Candle", {120.f, 60.f});
        updateScene();
    }

    static AnimationComponent* flameOf(GameObject* candle) {
        // Gives null while a candle has no flame that has joined it.
        return candle->getComponent<AnimationComponent>();
    }

    TestWorld world;
    GameObject* first = nullptr;
    GameObject* second = nullptr;
};

TEST_F(CandlesTest, EveryCandleGetsAFlickeringFlameOnLayerSix) {
    placeCandles();
    setupCandles();
    updateScene();

    for (GameObject* candle : {first, second}) {
        AnimationComponent* flame = flameOf(candle);
        ASSERT_NE(flame, nullptr);
        EXPECT_EQ(flame->filename, "Textures/candle.png");
        EXPECT_EQ(flame->frameWidth, 16);
        EXPECT_EQ(flame->frameHeight, 23);
        EXPECT_EQ(flame->layer, 6);
        EXPECT_EQ(flame->getScale(), sf::Vector2f(3.75f, 3.75f));
        // Half of 16 x 23, so the flame is centred on the candle's position and not hung from its
        // corner.
        EXPECT_EQ(flame->getOrigin(), sf::Vector2f(8.f, 11.5f));
        ASSERT_EQ(flame->animations.size(), 2u);
        const Animation& flicker = flame->animations.at("flicker");
        EXPECT_EQ(flicker.frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(flicker.frameTime, sf::seconds(0.2f));
        EXPECT_TRUE(flicker.loop);
        const Animation& off = flame->animations.at("off");
        EXPECT_EQ(off.frames, std::vector<int>{0});
        EXPECT_TRUE(off.loop);
        EXPECT_EQ(flame->current, &flicker);
        // The flicker starts with frame 1, whose rectangle begins 16 pixels in; frame 0 belongs to
        // "off".
        EXPECT_EQ(flame->getTextureRect(), sf::IntRect(16, 0, 16, 23));
    }
    EXPECT_EQ(GameObjectManager::instance().find("Torch")->components.size(), 0u);
}

TEST_F(CandlesTest, CandlesFlickerInStep) {
    placeCandles();
    setupCandles();
    updateScene();

    // The frame time carries over, so uneven frames still keep them together.
    const sf::Time frames[] = {sf::milliseconds(150), sf::milliseconds(70),  sf::milliseconds(200),
                               sf::milliseconds(33),  sf::milliseconds(400), sf::milliseconds(210)};
    // Against a frame time of 200 ms, the time held goes 150, then 220 (step, 20 left), 220 (step,
    // 20 left), 53, 453 (step, 253 left) and 463 (step, 263 left).
    for (sf::Time dt : frames) {
        updateScene(dt);
        EXPECT_EQ(flameOf(first)->getTextureRect(), flameOf(second)->getTextureRect());
        EXPECT_EQ(flameOf(first)->current->currentFrame, flameOf(second)->current->currentFrame);
    }
    // At most one step per update, with the rest carried: four steps in these six updates.
    EXPECT_EQ(flameOf(first)->current->currentFrame, 4);
}

TEST_F(CandlesTest, FlameStandsCentredOnTheCandle) {
    Canvas canvas(160, 120);
    placeCandles();
    setupCandles();
    updateScene();

    const sf::Image shown = canvas.drawLayers();
    // 60 x 86.25 pixels around (40, 60): from 10 to 70 across.
    EXPECT_EQ(shown.getPixel(40, 60), candleFrame(1));
    // 11 and 69 lie just inside the edges at 10 and 70, while 8 and 72 lie just outside, so a
    // wrong scale or origin shows up on at least one side.
    EXPECT_EQ(shown.getPixel(11, 60), candleFrame(1));
    EXPECT_EQ(shown.getPixel(69, 60), candleFrame(1));
    EXPECT_EQ(shown.getPixel(8, 60), sf::Color::Black);
    EXPECT_EQ(shown.getPixel(72, 60), sf::Color::Black);
}

TEST_F(CandlesTest, CandleKeepsItsOtherComponents) {
    GameObject* candle = spawn("Candle");
    candle->addComponent(std::make_unique<OtherPart>());
    updateScene();

    setupCandles();
    updateScene();

    ASSERT_EQ(candle->components.size(), 2u);
    // The part that was there before keeps its place at the front, and the flame comes after it.
    EXPECT_EQ(typeid(*candle->components[0]), typeid(OtherPart));
    EXPECT_NE(flameOf(candle), nullptr);
}

TEST_F(CandlesTest, LevelWithoutCandlesGetsNone) {
    spawn("Torch");
    updateScene();
    setupCandles();
    // No updateScene follows setupCandles here, so a flame given to the torch by mistake would
    // still be waiting in `newComponents`.
    EXPECT_TRUE(GameObjectManager::instance().find("Torch")->newComponents.empty());
}

}  // namespace
