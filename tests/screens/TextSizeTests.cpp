#include <gtest/gtest.h>

#include <string>

#include "screens/ScreenTest.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"

namespace {

// The picture is 1920 x 1080, shown letterboxed on a 1280 x 800 display at
// 1280/1920 of its size; there no text may be under 12 pixels. A text's size
// is its character size, the font's em (as CSS counts a font's size): a
// capital letter of DejaVu Sans is about three quarters of it.
constexpr float smallDisplayWidth = 1280.f;
constexpr float pictureWidth = 1920.f;
constexpr float smallestPixels = 12.f;

void expectReadableOnASmallDisplay(const ui::Gui& gui, const std::string& screen) {
    int texts = 0;
    for (const std::string& name : gui.names()) {
        std::string text;
        unsigned int size = 0;
        if (auto label = gui.get<ui::Label>(name)) {
            text = label->getText();
            size = label->getTextSize();
        } else if (auto box = gui.get<ui::TextBox>(name)) {
            text = box->getText();
            size = box->getTextSize();
        }
        if (text.empty()) {
            continue;
        }
        ++texts;
        EXPECT_GE(static_cast<float>(size) * smallDisplayWidth / pictureWidth, smallestPixels)
            << screen << ": " << name << " \"" << text << "\" at " << size;
    }
    EXPECT_GT(texts, 0) << screen;
}

class TextSizeTest : public ScreenTest {};

TEST_F(TextSizeTest, NoTextOnTheMenuInfoOrWinnerScreenIsUnder12PixelsAt1280x800) {
    // Every line the menu can show: an unmapped pad's, what is missing.
    testing::internal::CaptureStderr();
    world.pads.connect(0, "USB Gamepad", false);
    enter("menu");
    frame();
    testing::internal::GetCapturedStderr();
    expectReadableOnASmallDisplay(screen("menu")->gui, "menu");

    enter("info");
    frame();
    expectReadableOnASmallDisplay(screen("info")->gui, "info");

    enter("end");
    frame();
    expectReadableOnASmallDisplay(screen("end")->gui, "end");
}

}  // namespace
