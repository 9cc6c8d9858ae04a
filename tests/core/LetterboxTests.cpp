/*
 * Checks the arithmetic that fits a 1920 x 1080 picture into windows of other shapes.
 * Letterbox::area gives the shown rectangle in whole pixels, Letterbox::view expresses it as a
 * viewport in fractions of the window, and Application::windowedMode derives the windowed size
 * from the desktop's.
 */
#include <gtest/gtest.h>

#include "core/Application.hpp"
#include "core/Letterbox.hpp"

namespace {

const sf::Vector2f picture(1920, 1080);

TEST(LetterboxTest, ThePictureIsShownWholeScaledAndCentredInAnyWindow) {
    struct Case {
        sf::Vector2u window;
        sf::IntRect shown;
    };
    // The tighter side sets the scale and the rest is split into two bars: 1024 wide gives 1080 *
    // 1024 / 1920 = 576 rows, and (768 - 576) / 2 = 96 above. Fractions are dropped, so the one
    // spare column of 1366 leaves the left edge at 0.
    const Case cases[] = {
        {{1920, 1080}, {0, 0, 1920, 1080}},    // the picture's own size
        {{1280, 720}, {0, 0, 1280, 720}},      // 16:9, smaller
        {{2560, 1440}, {0, 0, 2560, 1440}},    // 16:9, larger
        {{3840, 2160}, {0, 0, 3840, 2160}},    // 16:9, twice
        {{1366, 768}, {0, 0, 1365, 768}},      // almost 16:9: a column left over
        {{1024, 768}, {0, 96, 1024, 576}},     // 4:3: bars above and below
        {{1280, 1024}, {0, 152, 1280, 720}},   // 5:4
        {{1920, 1200}, {0, 60, 1920, 1080}},   // 16:10
        {{2560, 1080}, {320, 0, 1920, 1080}},  // 21:9: bars left and right
        {{800, 1280}, {0, 415, 800, 450}},     // portrait
        {{1, 1}, {0, 0, 1, 1}},                // as small as a window gets
        {{0, 0}, {0, 0, 0, 0}},                // minimised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.x) + " x " + std::to_string(c.window.y));
        const sf::IntRect shown = Letterbox::area(c.window, picture);
        EXPECT_EQ(shown, c.shown);
        // Never cropped, never stretched beyond a rounding pixel.
        EXPECT_LE(shown.left + shown.width, static_cast<int>(c.window.x));
        EXPECT_LE(shown.top + shown.height, static_cast<int>(c.window.y));
        // Leaves out the minimised window, which would divide by zero, and 1 x 1, too small to
        // have the shape.
        if (shown.height > 1) {
            EXPECT_NEAR(static_cast<float>(shown.width) / shown.height, 16.f / 9.f, 0.01f);
        }
    }
}

TEST(LetterboxTest, TheViewCoversThePictureInTheShownPartOfTheWindow) {
    const sf::View view = Letterbox::view({1024, 768}, picture);
    EXPECT_EQ(view.getSize(), picture);
    EXPECT_EQ(view.getCenter(), sf::Vector2f(960, 540));
    const sf::FloatRect viewport = view.getViewport();
    EXPECT_FLOAT_EQ(viewport.left, 0.f);
    EXPECT_FLOAT_EQ(viewport.top, 96.f / 768.f);
    EXPECT_FLOAT_EQ(viewport.width, 1.f);
    EXPECT_FLOAT_EQ(viewport.height, 576.f / 768.f);
}

TEST(LetterboxTest, TheWindowedGameTakesTwoThirdsOfTheDesktopInThePicturesShape) {
    struct Case {
        sf::VideoMode desktop;
        sf::VideoMode windowed;
    };
    // Two thirds of 1024 is 682 whole pixels, and the 16:9 shape then makes the height 384, not
    // two thirds of 768. The colour depth is the desktop's.
    const Case cases[] = {
        {{1920, 1080, 24}, {1280, 720, 24}},
        {{2560, 1440, 24}, {1706, 960, 24}},
        {{1024, 768, 24}, {682, 384, 24}},
        {{1366, 768, 32}, {910, 512, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktop.width) + " x " + std::to_string(c.desktop.height));
        EXPECT_EQ(Application::windowedMode(c.desktop), c.windowed);
    }
}

}  // namespace
