/*
 * Follows a sprite from its picture file or map properties to the screen: transparent key colour,
 * position, texture rectangle, sharing of loaded pictures and the placeholder for those that fail.
 * Most tests use showPicture, which spawns an object, adds the sprite and updates the scene, so
 * that the sprite has joined when its texture is examined or the canvas is drawn. Tests of bad
 * input capture stderr around the call and count line ends, as a problem has to be reported
 * exactly once.
 */
#include <gtest/gtest.h>

#include <SFML/System/Err.hpp>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "level/MapComponentReader.hpp"
#include "scene/RenderManager.hpp"
#include "scene/SpriteRenderer.hpp"
#include "scene/TextureCache.hpp"
#include "support/Canvas.hpp"
#include "support/Scene.hpp"
#include "support/SheetFixture.hpp"
#include "support/TestWorld.hpp"

namespace {

const sf::Color background(0, 0, 255);

// A sprite of the picture, joined to a new object at the position.
SpriteRenderer* showPicture(const std::string& file, sf::Vector2f position = {0, 0}) {
    SpriteRenderer* sprite =
        spawn("picture", position)->addComponent(std::make_unique<SpriteRenderer>(file));
    // Without this the sprite would still be pending and not drawn.
    updateScene();
    return sprite;
}

// Compares red, green and blue and ignores alpha. The channels are widened to int before the
// subtraction, so a negative difference does not wrap.
bool near(sf::Color a, sf::Color b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class SpriteRendererTest : public ::testing::Test {
protected:
    TestWorld world;
    Canvas canvas;
};

TEST_F(SpriteRendererTest, OnlyTheExactKeyColourBecomesTransparent) {
    // "key-colours.png": four 16-pixel stripes.
    struct Stripe {
        sf::Color inFile;
        sf::Uint8 alphaAfterLoading;
        sf::Color onScreen;  // over the blue background
    };
    // Only the first stripe matches the key in all four channels. The second is one step off in
    // blue and the third differs in alpha, so both are kept. At alpha 200 the third blends with
    // the blue background: 255 * 200 / 255 is 200, 128 * 200 / 255 is about 100, and blue stays
    // 255.
    const Stripe stripes[] = {
        {{255, 128, 255, 255}, 0, background},
        {{255, 128, 254, 255}, 255, {255, 128, 254}},
        {{255, 128, 255, 200}, 200, {200, 100, 255}},
        {{0, 255, 0, 255}, 255, {0, 255, 0}},
    };
    SpriteRenderer* sprite = showPicture("Textures/key-colours.png");
    const sf::Image loaded = sprite->texture->copyToImage();
    const sf::Image shown = canvas.drawLayers(background);

    for (unsigned i = 0; i < 4; ++i) {
        // The middle of each stripe, at 8, 24, 40 and 56, away from the borders between them.
        const unsigned x = 16 * i + 8;
        EXPECT_EQ(loaded.getPixel(x, 8).a, stripes[i].alphaAfterLoading) << "stripe " << i;
        // The tolerance of 2 allows for rounding in the blend.
        EXPECT_TRUE(near(shown.getPixel(x, 8), stripes[i].onScreen, 2)) << "stripe " << i;
    }
}

TEST_F(SpriteRendererTest, DrawnAtTheOwnersPositionPlusItsOwnOffset) {
    GameObject* owner = spawn("picture", {100, 50});
    auto sprite = std::make_unique<SpriteRenderer>(sheetFile);
    sprite->setPosition(10, 0);
    owner->addComponent(std::move(sprite));
    updateScene();

    const sf::Image shown = canvas.drawLayers(background);

    // 100 + 10 across and 50 + 0 down give the top left corner. The pixels just left of it and
    // just above it must still be background, which pins the position to the pixel.
    EXPECT_EQ(shown.getPixel(110, 50), sheetFrameColour(0));
    EXPECT_EQ(shown.getPixel(109, 50), background);
    EXPECT_EQ(shown.getPixel(110, 49), background);
}

TEST_F(SpriteRendererTest, MissingPictureIsReportedOnceAndEverySpriteOfItShowsThePlaceholder) {
    testing::internal::CaptureStderr();
    SpriteRenderer* first = showPicture("Textures/missing.png", {20, 20});
    SpriteRenderer* second = showPicture("Textures/missing.png", {80, 20});
    const std::string errors = testing::internal::GetCapturedStderr();

    // One line in all for two sprites: the second request for the same missing picture must stay
    // silent.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // Searching backwards from position 0 can only match at the very start, so this checks how the
    // message begins.
    EXPECT_EQ(errors.rfind("Picture could not be loaded: ../assets/Textures/missing.png", 0), 0u)
        << errors;
    EXPECT_EQ(errors.back(), '\n');
    EXPECT_EQ(first->texture, &TextureCache::placeholder());
    EXPECT_EQ(second->texture, first->texture);
    const sf::Image shown = canvas.drawLayers(background);
    // The corners are the positions of the two sprites. The placeholder has magenta near its
    // corner and black 8 pixels further right.
    for (const sf::Vector2u corner : {sf::Vector2u(20, 20), sf::Vector2u(80, 20)}) {
        EXPECT_EQ(shown.getPixel(corner.x + 1, corner.y + 1), sf::Color::Magenta);
        EXPECT_EQ(shown.getPixel(corner.x + 9, corner.y + 1), sf::Color::Black);
    }
}

TEST_F(SpriteRendererTest, APictureIsLoadedOnceAndShared) {
    testing::internal::CaptureStderr();
    SpriteRenderer* first = showPicture(sheetFile);
    SpriteRenderer* second = showPicture(sheetFile, {50, 0});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Compares addresses: both sprites point to one texture, not to two equal ones.
    EXPECT_EQ(first->texture, second->texture);
    EXPECT_FALSE(TextureCache::instance().isPlaceholder(*first->texture));
}

TEST_F(SpriteRendererTest, SpriteWithoutFileNameNamesItsObjectAndShowsThePlaceholder) {
    testing::internal::CaptureStderr();
    SpriteRenderer* sprite =
        spawn("nameless")->addComponent(std::make_unique<SpriteRenderer>(std::string()));
    updateScene();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("\"nameless\""), std::string::npos) << errors;
    // An empty name must not be tried as a file, which would give the message about loading and
    // not name the object.
    EXPECT_EQ(errors.find("Picture could not be loaded"), std::string::npos) << errors;
    EXPECT_EQ(sprite->texture, &TextureCache::placeholder());
}

TEST_F(SpriteRendererTest, TextureRectangleChosenBeforeJoiningIsKept) {
    GameObject* owner = spawn("picture", {40, 40});
    auto created = std::make_unique<SpriteRenderer>(sheetFile);
    // The sheet has four 16-pixel frames in a row, so column 1 of row 1 is frame 1 * 4 + 1 = 5.
    created->setTextureRect({16, 16, 16, 16});  // frame 5
    SpriteRenderer* sprite = owner->addComponent(std::move(created));
    // For contrast, a sprite without a rectangle of its own gets the whole picture. The scene
    // update inside this call also lets the first sprite join.
    SpriteRenderer* whole = showPicture(sheetFile, {100, 40});

    EXPECT_EQ(sprite->getTextureRect(), sf::IntRect(16, 16, 16, 16));
    EXPECT_EQ(whole->getTextureRect(), sf::IntRect(0, 0, 64, 64));
    const sf::Image shown = canvas.drawLayers(background);
    EXPECT_EQ(shown.getPixel(40, 40), sheetFrameColour(5));
    // The frame covers 40 to 55 in both directions, so this is its last pixel and x 56 is already
    // outside.
    EXPECT_EQ(shown.getPixel(55, 55), sheetFrameColour(5));
    EXPECT_EQ(shown.getPixel(56, 40), background);
}

TEST_F(SpriteRendererTest, MapSpriteReadsItsPictureAndDrawLayer) {
    struct Case {
        std::map<std::string, std::string> properties;
        std::string filename;
        int layer;
        bool complains;
    };
    // Layers 0 to 99 are taken as they are; other values fall back to 0 with a message. Trailing
    // letters, as in "5x", spoil the whole value, and the long number does not fit in a 32-bit
    // int. A missing layer is silent, but an empty one is reported.
    const Case cases[] = {
        {{{"filename", sheetFile}}, sheetFile, 0, false},
        {{{"filename", sheetFile}, {"layer", "7"}}, sheetFile, 7, false},
        {{{"filename", sheetFile}, {"layer", "99"}}, sheetFile, 99, false},
        {{{"filename", sheetFile}, {"layer", "100"}}, sheetFile, 0, true},
        {{{"filename", sheetFile}, {"layer", "-1"}}, sheetFile, 0, true},
        {{{"filename", sheetFile}, {"layer", "walls"}}, sheetFile, 0, true},
        {{{"filename", sheetFile}, {"layer", "5x"}}, sheetFile, 0, true},
        {{{"filename", sheetFile}, {"layer", ""}}, sheetFile, 0, true},
        {{{"filename", sheetFile}, {"layer", "99999999999"}}, sheetFile, 0, true},
    };
    for (const Case& c : cases) {
        // Clears the sprites of earlier cases, since the layer must hold exactly one component at
        // the end of the round.
        TestWorld::resetSingletons();
        MapObject object;
        object.properties = c.properties;

        testing::internal::CaptureStderr();
        auto sprite = MapComponentReader::spriteRenderer(object);
        const std::string errors = testing::internal::GetCapturedStderr();

        const std::string layerText = c.properties.count("layer") ? c.properties.at("layer") : "";
        EXPECT_EQ(sprite->filename, c.filename) << layerText;
        EXPECT_EQ(sprite->layer, c.layer) << layerText;
        if (c.complains) {
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
            // The message has to quote the rejected text, so for the empty value a pair of quotes
            // with nothing between them is expected.
            EXPECT_NE(errors.find('"' + layerText + '"'), std::string::npos) << errors;
        } else {
            EXPECT_EQ(errors, "");
        }
        if (!c.filename.empty()) {
            // Gives the sprite away, so its file name and layer are checked before this. Joining
            // then shows that the layer read from the map, or the fallback, is the one entered.
            SpriteRenderer* joined = spawn("map sprite")->addComponent(std::move(sprite));
            updateScene();
            EXPECT_EQ(RenderManager::instance().layers[c.layer],
                      (std::vector<RenderComponent*>{joined}))
                << layerText;
        }
    }
}

TEST_F(SpriteRendererTest, MapSpriteWithoutFileNameIsRefusedNamingTheObject) {
    // The file name is missing in the first set and empty in the second; a valid layer beside it
    // does not help.
    for (const std::map<std::string, std::string>& properties :
         {std::map<std::string, std::string>{{"c_spriteRenderer", ""}},
          std::map<std::string, std::string>{{"filename", ""}, {"layer", "3"}}}) {
        MapObject object;
        object.name = "Torch";
        object.properties = properties;

        testing::internal::CaptureStderr();
        auto sprite = MapComponentReader::spriteRenderer(object);
        const std::string errors = testing::internal::GetCapturedStderr();

        // A sprite without a picture is not created at all, so callers must expect null.
        EXPECT_EQ(sprite, nullptr);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find("\"Torch\""), std::string::npos) << errors;
    }
}

}  // namespace
