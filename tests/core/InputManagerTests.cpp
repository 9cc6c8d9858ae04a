#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/InputManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "support/TestWorld.hpp"

namespace {

constexpr unsigned int xbox = 1118;
constexpr unsigned int playStation = 1356;

class InputManagerTest : public ::testing::Test {
protected:
    TestWorld world;
    InputManager& input = InputManager::instance();
};

TEST_F(InputManagerTest, BindingStopsAtTheFirstDisconnectedJoystick) {
    world.pads.connect(1, xbox);
    EXPECT_EQ(input.addController(), nullptr);
    EXPECT_TRUE(input.controllers.empty());

    world.pads.connect(0, playStation);
    Controller* first = input.addController();
    Controller* second = input.addController();
    Controller* third = input.addController();

    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(third, nullptr);
    EXPECT_EQ(first->joystickId, 0u);
    EXPECT_EQ(first->vendorId, playStation);
    EXPECT_EQ(second->joystickId, 1u);
    EXPECT_EQ(second->vendorId, xbox);
    ASSERT_EQ(input.controllers.size(), 2u);
    EXPECT_EQ(input.controllers[1].get(), second);
}

TEST_F(InputManagerTest, AfterClearingTheNextBindingIsJoystickZeroAgain) {
    world.pads.connect(0, xbox);
    world.pads.connect(1, xbox);
    input.addController();
    input.addController();

    input.clearControllers();
    Controller* again = input.addController();

    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->joystickId, 0u);
    EXPECT_EQ(input.controllers.size(), 1u);
}

TEST_F(InputManagerTest, BindingUsesTheTablesOfThisBuild) {
#ifndef _WIN32
    EXPECT_EQ(buildPlatform(), GamepadPlatform::Linux);
#endif
    world.pads.connect(0, playStation);
    const VendorTable& table = *findVendorTable(buildPlatform(), playStation);

    Controller* controller = input.addController();

    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->buttonMap, table.buttonMap);
    EXPECT_EQ(controller->axisMap, table.axisMap);
}

TEST_F(InputManagerTest, UnknownVendorStaysUnboundAndIsReportedOncePerPad) {
    testing::internal::CaptureStderr();
    // The menu asks every frame while a pad is plugged in.
    world.pads.connect(0, 0);
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_EQ(input.addController(), nullptr);
    }
    world.pads.connect(0, 1133);
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_EQ(input.addController(), nullptr);
    }
    world.pads.connect(0, xbox);
    world.pads.connect(1, 0);
    EXPECT_NE(input.addController(), nullptr);
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_EQ(input.addController(), nullptr);
    }
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(input.controllers.size(), 1u);
    EXPECT_EQ(errors,
              "vendor id not found: 0\n"
              "vendor id not found: 1133\n"
              "vendor id not found: 0\n");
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
    world.pads.connect(0, playStation);
    Controller* controller = input.addController();
    ASSERT_NE(controller, nullptr);
    const auto cross = static_cast<unsigned int>(controller->buttonMap.at(1));
    addProbe([controller] { return controller->buttonPressed(1); });

    runFrames([this, cross](int frame) {
        if (frame == 3) {
            world.pads.setButton(0, cross, true);
        }
    });

    EXPECT_EQ(inUpdates, onlyFrameThree);
    EXPECT_EQ(trueInFixedSteps, 0);
    EXPECT_GT(fixedSteps, 0);
}

}  // namespace
