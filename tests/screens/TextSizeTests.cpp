#include <gtest/gtest.h>

#include <string>

#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/KeyboardLayout.hpp"
#include "screens/ScreenTest.hpp"
#include "support/ReadableText.hpp"
#include "ui/DefaultFont.hpp"
#include "ui/Label.hpp"

namespace {

class TextSizeTest : public ScreenTest {};

TEST_F(TextSizeTest, NoTextOnTheMenuInfoOrWinnerScreenIsUnder12PixelsAt1280x800) {
    // Every line the menu can show: an unmapped pad's, what is missing.
    testing::internal::CaptureStderr();
    world.pads.connect(0, "USB Gamepad", false);
    enter("menu");
    frame();
    // Ends the capture and drops the text, which this test does not check.
    testing::internal::GetCapturedStderr();
    EXPECT_GT(expectReadableOnASmallDisplay(screen("menu")->gui, "menu"), 0);

    enter("info");
    frame();
    EXPECT_GT(expectReadableOnASmallDisplay(screen("info")->gui, "info"), 0);

    enter("end");
    frame();
    EXPECT_GT(expectReadableOnASmallDisplay(screen("end")->gui, "end"), 0);
}

// The Controls screen is read most closely: there even a capital letter, as
// the font draws it, is 12 pixels tall at 1280 x 800, with every kind of
// player seated or not.
TEST_F(TextSizeTest, EveryCapitalOnTheInfoScreenIsAtLeast12PixelsTallAt1280x800) {
    const sf::Font* font = ui::DefaultFont::get();
    ASSERT_NE(font, nullptr);
    constexpr float scale = 1280.f / 1920.f;
    for (const bool seated : {false, true}) {
        SCOPED_TRACE(seated);
        if (seated) {
            world.pads.connect(0, playstation);
            InputManager::instance().bindPads();
            InputManager::instance().join(
                std::make_unique<KeyboardDevice>(KeyboardLayout::arrowKeys()));
        }
        enter(seated ? "end" : "menu");
        enter("info");
        frame();
        const ui::Gui& gui = screen("info")->gui;
        int texts = 0;
        for (const std::string& name : gui.names()) {
            auto label = gui.get<ui::Label>(name);
            if (label == nullptr || label->getText().empty()) {
                continue;
            }
            ++texts;
            const float capital = font->getGlyph('H', label->getTextSize(), false).bounds.height;
            EXPECT_GE(capital * scale, 12.f)
                << name << " \"" << ui::ControlGlyph::plain(label->getText()) << "\" at "
                << label->getTextSize();
        }
        EXPECT_GT(texts, 20);
    }
}

}  // namespace
