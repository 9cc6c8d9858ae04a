/*
 * Feeds key and mouse events into the shared InputManager and checks what a KeyboardDevice makes
 * of them: logical button presses, move and aim axes, and an optional aim point. The fixture's
 * frame function plays one game frame in a fixed order: events in, device polled, answers copied
 * into a Reading, then the snapshots that turn this frame's presses into old ones. What is held
 * lives in the InputManager singleton and carries over from frame to frame, while the last aim
 * lives in the device. The last test leaves the frames aside and checks which keys a player may be
 * given and that a rebinding reaches a device.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/LogicalControls.hpp"
#include "support/TestWorld.hpp"

namespace {

using Key = sf::Keyboard::Key;
using Button = sf::Mouse::Button;

// What a pad would report: the logical buttons pressed in the frame and the
// axes in [-100, 100].
struct Reading {
    // In the order of allButtons, so an expected list has to name confirm before throw, dash and
    // leave.
    std::vector<int> pressed;
    float moveX = 0.f;
    float moveY = 0.f;
    float aimX = 0.f;
    float aimY = 0.f;
};

struct Case {
    std::string what;
    // A reference, not a copy: the layout must outlive the table of cases.
    const KeyboardLayout& layout;
    std::vector<Key> keys;
    std::vector<Button> mouseButtons;
    Reading expected;
};

class KeyboardDeviceTest : public ::testing::Test {
protected:
    // One frame: the events arrive, the device reads them, the frame ends.
    Reading frame(KeyboardDevice& device, const std::vector<Key>& keys,
                  const std::vector<Button>& mouseButtons) {
        // Nothing here sends a release, so a key passed in once stays held in later frames until
        // the test lets go of it or resets the input.
        for (Key key : keys) {
            input.onKeyPressed(key);
        }
        for (Button button : mouseButtons) {
            input.onMouseButtonPressed(button);
        }
        // The device answers from what it read in this poll, so the events must come before it and
        // the questions after it.
        device.poll();
        Reading reading;
        for (int button : allButtons) {
            if (device.buttonPressed(button)) {
                reading.pressed.push_back(button);
            }
        }
        reading.moveX = device.axisPosition(controls::moveXAxis);
        reading.moveY = device.axisPosition(controls::moveYAxis);
        reading.aimX = device.axisPosition(controls::aimXAxis);
        reading.aimY = device.axisPosition(controls::aimYAxis);
        // Must follow the reading above: a press counts as new only against the last snapshot, so
        // a snapshot taken earlier would leave the pressed list empty.
        device.snapshotButtons();
        input.snapshotKeys();
        return reading;
    }

    static constexpr int allButtons[] = {controls::confirmButton, controls::throwButton,
                                         controls::dashButton, controls::leaveButton};
    TestWorld world;
    InputManager& input = InputManager::instance();
};

constexpr float full = 100.f;
// 100 / sqrt(2): an aim along two axes keeps the length 100, as sqrt(70.71² + 70.71²) = 100.
constexpr float diagonal = 70.710678f;

TEST_F(KeyboardDeviceTest, KeysAndMouseReadAsThePadsLogicalControls) {
    const KeyboardLayout& mouse = KeyboardLayout::withMouse();
    const KeyboardLayout& arrows = KeyboardLayout::arrowKeys();
    const int confirm = controls::confirmButton;
    const int throwKnife = controls::throwButton;
    const int dash = controls::dashButton;
    const int leave = controls::leaveButton;
    // The last braces fill a Reading in field order: pressed, moveX, moveY, aimX, aimY, with
    // anything left out at zero. So {{}, 0, 0, -full, 0} is no button and an aim to the left. Y
    // grows downwards, which makes up negative. Walking is not shortened on a diagonal: A and S
    // give -100 and 100, while two aiming keys give 70.71 each.
    const Case cases[] = {
        {"nothing held", mouse, {}, {}, {}},
        {"W walks up", mouse, {Key::W}, {}, {{}, 0, -full}},
        {"A and S walk down-left", mouse, {Key::A, Key::S}, {}, {{}, -full, full}},
        {"A and D cancel out", mouse, {Key::A, Key::D}, {}, {}},
        {"Enter confirms", mouse, {Key::Enter}, {}, {{confirm}}},
        {"Space confirms and throws", mouse, {Key::Space}, {}, {{confirm, throwKnife}}},
        {"a left click confirms and throws", mouse, {}, {Button::Left}, {{confirm, throwKnife}}},
        {"the right button dashes", mouse, {}, {Button::Right}, {{dash}}},
        {"Left Shift dashes", mouse, {Key::LShift}, {}, {{dash}}},
        {"Right Shift is the other player's", mouse, {Key::RShift}, {}, {}},
        {"Backspace leaves", mouse, {Key::BackSpace}, {}, {{leave}}},
        {"an arrow aims", mouse, {Key::Left}, {}, {{}, 0, 0, -full, 0}},
        {"two arrows aim diagonally",
         mouse,
         {Key::Up, Key::Right},
         {},
         {{}, 0, 0, diagonal, -diagonal}},
        {"arrows walk the other player", arrows, {Key::Down, Key::Left}, {}, {{}, -full, full}},
        {"W A S D are not the other player's", arrows, {Key::W, Key::D}, {}, {}},
        {"I J K L aim", arrows, {Key::I}, {}, {{}, 0, 0, 0, -full}},
        {"J aims left", arrows, {Key::J}, {}, {{}, 0, 0, -full, 0}},
        {"K aims down", arrows, {Key::K}, {}, {{}, 0, 0, 0, full}},
        {"L aims right", arrows, {Key::L}, {}, {{}, 0, 0, full, 0}},
        {"keypad 8 aims up", arrows, {Key::Numpad8}, {}, {{}, 0, 0, 0, -full}},
        {"keypad 4 aims left", arrows, {Key::Numpad4}, {}, {{}, 0, 0, -full, 0}},
        {"keypad 2 aims down", arrows, {Key::Numpad2}, {}, {{}, 0, 0, 0, full}},
        {"keypad 5 aims down", arrows, {Key::Numpad5}, {}, {{}, 0, 0, 0, full}},
        {"keypad 6 aims right", arrows, {Key::Numpad6}, {}, {{}, 0, 0, full, 0}},
        {"keypad 7 aims up-left", arrows, {Key::Numpad7}, {}, {{}, 0, 0, -diagonal, -diagonal}},
        {"keypad 9 aims up-right", arrows, {Key::Numpad9}, {}, {{}, 0, 0, diagonal, -diagonal}},
        {"keypad 1 aims down-left", arrows, {Key::Numpad1}, {}, {{}, 0, 0, -diagonal, diagonal}},
        {"keypad 3 aims down-right", arrows, {Key::Numpad3}, {}, {{}, 0, 0, diagonal, diagonal}},
        {"Right Ctrl throws and confirms", arrows, {Key::RControl}, {}, {{confirm, throwKnife}}},
        {"keypad 0 throws and confirms", arrows, {Key::Numpad0}, {}, {{confirm, throwKnife}}},
        {"Right Shift dashes", arrows, {Key::RShift}, {}, {{dash}}},
        {"keypad + dashes", arrows, {Key::Add}, {}, {{dash}}},
        {"Delete leaves", arrows, {Key::Delete}, {}, {{leave}}},
        {"a click is not the arrow player's", arrows, {}, {Button::Left}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row before left its keys held, and they would be read into this one. The device is
        // made anew as well, because it keeps its last aim after the keys are up.
        input.reset();
        KeyboardDevice device(c.layout);
        frame(device, {}, {});
        const Reading reading = frame(device, c.keys, c.mouseButtons);
        EXPECT_EQ(reading.pressed, c.expected.pressed);
        EXPECT_FLOAT_EQ(reading.moveX, c.expected.moveX);
        EXPECT_FLOAT_EQ(reading.moveY, c.expected.moveY);
        // The diagonal value is a rounded decimal, so the aim is compared with a small tolerance.
        EXPECT_NEAR(reading.aimX, c.expected.aimX, 1e-3);
        EXPECT_NEAR(reading.aimY, c.expected.aimY, 1e-3);
        // No row moves the mouse, and a click alone must not set an aim point.
        EXPECT_FALSE(device.aimPoint().has_value());
    }
}

// A press is a press in one frame only, as on a pad: holding the key does
// not throw again.
TEST_F(KeyboardDeviceTest, AHeldKeyPressesOnce) {
    KeyboardDevice device(KeyboardLayout::withMouse());
    // Two presses from one button: the left click is both confirm and throw.
    EXPECT_EQ(frame(device, {}, {Button::Left}).pressed.size(), 2u);
    EXPECT_TRUE(frame(device, {}, {}).pressed.empty()) << "still held";
    input.onMouseButtonReleased(Button::Left);
    // A frame that reads the button as up, so the click after it counts as a new press.
    frame(device, {}, {});
    EXPECT_EQ(frame(device, {}, {Button::Left}).pressed.size(), 2u) << "pressed again";
}

// Pressed and let go before the frame reads it: still one throw, as a
// quick click at a low frame rate should be.
TEST_F(KeyboardDeviceTest, ATapWithinOneFrameStillPressesOnce) {
    KeyboardDevice device(KeyboardLayout::withMouse());
    frame(device, {}, {});
    // Both events arrive before the poll, so the button is already up when the device looks; the
    // press has to be remembered until the frame ends.
    input.onMouseButtonPressed(Button::Left);
    input.onMouseButtonReleased(Button::Left);
    input.onKeyPressed(Key::LShift);
    input.onKeyReleased(Key::LShift);
    EXPECT_EQ(
        frame(device, {}, {}).pressed,
        (std::vector<int>{controls::confirmButton, controls::throwButton, controls::dashButton}));
    // The snapshot at the end of the frame before has used up the remembered presses.
    EXPECT_TRUE(frame(device, {}, {}).pressed.empty());
}

// The aim stays where the keys or the mouse last put it, so a click throws
// without an arrow held; the last thing used decides.
TEST_F(KeyboardDeviceTest, AimFollowsWhicheverWasUsedLast) {
    KeyboardDevice device(KeyboardLayout::withMouse());
    frame(device, {}, {});
    EXPECT_FALSE(device.aimPoint().has_value()) << "the mouse has not moved yet";

    input.onMouseMoved({300.f, 200.f});
    frame(device, {}, {});
    ASSERT_TRUE(device.aimPoint().has_value());
    EXPECT_EQ(*device.aimPoint(), sf::Vector2f(300.f, 200.f));
    // While the mouse aims, the direction is in the aim point and the aim axes rest at zero.
    EXPECT_EQ(device.axisPosition(controls::aimXAxis), 0.f);

    // Down stays held after this frame, until the release below.
    Reading reading = frame(device, {Key::Down}, {});
    EXPECT_FALSE(device.aimPoint().has_value()) << "an arrow takes over";
    EXPECT_FLOAT_EQ(reading.aimY, full);
    input.onKeyReleased(Key::Down);
    reading = frame(device, {}, {});
    EXPECT_FLOAT_EQ(reading.aimY, full) << "kept after letting go";

    // The same position as before is no movement, so the aim kept from the arrow still stands.
    input.onMouseMoved({300.f, 200.f});
    frame(device, {}, {});
    EXPECT_FALSE(device.aimPoint().has_value()) << "the pointer did not move";
    input.onMouseMoved({310.f, 200.f});
    frame(device, {}, {});
    EXPECT_TRUE(device.aimPoint().has_value());
}

// Keys let go while the window had no focus never arrive: losing the focus
// lets go of everything, so no player walks on by himself.
TEST_F(KeyboardDeviceTest, LosingTheFocusLetsGoOfEverything) {
    KeyboardDevice device(KeyboardLayout::withMouse());
    frame(device, {Key::D}, {Button::Right});
    // Stands in for the release events of D and the right button, which are never sent here.
    input.releaseAll();
    const Reading reading = frame(device, {}, {});
    EXPECT_EQ(reading.moveX, 0.f);
    EXPECT_FALSE(input.mouseDown(Button::Right));
}

}  // namespace

// A key already another keyboard player's, one of the player's own other keys
// (a confirm key only throws), or Escape is refused with the reason; a free key is taken, and a seated
// keyboard walks with it at once.
TEST(KeyBindingTest, AClashingKeyIsRefusedAndAFreeOneIsTaken) {
    TestWorld world;
    struct Case {
        int player;
        KeyAction action;
        sf::Keyboard::Key key;
        const char* refusal;
    };
    // Players are counted from 0 in the calls but from 1 in the messages, and an empty text means
    // the key is accepted. W for player 0's up is accepted because it already is that very key. No
    // row calls bind, so the rows are judged against the same bindings.
    const Case cases[] = {
        {0, KeyAction::up, sf::Keyboard::Up, "Up is player 2's key"},
        {0, KeyAction::dash, sf::Keyboard::I, "I is player 2's key"},
        {1, KeyAction::left, sf::Keyboard::W, "W is player 1's key"},
        {1, KeyAction::throwing, sf::Keyboard::Enter, "Enter is player 1's key"},
        {0, KeyAction::up, sf::Keyboard::S, "S is already one of player 1's keys"},
        {1, KeyAction::dash, sf::Keyboard::Escape, "Escape is kept for the game itself"},
        {0, KeyAction::up, sf::Keyboard::W, ""},
        {0, KeyAction::up, sf::Keyboard::Z, ""},
        {1, KeyAction::dash, sf::Keyboard::RAlt, ""},
        // A confirm key may throw as well (Space does by default), never dash.
        {0, KeyAction::throwing, sf::Keyboard::Space, ""},
        {0, KeyAction::throwing, sf::Keyboard::Enter, ""},
        {0, KeyAction::dash, sf::Keyboard::Space, "Space is already one of player 1's keys"},
        {0, KeyAction::dash, sf::Keyboard::Enter, "Enter is already one of player 1's keys"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyboardLayout::refusal(c.player, c.action, c.key), c.refusal) << c.refusal;
    }

    // Starts from a full set of defaults because bind takes a player's whole set; the action's
    // enum value is its index in it. This must come after the table, which expects W to be player
    // 1's key.
    KeyBindings azerty = KeyboardLayout::defaultBindings(0);
    azerty[static_cast<std::size_t>(KeyAction::up)] = sf::Keyboard::Z;
    KeyboardLayout::bind(0, azerty);
    KeyboardDevice device(KeyboardLayout::withMouse());
    InputManager::instance().onKeyPressed(sf::Keyboard::Z);
    device.poll();
    EXPECT_FLOAT_EQ(device.axisPosition(controls::moveYAxis), -controls::axisRange);
    EXPECT_EQ(KeyboardLayout::refusal(1, KeyAction::up, sf::Keyboard::Z), "Z is player 1's key");
    // Binding Z to up gave W back, so the other player may now have it.
    EXPECT_EQ(KeyboardLayout::refusal(1, KeyAction::up, sf::Keyboard::W), "");
}
