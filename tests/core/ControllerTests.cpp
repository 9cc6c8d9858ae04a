#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/Controller.hpp"
#include "core/VendorTable.hpp"
#include "support/TestWorld.hpp"

namespace {

using Axis = sf::Joystick::Axis;

constexpr unsigned int xbox = 1118;
constexpr unsigned int playStation = 1356;
constexpr unsigned int pad = 0;

const std::vector<int> logicalButtons = {0, 1, 2, 3, 6, 7};

std::set<int> buttonsDown(const Controller& controller) {
    std::set<int> down;
    for (const auto& [button, isDown] : controller.buttons) {
        if (isDown) {
            down.insert(button);
        }
    }
    return down;
}

// What the drivers report for a pad nobody touches: on Linux the analog
// triggers rest at -100 on Z and R; on Windows the shared trigger axis rests at 0.
void connectAtRest(FakeGamepadBackend& pads, GamepadPlatform platform, unsigned int vendor) {
    pads.connect(pad, vendor);
    if (platform == GamepadPlatform::Linux) {
        pads.setAxis(pad, Axis::Z, -100.f);
        pads.setAxis(pad, Axis::R, -100.f);
    }
}

struct ButtonCase {
    std::string name;
    GamepadPlatform platform;
    unsigned int vendor;
    std::vector<unsigned int> physicalDown;
    std::map<Axis, float> axes;
    std::set<int> logicalDown;
};

void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class ControllerButtonTest : public ::testing::TestWithParam<ButtonCase> {
protected:
    TestWorld world;
};

TEST_P(ControllerButtonTest, PollReadsTheLogicalButtonsOfTheFamily) {
    const ButtonCase& c = GetParam();
    connectAtRest(world.pads, c.platform, c.vendor);
    for (unsigned int button : c.physicalDown) {
        world.pads.setButton(pad, button, true);
    }
    for (const auto& [axis, position] : c.axes) {
        world.pads.setAxis(pad, axis, position);
    }
    Controller controller(pad, *findVendorTable(c.platform, c.vendor));

    controller.poll();

    EXPECT_EQ(buttonsDown(controller), c.logicalDown);
    std::vector<int> polled;
    for (const auto& entry : controller.buttons) {
        polled.push_back(entry.first);
    }
    EXPECT_EQ(polled, logicalButtons);
}

constexpr auto onWindows = GamepadPlatform::Windows;
constexpr auto onLinux = GamepadPlatform::Linux;

const ButtonCase buttonCases[] = {
    // Windows: the Xbox triggers share Z (left up, right down).
    {"WindowsXbox_AtRest", onWindows, xbox, {}, {}, {}},
    {"WindowsXbox_ZSlightlyUp_Neither", onWindows, xbox, {}, {{Axis::Z, 0.05f}}, {}},
    {"WindowsXbox_ZAtDashThreshold_Neither", onWindows, xbox, {}, {{Axis::Z, 0.1f}}, {}},
    {"WindowsXbox_ZSlightlyDown_Throw", onWindows, xbox, {}, {{Axis::Z, -0.05f}}, {6}},
    {"WindowsXbox_ZUp_Dash", onWindows, xbox, {}, {{Axis::Z, 0.2f}}, {7}},
    {"WindowsXbox_A_Confirms", onWindows, xbox, {0}, {}, {1}},
    {"WindowsXbox_YBX", onWindows, xbox, {3, 1, 2}, {}, {0, 2, 3}},
    {"WindowsPlayStation_Cross_Confirms", onWindows, playStation, {1}, {}, {1}},
    {"WindowsPlayStation_R2_Throws", onWindows, playStation, {7}, {}, {6}},
    {"WindowsPlayStation_L2_Dashes", onWindows, playStation, {6}, {}, {7}},
    {"WindowsPlayStation_TriangleCircleSquare", onWindows, playStation, {3, 2, 0}, {}, {0, 2, 3}},
    {"WindowsPlayStation_RightStickOnZ_NoButton",
     onWindows,
     playStation,
     {},
     {{Axis::Z, -100.f}},
     {}},
    // Linux: each Xbox trigger on its own axis, resting at -100.
    {"LinuxXbox_AtRest", onLinux, xbox, {}, {}, {}},
    {"LinuxXbox_LeftTriggerPressed_Dash", onLinux, xbox, {}, {{Axis::Z, 100.f}}, {7}},
    {"LinuxXbox_RightTriggerPressed_Throw", onLinux, xbox, {}, {{Axis::R, 100.f}}, {6}},
    {"LinuxXbox_TriggersPastHalfway", onLinux, xbox, {}, {{Axis::Z, 1.f}, {Axis::R, 1.f}}, {6, 7}},
    {"LinuxXbox_TriggersShortOfHalfway", onLinux, xbox, {}, {{Axis::Z, -1.f}, {Axis::R, 0.f}}, {}},
    {"LinuxXbox_A_Confirms", onLinux, xbox, {0}, {}, {1}},
    {"LinuxXbox_YBX", onLinux, xbox, {3, 1, 2}, {}, {0, 2, 3}},
    {"LinuxXbox_BackAndStart_NeitherThrowNorDash", onLinux, xbox, {6, 7}, {}, {}},
    {"LinuxPlayStation_AtRest", onLinux, playStation, {}, {}, {}},
    {"LinuxPlayStation_Cross_Confirms", onLinux, playStation, {0}, {}, {1}},
    {"LinuxPlayStation_R2_Throws", onLinux, playStation, {7}, {}, {6}},
    {"LinuxPlayStation_L2_Dashes", onLinux, playStation, {6}, {}, {7}},
    {"LinuxPlayStation_Triangle", onLinux, playStation, {2}, {}, {0}},
    {"LinuxPlayStation_Circle", onLinux, playStation, {1}, {}, {2}},
    {"LinuxPlayStation_Square", onLinux, playStation, {3}, {}, {3}},
    {"LinuxPlayStation_AnalogTriggersAlone_NoButton",
     onLinux,
     playStation,
     {},
     {{Axis::Z, 100.f}, {Axis::R, 100.f}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Families, ControllerButtonTest, ::testing::ValuesIn(buttonCases),
                         [](const auto& info) { return info.param.name; });

struct AxisCase {
    std::string name;
    GamepadPlatform platform;
    unsigned int vendor;
    // Joystick axis behind logical axes 0 (aim y), 1 (aim x), 2 (move y), 3 (move x).
    std::vector<Axis> axes;
};

void PrintTo(const AxisCase& c, std::ostream* out) {
    *out << c.name;
}

class ControllerAxisTest : public ::testing::TestWithParam<AxisCase> {
protected:
    TestWorld world;
};

TEST_P(ControllerAxisTest, LogicalAxesReadTheSticks) {
    const AxisCase& c = GetParam();
    world.pads.connect(pad, c.vendor);
    const std::map<Axis, float> positions = {{Axis::X, 10.f}, {Axis::Y, 20.f}, {Axis::Z, 30.f},
                                             {Axis::R, 40.f}, {Axis::U, 50.f}, {Axis::V, 60.f}};
    for (const auto& [axis, position] : positions) {
        world.pads.setAxis(pad, axis, position);
    }
    Controller controller(pad, *findVendorTable(c.platform, c.vendor));

    for (int logical = 0; logical < 4; ++logical) {
        EXPECT_FLOAT_EQ(controller.axisPosition(logical), positions.at(c.axes[logical]))
            << "logical axis " << logical;
    }
    EXPECT_FLOAT_EQ(controller.axisPosition(4), 0.f);
}

const AxisCase axisCases[] = {
    {"WindowsXbox", onWindows, xbox, {Axis::V, Axis::U, Axis::Y, Axis::X}},
    {"WindowsPlayStation", onWindows, playStation, {Axis::R, Axis::Z, Axis::Y, Axis::X}},
    {"LinuxXbox", onLinux, xbox, {Axis::V, Axis::U, Axis::Y, Axis::X}},
    {"LinuxPlayStation", onLinux, playStation, {Axis::V, Axis::U, Axis::Y, Axis::X}},
};

INSTANTIATE_TEST_SUITE_P(Families, ControllerAxisTest, ::testing::ValuesIn(axisCases),
                         [](const auto& info) { return info.param.name; });

TEST(VendorTableTest, OnlyTheTwoFamiliesAreKnown) {
    for (auto platform : {onWindows, onLinux}) {
        EXPECT_NE(findVendorTable(platform, xbox), nullptr);
        EXPECT_NE(findVendorTable(platform, playStation), nullptr);
        EXPECT_EQ(findVendorTable(platform, 0), nullptr);
        EXPECT_EQ(findVendorTable(platform, 1133), nullptr);
    }
}

TEST(ControllerTest, DisconnectedPadReadsEveryButtonUp) {
    // Every axis reads 0 once the pad is gone: neither trigger on Windows,
    // and not a half-pressed trigger on Linux either.
    for (auto platform : {onWindows, onLinux}) {
        TestWorld world;
        connectAtRest(world.pads, platform, xbox);
        world.pads.setButton(pad, 0, true);
        Controller controller(pad, *findVendorTable(platform, xbox));
        controller.poll();
        ASSERT_EQ(buttonsDown(controller), std::set<int>{1});

        world.pads.disconnect(pad);
        controller.poll();

        EXPECT_EQ(buttonsDown(controller), std::set<int>{});
    }
}

TEST(ControllerTest, ButtonPressedIsAnEdge) {
    TestWorld world;
    world.pads.connect(pad, playStation);
    Controller controller(pad, *findVendorTable(buildPlatform(), playStation));
    const auto cross = static_cast<unsigned int>(controller.buttonMap.at(1));
    EXPECT_FALSE(controller.buttonPressed(1));

    std::vector<bool> edges;
    for (bool down : {false, true, true, false, true}) {
        world.pads.setButton(pad, cross, down);
        controller.poll();
        edges.push_back(controller.buttonPressed(1));
        controller.snapshotButtons();
    }

    EXPECT_EQ(edges, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_FALSE(controller.buttonPressed(4));
}

}  // namespace
