#include "screens/QuitQuestion.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <algorithm>
#include <vector>

#include "core/ControlNames.hpp"
#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "screens/ConfirmPress.hpp"

namespace {

// It opens over other menus (the main menu, the pause menu): on a solid panel their words do
// not run through its own.
const ShadedMenu::Layout layout = {sf::Color(0, 0, 0, 200), 70, 360.f, 50, 480.f, 70.f, 30, 650.f,
                                   sf::Color(12, 9, 18)};

constexpr int quitEntry = 0;
constexpr int stayEntry = 1;

// The key, then each seated pad's name for the control, once each: "Enter or A".
std::string waysOf(sf::Keyboard::Key key, Control control) {
    std::vector<std::string> names = {controlNames::onKey(key)};
    for (int index = 0; index < InputManager::slotCount; ++index) {
        const InputSlot& place = InputManager::instance().slot(index);
        if (place.device == nullptr ||
            dynamic_cast<const Controller*>(&place.device->innermost()) == nullptr) {
            continue;
        }
        const std::string name = controlNames::of(*place.device, control);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    std::string ways;
    for (std::size_t index = 0; index < names.size(); ++index) {
        ways += (index == 0 ? "" : index + 1 == names.size() ? " or " : ", ") + names[index];
    }
    return ways;
}

}  // namespace

std::string QuitQuestion::hintText() {
    return waysOf(sf::Keyboard::Enter, Control::Confirm) + " quits; " +
           waysOf(sf::Keyboard::Escape, Control::Cancel) + " stays";
}

void QuitQuestion::build(ui::Gui& gui) {
    menu_.build(gui, "quit", "Quit Vesperkin?", {"Quit", "Stay"}, hintText(), layout);
    close();
}

void QuitQuestion::open() {
    open_ = true;
    // The pads seated now, whatever they were when the screen was built.
    menu_.show(hintText(), quitEntry);
}

void QuitQuestion::close() {
    open_ = false;
    menu_.setVisible(false);
}

QuitQuestion::Answer QuitQuestion::update(float seconds) {
    if (!open_) {
        return Answer::none;
    }
    Answer answer = Answer::none;
    if (pressedInFrame({sf::Keyboard::BackSpace}, {controls::unusedEastButton})) {
        answer = Answer::stay;
    } else if (const int chosen = menu_.choices().update(seconds); chosen == quitEntry) {
        answer = Answer::quit;
    } else if (chosen == stayEntry) {
        answer = Answer::stay;
    }
    if (answer != Answer::none) {
        close();
    }
    return answer;
}

void QuitQuestion::clear() {
    open_ = false;
    menu_.clear();
}
