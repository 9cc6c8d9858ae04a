/*
 * Compares what a sprite and an animation read of a picture when it is decoded with what they read
 * when only its size is known, and checks that a failed load gives a placeholder and one line on
 * stderr. look() sends a file through both components and returns plain values, so results can
 * still be compared after the cache is cleared. The cache and the asset folder are shared state:
 * changing either affects later loads, so the order of clear(), setPixelsNeeded() and get()
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scene/AnimationComponent.hpp"
#include "scene/AssetFolder.hpp"
#include "scene/SpriteRenderer.hpp"
#include "scene/TextureCache.hpp"
#include "support/Scene.hpp"
#include "support/ScratchFolder.hpp"
#include "support/SheetFixture.hpp"
#include "support/TestWorld.hpp"

namespace {

// What the scene reads of a picture: the whole-picture sprite's rectangle
// and, cut into 16 x 16 frames, the rectangles of the frames played.
struct Seen {
    sf::IntRect whole;
    std::vector<sf::IntRect> frames;
    bool placeholder = false;
};

Seen look(const std::string& file) {
    GameObject* owner = spawn("picture");
    SpriteRenderer* sprite = owner->addComponent(std::make_unique<SpriteRenderer>(file));
    auto created = std::make_unique<AnimationComponent>(file, sheetFrameSize, sheetFrameSize);
    // A 64 pixel wide sheet has four frames to a row, so 0, 5, 10 and 15 lie on its diagonal:
    // column and row both change, and a wrong width or height would show.
    created->addAnimation("run", {0, 5, 10, 15}, 10, true);
    created->play("run");
    AnimationComponent* animation = owner->addComponent(std::move(created));
    updateScene();
    Seen seen;
    seen.whole = sprite->getTextureRect();
    seen.placeholder = TextureCache::instance().isPlaceholder(*sprite->texture);
    // Each rectangle is read before time moves on, so the first one belongs to the frame shown at
    // the start.
    for (int frame = 0; frame < 4; ++frame) {
        seen.frames.push_back(animation->getTextureRect());
        updateScene(sf::seconds(0.1f));
    }
    return seen;
}

class TextureCacheTest : public ::testing::Test {
protected:
    TestWorld world;
};

TEST_F(TextureCacheTest, WithoutPixelsTheSceneReadsTheSameSizesAndFrames) {
    struct Case {
        const char* file;
        sf::Vector2u size;
    };
    // The last two do not divide evenly into 16 x 16 frames: 54 leaves 6 rows of pixels over, 23
    // leaves 7.
    const Case cases[] = {
        {sheetFile, {64, 64}},
        {"Textures/pentagram-small.png", {540, 54}},
        {"Textures/candle.png", {144, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Seen decoded = look(c.file);
        // Without this the second look would get the texture already decoded, because the switch
        // leaves loaded pictures alone.
        TextureCache::instance().clear();
        TextureCache::instance().setPixelsNeeded(false);
        const Seen sized = look(c.file);

        EXPECT_EQ(decoded.whole,
                  sf::IntRect(0, 0, static_cast<int>(c.size.x), static_cast<int>(c.size.y)));
        EXPECT_EQ(sized.whole, decoded.whole);
        EXPECT_EQ(sized.frames, decoded.frames);
        EXPECT_FALSE(sized.placeholder);
        // A stand-in: nothing was decoded or handed to the graphics driver.
        const sf::Texture& standIn = TextureCache::instance().get(c.file);
        EXPECT_EQ(standIn.getNativeHandle(), 0u);
        EXPECT_EQ(TextureCache::instance().pictureSize(standIn), c.size);
        // Back to decoding with an empty cache, or the next case would have nothing decoded to
        // compare with.
        TextureCache::instance().clear();
        TextureCache::instance().setPixelsNeeded(true);
    }
}

TEST_F(TextureCacheTest, WithoutPixelsAFileThatIsNoPngIsLoadedWholeAndReportedAsUsual) {
    // Missing, and not a picture at all: both go through the full load.
    for (const char* file : {"Textures/missing.png", "gamecontrollerdb.txt"}) {
        SCOPED_TRACE(file);
        TextureCache::instance().setPixelsNeeded(false);
        testing::internal::CaptureStderr();
        const Seen seen = look(file);
        const std::string errors = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(seen.placeholder);
        // The sprite and the animation both ask for the file, yet the failure is reported once.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        // rfind from position 0 can match only at the very start, so this is a prefix check.
        EXPECT_EQ(errors.rfind(std::string("Picture could not be loaded: ../assets/") + file, 0),
                  0u)
            << errors;
    }
}

TEST_F(TextureCacheTest, APictureThatCannotBeLoadedGivesOneLineWithItsReason) {
    const ScratchFolder folder("pictures");
    std::filesystem::create_directory(folder.path("folder.png"));
    folder.write("text.png", "no pixels here\n");
    folder.writeCutOf("../assets/Textures/sheet.png", "half.png");
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"missing.png", "does not exist"},
        {"folder.png", "is a folder"},
        {"text.png", "is not a picture"},
        {"half.png", "is not a picture"},
    };
    AssetFolder::set(folder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStderr();
        // get() returns a texture even when loading fails; the placeholder is how a caller can
        // tell.
        const bool placeholder =
            TextureCache::instance().isPlaceholder(TextureCache::instance().get(c.file));
        const std::string errors = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(placeholder);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find(folder.path(c.file) + " " + c.reason), std::string::npos) << errors;
    }
    // The loop uses EXPECT, which does not return from the test, so the default folder comes back
    // after a failed check too.
    AssetFolder::set(AssetFolder::relativeDefault);
}

TEST_F(TextureCacheTest, PicturesLoadedBeforeTheSwitchKeepTheirPixels) {
    const sf::Texture& decoded = TextureCache::instance().get(sheetFile);
    TextureCache::instance().setPixelsNeeded(false);

    // Addresses are compared: the same texture object has to come back, not an equal one.
    EXPECT_EQ(&TextureCache::instance().get(sheetFile), &decoded);
    EXPECT_EQ(decoded.getSize(), sf::Vector2u(64, 64));
    // x 20 lies in the second 16 pixel column and y 4 in the first row, hence frame 1.
    EXPECT_EQ(decoded.copyToImage().getPixel(20, 4), sheetFrameColour(1));
}

}  // namespace
