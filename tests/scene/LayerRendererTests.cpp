#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <memory>
#include <vector>

#include "scene/LayerRenderer.hpp"
#include "support/Canvas.hpp"
#include "support/Scene.hpp"
#include "support/Swatch.hpp"
#include "support/TestWorld.hpp"

namespace {

const sf::Color red(255, 0, 0);
const sf::Color green(0, 255, 0);
const sf::Color blue(0, 0, 255);

class LayerRendererTest : public ::testing::Test {
protected:
    LayerRendererTest() {
        sf::Image white;
        white.create(16, 16, sf::Color::White);
        tileTexture.loadFromImage(white);
    }

    // A 16 x 16 tile of one colour at the window position, as the map loader makes them.
    sf::Sprite tile(sf::Vector2f position, sf::Color colour) const {
        sf::Sprite sprite(tileTexture);
        sprite.setPosition(position);
        sprite.setColor(colour);
        return sprite;
    }

    // A tile-layer object holding the tiles; it joins at the next scene update.
    LayerRenderer* addTileLayer(std::vector<sf::Sprite> tiles) {
        auto renderer = std::make_unique<LayerRenderer>();
        renderer->tiles = std::move(tiles);
        return spawn("Layer")->addComponent(std::move(renderer));
    }

    TestWorld world;
    Canvas canvas;
    sf::Texture tileTexture;
};

TEST_F(LayerRendererTest, EmptyLayerDrawsNothing) {
    addTileLayer({});
    updateScene();

    const sf::Image shown = canvas.drawLayers();
    for (unsigned y = 0; y < shown.getSize().y; ++y) {
        for (unsigned x = 0; x < shown.getSize().x; ++x) {
            ASSERT_EQ(shown.getPixel(x, y), sf::Color::Black) << x << ", " << y;
        }
    }
}

TEST_F(LayerRendererTest, LaterTileCoversEarlierOne) {
    addTileLayer({tile({0, 0}, red), tile({8, 0}, green)});
    updateScene();

    const sf::Image shown = canvas.drawLayers();
    EXPECT_EQ(shown.getPixel(4, 4), red);
    EXPECT_EQ(shown.getPixel(12, 4), green);
    EXPECT_EQ(shown.getPixel(20, 4), green);
}

TEST_F(LayerRendererTest, MovingTheOwnerDoesNotMoveTheTiles) {
    LayerRenderer* layer = addTileLayer({tile({0, 0}, red)});
    updateScene();

    layer->gameObject->setPosition(100, 50);
    layer->gameObject->setScale(2, 2);

    const sf::Image shown = canvas.drawLayers();
    EXPECT_EQ(shown.getPixel(4, 4), red);
    EXPECT_EQ(shown.getPixel(104, 54), sf::Color::Black);
    EXPECT_EQ(shown.getPixel(20, 4), sf::Color::Black);
}

TEST_F(LayerRendererTest, TileLayersDrawInMapOrderWhileOtherLayerZeroThingsComeAndGo) {
    // A staircase: each tile layer covers the right part of the one before.
    addTileLayer({tile({0, 0}, red)});
    addTileLayer({tile({8, 0}, green)});
    addTileLayer({tile({16, 0}, blue)});
    updateScene();

    std::vector<GameObject*> visitors;
    for (int frame = 0; frame < 40; ++frame) {
        // Above, level with and below the tile layers, away from the probed pixels.
        GameObject* visitor = spawn("visitor", {0, static_cast<float>(frame % 3 - 1) * 10});
        visitor->addComponent(
            std::make_unique<Swatch>(sf::Color::White, sf::FloatRect(100, 100, 8, 8)));
        visitors.push_back(visitor);
        if (frame >= 20) {
            visitors[frame - 20]->destroy();
        }
        if (frame >= 1) {
            visitors[frame - 1]->setActive(frame % 2 == 0);
        }
        updateScene(sf::milliseconds(16));

        const sf::Image shown = canvas.drawLayers();
        ASSERT_EQ(shown.getPixel(4, 4), red) << "frame " << frame;
        ASSERT_EQ(shown.getPixel(12, 4), green) << "frame " << frame;
        ASSERT_EQ(shown.getPixel(20, 4), blue) << "frame " << frame;
        ASSERT_EQ(shown.getPixel(28, 4), blue) << "frame " << frame;
    }
}

}  // namespace
