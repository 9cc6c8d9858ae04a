/*
 * Turns a game control into the words and picture name a prompt can show for the device in the
 * player's hands. A pad's answer comes from a fixed table per pad family; a keyboard's is worked
 * out from the keys and mouse buttons of its layout. Both pass their picture and words through
 * ControlGlyph::mark, so callers get one string for each name. The entry points for a device look
 * behind any wrapper with innermost, then test for a pad or a keyboard; one gives the first name,
 * the other joins a keyboard's names. Nothing here keeps state between calls.
 */
#include "core/ControlNames.hpp"

#include <algorithm>
#include <array>

#include "core/Controller.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/KeyboardLayout.hpp"
#include "core/LogicalControls.hpp"
#include "ui/ControlGlyph.hpp"

namespace {

using Key = sf::Keyboard::Key;

using ui::ControlGlyph;

// A control on a pad: the name its maker prints and its picture.
struct PadControl {
    const char* name;
    const char* picture;
};
// In the order of Control.
using PadControls = std::array<PadControl, 8>;

// Also serves pads of no known family, see padControl. Entries are found by position alone, so a
// change to the order of Control has to be made in all four tables together.
const PadControls xboxControls = {{{"A", "xbox-a"},
                                   {"B", "xbox-b"},
                                   {"View", "xbox-view"},
                                   {"Menu", "xbox-menu"},
                                   {"RT", "xbox-rt"},
                                   {"LT", "xbox-lt"},
                                   {"left stick", "stick-left"},
                                   {"right stick", "stick-right"}}};
const PadControls playStationControls = {{{"Cross", "ps-cross"},
                                          {"Circle", "ps-circle"},
                                          {"Share", "ps-share"},
                                          {"Options", "ps-options"},
                                          {"R2", "ps-r2"},
                                          {"L2", "ps-l2"},
                                          {"left stick", "stick-left"},
                                          {"right stick", "stick-right"}}};
// Differs from the older PlayStation table only in its third entry, Create in place of Share.
const PadControls playStation5Controls = {{{"Cross", "ps-cross"},
                                           {"Circle", "ps-circle"},
                                           {"Create", "ps-create"},
                                           {"Options", "ps-options"},
                                           {"R2", "ps-r2"},
                                           {"L2", "ps-l2"},
                                           {"left stick", "stick-left"},
                                           {"right stick", "stick-right"}}};
// By position: the confirm button is the south one, which Nintendo labels B.
const PadControls nintendoControls = {{{"B", "switch-b"},
                                       {"A", "switch-a"},
                                       {"Minus", "switch-minus"},
                                       {"Plus", "switch-plus"},
                                       {"ZR", "switch-zr"},
                                       {"ZL", "switch-zl"},
                                       {"left stick", "stick-left"},
                                       {"right stick", "stick-right"}}};

// Starts from the Xbox table and replaces it only for the PlayStation and Nintendo families, so
// Other gets Xbox names and pictures. The reference points into a constant table and stays valid
// after the call.
const PadControl& padControl(PadFamily family, Control control) {
    const PadControls* controls = &xboxControls;
    switch (family) {
        case PadFamily::PlayStation:
            controls = &playStationControls;
            break;
        case PadFamily::PlayStation5:
            controls = &playStation5Controls;
            break;
        case PadFamily::Nintendo:
            controls = &nintendoControls;
            break;
        case PadFamily::Xbox:
        case PadFamily::Other:
            break;
    }
    // The enum value is the index; at() throws std::out_of_range for a value past the eight
    // entries instead of reading beyond the table.
    return controls->at(static_cast<std::size_t>(control));
}

// The plain words for a key, without a picture; onKey adds the key cap. The three range tests rely
// on SFML numbering letters, digits and keypad digits consecutively: Key::D lies 3 after Key::A,
// and 'A' + 3 is 'D'.
std::string keyName(Key key) {
    if (key >= Key::A && key <= Key::Z) {
        return std::string(1, static_cast<char>('A' + (key - Key::A)));
    }
    if (key >= Key::Num0 && key <= Key::Num9) {
        return std::string(1, static_cast<char>('0' + (key - Key::Num0)));
    }
    if (key >= Key::Numpad0 && key <= Key::Numpad9) {
        // The prefix keeps the keypad's digits apart from the top row: Num7 reads "7", Numpad7
        // reads "keypad 7".
        return "keypad " + std::string(1, static_cast<char>('0' + (key - Key::Numpad0)));
    }
    switch (key) {
        case Key::Enter:
            return "Enter";
        case Key::Space:
            return "Space";
        case Key::BackSpace:
            return "Backspace";
        case Key::Delete:
            return "Delete";
        case Key::Escape:
            return "Escape";
        case Key::Tab:
            return "Tab";
        case Key::LShift:
            return "Left Shift";
        case Key::RShift:
            return "Right Shift";
        case Key::LControl:
            return "Left Ctrl";
        case Key::RControl:
            return "Right Ctrl";
        case Key::LAlt:
            return "Left Alt";
        case Key::RAlt:
            return "Right Alt";
        case Key::Add:
            return "keypad +";
        case Key::Subtract:
            return "keypad -";
        case Key::Up:
            return "Up";
        case Key::Down:
            return "Down";
        case Key::Left:
            return "Left";
        case Key::Right:
            return "Right";
        default:
            // A key without a name of its own still gives a non-empty text, its SFML number;
            // Key::Unknown, which is -1, reads "key -1".
            return "key " + std::to_string(static_cast<int>(key));
    }
}

std::string mouseName(sf::Mouse::Button button) {
    switch (button) {
        case sf::Mouse::Left:
            return ControlGlyph::mark("mouse-left", "left click");
        case sf::Mouse::Right:
            return ControlGlyph::mark("mouse-right", "right click");
        case sf::Mouse::Middle:
            return ControlGlyph::mark("mouse", "middle click");
        default:
            // Side buttons share the plain mouse picture, so the number in the words is what tells
            // them apart: SFML's XButton1 has the value 3 and reads "mouse button 3".
            return ControlGlyph::mark("mouse",
                                      "mouse button " + std::to_string(static_cast<int>(button)));
    }
}

bool arrows(const std::vector<KeyboardLayout::KeyDirection>& keys) {
    for (const auto& direction : keys) {
        if (direction.key != Key::Up && direction.key != Key::Down && direction.key != Key::Left &&
            direction.key != Key::Right) {
            return false;
        }
    }
    // An empty list passes the loop untouched, so it is ruled out here; otherwise a layout without
    // keys would be shown as using the arrow keys.
    return !keys.empty();
}

// "W A S D" for the keys of one direction each, the first four of them.
std::string directionKeys(const std::vector<KeyboardLayout::KeyDirection>& keys) {
    // The whole list is tested, not just the first four: W A S D followed by the arrows is no
    // arrow set and reads as the four letters.
    if (arrows(keys)) {
        return ControlGlyph::mark("arrow-keys", "arrow keys");
    }
    std::string names;
    for (std::size_t at = 0; at < keys.size() && at < 4; ++at) {
        names += (names.empty() ? "" : " ") + controlNames::onKey(keys[at].key);
    }
    return names;
}

// Move, Aim, Pause and Cancel have no logical button and give -1; onKeyboard answers those four
// before it asks here.
int logicalButton(Control control) {
    switch (control) {
        case Control::Confirm:
            return controls::confirmButton;
        case Control::Leave:
            return controls::leaveButton;
        case Control::Throw:
            return controls::throwButton;
        case Control::Dash:
            return controls::dashButton;
        default:
            return -1;
    }
}

// The mouse buttons first: a layout that throws with a click says so.
std::vector<std::string> buttonNames(const KeyboardLayout& layout, int logical) {
    std::vector<std::string> names;
    for (const auto& source : layout.buttons) {
        if (source.logical != logical) {
            continue;
        }
        // Mouse before keys holds within one source. If several sources feed the same logical
        // button, their names follow one another in the layout's order.
        for (sf::Mouse::Button button : source.mouseButtons) {
            names.push_back(mouseName(button));
        }
        for (Key key : source.keys) {
            names.push_back(controlNames::onKey(key));
        }
    }
    return names;
}

}  // namespace

namespace controlNames {

std::string onPad(PadFamily family, Control control) {
    return ControlGlyph::mark(pictureOnPad(family, control), padControl(family, control).name);
}

std::string pictureOnPad(PadFamily family, Control control) {
    return padControl(family, control).picture;
}

std::string onKey(Key key) {
    return ControlGlyph::mark(ControlGlyph::keyCap, keyName(key));
}

std::string anyClick() {
    return ControlGlyph::mark("mouse", "a click");
}

std::vector<std::string> onKeyboard(const KeyboardLayout& layout, Control control) {
    switch (control) {
        case Control::Move:
            return {directionKeys(layout.walkKeys)};
        case Control::Aim:
            if (layout.aimsWithMouse) {
                // The mouse stands first because of() shows only the front name; allOf() lists the
                // aim keys after it.
                return {ControlGlyph::mark("mouse", "mouse"), directionKeys(layout.aimKeys)};
            }
            return {directionKeys(layout.aimKeys)};
        // Every keyboard player pauses with P and goes back with Backspace.
        case Control::Pause:
            return {controlNames::onKey(Key::P)};
        case Control::Cancel:
            return {controlNames::onKey(Key::BackSpace)};
        default:
            break;
    }
    std::vector<std::string> names = buttonNames(layout, logicalButton(control));
    if (control == Control::Confirm && layout.aimsWithMouse) {
        // A click confirms, yet the confirm key is the one a prompt names first.
        std::rotate(names.begin(), names.begin() + 1, names.end());
    }
    return names;
}

std::string of(const InputDevice& device, Control control) {
    // An online match's delayed device is named by the one behind it.
    if (const auto* pad = dynamic_cast<const Controller*>(&device.innermost())) {
        return onPad(pad->padFamily, control);
    }
    if (const auto* keyboard = dynamic_cast<const KeyboardDevice*>(&device.innermost())) {
        const std::vector<std::string> names = onKeyboard(keyboard->layout, control);
        return names.empty() ? "" : names.front();
    }
    return "";
}

std::string allOf(const InputDevice& device, Control control) {
    const auto* keyboard = dynamic_cast<const KeyboardDevice*>(&device.innermost());
    if (keyboard == nullptr) {
        // Only a keyboard can have several names for a control; a pad has one table entry, so the
        // single name is already the full answer.
        return of(device, control);
    }
    std::string names;
    for (const std::string& name : onKeyboard(keyboard->layout, control)) {
        // The separator is added only once there is text before it, so two names read "first,
        // second" and a single one stands alone.
        names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

// Both PlayStation families share one name here, though their control tables differ. Other reads
// "Gamepad", even though padControl gives it the Xbox controls.
std::string familyName(PadFamily family) {
    switch (family) {
        case PadFamily::PlayStation:
        case PadFamily::PlayStation5:
            return "PlayStation";
        case PadFamily::Nintendo:
            return "Switch";
        case PadFamily::Xbox:
            return "Xbox";
        case PadFamily::Other:
            break;
    }
    return "Gamepad";
}

}  // namespace controlNames
