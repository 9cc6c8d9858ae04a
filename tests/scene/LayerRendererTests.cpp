/*
 * Checks tile layers by drawing them into an off-screen canvas and reading pixels back, and tile
 * animation by stepping the clock by hand. A test hands sprites to addTileLayer, which puts them
 * in a renderer on a new object; updateScene lets that renderer join, and only then does
 * drawLayers show it. The batching tests build random layers on the same fixture and compare them,
 * pixel by pixel, with the sprites drawn singly, and also count the draw calls. The animation test
 * needs no world, since it calls update on a bare renderer.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Letterbox.hpp"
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
    // White because a sprite's colour is multiplied with its texture, so a tile shows exactly the
    // colour it was given. Sprites keep only a pointer to their texture, which is why the fixture
    // holds it for the whole test.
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
    // Red covers x 0 to 15 and green 8 to 23, so the probes at 4, 12 and 20 hit red alone, the
    // overlap and green alone.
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

    // If the owner's transform applied, the tile would fill x 100 to 131 and y 50 to 81, turning
    // the probe at (104, 54) red. With the scale alone it would reach x 31 and cover (20, 4).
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
        // From frame 20 on, the visitor that came 20 frames earlier leaves: frame 25 destroys
        // visitor 5.
        if (frame >= 20) {
            visitors[frame - 20]->destroy();
        }
        // Odd frames switch off the visitor of the frame before, so visitors 0, 2, 4 and so on
        // leave the layer while their objects still exist; the others stay on.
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

// A sheet whose middle tile is green among orange ones, laid over the whole
// picture at the game's scale, some mirrored, and shown in windows that scale
// the picture unevenly: no pixel of the neighbours may show, not even a line
// where two tiles meet.
TEST_F(LayerRendererTest, ScaledToAnyWindowSize_TilesSampleOnlyTheirOwnRectangle) {
    const sf::Color orange(255, 140, 0);
    const sf::Color tileGreen(0, 200, 0);
    sf::Image sheet;
    sheet.create(48, 48, orange);
    for (unsigned y = 16; y < 32; ++y) {
        for (unsigned x = 16; x < 32; ++x) {
            sheet.setPixel(x, y, tileGreen);
        }
    }
    sf::Texture texture;
    texture.loadFromImage(sheet);
    std::vector<sf::Sprite> tiles;
    for (int row = 0; row < 18; ++row) {
        for (int column = 0; column < 32; ++column) {
            // Both rectangles cover the green texels 16 to 31. The negative size starts at 32 and
            // reads them backwards, so the edge next to the orange neighbours is tested from both
            // directions.
            const bool mirrored = (row + column) % 3 == 0;
            sf::Sprite sprite(
                texture, mirrored ? sf::IntRect(32, 32, -16, -16) : sf::IntRect(16, 16, 16, 16));
            // 16 texels at 3.75 make 60 units, and 32 by 18 such tiles fill 1920 by 1080 without
            // gap or overlap.
            sprite.setPosition(static_cast<float>(column) * 60.f, static_cast<float>(row) * 60.f);
            sprite.setScale(3.75f, 3.75f);
            tiles.push_back(sprite);
        }
    }
    addTileLayer(tiles);
    updateScene();

    const sf::Vector2f picture(1920, 1080);
    // In a window 1366 wide a tile is about 42.7 pixels wide, and in one 500 wide about 15.6, so
    // tile edges fall inside pixels, where a sample can slip into the neighbour. At 1920 by 1080
    // they fall exactly between pixels.
    for (const sf::Vector2u size :
         {sf::Vector2u(500, 900), sf::Vector2u(1366, 768), sf::Vector2u(1024, 768),
          sf::Vector2u(1392, 900), sf::Vector2u(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        Canvas window(size.x, size.y);
        window.target.setView(Letterbox::view(size, picture));
        const sf::Image shown = window.drawLayers();
        // Only the picture's own area is compared, as a window of another shape has bars beside it
        // that no tile covers.
        const sf::IntRect area = Letterbox::area(size, picture);
        for (int y = area.top; y < area.top + area.height; ++y) {
            for (int x = area.left; x < area.left + area.width; ++x) {
                ASSERT_EQ(shown.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)),
                          tileGreen)
                    << x << ", " << y;
            }
        }
    }
}

// Tiles like the map loader's: cut from two sheets at random, mirrored and turned, placed on
// a grid at the game's scale and here and there off it, some tinted, the sheets interleaved in
// runs of random length.
class BatchingTest : public LayerRendererTest {
protected:
    BatchingTest() {
        for (sf::Texture* sheet : {&sheetA, &sheetB}) {
            sf::Image image;
            image.create(64, 48);
            for (unsigned y = 0; y < 48; ++y) {
                for (unsigned x = 0; x < 64; ++x) {
                    // Noise in place of flat colour, so that a sample taken one texel off is very
                    // likely to show up as a different pixel.
                    image.setPixel(x, y, randomColour());
                }
            }
            sheet->loadFromImage(image);
        }
    }

    // Alpha is either 0 or 255, with 40 chances in 256 of being transparent, so that what lies
    // beneath a tile shows through some of its texels.
    sf::Color randomColour() {
        std::uniform_int_distribution<int> byte(0, 255);
        return sf::Color(byte(random), byte(random), byte(random), byte(random) < 40 ? 0 : 255);
    }

    std::vector<sf::Sprite> randomTiles(int count) {
        std::vector<sf::Sprite> made;
        const sf::Texture* sheet = &sheetA;
        std::uniform_int_distribution<int> pick(0, 99);
        for (int i = 0; i < count; ++i) {
            // A 15 in 100 chance of changing sheets before each tile gives runs of six to seven
            // tiles on average.
            if (pick(random) < 15) {
                sheet = sheet == &sheetA ? &sheetB : &sheetA;
            }
            // The 64 by 48 sheet holds four columns and three rows of 16-pixel cells.
            sf::IntRect cut(16 * (pick(random) % 4), 16 * (pick(random) % 3), 16, 16);
            // Starts at the cell's right edge and runs back: a cell at 32 becomes left 48, width
            // -16, which still covers 32 to 47. The next step does the same from the bottom edge.
            if (pick(random) < 30) {
                cut = {cut.left + 16, cut.top, -16, 16};
            }
            if (pick(random) < 30) {
                cut = {cut.left, cut.top + 16, cut.width, -16};
            }
            sf::Sprite sprite(*sheet, cut);
            const float x = static_cast<float>(i % 32) * 60.f;
            const float y = static_cast<float>(i / 32) * 60.f;
            if (pick(random) < 25) {
                // The turn is clockwise about the sprite's top left corner, which swings it to the
                // left of its position. Moving it 60 to the right puts it back over its own grid
                // cell.
                sprite.setRotation(90);
                sprite.setPosition(x + 60.f, y);
            } else if (pick(random) < 10) {
                // Up to 36.63 to the right and 7.5 up, so these tiles overlap their neighbours and
                // the result depends on the draw order.
                sprite.setPosition(x + static_cast<float>(pick(random)) * 0.37f, y - 7.5f);
            } else {
                sprite.setPosition(x, y);
            }
            sprite.setScale(3.75f, 3.75f);
            if (pick(random) < 10) {
                sprite.setColor(sf::Color(200, 100, 255, 180));
            }
            made.push_back(sprite);
        }
        return made;
    }

    // A fixed seed, so a failing layer can be produced again.
    std::mt19937 random{TestWorld::seed};
    sf::Texture sheetA;
    sf::Texture sheetB;
};

TEST_F(BatchingTest, BatchedLayerShowsExactlyWhatDrawingEachSpriteShowed) {
    const std::vector<sf::Sprite> tiles = randomTiles(32 * 18);
    sf::RenderTexture oneByOne;
    ASSERT_TRUE(oneByOne.create(1920, 1080));
    // Must be the same colour as the one passed to drawLayers below, because it shows through the
    // transparent texels.
    oneByOne.clear(sf::Color(10, 20, 30));
    for (const sf::Sprite& sprite : tiles) {
        oneByOne.draw(sprite);
    }
    // A render texture has to be displayed before its texture holds the finished drawing.
    oneByOne.display();
    const sf::Image expected = oneByOne.getTexture().copyToImage();

    Canvas wide(1920, 1080);
    LayerRenderer* layer = addTileLayer(tiles);
    updateScene();
    const sf::Image shown = wide.drawLayers(sf::Color(10, 20, 30));

    // 576 tiles allow fewer than 144 calls. The random sheet changes should make about 87 runs, so
    // the limit leaves room for chance but fails if sprites are drawn one at a time.
    EXPECT_LT(layer->drawCalls(), tiles.size() / 4);
    for (unsigned y = 0; y < 1080; ++y) {
        for (unsigned x = 0; x < 1920; ++x) {
            ASSERT_EQ(shown.getPixel(x, y), expected.getPixel(x, y)) << x << ", " << y;
        }
    }
}

TEST_F(BatchingTest, OneDrawCallPerRunOfTilesFromOneTexture) {
    // Same pixels in a separate texture: what splits a run is which texture is used, not what it
    // looks like.
    sf::Texture other;
    other.loadFromImage(tileTexture.copyToImage());
    const sf::Sprite a(tileTexture);
    const sf::Sprite b(other);
    const sf::Sprite untextured;

    struct Case {
        std::vector<sf::Sprite> tiles;
        std::size_t calls;
    };
    // Two a, two b and one a make three runs, since tiles may not be reordered to join the outer
    // ones. A sprite without a texture costs no call and does not split the run around it.
    const Case cases[] = {
        {{}, 0},           {{a}, 1},
        {{a, a, a, a}, 1}, {{a, a, b, b, a}, 3},
        {{a, b, a, b}, 4}, {{a, untextured, a}, 1},
        {{untextured}, 0},
    };
    for (const Case& c : cases) {
        LayerRenderer layer;
        layer.tiles = c.tiles;
        EXPECT_EQ(layer.drawCalls(), c.calls) << c.tiles.size() << " tiles";
    }
}

TEST_F(BatchingTest, TilesAddedAfterTheFirstFrame_AreDrawnToo) {
    LayerRenderer* layer = addTileLayer({tile({0, 0}, red)});
    updateScene();
    EXPECT_EQ(canvas.drawLayers().getPixel(4, 4), red);

    // Changes the list after it has been drawn once, so anything prepared for the first frame must
    // not be used unchanged for the second.
    layer->tiles.push_back(tile({32, 0}, green));
    const sf::Image shown = canvas.drawLayers();
    EXPECT_EQ(shown.getPixel(4, 4), red);
    EXPECT_EQ(shown.getPixel(36, 4), green);
    EXPECT_EQ(layer->drawCalls(), 1u);
}

}  // namespace

TEST(LayerRendererAnimation, FramesFollowTheFrameClockAndLoop) {
    LayerRenderer renderer;
    renderer.tiles.emplace_back();
    const sf::IntRect first(0, 0, 16, 16);
    const sf::IntRect second(16, 0, 16, 16);
    renderer.tiles[0].setTextureRect(first);
    // Frames of 100 and 250 ms make a loop of 350 ms for tiles[0]. At 460 ms the clock stands 110
    // ms into the second round, past the first frame.
    renderer.animatedTiles.push_back(
        {0, {{first, sf::milliseconds(100)}, {second, sf::milliseconds(250)}}});

    // The time since the step before, as update expects, while the trace shows the running total.
    struct Step {
        int ms;
        sf::IntRect shown;
    };
    // 50 ms: first; 110: second; 349: second; 350 wraps to the first; 460: second.
    const Step steps[] = {{50, first}, {60, second}, {239, second}, {1, first}, {110, second}};
    int elapsed = 0;
    for (const Step& step : steps) {
        elapsed += step.ms;
        SCOPED_TRACE(elapsed);
        renderer.update(sf::milliseconds(step.ms));
        EXPECT_EQ(renderer.tiles[0].getTextureRect(), step.shown);
    }
}
