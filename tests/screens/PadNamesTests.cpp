#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ControlNames.hpp"
#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/KeyboardLayout.hpp"
#include "match/PauseMenu.hpp"
#include "screens/ControlsTable.hpp"
#include "screens/EndState.hpp"
#include "screens/SeatCaption.hpp"
#include "support/TestWorld.hpp"
#include "support/VirtualPads.hpp"

// Every prompt names the controls of the device of the player it speaks to:
// pads as SDL tells their kind, keyboards by their keys.
namespace {

struct PadNamesCase {
    const char* layout;
    const char* heading;
    const char* confirm;
    const char* cancel;
    const char* leave;
    const char* pause;
    const char* throwing;
    const char* dash;
};

void PrintTo(const PadNamesCase& c, std::ostream* os) {
    *os << c.layout;
}

class PadNamesTest : public ::testing::TestWithParam<PadNamesCase> {
protected:
    void SetUp() override {
        input.clearControllers();
        useSdlPads();
        pad = plugPad(GetParam().layout);
        // As a line in the mapping file would; SDL knows the Xbox pad itself.
        pad->addMapping();
        input.pollControllers();
        input.bindPads();
    }
    void TearDown() override { pad.reset(); }

    TestWorld world;
    InputManager& input = InputManager::instance();
    std::unique_ptr<VirtualPad> pad;
};

TEST_P(PadNamesTest, PromptsUseTheNamesPrintedOnThePad) {
    const PadNamesCase& c = GetParam();
    ASSERT_TRUE(input.slot(0).ready());
    const InputDevice& device = *input.slot(0).device;
    const std::pair<Control, const char*> names[] = {
        {Control::Confirm, c.confirm}, {Control::Cancel, c.cancel},  {Control::Leave, c.leave},
        {Control::Pause, c.pause},     {Control::Throw, c.throwing}, {Control::Dash, c.dash}};
    for (const auto& [control, name] : names) {
        EXPECT_EQ(controlNames::of(device, control), name) << static_cast<int>(control);
    }

    const std::string padName = input.slot(0).deviceName();
    EXPECT_EQ(seatCaption(input.slot(0)), "P1: " + padName + " (" + c.leave + " leaves)");
    EXPECT_EQ(PauseMenu::hintText(), std::string("P1 ") + c.pause + "/" + c.cancel +
                                         " plays on; Escape again quits the game");
    EXPECT_EQ(EndState::choiceTexts(),
              (std::vector<std::string>{std::string("Rematch (P1 ") + c.confirm + ")",
                                        std::string("Menu (P1 ") + c.cancel + ")"}));
    // The info screen's first column is the seated pad's.
    const auto rows = ControlsTable::rows();
    EXPECT_EQ(rows[0][1], std::string("P1: ") + c.heading);
    EXPECT_EQ(rows[3][1], c.throwing);

    // Once it leaves, the empty seat asks for its own confirm button.
    input.leave(0);
    EXPECT_EQ(seatCaption(input.slot(0)),
              std::string("P1: press ") + c.confirm + ", Enter or a click to join");
}

INSTANTIATE_TEST_SUITE_P(
    Families, PadNamesTest,
    ::testing::Values(PadNamesCase{"xbox", "Xbox", "A", "B", "View", "Menu", "RT", "LT"},
                      PadNamesCase{"ps", "PlayStation", "Cross", "Circle", "Share", "Options", "R2",
                                   "L2"},
                      // By position: the confirm button is the south one, labelled B.
                      PadNamesCase{"switch", "Switch", "B", "A", "Minus", "Plus", "ZR", "ZL"}),
    [](const auto& info) { return std::string(info.param.layout); });

struct KeyNamesCase {
    const char* name;
    const KeyboardLayout& layout;
    const char* confirm;
    const char* leave;
    const char* throwing;
    const char* dash;
    const char* walk;
};

TEST(KeyNamesTest, KeyboardPlayersSeeTheirKeys) {
    TestWorld world;
    const KeyNamesCase cases[] = {
        {"withMouse", KeyboardLayout::withMouse(), "Enter", "Backspace", "left click",
         "right click", "W A S D"},
        {"arrowKeys", KeyboardLayout::arrowKeys(), "Right Ctrl", "Delete", "Right Ctrl",
         "Right Shift", "arrow keys"},
    };
    for (const KeyNamesCase& c : cases) {
        const KeyboardDevice keyboard(c.layout);
        EXPECT_EQ(controlNames::of(keyboard, Control::Confirm), c.confirm) << c.name;
        EXPECT_EQ(controlNames::of(keyboard, Control::Leave), c.leave) << c.name;
        EXPECT_EQ(controlNames::of(keyboard, Control::Throw), c.throwing) << c.name;
        EXPECT_EQ(controlNames::of(keyboard, Control::Dash), c.dash) << c.name;
        EXPECT_EQ(controlNames::of(keyboard, Control::Move), c.walk) << c.name;
        EXPECT_EQ(controlNames::of(keyboard, Control::Pause), "P") << c.name;
    }
    InputManager& input = InputManager::instance();
    input.clearControllers();
    input.join(std::make_unique<KeyboardDevice>(KeyboardLayout::withMouse()));
    EXPECT_EQ(seatCaption(input.slot(0)), "P1: keyboard and mouse (Backspace leaves)");
    EXPECT_EQ(PauseMenu::hintText(), "P1 P/Backspace plays on; Escape again quits the game");
    EXPECT_EQ(ControlsTable::rows()[1][1], "W A S D");
    EXPECT_EQ(seatCaption(input.slot(1)), "P2: press Right Ctrl to join");
    input.clearControllers();
}

}  // namespace
