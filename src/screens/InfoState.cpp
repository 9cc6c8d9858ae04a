#include "screens/InfoState.hpp"

#include <SFML/Window/Keyboard.hpp>

#include "core/InputManager.hpp"
#include "core/StateManager.hpp"
#include "core/TimerManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/HeldButtons.hpp"
#include "screens/PictureScreen.hpp"
#include "ui/Label.hpp"

namespace {

const sf::Time inputLock = sf::seconds(2);

// Below the picture's two panels, which say nothing of which pads work.
const char* const padsLine =
    "Xbox, PlayStation, Switch Pro and most other pads work; for a pad the menu says has no "
    "mapping, add its line to assets/gamecontrollerdb.txt (see README.md).";
constexpr unsigned int padsTextSize = 20;
constexpr float padsLineCentreY = 1056.f;
const sf::Color padsColor(200, 190, 170, 255);

}  // namespace

void InfoState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    gui.setTarget(*window);
    manager = &stateManager;
    showPicture("infoscreen", "info.png");
    auto pads = ui::Label::create();
    pads->setTextSize(padsTextSize);
    pads->setTextColor(padsColor);
    pads->setText(padsLine);
    const sf::Vector2f size = pads->getFullSize();
    const float width = static_cast<float>(window->getView().getSize().x);
    pads->setPosition((width - size.x) / 2.f, padsLineCentreY - size.y / 2.f);
    gui.add(pads, "pads");
    TimerManager::instance().addTimer(inputLock, [this] { inputEnabled = true; });
}

void InfoState::update(sf::Time) {
    if (!inputEnabled) {
        return;
    }
    if (InputManager::instance().keyPressed(sf::Keyboard::Space) || confirmHeldOnAnyPad()) {
        manager->switchState("menu");
    }
}

void InfoState::cleanup() {
    inputEnabled = false;
    gui.removeAllWidgets();
    GameObjectManager::instance().clear();
}
