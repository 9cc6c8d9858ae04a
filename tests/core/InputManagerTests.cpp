#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "scene/GameObjectManager.hpp"
#include "support/TestWorld.hpp"

namespace {

class InputManagerTest : public ::testing::Test {
protected:
    // The pads' names in the slots, "" for an empty slot.
    std::vector<std::string> slotNames() const {
        return {input.slot(0).ready() ? input.slot(0).deviceName() : "",
                input.slot(1).ready() ? input.slot(1).deviceName() : ""};
    }

    TestWorld world;
    InputManager& input = InputManager::instance();
};

using Names = std::vector<std::string>;

// Slots hold pads by who they are: the longest-connected mapped pads, never
// by position in the list, and a slot keeps its pad while others come and go.
TEST_F(InputManagerTest, SlotsHoldPadsByIdentityInTheOrderTheyCame) {
    world.pads.connect(9, "Nine");
    world.pads.connect(3, "Three");
    world.pads.connect(5, "Five");
    input.bindPads();
    EXPECT_EQ(slotNames(), (Names{"Nine", "Three"}));

    world.pads.disconnect(9);
    input.bindPads();
    EXPECT_EQ(slotNames(), (Names{"Five", "Three"})) << "the free slot takes the waiting pad";

    world.pads.connect(9, "Nine");
    input.bindPads();
    EXPECT_EQ(slotNames(), (Names{"Five", "Three"})) << "a pad back later waits its turn";

    input.clearControllers();
    EXPECT_FALSE(input.anyBound());
    input.bindPads();
    EXPECT_EQ(slotNames(), (Names{"Three", "Five"}));
}

// The lock-out: an unmapped pad first in line must not keep the mapped one
// behind it from playing.
TEST_F(InputManagerTest, UnmappedPadIsSkippedAndReportedOncePerPad) {
    testing::internal::CaptureStderr();
    world.pads.connect(0, "USB Gamepad", false);
    world.pads.connect(1, "Pad One");
    // The menu binds every frame while pads are plugged in.
    for (int frame = 0; frame < 100; ++frame) {
        input.bindPads();
    }
    world.pads.connect(2, "Odd Stick", false);
    input.bindPads();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(slotNames(), (Names{"Pad One", ""}));
    ASSERT_EQ(input.unmappedPads().size(), 2u);
    EXPECT_EQ(input.unmappedPads()[0].name, "USB Gamepad");
    EXPECT_EQ(errors,
              "The gamepad \"USB Gamepad\" has no mapping; add a line for it to "
              "gamecontrollerdb.txt\n"
              "The gamepad \"Odd Stick\" has no mapping; add a line for it to "
              "gamecontrollerdb.txt\n");
}

TEST_F(InputManagerTest, PlayersTakeTheSlotsInTurnWithTheirPads) {
    world.pads.connect(7, "Seven");
    InputSlot* first = input.takeSlot();
    InputSlot* second = input.takeSlot();

    ASSERT_EQ(first, &input.slot(0));
    ASSERT_EQ(second, &input.slot(1));
    EXPECT_EQ(input.takeSlot(), nullptr);
    EXPECT_TRUE(first->ready());
    EXPECT_FALSE(second->ready());

    // A pad plugged in later reaches the player who already holds the slot.
    world.pads.connect(8, "Eight");
    input.bindPads();
    EXPECT_TRUE(second->ready());
    EXPECT_EQ(second->deviceName(), "Eight");

    input.rewindSlots();
    EXPECT_EQ(input.takeSlot(), &input.slot(0));
}

TEST_F(InputManagerTest, AnEmptyOrLostSlotReadsAtRest) {
    world.pads.connect(1, "One");
    input.bindPads();
    world.pads.setAxis(1, PadAxis::LeftX, 1.f);
    world.pads.setButton(1, PadButton::South, true);
    input.pollControllers();
    EXPECT_FLOAT_EQ(input.slot(0).axisPosition(controls::moveXAxis), 100.f);
    EXPECT_TRUE(input.slot(0).buttonPressed(controls::confirmButton));
    EXPECT_EQ(world.pads.refreshCount, 1) << "polling reads the pads first";

    world.pads.disconnect(1);
    input.pollControllers();
    EXPECT_FALSE(input.slot(0).ready());
    EXPECT_FLOAT_EQ(input.slot(0).axisPosition(controls::moveXAxis), 0.f);
    EXPECT_FALSE(input.slot(0).anyButtonPressed());
    EXPECT_FALSE(input.slot(1).buttonPressed(controls::confirmButton));
}

// A pad plugged in with a button held takes its free slot, but the held
// button would otherwise confirm a menu entry or resume a paused match.
TEST_F(InputManagerTest, APadSeatedWithAButtonHeldReadsNoPressUntilPressedAgain) {
    world.pads.connect(1, "One");
    world.pads.setButton(1, PadButton::South, true);
    world.pads.setAxis(1, PadAxis::TriggerRight, 1.f);
    input.pollControllers();
    input.bindPads();
    input.pollControllers();
    ASSERT_EQ(slotNames(), (Names{"One", ""}));
    EXPECT_FALSE(input.slot(0).anyButtonPressed());
    input.snapshotControllerButtons();

    world.pads.setButton(1, PadButton::South, false);
    input.pollControllers();
    input.snapshotControllerButtons();
    world.pads.setButton(1, PadButton::South, true);
    input.pollControllers();
    EXPECT_TRUE(input.slot(0).buttonPressed(controls::confirmButton));
    EXPECT_FALSE(input.slot(0).buttonPressed(controls::throwButton)) << "the trigger stayed held";
}

// Records what a query answers in every object update.
class EdgeProbe : public Component {
public:
    EdgeProbe(std::function<bool()> query, std::vector<bool>& inUpdates)
        : query_(std::move(query)), inUpdates_(inUpdates) {}

    void update(sf::Time) override { inUpdates_.push_back(query_()); }

private:
    std::function<bool()> query_;
    std::vector<bool>& inUpdates_;
};

sf::Event keyEvent(sf::Event::EventType type, sf::Keyboard::Key key) {
    sf::Event event{};
    event.type = type;
    event.key.code = key;
    return event;
}

// Eight simulation frames, one in each update, with a probe object.
class FrameLoopInputTest : public InputManagerTest {
protected:
    void SetUp() override {
        testing::internal::CaptureStderr();
        app = world.startApplication();
        testing::internal::GetCapturedStderr();
    }

    void addProbe(std::function<bool()> query) {
        GameObject* probe =
            GameObjectManager::instance().add(std::make_unique<GameObject>("probe"));
        probe->addComponent(std::make_unique<EdgeProbe>(std::move(query), inUpdates));
    }

    // Runs the frames, calling before(frame) ahead of each one.
    void runFrames(const std::function<void(int)>& before) {
        for (int frame = 0; frame < 8; ++frame) {
            before(frame);
            world.step(*app, Application::simulationStep());
        }
    }

    std::unique_ptr<Application> app;
    std::vector<bool> inUpdates;
};

const std::vector<bool> onlyFrameThree = {false, false, false, true, false, false, false, false};

TEST_F(FrameLoopInputTest, HeldKeyIsPressedInExactlyOneFrame) {
    addProbe([this] { return input.keyPressed(sf::Keyboard::Space); });

    runFrames([this](int frame) {
        // Key repeat sends KeyPressed again every frame while the key is held.
        if (frame >= 3) {
            app->handleEvent(keyEvent(sf::Event::KeyPressed, sf::Keyboard::Space));
        }
    });

    EXPECT_EQ(inUpdates, onlyFrameThree);
}

// A quick tap (or a slow frame) brings the press and the release in one
// frame: the press still counts, once, and the key is up afterwards.
TEST_F(FrameLoopInputTest, KeyPressedAndReleasedInOneFrameIsPressedInThatFrame) {
    addProbe([this] { return input.keyPressed(sf::Keyboard::Space); });

    runFrames([this](int frame) {
        if (frame == 3) {
            app->handleEvent(keyEvent(sf::Event::KeyPressed, sf::Keyboard::Space));
            app->handleEvent(keyEvent(sf::Event::KeyReleased, sf::Keyboard::Space));
        }
    });

    EXPECT_EQ(inUpdates, onlyFrameThree);
    EXPECT_FALSE(input.currentKeys.at(sf::Keyboard::Space));
}

TEST_F(FrameLoopInputTest, ButtonEdgeIsTrueInExactlyOneFrame) {
    world.pads.connect(0);
    input.bindPads();
    ASSERT_TRUE(input.slot(0).ready());
    addProbe([this] { return input.slot(0).buttonPressed(controls::confirmButton); });

    runFrames([this](int frame) {
        if (frame == 3) {
            world.pads.setButton(0, PadButton::South, true);
        }
    });

    EXPECT_EQ(inUpdates, onlyFrameThree);
}

// A device that is not a pad, holding the confirm button from the start.
class HeldConfirm : public InputDevice {
public:
    std::string name() const override { return "held"; }
    bool connected() const override { return true; }
    void poll() override { down = true; }
    void snapshotButtons() override { wasDown = down; }
    bool buttonPressed(int button) const override {
        return button == controls::confirmButton && down && !wasDown;
    }
    bool anyButtonPressed() const override { return buttonPressed(controls::confirmButton); }
    float axisPosition(int) const override { return 0.f; }

    bool down = false;
    bool wasDown = false;
};

TEST_F(InputManagerTest, JoinSeatsADeviceInTheFirstFreeSlotWithNothingNewlyPressed) {
    world.pads.connect(1, "Pad One");
    world.pads.connect(2, "Pad Two");
    input.bindPads();
    input.leave(0);
    EXPECT_EQ(slotNames(), (Names{"", "Pad Two"}));

    EXPECT_EQ(input.join(std::make_unique<HeldConfirm>()), 0);
    EXPECT_FALSE(input.slot(0).buttonPressed(controls::confirmButton)) << "held before it came";
    EXPECT_EQ(input.join(std::make_unique<HeldConfirm>()), -1) << "no slot free";

    // Pads bind around it; it never goes away by itself. Pads that left
    // wait for their confirm (see JoiningTest), a new one binds at once.
    input.leave(1);
    world.pads.connect(3, "Pad Three");
    input.bindPads();
    EXPECT_EQ(slotNames(), (Names{"held", "Pad Three"}));
}

}  // namespace

namespace {

// A device that gives its slot to the first person who asks.
class YieldingDevice : public InputDevice {
public:
    std::string name() const override { return "yielding"; }
    bool connected() const override { return true; }
    void poll() override {}
    void snapshotButtons() override {}
    bool buttonPressed(int) const override { return false; }
    bool anyButtonPressed() const override { return false; }
    float axisPosition(int) const override { return 0.f; }
    bool yieldsSlot() const override { return true; }
};

// The menu's frame as far as the slots go: devices read, newcomers in,
// leavers out, and this frame's presses become old.
class JoiningTest : public InputManagerTest {
protected:
    void frame(const std::function<void()>& events = [] {}) {
        events();
        input.pollControllers();
        input.bindPads();
        joined += input.admitNewcomers();
        left += input.releaseLeavers();
        input.snapshotKeys();
        input.snapshotControllerButtons();
    }

    void press(PadId pad, PadButton button) {
        frame([&] { world.pads.setButton(pad, button, true); });
        frame([&] { world.pads.setButton(pad, button, false); });
    }

    void tap(sf::Keyboard::Key key) {
        frame([&] { input.onKeyPressed(key); });
        frame([&] { input.onKeyReleased(key); });
    }

    int joined = 0;
    int left = 0;
};

TEST_F(JoiningTest, EachDeviceTakesTheNextFreeSlotWithItsFirstConfirm) {
    frame();
    EXPECT_EQ(slotNames(), (Names{"", ""}));
    frame([&] { input.onMouseButtonPressed(sf::Mouse::Left); });
    EXPECT_EQ(slotNames(), (Names{"keyboard and mouse", ""})) << "a click joins";
    frame([&] { input.onMouseButtonReleased(sf::Mouse::Left); });
    tap(sf::Keyboard::Enter);
    EXPECT_EQ(joined, 1) << "the keyboard and mouse are one player";

    tap(sf::Keyboard::RControl);
    EXPECT_EQ(slotNames(), (Names{"keyboard and mouse", "keyboard, arrow keys"}));
    world.pads.connect(4, "Late Pad");
    press(4, PadButton::South);
    EXPECT_EQ(slotNames(), (Names{"keyboard and mouse", "keyboard, arrow keys"}))
        << "no slot is free";
    EXPECT_EQ(joined, 2);
}

// The press that joins is not also the device's first press: it would
// otherwise confirm the menu entry in the next frame.
TEST_F(JoiningTest, TheJoiningPressIsNotANewPressOfTheSeatedDevice) {
    frame([&] { input.onKeyPressed(sf::Keyboard::Space); });
    ASSERT_TRUE(input.slot(0).ready());
    input.pollControllers();
    EXPECT_FALSE(input.slot(0).buttonPressed(controls::confirmButton)) << "still held";
    input.snapshotControllerButtons();

    frame([&] { input.onKeyReleased(sf::Keyboard::Space); });
    input.onKeyPressed(sf::Keyboard::Space);
    input.pollControllers();
    EXPECT_TRUE(input.slot(0).buttonPressed(controls::confirmButton)) << "pressed again";
}

TEST_F(JoiningTest, APadThatLeftWaitsForItsConfirmToJoinAgain) {
    world.pads.connect(1, "Pad One");
    world.pads.connect(2, "Pad Two");
    frame();
    ASSERT_EQ(slotNames(), (Names{"Pad One", "Pad Two"})) << "pads join by themselves";

    press(1, PadButton::Back);
    EXPECT_EQ(slotNames(), (Names{"", "Pad Two"}));
    EXPECT_EQ(left, 1);
    frame();
    EXPECT_EQ(slotNames(), (Names{"", "Pad Two"})) << "not bound again by itself";

    tap(sf::Keyboard::Enter);
    EXPECT_EQ(slotNames(), (Names{"keyboard and mouse", "Pad Two"}));
    tap(sf::Keyboard::BackSpace);
    EXPECT_EQ(slotNames(), (Names{"", "Pad Two"}));
    press(1, PadButton::South);
    EXPECT_EQ(slotNames(), (Names{"Pad One", "Pad Two"}));
}

TEST_F(JoiningTest, APersonTakesTheSlotOfADeviceThatYieldsIt) {
    world.pads.connect(1, "Pad One");
    frame();
    EXPECT_EQ(input.join(std::make_unique<YieldingDevice>()), 1);
    EXPECT_EQ(input.join(std::make_unique<YieldingDevice>()), -1) << "join takes free slots only";
    tap(sf::Keyboard::Enter);
    EXPECT_EQ(slotNames(), (Names{"Pad One", "keyboard and mouse"}));
}

// Alt+Enter switches full screen: with either Alt key it seats nobody.
TEST_F(JoiningTest, AltEnterSeatsNoKeyboardPlayer) {
    for (sf::Keyboard::Key alt : {sf::Keyboard::LAlt, sf::Keyboard::RAlt}) {
        SCOPED_TRACE(alt == sf::Keyboard::LAlt ? "left Alt" : "right Alt");
        input.reset();
        frame([&] { input.onKeyPressed(alt); });
        tap(sf::Keyboard::Enter);
        frame([&] { input.onKeyReleased(alt); });
        EXPECT_EQ(slotNames(), (Names{"", ""}));
        tap(sf::Keyboard::Enter);
        EXPECT_EQ(slotNames(), (Names{"keyboard and mouse", ""})) << "Enter alone joins";
    }
}

// Held as it was plugged in, the button was not pressed: the pad waits for
// a new press before it takes the slot a device yields.
TEST_F(JoiningTest, APadPluggedInWithItsButtonHeldWaitsForANewPress) {
    tap(sf::Keyboard::Enter);
    ASSERT_EQ(input.join(std::make_unique<YieldingDevice>()), 1);
    world.pads.connect(4, "Held Pad");
    world.pads.setButton(4, PadButton::South, true);
    frame();
    frame();
    EXPECT_EQ(slotNames(), (Names{"keyboard and mouse", "yielding"}));
    EXPECT_EQ(joined, 1);

    frame([&] { world.pads.setButton(4, PadButton::South, false); });
    frame([&] { world.pads.setButton(4, PadButton::South, true); });
    EXPECT_EQ(slotNames(), (Names{"keyboard and mouse", "Held Pad"}));
}

// Two on one keyboard: the arrows walk the second player, so they no longer
// aim the first one.
TEST_F(JoiningTest, TheArrowsAimTheMousePlayerOnlyWhileHeIsAloneOnTheKeyboard) {
    tap(sf::Keyboard::Enter);
    frame([&] { input.onKeyPressed(sf::Keyboard::Left); });
    EXPECT_FLOAT_EQ(input.slot(0).axisPosition(controls::aimXAxis), -100.f);
    frame([&] { input.onKeyReleased(sf::Keyboard::Left); });

    tap(sf::Keyboard::Numpad0);
    ASSERT_EQ(input.keyboardsSeated(), 2);
    frame([&] { input.onKeyPressed(sf::Keyboard::Right); });
    EXPECT_FLOAT_EQ(input.slot(0).axisPosition(controls::aimXAxis), -100.f);
    EXPECT_FLOAT_EQ(input.slot(1).axisPosition(controls::moveXAxis), 100.f);
}

}  // namespace
