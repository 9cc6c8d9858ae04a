#include "screens/EndState.hpp"

#include "core/InputManager.hpp"
#include "core/StateManager.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/ConfirmPress.hpp"
#include "screens/HeldButtons.hpp"
#include "ui/Label.hpp"

namespace {

const sf::Vector2f lineCentre(960.f, 650.f);
const sf::Vector2f figurePosition(960.f, 400.f);
constexpr unsigned int lineTextSize = 60;
// A 16-pixel frame shown 320 pixels tall.
constexpr float figureScale = 20.f;
constexpr int figureLayer = 12;

}  // namespace

void EndState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    gui.setTarget(*window);
    manager = &stateManager;
    showWinnerLine();
    showWinnerFigure();
}

void EndState::showWinnerLine() {
    auto line = ui::Label::create();
    line->setText(winnerName + " won, with " + std::to_string(winnerScore) + " Points!");
    line->setTextSize(lineTextSize);
    const sf::Vector2f size = line->getFullSize();
    line->setPosition(lineCentre.x - size.x / 2, lineCentre.y - size.y / 2);
    line->setTextColor(sf::Color(255, 255, 255, 255));
    gui.add(line, "Winner");
}

void EndState::showWinnerFigure() {
    // A draw shows player 2's figure.
    const bool first = winnerName == "Player 1";
    auto figure = std::make_unique<GameObject>(first ? "player1idle" : "player2idle");
    auto* animation = figure->addComponent(std::make_unique<AnimationComponent>(
        first ? "Textures/blue.png" : "Textures/green.png", 16, 16));
    animation->addAnimation("idle_south", {0, 2}, 8.f, true);
    animation->play("idle_south");
    animation->layer = figureLayer;
    animation->setScale(figureScale, figureScale);
    figure->setPosition(figurePosition);
    GameObjectManager::instance().add(std::move(figure));
}

void EndState::update(sf::Time) {
    if (confirmPressedByAnyone() || confirmHeldOnAnyPad()) {
        manager->switchState("menu");
    }
}

void EndState::cleanup() {
    winnerScore = 0;
    gui.removeAllWidgets();
    InputManager::instance().clearControllers();
    GameObjectManager::instance().clear();
}
