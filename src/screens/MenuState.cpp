#include "screens/MenuState.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <cmath>

#include "core/GamepadBackend.hpp"
#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "core/StateManager.hpp"
#include "level/Arenas.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/SpriteRenderer.hpp"
#include "screens/HeldButtons.hpp"

namespace {

const sf::Color highlight(205, 8, 41, 255);
const sf::Color white(255, 255, 255, 255);
const sf::Color transparent(0, 0, 0, 0);

const sf::Vector2f titlePosition(680.f, 200.f);
constexpr float repeatPeriod = 0.4f;
constexpr float startDelaySeconds = 2.f;
// Deflections below 10 of 100 count as the stick at rest.
constexpr float deadZone = 10.f;
// The summed stick value, in [-1, 1] per stick, that moves the highlight.
constexpr float moveThreshold = 0.3f;

constexpr unsigned int joystick1 = 0;
constexpr unsigned int joystick2 = 1;

bool connected(unsigned int joystick) {
    return GamepadBackend::current().isConnected(joystick);
}

const sf::Vector2f arenaPosition(1250.f, 450.f);

std::string arenaText() {
    return "< " + Arenas::instance().chosen().name + " >";
}

// A pad's stick as a value in [-1, 1]; an unbound pad gives none.
float stickOf(const Controller* controller, int axis = controls::moveYAxis) {
    if (controller == nullptr) {
        return 0.f;
    }
    const float position = controller->axisPosition(axis);
    return std::abs(position) < deadZone ? 0.f : position / 100.f;
}

bool confirmPressed(const Controller* controller) {
    return controller != nullptr && controller->buttonPressed(controls::confirmButton);
}

}  // namespace

void MenuState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> sharedWindow) {
    gui.setTarget(*sharedWindow);
    manager = &stateManager;
    window = sharedWindow.get();
    started = false;
    repeatTimer = 0.f;

    auto title = std::make_unique<GameObject>("title");
    title->addComponent(std::make_unique<SpriteRenderer>("titlenice.png"));
    title->setPosition(titlePosition);
    GameObjectManager::instance().add(std::move(title));

    addCaption("play", "Play", {500, 200}, 50, {900, 450}, highlight);
    addCaption("exit", "Exit", {500, 200}, 50, {905, 690}, white);
    addCaption("arena", arenaText(), {600, 200}, 40, arenaPosition, white);
    addCaption("info", "Controls & Gameplay", {800, 200}, 50, {690, 570}, white);
    addCaption("p1connect", "P1 not connected", {500, 200}, 40, {110, 850}, white);
    addCaption("p2connect", "P2 not connected", {500, 200}, 40, {1410, 850}, white);
}

void MenuState::addCaption(const std::string& name, const std::string& text, sf::Vector2f size,
                           unsigned int textSize, sf::Vector2f position, sf::Color colour) {
    auto box = ui::TextBox::create();
    box->setText(text);
    box->setSize(size.x, size.y);
    box->setTextSize(textSize);
    box->setPosition(position);
    box->setTextColor(colour);
    box->setBackgroundColor(transparent);
    box->setBorderColor(transparent);
    gui.add(box, name);
}

ui::TextBox::Ptr MenuState::caption(const std::string& name) const {
    return gui.get<ui::TextBox>(name);
}

void MenuState::update(sf::Time dt) {
    countDown(dt.asSeconds());
    bindPads();
    showConnections();
    if (inputReady) {
        moveSelection(stickValue());
    }
    if (inputReady && selection == playEntry) {
        chooseArena();
    }
    if (!started) {
        return;
    }
    highlightSelection();
    confirmSelection();
}

void MenuState::countDown(float seconds) {
    startDelay -= seconds;
    if (!started && startDelay < 0) {
        started = true;
    }
    // Runs freely: a held stick moves at most once per period.
    repeatTimer -= seconds;
    if (repeatTimer < 0) {
        repeatTimer = repeatPeriod;
        inputReady = true;
    }
}

void MenuState::bindPads() {
    InputManager& input = InputManager::instance();
    if (!p1Connected && connected(joystick1)) {
        p1Controller = input.addController();
        p1Connected = true;
    }
    if (!p2Connected && connected(joystick2)) {
        p2Controller = input.addController();
        p2Connected = true;
    }
}

void MenuState::showConnections() {
    const bool first = connected(joystick1);
    const bool second = connected(joystick2);
    // A single pad, whichever joystick it is, is player 1's.
    const bool any = first || second;
    const bool both = first && second;
    auto p1 = caption("p1connect");
    auto p2 = caption("p2connect");
    p1->setText(any ? "P1 is connected" : "P1 not connected");
    p1->setTextColor(any ? highlight : white);
    p2->setText(both ? "P2 is connected" : "P2 not connected");
    p2->setTextColor(both ? highlight : white);
}

// Left and right on the "Play" entry step through the arenas.
void MenuState::chooseArena() {
    float sideways = 0.f;
    if (connected(joystick1)) {
        sideways += stickOf(p1Controller, controls::moveXAxis);
    }
    if (connected(joystick2)) {
        sideways += stickOf(p2Controller, controls::moveXAxis);
    }
    InputManager& input = InputManager::instance();
    const int step = (sideways > moveThreshold || input.keyPressed(sf::Keyboard::Right)) -
                     (sideways < -moveThreshold || input.keyPressed(sf::Keyboard::Left));
    if (step != 0) {
        Arenas::instance().step(step);
        caption("arena")->setText(arenaText());
        inputReady = false;
    }
}

float MenuState::stickValue() const {
    float value = 0.f;
    // Opposite pushes of the two sticks cancel out.
    if (connected(joystick1)) {
        value += stickOf(p1Controller);
    }
    if (connected(joystick2)) {
        value += stickOf(p2Controller);
    }
    return value;
}

void MenuState::moveSelection(float stick) {
    if (stick < -moveThreshold) {
        --selection;
        inputReady = false;
    } else if (stick > moveThreshold) {
        ++selection;
        inputReady = false;
    }
    if (selection > exitEntry) {
        selection = playEntry;
    } else if (selection < playEntry) {
        selection = exitEntry;
    }
}

void MenuState::highlightSelection() {
    caption("play")->setTextColor(selection == playEntry ? highlight : white);
    caption("info")->setTextColor(selection == controlsEntry ? highlight : white);
    caption("exit")->setTextColor(selection == exitEntry ? highlight : white);
}

void MenuState::confirmSelection() {
    if (selection == playEntry) {
        // A match needs both pads and a new press, not a button still held from before.
        const bool bothPads = connected(joystick1) && connected(joystick2);
        if (bothPads && (confirmPressed(p1Controller) || confirmPressed(p2Controller))) {
            started = false;
            manager->switchState("game");
        }
        return;
    }
    if (!confirmHeldOnAnyPad()) {
        return;
    }
    started = false;
    if (selection == controlsEntry) {
        manager->switchState("info");
    } else {
        window->close();
    }
}

void MenuState::cleanup() {
    p1Controller = nullptr;
    p2Controller = nullptr;
    window = nullptr;
    inputReady = true;
    p1Connected = false;
    p2Connected = false;
    started = false;
    startDelay = startDelaySeconds;
    gui.removeAllWidgets();
    InputManager::instance().clearControllers();
    GameObjectManager::instance().clear();
}
