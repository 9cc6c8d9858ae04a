/*
 * Checks that the seat caption, pause menu, quit question, end screen and controls table name the
 * controls of the seated device. Each pad case plugs in one virtual pad, binds it to the first
 * seat and compares every text's words and then, for most of them, its pictures. The keyboard test
 * does this for two layouts, first on devices made directly and then through a joined seat. The
 * online test seats wrapper devices to see whose controls the pause hint picks. The tests share
 * the one InputManager, so they clear its seats before filling them.
 */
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
#include "screens/QuitQuestion.hpp"
#include "screens/SeatCaption.hpp"
#include "support/TestWorld.hpp"
#include "support/VirtualPads.hpp"
#include "ui/ControlGlyph.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"

// Every prompt names the controls of the device of the player it speaks to,
// and shows their pictures: pads as SDL tells their kind, keyboards by their
// keys on key caps.
namespace {

using ui::ControlGlyph;
using Pictures = std::vector<std::string>;

// The prompt texts carry picture marks among their words; wording is compared through this, and
// pictures separately through ControlGlyph::pictures.
std::string plain(const std::string& text) {
    return ControlGlyph::plain(text);
}

struct PadNamesCase {
    // Chooses the virtual pad to plug in and also becomes the end of the test's name, so it must
    // be unique and hold only letters, digits or underscores, as GoogleTest demands.
    const char* layout;
    // Expected after "P1: " at the head of the pad's column in the controls table.
    const char* heading;
    const char* confirm;
    const char* cancel;
    const char* leave;
    const char* pause;
    const char* throwing;
    const char* dash;
    // The pictures of confirm, cancel, leave, pause, throw and dash.
    Pictures pictures;
};

// GoogleTest finds this through the argument's namespace and prints the layout name in failures
// instead of the raw bytes of the struct.
void PrintTo(const PadNamesCase& c, std::ostream* os) {
    *os << c.layout;
}

class PadNamesTest : public ::testing::TestWithParam<PadNamesCase> {
protected:
    // The order matters: old seats are emptied first, the pad is plugged in and mapped before the
    // manager polls, and polling comes before bindPads, after which the test expects slot 0 to be
    // ready.
    void SetUp() override {
        input.clearControllers();
        useSdlPads();
        pad = plugPad(GetParam().layout);
        // As a line in the mapping file would; SDL knows the Xbox pad itself.
        pad->addMapping();
        input.pollControllers();
        input.bindPads();
    }
    // Lets go of the pad while world is still alive; as pad is declared last, it would be
    // destroyed before world in any case.
    void TearDown() override { pad.reset(); }

    // Declared first, so it is built before input fetches the manager and destroyed after the
    // other members.
    TestWorld world;
    InputManager& input = InputManager::instance();
    std::unique_ptr<VirtualPad> pad;
};

TEST_P(PadNamesTest, PromptsUseTheNamesPrintedOnThePad) {
    const PadNamesCase& c = GetParam();
    // Fatal, because the next line dereferences the slot's device.
    ASSERT_TRUE(input.slot(0).ready());
    const InputDevice& device = *input.slot(0).device;
    // Must keep the order of c.pictures, since the pictures gathered in the loop are compared with
    // that list as a whole and single ones are picked from it by index below.
    const std::pair<Control, const char*> names[] = {
        {Control::Confirm, c.confirm}, {Control::Cancel, c.cancel},  {Control::Leave, c.leave},
        {Control::Pause, c.pause},     {Control::Throw, c.throwing}, {Control::Dash, c.dash}};
    Pictures shown;
    for (const auto& [control, name] : names) {
        const std::string named = controlNames::of(device, control);
        EXPECT_EQ(plain(named), name) << static_cast<int>(control);
        const Pictures pictures = ControlGlyph::pictures(named);
        // Each pad control stands for one button and so has one picture; a missing or doubled one
        // is reported here with its name, before the whole list is compared.
        EXPECT_EQ(pictures.size(), 1u) << name;
        shown.insert(shown.end(), pictures.begin(), pictures.end());
    }
    EXPECT_EQ(shown, c.pictures);
    const std::string& confirm = c.pictures[0];
    const std::string& cancel = c.pictures[1];
    const std::string& leave = c.pictures[2];
    const std::string& pause = c.pictures[3];

    // Taken from the slot, not from the case, so the caption is tested for repeating whatever name
    // the device gives.
    const std::string padName = input.slot(0).deviceName();
    EXPECT_EQ(plain(seatCaption(input.slot(0))), "P1: " + padName + " (" + c.leave + " leaves)");
    EXPECT_EQ(ControlGlyph::pictures(seatCaption(input.slot(0))), Pictures{leave});
    // For the ps case the words are "P1 Options/Circle plays on; Escape again asks to quit", and
    // the third picture below is the key cap of Escape.
    EXPECT_EQ(plain(PauseMenu::hintText()), std::string("P1 ") + c.pause + "/" + c.cancel +
                                                " plays on; Escape again asks to quit");
    EXPECT_EQ(ControlGlyph::pictures(PauseMenu::hintText()),
              (Pictures{pause, cancel, ControlGlyph::keyCap}));
    EXPECT_EQ(plain(QuitQuestion::hintText()),
              std::string("Enter or ") + c.confirm + " quits; Escape or " + c.cancel + " stays");
    const auto choices = EndState::choiceTexts();
    // Fatal, since both entries are indexed right after.
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(plain(choices[0]), std::string("Rematch (P1 ") + c.confirm + ")");
    EXPECT_EQ(plain(choices[1]), std::string("Menu (P1 ") + c.cancel + ")");
    EXPECT_EQ(ControlGlyph::pictures(choices[0]), Pictures{confirm});
    EXPECT_EQ(ControlGlyph::pictures(choices[1]), Pictures{cancel});
    // The info screen's first column is the seated pad's.
    const auto rows = ControlsTable::rows();
    // Row 0 holds the headings and row 3 the throw control; column 1 is the first seat's. The
    // heading is compared without plain(), so it may carry no picture mark.
    EXPECT_EQ(rows[0][1], std::string("P1: ") + c.heading);
    EXPECT_EQ(plain(rows[3][1]), c.throwing);
    EXPECT_EQ(ControlGlyph::pictures(rows[3][1]), Pictures{c.pictures[4]});

    // Once it leaves, the empty seat asks for its own confirm button.
    input.leave(0);
    // The pad is still plugged in, as the fixture holds it, so the empty seat can name its confirm
    // button: "P1: press Cross, Enter or a click to join" for ps. The three pictures below follow
    // those three ways to join.
    EXPECT_EQ(plain(seatCaption(input.slot(0))),
              std::string("P1: press ") + c.confirm + ", Enter or a click to join");
    EXPECT_EQ(ControlGlyph::pictures(seatCaption(input.slot(0))),
              (Pictures{confirm, ControlGlyph::keyCap, "mouse"}));
}

// Each case runs as a test of its own, named by the function at the end, such as
// Families/PadNamesTest.PromptsUseTheNamesPrintedOnThePad/ps.
INSTANTIATE_TEST_SUITE_P(
    Families, PadNamesTest,
    ::testing::Values(
        PadNamesCase{"xbox",
                     "Xbox",
                     "A",
                     "B",
                     "View",
                     "Menu",
                     "RT",
                     "LT",
                     {"xbox-a", "xbox-b", "xbox-view", "xbox-menu", "xbox-rt", "xbox-lt"}},
        PadNamesCase{"ps",
                     "PlayStation",
                     "Cross",
                     "Circle",
                     "Share",
                     "Options",
                     "R2",
                     "L2",
                     {"ps-cross", "ps-circle", "ps-share", "ps-options", "ps-r2", "ps-l2"}},
        // By position: the confirm button is the south one, labelled B.
        PadNamesCase{
            "switch",
            "Switch",
            "B",
            "A",
            "Minus",
            "Plus",
            "ZR",
            "ZL",
            {"switch-b", "switch-a", "switch-minus", "switch-plus", "switch-zr", "switch-zl"}}),
    [](const auto& info) { return std::string(info.param.layout); });

struct KeyNamesCase {
    const char* name;
    // A reference, so the layout it names has to last as long as the case.
    const KeyboardLayout& layout;
    const char* confirm;
    const char* leave;
    const char* throwing;
    const char* dash;
    const char* walk;
    // The pictures of confirm, leave, throw, dash and walk.
    Pictures pictures;
};

TEST(KeyNamesTest, KeyboardPlayersSeeTheirKeys) {
    TestWorld world;
    // Move adds four key caps for W, A, S and D in the first layout but a single arrow-keys
    // picture in the second, so the lists hold eight and five pictures.
    const KeyNamesCase cases[] = {
        {"withMouse",
         KeyboardLayout::withMouse(),
         "Enter",
         "Backspace",
         "left click",
         "right click",
         "W A S D",
         {"key", "key", "mouse-left", "mouse-right", "key", "key", "key", "key"}},
        {"arrowKeys",
         KeyboardLayout::arrowKeys(),
         "Right Ctrl",
         "Delete",
         "Right Ctrl",
         "Right Shift",
         "arrow keys",
         {"key", "key", "key", "key", "arrow-keys"}},
    };
    for (const KeyNamesCase& c : cases) {
        // No seat is needed here, as controlNames::of works from the device alone.
        const KeyboardDevice keyboard(c.layout);
        Pictures shown;
        const std::pair<Control, const char*> names[] = {{Control::Confirm, c.confirm},
                                                         {Control::Leave, c.leave},
                                                         {Control::Throw, c.throwing},
                                                         {Control::Dash, c.dash},
                                                         {Control::Move, c.walk}};
        for (const auto& [control, name] : names) {
            const std::string named = controlNames::of(keyboard, control);
            EXPECT_EQ(plain(named), name) << c.name;
            const Pictures pictures = ControlGlyph::pictures(named);
            shown.insert(shown.end(), pictures.begin(), pictures.end());
        }
        EXPECT_EQ(shown, c.pictures) << c.name;
        // Both layouts pause with P. The text is compared with its mark still in it, so word and
        // picture are checked together.
        EXPECT_EQ(controlNames::of(keyboard, Control::Pause),
                  ControlGlyph::mark(ControlGlyph::keyCap, "P"))
            << c.name;
    }
    InputManager& input = InputManager::instance();
    input.clearControllers();
    input.join(std::make_unique<KeyboardDevice>(KeyboardLayout::withMouse()));
    EXPECT_EQ(plain(seatCaption(input.slot(0))), "P1: keyboard and mouse (Backspace leaves)");
    EXPECT_EQ(plain(PauseMenu::hintText()), "P1 P/Backspace plays on; Escape again asks to quit");
    // The key caps of P, Backspace and Escape.
    EXPECT_EQ(ControlGlyph::pictures(PauseMenu::hintText()), Pictures(3, ControlGlyph::keyCap));
    EXPECT_EQ(plain(ControlsTable::rows()[1][1]), "W A S D");
    // With keyboard and mouse taken by the first seat, the empty second one offers the confirm key
    // of the arrow-keys layout.
    EXPECT_EQ(plain(seatCaption(input.slot(1))), "P2: press Right Ctrl to join");
    // The manager outlives this test, so its seats are not left to the next one.
    input.clearControllers();
}

// In an online match this side's slot holds a device in front of its own
// (played a few frames late), the other slot the other player, whose hands
// are not here.
class InFront : public InputDevice {
public:
    // Takes ownership of the device behind; null makes this the other player's, with nothing on
    // this side to unwrap.
    explicit InFront(std::unique_ptr<InputDevice> behind) : behind_(std::move(behind)) {}
    std::string name() const override { return behind_ ? behind_->name() : "online (Robin)"; }
    bool connected() const override { return true; }
    void poll() override {}
    void snapshotButtons() override {}
    bool buttonPressed(int) const override { return false; }
    bool anyButtonPressed() const override { return false; }
    float axisPosition(int) const override { return 0.f; }
    // Unwraps one level. The reference stays valid only while this wrapper lives, and with nothing
    // behind, the wrapper stands for itself.
    const InputDevice& innermost() const override {
        if (behind_ != nullptr) {
            return *behind_;
        }
        return *this;
    }

private:
    std::unique_ptr<InputDevice> behind_;
};

TEST(OnlinePauseTest, NamesThisSidesControlsAndSaysTheMatchGoesOn) {
    TestWorld world;
    InputManager& input = InputManager::instance();
    input.clearControllers();
    // The other player goes into the first seat and this side's keyboard into the second, so the
    // hint must pass over P1 and start with P2.
    input.join(std::make_unique<InFront>(nullptr));
    input.join(
        std::make_unique<InFront>(std::make_unique<KeyboardDevice>(KeyboardLayout::withMouse())));
    EXPECT_EQ(plain(PauseMenu::hintText()), "P2 P/Backspace plays on; Escape again asks to quit");

    ui::Gui gui;
    PauseMenu online;
    // The flag tells an online match, which runs on behind the menu, from a local one, which
    // pauses. Each menu gets its own gui, as both build a label called pauseTitle.
    online.build(gui, true);
    ASSERT_NE(gui.get<ui::Label>("pauseTitle"), nullptr);
    EXPECT_EQ(gui.get<ui::Label>("pauseTitle")->getText(), "The match goes on");
    ui::Gui localGui;
    PauseMenu local;
    local.build(localGui, false);
    EXPECT_EQ(localGui.get<ui::Label>("pauseTitle")->getText(), "Paused");
    input.clearControllers();
}

}  // namespace
