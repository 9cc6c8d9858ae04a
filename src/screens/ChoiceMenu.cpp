/*
 * Lays out a centred column of text boxes and turns each frame's input into a highlight and, at
 * times, a choice. In update the pointer moves the highlight first, then the keys, then the stick,
 * and only after that does a click or a confirm decide the result. Changes of highlight all pass
 * through select, which ignores an index outside the entries, so the result of a missed hit test
 * can be handed to it directly. Sideways steps are read by a separate call with a repeat timer of
 * its own.
 */
#include "screens/ChoiceMenu.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <cmath>

#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "screens/ConfirmPress.hpp"

namespace {

const sf::Color highlight(205, 8, 41, 255);
const sf::Color plain(255, 255, 255, 255);
const sf::Color transparent(0, 0, 0, 0);

// A stick pushed past this share of its range steps once, then again after the repeat time.
constexpr float stickStep = 0.5f;
constexpr float stickRepeatSeconds = 0.35f;

// Up and left are negative: the seated pads' sticks summed, opposite pushes cancelling out.
float seatedSticks(int axis) {
    // Pushes of 0.6 and -0.6 give 0, while two of 0.3 in the same direction add up to 0.6, enough
    // for a step. The sum can go beyond 1.
    float sum = 0.f;
    for (int index = 0; index < InputManager::slotCount; ++index) {
        const InputSlot& place = InputManager::instance().slot(index);
        // Keyboards are read by their keys; the computer does not steer menus.
        if (place.device != nullptr &&
            dynamic_cast<const Controller*>(&place.device->innermost()) != nullptr) {
            sum += place.axisPosition(axis) / controls::axisRange;
        }
    }
    return sum;
}

}  // namespace

void ChoiceMenu::build(ui::Gui& gui, const std::string& prefix,
                       const std::vector<std::string>& texts, float centreX, float top,
                       float spacing, unsigned int textSize) {
    entries_.clear();
    centreX_ = centreX;
    textSize_ = textSize;
    for (const std::string& text : texts) {
        auto box = ui::TextBox::create();
        box->setTextSize(textSize);
        // The height is set before setText, which changes only the x and keeps this y. With top
        // 300 and spacing 50 the third entry sits at 400.
        box->setPosition(0.f, top + spacing * static_cast<float>(entries_.size()));
        // Has to be in the list before setText, which finds the box by its index.
        entries_.push_back(box);
        setText(static_cast<int>(entries_.size()) - 1, text);
        box->setBackgroundColor(transparent);
        box->setBorderColor(transparent);
        gui.add(box, prefix + std::to_string(entries_.size() - 1));
    }
    // A wait of zero lets the first push of a stick step at once in the new menu.
    stickWait_ = 0.f;
    sidewaysWait_ = 0.f;
    select(0);
}

// Hidden entries cannot be hit by the pointer, but keys and sticks still move the selection if
// update is called.
void ChoiceMenu::setVisible(bool visible) {
    for (const auto& entry : entries_) {
        entry->setVisible(visible);
    }
}

void ChoiceMenu::setText(int entry, const std::string& text) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size())) {
        return;
    }
    ui::TextBox& box = *entries_[static_cast<std::size_t>(entry)];
    const sf::Vector2f size = ui::TextBox::fittedSize(text, textSize_);
    box.setText(text);
    box.setSize(size.x, size.y);
    // Rounded to a whole pixel so the text is not drawn between two: centre 512 and width 101 give
    // 461.5, which becomes 462.
    box.setPosition(std::round(centreX_ - size.x / 2.f), box.getPosition().y);
}

void ChoiceMenu::select(int entry) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size())) {
        return;
    }
    selection_ = entry;
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        entries_[index]->setTextColor(static_cast<int>(index) == entry ? highlight : plain);
    }
}

int ChoiceMenu::update(float seconds) {
    const InputManager& input = InputManager::instance();
    // Only a moving pointer takes the highlight, so one at rest does not fight the keys.
    if (input.pointerMoved()) {
        select(entryAt(input.pointer()));
    }
    moveByKeys();
    moveByStick(seconds);
    // A click acts where it is, never on the entry highlighted elsewhere.
    if (input.mousePressed(sf::Mouse::Left)) {
        // A click beside the entries gives none: the highlight stays and nothing is chosen, even
        // if a confirm key went down in the same frame.
        const int clicked = entryAt(input.pointer());
        select(clicked);
        return clicked;
    }
    // Read after the moves, so Down and Enter in one frame choose the entry just reached.
    return confirmKeyPressed() ? selection_ : none;
}

int ChoiceMenu::entryAt(sf::Vector2f point) const {
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        if (entries_[index]->isVisible() && entries_[index]->contains(point)) {
            return static_cast<int>(index);
        }
    }
    return none;
}

void ChoiceMenu::moveByKeys() {
    const InputManager& input = InputManager::instance();
    using Key = sf::Keyboard;
    const bool up = input.keyPressed(Key::Up) || (lettersMove && input.keyPressed(Key::W));
    const bool down = input.keyPressed(Key::Down) || (lettersMove && input.keyPressed(Key::S));
    // Both directions pressed in the same frame cancel to 0, which step ignores.
    step(static_cast<int>(down) - static_cast<int>(up));
}

void ChoiceMenu::moveByStick(float seconds) {
    step(stickStepOf(seatedSticks(controls::moveYAxis), seconds, stickWait_));
}

int ChoiceMenu::sideways(float seconds) {
    const InputManager& input = InputManager::instance();
    using Key = sf::Keyboard;
    const bool left = input.keyPressed(Key::Left) || (lettersMove && input.keyPressed(Key::A));
    const bool right = input.keyPressed(Key::Right) || (lettersMove && input.keyPressed(Key::D));
    // With both keys or neither, the stick decides. When a key decides, the stick's wait is left
    // as it was.
    if (left != right) {
        return right ? 1 : -1;
    }
    return stickStepOf(seatedSticks(controls::moveXAxis), seconds, sidewaysWait_);
}

// The wait starts at 0, so the first push steps at once and sets it to 0.35 seconds, about 21
// frames at 60 a second. Falling below the threshold clears it, so quick separate pushes each
// step. Swinging straight to the other side without a frame near the middle still waits.
int ChoiceMenu::stickStepOf(float stick, float seconds, float& wait) {
    if (std::abs(stick) < stickStep) {
        wait = 0.f;
        return 0;
    }
    wait -= seconds;
    if (wait > 0.f) {
        return 0;
    }
    wait = stickRepeatSeconds;
    return stick > 0.f ? 1 : -1;
}

void ChoiceMenu::step(int by) {
    const int count = static_cast<int>(entries_.size());
    if (by == 0 || count == 0) {
        return;
    }
    // Wraps at both ends. The remainder of a negative number is negative in C++, hence the added
    // count: from entry 0 of 3, a step of -1 gives -1, then 2; from entry 2, a step of 1 gives 0.
    select(((selection_ + by) % count + count) % count);
}
