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

// Records what a query answers in every object update and fixed step.
class EdgeProbe : public Component {
public:
    EdgeProbe(std::function<bool()> query, std::vector<bool>& inUpdates, int& trueInFixedSteps,
              int& fixedSteps)
        : query_(std::move(query)),
          inUpdates_(inUpdates),
          trueInFixedSteps_(trueInFixedSteps),
          fixedSteps_(fixedSteps) {}

    void update(sf::Time) override { inUpdates_.push_back(query_()); }
    void fixedUpdate(sf::Time) override {
        ++fixedSteps_;
        trueInFixedSteps_ += query_() ? 1 : 0;
    }

private:
    std::function<bool()> query_;
    std::vector<bool>& inUpdates_;
    int& trueInFixedSteps_;
    int& fixedSteps_;
};

sf::Event keyEvent(sf::Event::EventType type, sf::Keyboard::Key key) {
    sf::Event event{};
    event.type = type;
    event.key.code = key;
    return event;
}

// Eight frames of 20 ms (two or three fixed steps each) with a probe object.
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
        probe->addComponent(
            std::make_unique<EdgeProbe>(std::move(query), inUpdates, trueInFixedSteps, fixedSteps));
    }

    // Runs the frames, calling before(frame) ahead of each one.
    void runFrames(const std::function<void(int)>& before) {
        for (int frame = 0; frame < 8; ++frame) {
            before(frame);
            world.step(*app, sf::milliseconds(20));
        }
    }

    std::unique_ptr<Application> app;
    std::vector<bool> inUpdates;
    int trueInFixedSteps = 0;
    int fixedSteps = 0;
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
    EXPECT_EQ(trueInFixedSteps, 0);
    EXPECT_GT(fixedSteps, 0);
}

TEST_F(FrameLoopInputTest, KeyPressedAndReleasedInOneFrameGivesNothing) {
    addProbe([this] { return input.keyPressed(sf::Keyboard::Space); });

    runFrames([this](int frame) {
        if (frame == 3) {
            app->handleEvent(keyEvent(sf::Event::KeyPressed, sf::Keyboard::Space));
            app->handleEvent(keyEvent(sf::Event::KeyReleased, sf::Keyboard::Space));
        }
    });

    EXPECT_EQ(inUpdates, std::vector<bool>(8, false));
    EXPECT_FALSE(input.currentKeys.at(sf::Keyboard::Space));
}

TEST_F(FrameLoopInputTest, ButtonEdgeIsTrueInOneFrameAndFalseDuringItsFixedSteps) {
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
    EXPECT_EQ(trueInFixedSteps, 0);
    EXPECT_GT(fixedSteps, 0);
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

    // Pads bind around it; it never goes away by itself.
    input.leave(1);
    input.bindPads();
    EXPECT_EQ(slotNames(), (Names{"held", "Pad One"}));
    input.leave(0);
    input.bindPads();
    EXPECT_EQ(slotNames(), (Names{"Pad Two", "Pad One"}));
}

}  // namespace
