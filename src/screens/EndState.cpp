/*
 * Presents the outcome of a match and turns the player's choice into a switch of state. init()
 * builds the lines, the choices and the figures from the public result fields, so these must be
 * written before the screen is entered. update() first lets the settle time pass, then looks for a
 * direct press for the menu, and only then asks the choice menu. A non-empty bothChoicesLead
 * replaces the target of each of these ways out.
 */
#include "screens/EndState.hpp"

#include <SFML/Window/Keyboard.hpp>

#include "core/ControlNames.hpp"
#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "core/PlayerColours.hpp"
#include "core/StateManager.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/ConfirmPress.hpp"
#include "screens/PictureScreen.hpp"
#include "screens/SeatCaption.hpp"
#include "ui/Label.hpp"

namespace {

constexpr float centreX = 960.f;
constexpr float resultCentreY = 650.f;
constexpr unsigned int resultTextSize = 60;
constexpr float playersCentreY = 722.f;
constexpr unsigned int playersTextSize = 30;
constexpr float choicesTop = 780.f;
constexpr float choiceSpacing = 70.f;
constexpr unsigned int choiceTextSize = 44;
// Player 1 stands on the left, player 2 on the right, above the result.
const float figureCentreX[] = {720.f, 1200.f};
constexpr int figureLayer = 12;
constexpr int frameSize = 16;
// Where a figure's feet stand and how much its 16-pixel frame is enlarged:
// the winner stands taller and higher than the other, a draw shows both alike.
struct Stance {
    float feetY;
    float scale;
};
// A figure is 16 times its scale tall and centred half of that above its feet: the winner is 320
// tall with its middle at 560 - 160 = 400, the loser 208 at 496, and in a draw both are 256 at
// 452.
constexpr Stance winnerStance{560.f, 20.f};
constexpr Stance loserStance{600.f, 13.f};
constexpr Stance drawStance{580.f, 16.f};

}  // namespace

void EndState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    gui.setTarget(*window);
    manager = &stateManager;
    // Restarts the settle time on each entry, as the same object may be entered again.
    shownFor_ = 0.f;
    showBackdrop();
    showLine("Winner", resultLine, resultTextSize, resultCentreY);
    showLine("Players", playersLine, playersTextSize, playersCentreY);
    choices_.build(gui, "choice", choiceTexts(), centreX, choicesTop, choiceSpacing,
                   choiceTextSize);
    showFigures();
}

std::vector<std::string> EndState::choiceTexts() {
    const std::string confirm = seatedWays({Control::Confirm});
    const std::string back = seatedWays({Control::Cancel});
    // The order must match rematchEntry and menuEntry, since update() compares the chosen index
    // with them. When seatedWays() returns nothing, the keyboard key is named instead.
    return {
        "Rematch (" + (confirm.empty() ? controlNames::onKey(sf::Keyboard::Enter) : confirm) + ")",
        "Menu (" + (back.empty() ? controlNames::onKey(sf::Keyboard::BackSpace) : back) + ")"};
}

void EndState::showLine(const std::string& name, const std::string& text, unsigned int textSize,
                        float centreY) {
    auto line = ui::Label::create();
    line->setText(text);
    line->setTextSize(textSize);
    // Measured only after text and size are set, since both decide how far the line must be
    // shifted to sit centred.
    const sf::Vector2f size = line->getFullSize();
    line->setPosition(centreX - size.x / 2, centreY - size.y / 2);
    line->setTextColor(sf::Color(255, 255, 255, 255));
    gui.add(line, name);
}

void EndState::showFigures() {
    // Any name other than these two exact strings counts as a draw, an empty one included.
    const bool draw = winnerName != "Player 1" && winnerName != "Player 2";
    for (int slot : {0, 1}) {
        const bool won = winnerName == (slot == 0 ? "Player 1" : "Player 2");
        const Stance stance = draw ? drawStance : won ? winnerStance : loserStance;
        auto figure = std::make_unique<GameObject>(slot == 0 ? "player1idle" : "player2idle");
        auto* animation = figure->addComponent(std::make_unique<AnimationComponent>(
            "Textures/" + playerColours::outfit(slot) + ".png", frameSize, frameSize));
        animation->addAnimation("idle_south", {0, 2}, 8.f, true);
        animation->play("idle_south");
        animation->layer = figureLayer;
        animation->setScale(stance.scale, stance.scale);
        // The frame is drawn about its middle.
        figure->setPosition(figureCentreX[slot], stance.feetY - stance.scale * frameSize / 2.f);
        GameObjectManager::instance().add(std::move(figure));
    }
}

void EndState::update(sf::Time dt) {
    shownFor_ += dt.asSeconds();
    // The choice menu is not updated during this time, so presses made in it are dropped rather
    // than kept for later.
    if (shownFor_ < settleSeconds) {
        return;
    }
    // Tested before the choices and followed by a return, so a frame with both a back press and a
    // confirm goes to the menu and switches state only once.
    if (menuPressed()) {
        manager->switchState(bothChoicesLead.empty() ? "menu" : bothChoicesLead);
        return;
    }
    const int chosen = choices_.update(dt.asSeconds());
    // Has to come before the tests for single entries, or a rematch would start despite the set
    // target.
    if (chosen != ChoiceMenu::none && !bothChoicesLead.empty()) {
        manager->switchState(bothChoicesLead);
    } else if (chosen == rematchEntry) {
        rematch();
    } else if (chosen == menuEntry) {
        manager->switchState("menu");
    }
}

bool EndState::menuPressed() const {
    return pressedInFrame({sf::Keyboard::BackSpace}, {controls::unusedEastButton});
}

void EndState::rematch() {
    InputManager& input = InputManager::instance();
    input.bindPads();
    // Read after bindPads(), so the test sees the seats as that call left them. Both must be
    // ready, or the rematch ends in the menu.
    const bool seated = input.slot(0).ready() && input.slot(1).ready();
    manager->switchState(seated ? "game" : "menu");
}

void EndState::cleanup() {
    // Only the score is reset here. The name, the lines and bothChoicesLead keep their values, so
    // whoever enters the screen next must write them, including an empty bothChoicesLead for the
    // usual choices.
    winnerScore = 0;
    gui.removeAllWidgets();
    // The seats stay: a rematch, or the menu, goes on with the same players.
    GameObjectManager::instance().clear();
}
