/*
 * Drives a Controller through a simulated pad and checks which logical buttons and axes come out.
 * Each test binds the controller to the one pad id, sets raw buttons or axes on the world's pads,
 * and then reads the controller back. Button tests call poll() between the change and the read,
 * and the edge test also takes a snapshot after reading, which turns the current state into the
 * old one.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/Controller.hpp"
#include "core/LogicalControls.hpp"
#include "support/TestWorld.hpp"

namespace {

constexpr PadId pad = 4;

// Gathers the held buttons into a set, so that comparing it with the expected one catches a stray
// button as well as a missing one. Only ids from -1 to 32 are probed; a logical button outside
// that range would go unnoticed.
std::set<int> buttonsDown(const Controller& controller) {
    std::set<int> down;
    for (int button = -1; button <= 32; ++button) {
        if (controller.buttonHeld(button)) {
            down.insert(button);
        }
    }
    return down;
}

Controller boundTo(TestWorld& world) {
    world.pads.connect(pad, "Test Pad");
    return Controller(PadInfo{pad, "Test Pad", true});
}

// Each standard control reaches exactly its logical control; the sticks
// come out in [-100, 100] and the triggers are buttons past half their travel.
TEST(ControllerTest, StandardControlsBecomeTheLogicalOnes) {
    // Inputs a row does not list stay at rest, and down is the complete set expected, so an empty
    // one means that nothing may be held.
    struct Case {
        const char* what;
        std::vector<PadButton> buttons;
        std::vector<std::pair<PadAxis, float>> axes;
        std::set<int> down;
    };
    // The trigger rows at 0.51 and 0.5 pin the threshold as strict: exactly half does not count.
    const Case cases[] = {
        {"at rest", {}, {}, {}},
        {"south confirms", {PadButton::South}, {}, {controls::confirmButton}},
        {"face buttons",
         {PadButton::North, PadButton::East, PadButton::West},
         {},
         {controls::unusedNorthButton, controls::unusedEastButton, controls::unusedWestButton}},
        {"right trigger throws", {}, {{PadAxis::TriggerRight, 1.f}}, {controls::throwButton}},
        {"left trigger dashes", {}, {{PadAxis::TriggerLeft, 0.51f}}, {controls::dashButton}},
        {"half a trigger is not held", {}, {{PadAxis::TriggerLeft, 0.5f}}, {}},
        {"back leaves", {PadButton::Back}, {}, {controls::leaveButton}},
        {"start pauses", {PadButton::Start}, {}, {controls::pauseButton}},
        {"shoulders are not read", {PadButton::LeftShoulder, PadButton::RightShoulder}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows only set inputs and never release them, so each one starts with its own world and
        // controller.
        TestWorld world;
        Controller controller = boundTo(world);
        for (PadButton button : c.buttons) {
            world.pads.setButton(pad, button, true);
        }
        for (const auto& [axis, value] : c.axes) {
            world.pads.setAxis(pad, axis, value);
        }
        controller.poll();
        EXPECT_EQ(buttonsDown(controller), c.down);
    }
}

TEST(ControllerTest, LeftStickMovesAndRightStickAims) {
    TestWorld world;
    Controller controller = boundTo(world);
    world.pads.setAxis(pad, PadAxis::LeftX, -0.5f);
    world.pads.setAxis(pad, PadAxis::LeftY, 1.f);
    world.pads.setAxis(pad, PadAxis::RightX, 0.25f);
    world.pads.setAxis(pad, PadAxis::RightY, -1.f);
    // A fully pulled trigger must not leak into the stick axes read below.
    world.pads.setAxis(pad, PadAxis::TriggerLeft, 1.f);

    // No poll() comes before these reads. Raw values are scaled by 100, so -0.5 reads as -50.
    EXPECT_FLOAT_EQ(controller.axisPosition(controls::moveXAxis), -50.f);
    EXPECT_FLOAT_EQ(controller.axisPosition(controls::moveYAxis), 100.f);
    EXPECT_FLOAT_EQ(controller.axisPosition(controls::aimXAxis), 25.f);
    EXPECT_FLOAT_EQ(controller.axisPosition(controls::aimYAxis), -100.f);
    EXPECT_FLOAT_EQ(controller.axisPosition(9), 0.f) << "no such logical axis";
}

TEST(ControllerTest, DisconnectedPadReadsEveryButtonUp) {
    TestWorld world;
    Controller controller = boundTo(world);
    world.pads.setButton(pad, PadButton::South, true);
    world.pads.setAxis(pad, PadAxis::TriggerRight, 1.f);
    controller.poll();
    ASSERT_EQ(buttonsDown(controller),
              (std::set<int>{controls::confirmButton, controls::throwButton}));
    ASSERT_TRUE(controller.connected());

    // South and the trigger are never released, so the empty set below has to come from the
    // disconnection.
    world.pads.disconnect(pad);
    controller.poll();

    EXPECT_FALSE(controller.connected());
    EXPECT_EQ(buttonsDown(controller), std::set<int>{});
}

TEST(ControllerTest, ButtonPressedIsAnEdge) {
    TestWorld world;
    Controller controller = boundTo(world);
    EXPECT_FALSE(controller.buttonPressed(controls::confirmButton));

    std::vector<bool> edges;
    std::vector<bool> anyEdges;
    for (bool down : {false, true, true, false, true}) {
        world.pads.setButton(pad, PadButton::South, down);
        controller.poll();
        edges.push_back(controller.buttonPressed(controls::confirmButton));
        anyEdges.push_back(controller.anyButtonPressed());
        // Must follow the reads: it makes this round's state the old one, so the third round,
        // still down, gives no edge, while the fifth does after the release in the fourth.
        controller.snapshotButtons();
    }

    EXPECT_EQ(edges, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(anyEdges, edges);
    EXPECT_FALSE(controller.buttonPressed(4));
}

}  // namespace
