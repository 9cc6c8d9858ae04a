#include "screens/QuitQuestion.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Application.hpp"
#include "core/ControlNames.hpp"
#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "screens/ConfirmPress.hpp"

namespace {

const sf::Color shadeColor(0, 0, 0, 200);
const sf::Color transparent(0, 0, 0, 0);
constexpr float centreX = 960.f;
constexpr unsigned int titleTextSize = 70;
constexpr float titleTop = 360.f;
constexpr unsigned int entryTextSize = 50;
constexpr float entriesTop = 480.f;
constexpr float entrySpacing = 70.f;
constexpr unsigned int hintTextSize = 30;
constexpr float hintTop = 650.f;

constexpr int quitEntry = 0;
constexpr int stayEntry = 1;

ui::Label::Ptr centredLabel(ui::Gui& gui, const std::string& name, const std::string& text,
                            unsigned int textSize, float top) {
    auto label = ui::Label::create();
    label->setTextSize(textSize);
    label->setText(text);
    label->setPosition(std::round(centreX - label->getFullSize().x / 2.f), top);
    gui.add(label, name);
    return label;
}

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
    shade_ = ui::TextBox::create();
    shade_->setText("");
    shade_->setSize(static_cast<float>(Application::pictureWidth),
                    static_cast<float>(Application::pictureHeight));
    shade_->setBackgroundColor(shadeColor);
    shade_->setBorderColor(transparent);
    gui.add(shade_, "quitShade");
    title_ = centredLabel(gui, "quitTitle", "Quit Vesperkin?", titleTextSize, titleTop);
    choices_.build(gui, "quitEntry", {"Quit", "Stay"}, centreX, entriesTop, entrySpacing,
                   entryTextSize);
    hint_ = centredLabel(gui, "quitHint", hintText(), hintTextSize, hintTop);
    close();
}

void QuitQuestion::open() {
    open_ = true;
    if (hint_ != nullptr) {
        // The pads seated now, whatever they were when the screen was built.
        hint_->setText(hintText());
        hint_->setPosition(std::round(centreX - hint_->getFullSize().x / 2.f), hintTop);
    }
    choices_.select(quitEntry);
    setVisible(true);
}

void QuitQuestion::close() {
    open_ = false;
    setVisible(false);
}

void QuitQuestion::setVisible(bool visible) {
    if (shade_ == nullptr) {
        return;
    }
    shade_->setVisible(visible);
    title_->setVisible(visible);
    hint_->setVisible(visible);
    choices_.setVisible(visible);
}

QuitQuestion::Answer QuitQuestion::update(float seconds) {
    if (!open_) {
        return Answer::none;
    }
    Answer answer = Answer::none;
    if (pressedInFrame({sf::Keyboard::BackSpace}, {controls::unusedEastButton})) {
        answer = Answer::stay;
    } else if (const int chosen = choices_.update(seconds); chosen == quitEntry) {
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
    shade_ = nullptr;
    title_ = nullptr;
    hint_ = nullptr;
}
