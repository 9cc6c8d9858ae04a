#include <gtest/gtest.h>

#include <string>

#include "screens/ScreenTest.hpp"
#include "support/ReadableText.hpp"

namespace {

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
