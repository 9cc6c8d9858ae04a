/*
 * Checks the shipped pictures against what the code that draws them relies on: that they load
 * without complaint, divide into whole frames, have the right size and position, and show what
 * they should. Some tests go through the game's own components in a small scene and read stderr
 * for complaints; others load the image directly with picture(), cut it with frameOf() and count
 * pixels. The sheets and pictures tables say what the component tests cover, so a new file has to
 * be added there, while the key colour test walks the whole asset folder.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "core/ControlNames.hpp"
#include "core/KeyboardLayout.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/SpriteRenderer.hpp"
#include "support/Canvas.hpp"
#include "support/RealAssets.hpp"
#include "support/Scene.hpp"
#include "support/TestWorld.hpp"
#include "ui/ControlGlyph.hpp"

namespace {

// Every sheet the game cuts into frames, with the highest frame number its animations use.
struct Sheet {
    const char* file;
    int frameWidth;
    int frameHeight;
    // Counted from 0, so 15 asks for at least 16 frames, and 0 for a single picture.
    int highestFrame;
};
const Sheet sheets[] = {
    {"Textures/blue.png", 16, 16, 15},           {"Textures/green.png", 16, 16, 15},
    {"Textures/orange.png", 16, 16, 15},         {"Textures/bat.png", 32, 32, 15},
    {"Textures/blood-splatter.png", 32, 32, 4},  {"Textures/sword.png", 6, 13, 0},
    {"Textures/pentagram-small.png", 54, 54, 9}, {"Textures/candle.png", 16, 23, 8},
};

// Pictures shown whole, named as the game names them.
const char* const pictures[] = {
    "../assets/start.png",    "../assets/credits.png",   "../assets/info.png",
    "../assets/backdrop.png", "titlenice.png",           "Textures/aimblue1.png",
    "Textures/aimgreen1.png", "Textures/aimorange1.png", "Textures/shadowbird.png",
};

sf::Image picture(const std::string& file) {
    sf::Image image;
    // A failed load is reported here and an empty image returned, so the caller's own checks still
    // run.
    EXPECT_TRUE(image.loadFromFile(RealAssets::path(file))) << file;
    return image;
}

// One frame of a sheet, counted row by row as the game counts them.
sf::Image frameOf(const sf::Image& sheet, int width, int height, int n) {
    // The width must not exceed that of the sheet, or there would be no column to divide by. On a
    // sheet 64 wide with frames of 16 by 16 there are 4 columns, and frame 6 is cut from (32, 16).
    const int columns = static_cast<int>(sheet.getSize().x) / width;
    sf::Image frame;
    frame.create(static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Copies the pixels with their alpha as they are, instead of blending them onto the opaque
    // black that create() fills in.
    frame.copy(sheet, 0, 0, {width * (n % columns), height * (n / columns), width, height});
    return frame;
}

// Takes any callable that accepts a colour and returns a truth value, so both visible() and the
// lambdas below fit.
template <class Test>
int countPixels(const sf::Image& image, Test test) {
    int count = 0;
    for (unsigned y = 0; y < image.getSize().y; ++y) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            count += test(image.getPixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

bool visible(sf::Color c) {
    return c.a > 0;
}

bool samePixels(const sf::Image& a, const sf::Image& b) {
    // Sizes are compared first, as the byte comparison reads the length of the first image from
    // both. Each pixel is 4 bytes.
    return a.getSize() == b.getSize() &&
           std::equal(a.getPixelsPtr(), a.getPixelsPtr() + a.getSize().x * a.getSize().y * 4,
                      b.getPixelsPtr());
}

// Built afresh for each test, with the members made in the order written and destroyed in reverse,
// so the real assets are in place before the world and the canvas.
class PictureContentTest : public ::testing::Test {
protected:
    RealAssets assets;
    TestWorld world;
    Canvas canvas;
};

TEST_F(PictureContentTest, EveryPictureLoadsThroughTheGamesSpriteLoader) {
    for (const char* file : pictures) {
        // Each capture has to be ended by GetCapturedStderr() before the next one begins, so it
        // opens and closes within one turn of the loop.
        testing::internal::CaptureStderr();
        SpriteRenderer* sprite = spawn(file)->addComponent(std::make_unique<SpriteRenderer>(file));
        // The texture is looked at only after this update, which runs inside the capture so that a
        // complaint made during it is caught.
        updateScene();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << file;
        EXPECT_GT(sprite->texture->getSize().x, 0u) << file;
        EXPECT_GT(sprite->texture->getSize().y, 0u) << file;
    }
}

TEST_F(PictureContentTest, EverySheetIsWholeFramesAndHoldsTheHighestFrameUsed) {
    for (const Sheet& sheet : sheets) {
        auto created =
            std::make_unique<AnimationComponent>(sheet.file, sheet.frameWidth, sheet.frameHeight);
        // One entry for each frame from 0 up to the highest: a highestFrame of 8 gives the nine
        // numbers 0 to 8.
        std::vector<int> all(static_cast<std::size_t>(sheet.highestFrame + 1));
        std::iota(all.begin(), all.end(), 0);
        created->addAnimation("all", all, 10, true);
        // Chosen before the component joins the scene, so that current is the full list when its
        // rectangles are read below.
        created->play("all");
        testing::internal::CaptureStderr();
        AnimationComponent* animation = spawn(sheet.file)->addComponent(std::move(created));
        updateScene();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << sheet.file;

        const sf::Vector2u size = animation->texture->getSize();
        EXPECT_EQ(size.x % static_cast<unsigned>(sheet.frameWidth), 0u) << sheet.file;
        EXPECT_EQ(size.y % static_cast<unsigned>(sheet.frameHeight), 0u) << sheet.file;
        // The list ascends, so its last rectangle is the highest frame. If a sheet of 16 by 16
        // frames were 64 by 48, it would hold 12, and frame 15 would end at row 64, below the
        // picture.
        const sf::IntRect last = animation->current->rects.back();
        EXPECT_LE(last.left + last.width, static_cast<int>(size.x)) << sheet.file;
        EXPECT_LE(last.top + last.height, static_cast<int>(size.y)) << sheet.file;
    }
}

TEST_F(PictureContentTest, ScreensFillTheWindowAndTheTitleSitsCentredAboveTheMenu) {
    for (const char* file : {"start.png", "credits.png", "info.png", "backdrop.png"}) {
        EXPECT_EQ(picture(file).getSize(), sf::Vector2u(1920, 1080)) << file;
    }
    // The menu draws the title from (680, 200); its first entry starts at y 450.
    const sf::Vector2u title = picture("titlenice.png").getSize();
    // 960 is the middle of the 1920 wide screen. A title 560 wide would be centred exactly, as 680
    // + 280 = 960; 20 pixels either way are allowed.
    EXPECT_NEAR(680.f + title.x / 2.f, 960.f, 20.f);
    // Leaves the title at most 250 pixels of height before it would run into the first entry.
    EXPECT_LE(200u + title.y, 450u);
}

TEST_F(PictureContentTest, NoVisiblePixelUsesTheKeyColour) {
    // The sprite loader would make such a pixel vanish.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(VESPERKIN_ASSETS_DIR))) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        sf::Image image;
        ASSERT_TRUE(image.loadFromFile(entry.path().string())) << entry.path();
        // Comparing colours includes alpha, and the key colour is written without one, which means
        // fully opaque.
        EXPECT_EQ(countPixels(image, [](sf::Color c) { return c == sf::Color(255, 128, 255); }), 0)
            << entry.path();
    }
}

TEST_F(PictureContentTest, AimPointerPointsAlongPlusXBeyondTheBody) {
    for (const char* file : {"Textures/aimblue1.png", "Textures/aimgreen1.png"}) {
        const sf::Image aim = picture(file);
        // Also makes sure that count is not 0 when the mean row is worked out below.
        ASSERT_GT(countPixels(aim, visible), 0) << file;
        // Both start outside the picture, left beyond its far side and right before its first
        // column, so the first visible pixel sets them both.
        int left = 1000;
        int right = -1;
        long rowSum = 0;
        int count = 0;
        for (unsigned y = 0; y < aim.getSize().y; ++y) {
            for (unsigned x = 0; x < aim.getSize().x; ++x) {
                if (visible(aim.getPixel(x, y))) {
                    left = std::min(left, static_cast<int>(x));
                    right = std::max(right, static_cast<int>(x));
                    rowSum += static_cast<long>(y);
                    ++count;
                }
            }
        }
        // The body covers about 12 texture pixels around the pivot (8, 8).
        EXPECT_GT(left, 8 + 8) << file;
        EXPECT_GE(right, 8 + 16) << file;
        // Half a pixel is added to go from row numbers to pixel centres: a pointer filling rows 7
        // and 8 evenly has a mean of 7.5, which gives 8.0, the height of the pivot.
        EXPECT_NEAR(static_cast<double>(rowSum) / count + 0.5, 8.0, 0.5) << file;
    }
}

TEST_F(PictureContentTest, EachPlayerFrameWearsItsScoreLabelColour) {
    const struct {
        const char* file;
        // These are copies of the score label colours, so a change to the labels has to be made
        // here and in the sheets as well.
        sf::Color label;
    } players[] = {{"Textures/blue.png", {0, 183, 255}}, {"Textures/green.png", {86, 182, 45}}};
    for (const auto& player : players) {
        const sf::Image sheet = picture(player.file);
        for (int n = 0; n < 16; ++n) {
            const sf::Image frame = frameOf(sheet, 16, 16, n);
            const sf::Color label = player.label;
            // The match is exact, so a shade even one step off does not count; more than 20 of the
            // 256 pixels have to carry the colour.
            EXPECT_GT(countPixels(frame, [label](sf::Color c) { return c == label; }), 20)
                << player.file << " frame " << n;
        }
    }
}

TEST_F(PictureContentTest, AnimatedSheetsChangeFromFrameToFrame) {
    // The splatter grows, the candle is unlit in frame 0 and flickers after, the pentagram
    // blinks and the bat beats its wings.
    const sf::Image blood = picture("Textures/blood-splatter.png");
    for (int n = 1; n < 5; ++n) {
        // Strictly more visible pixels than the frame before, so two frames of equal size would
        // fail too.
        EXPECT_GT(countPixels(frameOf(blood, 32, 32, n), visible),
                  countPixels(frameOf(blood, 32, 32, n - 1), visible))
            << "splatter frame " << n;
    }

    const sf::Image candle = picture("Textures/candle.png");
    // The flame: bright, solid pixels above the wax, which starts at row 10.
    auto flame = [](const sf::Image& frame) {
        int count = 0;
        for (unsigned y = 0; y < 10; ++y) {
            for (unsigned x = 0; x < frame.getSize().x; ++x) {
                const sf::Color c = frame.getPixel(x, y);
                // Testing red as well as alpha leaves out dark pixels, such as an unlit wick, and
                // faint glow.
                count += c.a > 200 && c.r > 200 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_EQ(flame(frameOf(candle, 16, 23, 0)), 0);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_GT(flame(frameOf(candle, 16, 23, n)), 6) << "candle frame " << n;
    }
    // Starts at 2, since frame 1 is already told apart from the unlit frame 0 by its flame.
    for (int n = 2; n <= 8; ++n) {
        EXPECT_FALSE(samePixels(frameOf(candle, 16, 23, n), frameOf(candle, 16, 23, n - 1)))
            << "candle frame " << n;
    }

    const sf::Image pentagram = picture("Textures/pentagram-small.png");
    std::vector<long> glow;
    for (int n = 0; n < 10; ++n) {
        const sf::Image frame = frameOf(pentagram, 54, 54, n);
        long sum = 0;
        for (unsigned y = 0; y < 54; ++y) {
            for (unsigned x = 0; x < 54; ++x) {
                const sf::Color c = frame.getPixel(x, y);
                // Brightness is weighted by opacity: a see-through pixel adds nothing and an
                // opaque white one 765. Multiplying before dividing keeps the fractions from being
                // lost too early.
                sum += (c.r + c.g + c.b) * c.a / 255;
            }
        }
        glow.push_back(sum);
    }
    // The brightest frame must exceed the dimmest by more than a fifth: if the dimmest summed to
    // 1000, the brightest would need over 1200.
    EXPECT_GT(*std::max_element(glow.begin(), glow.end()),
              *std::min_element(glow.begin(), glow.end()) * 12 / 10);

    const sf::Image bat = picture("Textures/bat.png");
    // Each of these is compared with the frame two later, so the pairs are 1 and 3, 5 and 7, 9 and
    // 11, 13 and 15, all within the 16 frames.
    for (int up : {1, 5, 9, 13}) {
        EXPECT_GT(countPixels(frameOf(bat, 32, 32, up), visible), 60) << "bat frame " << up;
        EXPECT_FALSE(samePixels(frameOf(bat, 32, 32, up), frameOf(bat, 32, 32, up + 2)))
            << "bat frames " << up << " and " << up + 2;
    }
}

// Every picture a prompt can show beside a control's name is in the content, as
// tall as the others, and the key cap stretches: its middle columns are alike.
TEST_F(PictureContentTest, EveryControlPictureAPromptCanNameIsThereAndTheKeyCapStretches) {
    using ui::ControlGlyph;
    // Many controls share a picture, and the set lets each file be checked once.
    std::set<std::string> named;
    const auto add = [&named](const std::string& text) {
        // One text can name several pictures, or none, and all that it names are gathered.
        for (const std::string& picture : ControlGlyph::pictures(text)) {
            named.insert(picture);
        }
    };
    const Control controls[] = {Control::Confirm, Control::Cancel, Control::Leave, Control::Pause,
                                Control::Throw,   Control::Dash,   Control::Move,  Control::Aim};
    for (PadFamily family : {PadFamily::Xbox, PadFamily::PlayStation, PadFamily::PlayStation5,
                             PadFamily::Nintendo, PadFamily::Other}) {
        for (Control control : controls) {
            add(controlNames::onPad(family, control));
        }
    }
    for (const KeyboardLayout* layout :
         {&KeyboardLayout::withMouse(), &KeyboardLayout::arrowKeys()}) {
        for (Control control : controls) {
            // On a keyboard one control can have several names, unlike on a pad, so each is added
            // separately.
            for (const std::string& name : controlNames::onKeyboard(*layout, control)) {
                add(name);
            }
        }
    }
    add(controlNames::anyClick());
    add(controlNames::onKey(sf::Keyboard::Escape));
    // Guards the loop below, which would pass without checking anything if the names no longer led
    // to pictures.
    EXPECT_GE(named.size(), 25u);
    for (const std::string& picture : named) {
        // The leading colons are needed because the loop variable hides the function of the same
        // name.
        const sf::Image image = ::picture(ControlGlyph::file(picture));
        EXPECT_EQ(image.getSize().y, 64u) << picture;
        EXPECT_GT(countPixels(image, visible), 0) << picture;
    }

    const sf::Image cap = ::picture(ControlGlyph::file(ControlGlyph::keyCap));
    // The width of an unstretched end is given as a share of the height: at 64 pixels high, a
    // share of 0.25 would be 16 columns.
    const unsigned end = static_cast<unsigned>(ControlGlyph::keyCapEnd * cap.getSize().y);
    for (unsigned x = end; x < cap.getSize().x - end; ++x) {
        for (unsigned y = 0; y < cap.getSize().y; ++y) {
            // Every column between the two ends is compared with the first of them, so stretching
            // that part cannot smear a detail. Stopping at the first difference avoids a message
            // for each pixel.
            ASSERT_EQ(cap.getPixel(x, y), cap.getPixel(end, y)) << x << ", " << y;
        }
    }
}

}  // namespace
