#include "screens/MenuState.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/Application.hpp"
#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "core/StateManager.hpp"
#include "level/Arenas.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/SpriteRenderer.hpp"
#include "screens/ConfirmPress.hpp"
#include "screens/PictureScreen.hpp"
#include "screens/SeatCaption.hpp"
#include "settings/CurrentSettings.hpp"
#include "ui/TextLayout.hpp"

namespace {

const sf::Color highlight(205, 8, 41, 255);
const sf::Color white(255, 255, 255, 255);
const sf::Color transparent(0, 0, 0, 0);
const sf::Color warning(255, 200, 80, 255);

const sf::Vector2f titlePosition(680.f, 200.f);
constexpr float repeatPeriod = 0.4f;
// Deflections below 10 of 100 count as the stick at rest.
constexpr float deadZone = 10.f;
// The summed stick value, in [-1, 1] per stick, that moves the highlight.
constexpr float moveThreshold = 0.3f;

// The entries are centred on this line, one under the other.
constexpr float centreX = 960.f;
struct EntryPlace {
    const char* name;
    int entry;
    float top;
    unsigned int textSize;
};
const EntryPlace entryPlaces[] = {
    {"play", MenuState::playEntry, 430.f, 50},
    {"opponent", MenuState::opponentEntry, 506.f, 40},
    {"online", MenuState::onlineEntry, 560.f, 40},
    {"replays", MenuState::replaysEntry, 614.f, 40},
    {"info", MenuState::controlsEntry, 668.f, 40},
    {"settings", MenuState::settingsEntry, 722.f, 40},
    {"exit", MenuState::exitEntry, 776.f, 40},
};

const sf::Vector2f arenaPosition(1250.f, 440.f);
constexpr unsigned int arenaTextSize = 40;
// Between an arrow and what it steps.
constexpr float arrowGap = 16.f;
constexpr float missingCentreY = 850.f;
// Above the title picture, clear of it.
constexpr float noticeCentreY = 110.f;
constexpr unsigned int noticeTextSize = 32;
// 12 pixels on a 1280 x 800 display.
constexpr unsigned int smallestNoticeTextSize = 18;
constexpr unsigned int missingTextSize = 30;
constexpr float seatTop = 880.f;
constexpr float seatMargin = 60.f;
constexpr unsigned int seatTextSize = 32;

// What the pointer can be over: an entry, or one of the arrows beside
// "Opponent" and the arena's name. step: what a click there steps the
// opponent or the arena by; 0 on the entries themselves.
struct PointerTarget {
    const char* caption;
    int entry;
    int step;
};
const PointerTarget pointerTargets[] = {
    {"play", MenuState::playEntry, 0},           {"opponent", MenuState::opponentEntry, 0},
    {"online", MenuState::onlineEntry, 0},       {"replays", MenuState::replaysEntry, 0},
    {"info", MenuState::controlsEntry, 0},       {"settings", MenuState::settingsEntry, 0},
    {"exit", MenuState::exitEntry, 0},           {"opponentBack", MenuState::opponentEntry, -1},
    {"opponentOn", MenuState::opponentEntry, 1}, {"arenaBack", MenuState::playEntry, -1},
    {"arena", MenuState::playEntry, 1},          {"arenaOn", MenuState::playEntry, 1},
};

InputSlot& slot(int index) {
    return InputManager::instance().slot(index);
}

std::string arenaText() {
    return Arenas::instance().chosen().name;
}

// A caption's box just holds its text.
sf::Vector2f fittedSize(const std::string& text, unsigned int textSize) {
    const sf::Vector2f measured = ui::TextLayout::measure(text, textSize);
    const float frame = 2.f * (ui::TextBox::padding + ui::TextBox::borderThickness);
    return {measured.x + frame, measured.y + frame};
}

bool contains(const ui::TextBox& box, sf::Vector2f point) {
    const sf::Vector2f at = box.getPosition();
    const sf::Vector2f size = box.getSize();
    return point.x >= at.x && point.y >= at.y && point.x < at.x + size.x && point.y < at.y + size.y;
}

// A pad's stick as a value in [-1, 1]. Keyboards are read by their keys, and
// other devices do not steer the menu.
float stickOf(const InputSlot& place, int axis) {
    if (dynamic_cast<const Controller*>(place.device.get()) == nullptr) {
        return 0.f;
    }
    const float position = place.axisPosition(axis);
    return std::abs(position) < deadZone ? 0.f : position / 100.f;
}

float sticks(int axis) {
    // Opposite pushes of the two sticks cancel out.
    return stickOf(slot(0), axis) + stickOf(slot(1), axis);
}

// -1, 0 or 1 from a pair of keys pressed in this frame.
int keyStep(sf::Keyboard::Key back, sf::Keyboard::Key back2, sf::Keyboard::Key on,
            sf::Keyboard::Key on2) {
    const InputManager& input = InputManager::instance();
    return (input.keyPressed(on) || input.keyPressed(on2)) -
           (input.keyPressed(back) || input.keyPressed(back2));
}

// The computer names its level itself: "computer (normal)".
std::string opponentText(int computerSlot) {
    return computerSlot >= 0 ? "Opponent: " + slot(computerSlot).deviceName() : "Opponent: person";
}

}  // namespace

void MenuState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> sharedWindow) {
    gui.setTarget(*sharedWindow);
    manager = &stateManager;
    window = sharedWindow.get();
    repeatTimer = 0.f;
    opponentNote_.clear();
    // A pad's confirm still held from the screen before neither seats it nor acts here.
    InputManager::instance().ignoreHeldPadConfirms();

    showBackdrop();
    auto title = std::make_unique<GameObject>("title");
    title->addComponent(std::make_unique<SpriteRenderer>("titlenice.png"));
    title->setPosition(titlePosition);
    GameObjectManager::instance().add(std::move(title));

    // The arrows keep their places whatever the text between them, so that
    // clicking one again steps again.
    std::vector<std::string> opponents = {opponentText(-1)};
    for (const std::string& level : computerLevels) {
        opponents.push_back("Opponent: computer (" + level + ")");
    }
    std::vector<std::string> arenas;
    for (const Arenas::Arena& arena : Arenas::instance().list) {
        arenas.push_back(arena.name);
    }
    arrowSpans_ = {{"opponent", widestOf(opponents, entryPlaces[1].textSize)},
                   {"arena", widestOf(arenas, arenaTextSize)}};
    addArrows("opponent", entryPlaces[1].textSize);
    addArrows("arena", arenaTextSize);
    addEntry("play", "Play", entryPlaces[0].top, entryPlaces[0].textSize);
    addEntry("opponent", opponentText(computerSlot()), entryPlaces[1].top, entryPlaces[1].textSize);
    addEntry("online", "Online", entryPlaces[2].top, entryPlaces[2].textSize);
    addEntry("replays", "Replays", entryPlaces[3].top, entryPlaces[3].textSize);
    addEntry("info", "Controls & Gameplay", entryPlaces[4].top, entryPlaces[4].textSize);
    addEntry("settings", "Settings", entryPlaces[5].top, entryPlaces[5].textSize);
    addEntry("exit", "Exit", entryPlaces[6].top, entryPlaces[6].textSize);
    addCaption("arena", "", {0.f, 0.f}, arenaTextSize, arenaPosition, white);
    showArena();
    addCaption("missing", "", {0.f, 0.f}, missingTextSize, {0.f, missingCentreY}, warning);
    addCaption("p1connect", "", {0.f, 0.f}, seatTextSize, {seatMargin, seatTop}, white);
    addCaption("p2connect", "", {0.f, 0.f}, seatTextSize, {seatMargin, seatTop}, white);
    addCaption("nomapping", "", {1700, 80}, 28, {110, 990}, warning);
    addCaption("notice", "", {0.f, 0.f}, noticeTextSize, {0.f, noticeCentreY}, warning);
    showNotice();
    showSeats();
    showMissingPlayers();
    highlightSelection();
    quitQuestion_.build(gui);
}

bool MenuState::takeEscape() {
    if (quitQuestion_.isOpen()) {
        quitQuestion_.takeEscape();
    } else {
        quitQuestion_.open();
    }
    return true;
}

void MenuState::showNotice() {
    auto box = caption("notice");
    // A long line (a settings file's problem) gets smaller text, not a second line.
    unsigned int textSize = noticeTextSize;
    while (textSize > smallestNoticeTextSize &&
           measuredSize(notice, textSize).x >
               static_cast<float>(Application::pictureWidth) - 2.f * seatMargin) {
        --textSize;
    }
    box->setTextSize(textSize);
    const sf::Vector2f size = fitText(*box, notice);
    box->setPosition(std::round(centreX - size.x / 2.f), std::round(noticeCentreY - size.y / 2.f));
    box->setVisible(!notice.empty());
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

void MenuState::addArrows(const std::string& name, unsigned int textSize) {
    for (const char* arrow : {"<", ">"}) {
        addCaption(name + (arrow[0] == '<' ? "Back" : "On"), arrow, measuredSize(arrow, textSize),
                   textSize, {0.f, 0.f}, white);
    }
}

float MenuState::widestOf(const std::vector<std::string>& texts, unsigned int textSize) {
    float widest = 0.f;
    for (const std::string& text : texts) {
        widest = std::max(widest, measuredSize(text, textSize).x);
    }
    return widest;
}

void MenuState::placeArrows(const std::string& name, float centre) {
    const ui::TextBox& middle = *caption(name);
    auto back = caption(name + "Back");
    auto on = caption(name + "On");
    float& span = arrowSpans_[name];
    span = std::max(span, middle.getSize().x);
    const float top = middle.getPosition().y + (middle.getSize().y - back->getSize().y) / 2.f;
    back->setPosition(std::round(centre - span / 2.f - arrowGap - back->getSize().x),
                      std::round(top));
    on->setPosition(std::round(centre + span / 2.f + arrowGap), std::round(top));
}

void MenuState::addEntry(const std::string& name, const std::string& text, float top,
                         unsigned int textSize) {
    addCaption(name, "", {0.f, 0.f}, textSize, {0.f, top}, name == "play" ? highlight : white);
    setEntryText(name, text);
}

// Centred on the menu's middle line, its box just around the text, so the
// pointer finds the entry it is over.
void MenuState::setEntryText(const std::string& name, const std::string& text) {
    auto box = caption(name);
    const sf::Vector2f size = fitText(*box, text);
    box->setPosition(std::round(centreX - size.x / 2.f), box->getPosition().y);
    if (caption(name + "Back")) {
        placeArrows(name, centreX);
    }
}

sf::Vector2f MenuState::fitText(ui::TextBox& box, const std::string& text) {
    box.setText(text);
    const sf::Vector2f size = measuredSize(text, box.getTextSize());
    box.setSize(size.x, size.y);
    return size;
}

// Laying text out is costly and the captions are set every frame, mostly to
// the text they already show.
sf::Vector2f MenuState::measuredSize(const std::string& text, unsigned int textSize) {
    auto [found, isNew] = measuredSizes_.try_emplace({text, textSize});
    if (isNew) {
        found->second = fittedSize(text, textSize);
    }
    return found->second;
}

ui::TextBox::Ptr MenuState::caption(const std::string& name) const {
    return gui.get<ui::TextBox>(name);
}

void MenuState::update(sf::Time dt) {
    countDown(dt.asSeconds());
    // While it asks, nothing behind the question answers.
    if (quitQuestion_.isOpen()) {
        if (quitQuestion_.update(dt.asSeconds()) == QuitQuestion::Answer::quit) {
            window->close();
        }
        return;
    }
    InputManager& input = InputManager::instance();
    input.bindPads();
    const int computerBefore = computerSlot();
    const int joined = input.admitNewcomers();
    // A person who took the computer's place has changed the opponent already.
    const bool replacedComputer = computerBefore >= 0 && computerSlot() < 0;
    const int left = input.releaseLeavers();
    if (joined > 0 || left > 0) {
        opponentNote_.clear();
    }
    followPointer();
    moveByKeys();
    if (inputReady) {
        moveSelection(sticks(controls::moveYAxis));
    }
    stepSideways();
    if (selection != opponentEntry) {
        opponentNote_.clear();
    }
    showSeats();
    showUnmappedPad();
    showOpponent();
    showMissingPlayers();
    highlightSelection();
    // The confirm that seated a newcomer also acts on the entry.
    confirmSelection(joined > 0, replacedComputer);
}

void MenuState::countDown(float seconds) {
    // Runs freely: a held stick moves at most once per period.
    repeatTimer -= seconds;
    if (repeatTimer < 0) {
        repeatTimer = repeatPeriod;
        inputReady = true;
    }
}

void MenuState::showSeats() {
    for (int index : {0, 1}) {
        const InputSlot& place = slot(index);
        auto box = caption(index == 0 ? "p1connect" : "p2connect");
        box->setTextColor(place.ready() ? highlight : white);
        const sf::Vector2f size = fitText(*box, seatCaption(place));
        if (index == 1) {
            // Player 2 keeps to the right edge, however long its text.
            const float right = static_cast<float>(Application::pictureWidth) - seatMargin;
            box->setPosition(std::round(right - size.x), seatTop);
        }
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

void MenuState::showOpponent() {
    const std::string text = opponentText(computerSlot());
    if (caption("opponent")->getText() != text) {
        setEntryText("opponent", text);
    }
}

void MenuState::showMissingPlayers() {
    auto box = caption("missing");
    const sf::Vector2f size =
        fitText(*box, opponentNote_.empty() ? missingPlayers() : opponentNote_);
    box->setPosition(std::round(centreX - size.x / 2.f), std::round(missingCentreY - size.y / 2.f));
}

int MenuState::targetAt(sf::Vector2f point) const {
    for (int index = 0; index < static_cast<int>(std::size(pointerTargets)); ++index) {
        if (contains(*caption(pointerTargets[index].caption), point)) {
            return index;
        }
    }
    return -1;
}

void MenuState::followPointer() {
    const InputManager& input = InputManager::instance();
    // Only a moving pointer takes the highlight: one left resting on an
    // entry does not fight the keys and sticks.
    if (!input.pointerMoved()) {
        return;
    }
    if (const int target = targetAt(input.pointer()); target >= 0) {
        selection = pointerTargets[target].entry;
    }
}

void MenuState::moveByKeys() {
    using Key = sf::Keyboard;
    const int step = keyStep(Key::Up, Key::W, Key::Down, Key::S);
    if (step != 0) {
        selection = (selection - playEntry + step + exitEntry) % exitEntry + playEntry;
    }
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

// Left and right on "Play" step through the arenas, on "Opponent" through
// the opponents.
void MenuState::stepSideways() {
    if (selection != playEntry && selection != opponentEntry) {
        return;
    }
    using Key = sf::Keyboard;
    int step = keyStep(Key::Left, Key::A, Key::Right, Key::D);
    if (step == 0 && inputReady) {
        const float sideways = sticks(controls::moveXAxis);
        step = (sideways > moveThreshold) - (sideways < -moveThreshold);
        if (step != 0) {
            inputReady = false;
        }
    }
    if (step != 0) {
        stepChoice(selection, step);
    }
}

void MenuState::stepChoice(int entry, int step) {
    if (entry == playEntry) {
        stepArena(step);
    } else if (entry == opponentEntry) {
        stepOpponent(step);
    }
}

void MenuState::stepArena(int step) {
    Arenas::instance().step(step);
    showArena();
}

// Centred between its arrows, the first of them at arenaPosition.
void MenuState::showArena() {
    auto box = caption("arena");
    const sf::Vector2f size = fitText(*box, arenaText());
    const float centre =
        arenaPosition.x + caption("arenaBack")->getSize().x + arrowGap + arrowSpans_["arena"] / 2.f;
    box->setPosition(std::round(centre - size.x / 2.f), arenaPosition.y);
    placeArrows("arena", centre);
}

int MenuState::computerSlot() const {
    for (int index = 0; index < InputManager::slotCount; ++index) {
        const InputSlot& place = slot(index);
        if (place.device != nullptr && place.device->yieldsSlot()) {
            return index;
        }
    }
    return -1;
}

// Person, then the computer's levels, round and round.
void MenuState::stepOpponent(int step) {
    opponentNote_.clear();
    if (!makeComputer || computerLevels.empty()) {
        opponentNote_ = "No computer opponent in this build";
        return;
    }
    const std::vector<std::string>& levels = computerLevels;
    const int choices = static_cast<int>(levels.size()) + 1;
    int current = 0;
    InputManager& input = InputManager::instance();
    const int seat = computerSlot();
    if (seat >= 0) {
        for (int level = 0; level < static_cast<int>(levels.size()); ++level) {
            current =
                levels[static_cast<std::size_t>(level)] == computerLevel ? level + 1 : current;
        }
        input.leave(seat);
    }
    int next = ((current + step) % choices + choices) % choices;
    // From "person" on, the computer comes in at the level the settings name.
    const auto preferred =
        std::find(levels.begin(), levels.end(), CurrentSettings::instance().values().computerLevel);
    if (seat < 0 && step > 0 && preferred != levels.end()) {
        next = static_cast<int>(preferred - levels.begin()) + 1;
    }
    if (next == 0) {
        return;
    }
    const std::string& level = levels[static_cast<std::size_t>(next - 1)];
    if (input.join(makeComputer(level)) < 0) {
        opponentNote_ =
            "Both places are taken: a player leaves first (" + seatedWays({Control::Leave}) + ")";
        return;
    }
    computerLevel = level;
}

// The selected entry, and the arrow or the arena's name under the pointer.
void MenuState::highlightSelection() {
    const int hovered = targetAt(InputManager::instance().pointer());
    for (int index = 0; index < static_cast<int>(std::size(pointerTargets)); ++index) {
        const PointerTarget& target = pointerTargets[index];
        const bool lit = target.step == 0 ? selection == target.entry : hovered == index;
        caption(target.caption)->setTextColor(lit ? highlight : white);
    }
}

void MenuState::confirmSelection(bool joined, bool replacedComputer) {
    InputManager& input = InputManager::instance();
    // A click acts where it is, never on the entry highlighted elsewhere.
    if (input.mousePressed(sf::Mouse::Left)) {
        const int clicked = targetAt(input.pointer());
        if (clicked < 0) {
            return;
        }
        const PointerTarget& target = pointerTargets[clicked];
        selection = target.entry;
        highlightSelection();
        if (target.entry == opponentEntry && replacedComputer) {
            return;
        }
        if (target.step != 0) {
            stepChoice(target.entry, target.step);
        } else {
            act(target.entry, true);
        }
        return;
    }
    if (selection == opponentEntry && replacedComputer) {
        return;
    }
    // A newcomer's confirm is not a new press of its seated device.
    act(selection, joined || confirmKeyPressed());
}

// pressed: a confirm went down in this frame; a button still held from
// before does nothing.
void MenuState::act(int entry, bool pressed) {
    if (!pressed) {
        return;
    }
    if (entry == playEntry) {
        if (slot(0).ready() && slot(1).ready()) {
            manager->switchState("game");
        }
        return;
    }
    if (entry == opponentEntry) {
        stepOpponent(1);
        return;
    }
    if (entry == controlsEntry) {
        manager->switchState("info");
    } else if (entry == settingsEntry) {
        manager->switchState("settings");
    } else if (entry == onlineEntry) {
        manager->switchState("online");
    } else if (entry == replaysEntry) {
        manager->switchState("replays");
    } else {
        window->close();
    }
}

void MenuState::cleanup() {
    window = nullptr;
    inputReady = true;
    notice.clear();
    quitQuestion_.clear();
    gui.removeAllWidgets();
    // The slots keep their devices: the match is played with those shown here.
    GameObjectManager::instance().clear();
}
