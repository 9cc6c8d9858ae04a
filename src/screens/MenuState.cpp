#include "screens/MenuState.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <cmath>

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

const sf::Color warning(255, 200, 80, 255);

InputSlot& slot(int index) {
    return InputManager::instance().slot(index);
}

const sf::Vector2f arenaPosition(1250.f, 450.f);

std::string arenaText() {
    return "< " + Arenas::instance().chosen().name + " >";
}

// A slot's stick as a value in [-1, 1]; an empty slot gives none.
float stickOf(const InputSlot& place, int axis = controls::moveYAxis) {
    const float position = place.axisPosition(axis);
    return std::abs(position) < deadZone ? 0.f : position / 100.f;
}

std::string connectionText(const InputSlot& place) {
    const std::string player = "P" + std::to_string(place.index + 1);
    return place.ready() ? player + ": " + place.deviceName() : player + " not connected";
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
    addCaption("nomapping", "", {1700, 80}, 28, {110, 990}, warning);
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
    InputManager::instance().bindPads();
    showConnections();
    showUnmappedPad();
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

void MenuState::showConnections() {
    for (int index : {0, 1}) {
        const InputSlot& place = slot(index);
        auto box = caption(index == 0 ? "p1connect" : "p2connect");
        box->setText(connectionText(place));
        box->setTextColor(place.ready() ? highlight : white);
    }
}

void MenuState::showUnmappedPad() {
    const auto& unmapped = InputManager::instance().unmappedPads();
    caption("nomapping")
        ->setText(unmapped.empty()
                      ? ""
                      : "\"" + unmapped.front().name +
                            "\" has no mapping: add its line to assets/gamecontrollerdb.txt "
                            "(see README) and restart");
}

// Left and right on the "Play" entry step through the arenas.
void MenuState::chooseArena() {
    const float sideways =
        stickOf(slot(0), controls::moveXAxis) + stickOf(slot(1), controls::moveXAxis);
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
    // Opposite pushes of the two sticks cancel out.
    return stickOf(slot(0)) + stickOf(slot(1));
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
        const bool bothPads = slot(0).ready() && slot(1).ready();
        if (bothPads && (slot(0).buttonPressed(controls::confirmButton) ||
                         slot(1).buttonPressed(controls::confirmButton))) {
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
    window = nullptr;
    inputReady = true;
    started = false;
    startDelay = startDelaySeconds;
    gui.removeAllWidgets();
    // The slots keep their pads: the match is played with the pads shown here.
    GameObjectManager::instance().clear();
}
