/*
 * Enters the menu, info and end screens in turn, runs a frame of each and expects the shared size
 * check to find at least one control picture there.
 */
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

}  // namespace
