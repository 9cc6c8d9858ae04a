#include "match/GameState.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "actors/Bird.hpp"
#include "actors/Player.hpp"
#include "actors/PointerMark.hpp"
#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "core/RandomSource.hpp"
#include "core/SoundManager.hpp"
#include "core/StateManager.hpp"
#include "core/TimerManager.hpp"
#include "level/Arenas.hpp"
#include "level/MapLoader.hpp"
#include "match/Candles.hpp"
#include "match/ComputerOpponent.hpp"
#include "match/MatchResult.hpp"
#include "match/MatchRules.hpp"
#include "match/PadRumble.hpp"
#include "match/Pentagram.hpp"
#include "match/WorldChecksum.hpp"
#include "physics/CollisionLayers.hpp"
#include "physics/IgnoredLayers.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/ConfirmPress.hpp"
#include "screens/EndState.hpp"
#include "screens/HeldButtons.hpp"
#include "screens/SeatCaption.hpp"
#include "settings/CurrentSettings.hpp"
#include "ui/Label.hpp"
#include "ui/TextLayout.hpp"

namespace {

const char* const playerOne = "Player 1";
const char* const playerTwo = "Player 2";
const char* const pentagramName = "Pentagram";

constexpr unsigned int scoreTextSize = 42;
// Dark edges keep the scores above the players readable over any tile.
const sf::Color scoreOutlineColor(0, 0, 0, 255);
constexpr float scoreOutlineThickness = 2.f;
constexpr unsigned int timerTextSize = 40;
const sf::Vector2f timerPosition(890.f, -3.f);
const sf::Color timerColor(255, 255, 255, 255);
constexpr unsigned int pauseTextSize = 56;
const sf::Vector2f pauseCentre(960.f, 480.f);
const sf::Color pauseColor(255, 255, 255, 255);
// The level is drawn three times its own size.
constexpr float mapScale = 3.f;
// The list of a broken level's problems.
constexpr int problemLinesShown = 20;
constexpr unsigned int problemTextSize = 24;
const sf::Vector2f problemTextPosition(40.f, 40.f);
constexpr float problemsMinimumSeconds = 1.f;
// A "Resume" still waiting after this long says what it waits for.
constexpr float releaseHintSeconds = 0.3f;
// The online status line, centred under the clock.
constexpr unsigned int onlineStatusTextSize = 24;
constexpr float onlineStatusCentreX = 960.f;
constexpr float onlineStatusTop = 44.f;

Player* playerNamed(const std::string& name) {
    GameObject* object = GameObjectManager::instance().find(name);
    return object != nullptr ? object->getComponent<Player>() : nullptr;
}

Pentagram* pentagram() {
    GameObject* object = GameObjectManager::instance().find(pentagramName);
    return object != nullptr ? object->getComponent<Pentagram>() : nullptr;
}

int scoreOf(const std::string& name) {
    const Player* player = playerNamed(name);
    return player != nullptr ? player->score : 0;
}

// The computer playing the named player, or null for a person.
const ComputerOpponent* computerOf(const std::string& name) {
    const Player* player = playerNamed(name);
    if (player == nullptr || player->input == nullptr) {
        return nullptr;
    }
    return dynamic_cast<const ComputerOpponent*>(player->input->device.get());
}

MatchResult::Side sideOf(const std::string& name) {
    MatchResult::Side side;
    side.score = scoreOf(name);
    const Player* player = playerNamed(name);
    side.device = player != nullptr && player->input != nullptr ? player->input->deviceName() : "";
    const ComputerOpponent* computer = computerOf(name);
    side.computerLevel = computer != nullptr ? computer->level().name : "";
    return side;
}

// "P1 " before the numbers of slot 0's player.
std::string seatTag(int seatIndex) {
    return "P" + std::to_string(seatIndex + 1) + " ";
}

int& lastMatchNumber() {
    static int number = GameState::noMatch;
    return number;
}

}  // namespace

bool GameState::isShownPentagram(const GameObject& object) const {
    return Pentagram::isShown(object);
}

void GameState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    if (window) {
        gui.setTarget(*window);
    }
    manager = &stateManager;
    provide();
    birdCounter = 0;
    paused = false;
    resuming_ = false;
    waitingForRelease_ = false;
    slotInPlay_ = {};
    // Player 1 of the level takes player 1's slot, whatever a previous load took.
    InputManager::instance().rewindSlots();
    const std::string path = levelPath.empty() ? Arenas::instance().chosen().path : levelPath;
    levelProblems =
        LevelCheck::check(path, MapLoader::instance().factory, MapLoader::instance().assetPath);
    if (LevelCheck::hasErrors(levelProblems)) {
        showLevelProblems(path);
        return;
    }
    // One seed per match, so the match plays again from it and its inputs.
    seed = nextSeed ? *nextSeed : static_cast<std::uint32_t>(RandomSource::engine()());
    nextSeed.reset();
    random = Pcg32(seed);
    checksum = 0;
    playedFrames = 0;
    levelInPlay = path;
    // Ids count the match's own objects, so a replay's match numbers them as
    // its recording did; the screen before left no object behind.
    GameObject::nextId = 0;
    loadLevel(path);
    setupCandles();
    matchNumber_ = ++lastMatchNumber();
    playing_ = true;
    scheduleRoutes();
    scoreLabels_[0] = addScoreLabel(playerOne, "P1Points", Player::colour(0));
    scoreLabels_[1] = addScoreLabel(playerTwo, "P2Points", Player::colour(1));
    addTimerLabel();
    // The clock's widest text: the board's sides stay put while it counts down.
    const sf::Vector2f clockSize = ui::TextLayout::measure("0 : 00", timerTextSize);
    scoreboard_.build(gui,
                      {computerOf(playerOne) != nullptr ? "computer" : "P1",
                       computerOf(playerTwo) != nullptr ? "computer" : "P2"},
                      sf::FloatRect(timerPosition, clockSize));
    addPopup(playerOne);
    addPopup(playerTwo);
    addPauseLabel();
    addOnlineStatusLabel();
    pauseMenu_.build(gui, online.has_value());
    settingsPanel_.build(gui);
    matchFrames = nextMatchFrames
                      ? *nextMatchFrames
                      : MatchRules::matchFrames(CurrentSettings::instance().values().matchSeconds);
    nextMatchFrames.reset();
    // The frame that starts the match runs no clock.
    framesLeft = static_cast<int>(matchFrames) - 1;
}

void GameState::addPauseLabel() {
    auto pause = ui::Label::create();
    pause->setTextSize(pauseTextSize);
    pause->setTextColor(pauseColor);
    pause->setOutline(scoreOutlineColor, scoreOutlineThickness);
    pause->setVisible(false);
    gui.add(pause, "pause");
}

void GameState::addOnlineStatusLabel() {
    onlineStatusLabel_ = ui::Label::create();
    onlineStatusLabel_->setTextSize(onlineStatusTextSize);
    onlineStatusLabel_->setTextColor(timerColor);
    onlineStatusLabel_->setOutline(scoreOutlineColor, scoreOutlineThickness);
    onlineStatusLabel_->setVisible(false);
    gui.add(onlineStatusLabel_, "onlineStatus");
}

void GameState::showOnlineStatus(const std::string& text) {
    if (onlineStatusLabel_ == nullptr) {
        return;
    }
    onlineStatusLabel_->setText(text);
    onlineStatusLabel_->setVisible(!text.empty());
    onlineStatusLabel_->setPosition(
        std::round(onlineStatusCentreX - onlineStatusLabel_->getFullSize().x / 2.f),
        onlineStatusTop);
}

void GameState::showLevelProblems(const std::string& path) {
    problemsShownFor_ = 0.f;
    std::cerr << LevelCheck::describe(path, levelProblems);
    std::string text = "The level " + path + " cannot be played:\n";
    int shown = 0;
    for (const LevelProblem& problem : levelProblems) {
        if (++shown > problemLinesShown) {
            text += "... and " + std::to_string(levelProblems.size() - problemLinesShown) +
                    " more (see the level check)\n";
            break;
        }
        text += (problem.error ? "error: " : "warning: ") +
                (problem.where.empty() ? "" : problem.where + ": ") + problem.what + "\n";
    }
    text += "\nPress Space or a button to return to the menu";
    auto label = ui::Label::create();
    label->setText(text);
    label->setTextSize(problemTextSize);
    label->setPosition(problemTextPosition);
    gui.add(label, "LevelProblems");
}

void GameState::loadLevel(const std::string& levelPath) {
    GameObject* map = MapLoader::instance().loadMap(levelPath, sf::Vector2f(0.f, 0.f));
    if (map == nullptr) {
        throw std::runtime_error("The level \"" + levelPath + "\" could not be opened");
    }
    RigidBody* body = map->getComponent<RigidBody>();
    std::string missing;
    const auto lacks = [&missing](const std::string& what) {
        missing += (missing.empty() ? "" : "; ") + what;
    };
    if (body == nullptr) {
        lacks("a collider bound to \"map\" (the level's own body)");
    }
    for (const char* name : {playerOne, playerTwo}) {
        if (playerNamed(name) == nullptr) {
            lacks(std::string("an object \"") + name + "\" with \"c_player\"");
        }
    }
    if (pentagram() == nullptr) {
        lacks(std::string("an object \"") + pentagramName + "\" with \"c_pentagram\"");
    }
    if (!missing.empty()) {
        throw std::runtime_error("The level \"" + levelPath + "\" lacks " + missing);
    }
    map->scale(mapScale, mapScale);
    body->layer = collisionlayer::map;
    ignoreLayer(*body, collisionlayer::birdWall);
}

void GameState::scheduleRoutes() {
    // Routes 4 and 5 fall due together; the fifth replaces the fourth at once.
    const Route routes[] = {
        {30.f, 150.f, {2, 3, 2, 3}}, {60.f, 50.f, {1, 2, 1, 2, 1, 2}}, {70.f, 150.f, {0, 1, 0, 1}},
        {10.f, 50.f, {3, 4, 3, 4}},  {10.f, 50.f, {4, 5, 4, 5}},
    };
    for (const Route& route : routes) {
        TimerManager::instance().addTimer(
            sf::seconds(route.delaySeconds),
            [match = matchNumber_, speed = route.speed, points = route.points] {
                if (IMatchEvents::running(match) == nullptr) {
                    return;
                }
                if (Pentagram* travelling = pentagram()) {
                    travelling->followRoute(speed, points);
                }
            });
    }
}

ui::Label::Ptr GameState::addScoreLabel(const std::string& playerName, const std::string& labelName,
                                        sf::Color color) {
    auto label = ui::Label::create();
    label->setText(std::to_string(scoreOf(playerName)));
    label->setTextSize(scoreTextSize);
    if (GameObject* object = GameObjectManager::instance().find(playerName)) {
        label->setPosition(object->getPosition());
    }
    label->setTextColor(color);
    label->setOutline(scoreOutlineColor, scoreOutlineThickness);
    gui.add(label, labelName);
    return label;
}

void GameState::addTimerLabel() {
    auto label = ui::Label::create();
    label->setTextSize(timerTextSize);
    label->setPosition(timerPosition);
    label->setTextColor(timerColor);
    // Empty until the first update.
    gui.add(label, "timer");
    timerLabel_ = label;
}

void GameState::addPopup(const std::string& playerName) {
    Player* player = playerNamed(playerName);
    PointPopup popup;
    popup.duration = sf::seconds(MatchRules::popupSeconds);
    popup.player = player;
    popup.label = ui::Label::create();
    popup.label->setAutoSize(true);
    popup.label->setTextColor(Player::colour(player->seatIndex()));
    popup.label->setOutline(scoreOutlineColor, scoreOutlineThickness);
    gui.add(popup.label, "");
    pointPopups[player] = std::move(popup);
}

void GameState::update(sf::Time dt) {
    const float seconds = dt.asSeconds();
    if (!playing_) {
        problemsShownFor_ += seconds;
        const bool pressed =
            InputManager::instance().keyPressed(sf::Keyboard::Space) || confirmHeldOnAnyPad();
        if (problemsShownFor_ > problemsMinimumSeconds && pressed && manager != nullptr) {
            manager->switchState("menu");
        }
        return;
    }
    if (online) {
        resuming_ = false;
        if (runOnlinePause(seconds)) {
            return;
        }
    } else {
        watchPads();
        if (!paused && runPause(seconds)) {
            return;
        }
    }
    if (holdsWorld()) {
        return;
    }
    hideExpiredPopups(dt);
    spawnBirds(seconds);
    placeScoreLabel(playerOne, scoreLabels_[0].get());
    placeScoreLabel(playerTwo, scoreLabels_[1].get());
    scoreboard_.show(scoreOf(playerOne), scoreOf(playerTwo));
    runClock();
}

void GameState::endSimulationFrame() {
    if (!playing_ || holdsWorld()) {
        return;
    }
    ++playedFrames;
    checksum = WorldChecksum::of(this);
}

bool GameState::takeEscape() {
    if (settingsPanel_.isOpen()) {
        if (settingsPanel_.takeEscape()) {
            backFromSettings();
        }
        return true;
    }
    if (pauseMenu_.isOpen()) {
        pauseMenu_.takeEscape();
        return true;
    }
    if (!playing_ || paused || pausedByPlayer()) {
        return false;
    }
    openPause();
    return true;
}

void GameState::focusLost() {
    // Also while "Resume" waits: the keys let go with the focus must not resume it.
    if (!online && playing_ && !paused && !pauseMenu_.isOpen() && !settingsPanel_.isOpen()) {
        openPause();
    }
}

bool GameState::runOnlinePause(float seconds) {
    // The slots hold the records the match plays: this side's from a few
    // frames ago and the other player's. The menu answers to neither.
    InputManager& input = InputManager::instance();
    const int local = online->localSlot;
    InputSlot& mine = input.slot(local);
    InputSlot& theirs = input.slot(1 - local);
    const InputRecord played[] = {mine.record, theirs.record};
    mine.record = online->liveInput ? online->liveInput() : InputRecord();
    theirs.record = InputRecord();
    StateManager& states = manager != nullptr ? *manager : StateManager::instance();
    const State* before = states.current;
    const bool left = runPause(seconds);
    if (states.current == before) {
        mine.record = played[0];
        theirs.record = played[1];
    }
    return left;
}

bool GameState::runPause(float seconds) {
    if (waitingForRelease_) {
        waitForRelease(seconds);
        return false;
    }
    if (settingsPanel_.isOpen()) {
        if (settingsPanel_.update(seconds)) {
            backFromSettings();
        }
        return false;
    }
    if (!pauseMenu_.isOpen()) {
        if (pauseRequested()) {
            openPause();
        }
        return false;
    }
    StateManager& states = manager != nullptr ? *manager : StateManager::instance();
    switch (pauseMenu_.update(seconds)) {
        case PauseMenu::Choice::resume:
            pauseMenu_.close();
            waitingForRelease_ = true;
            waitedSeconds_ = 0.f;
            return false;
        case PauseMenu::Choice::rematch:
            states.restart();
            return true;
        case PauseMenu::Choice::menu:
            if (online && online->leave) {
                online->leave();
            }
            states.switchState("menu");
            return true;
        case PauseMenu::Choice::settings:
            pauseMenu_.close();
            settingsPanel_.open();
            // The music is heard as it plays, while its volume changes.
            SoundManager::instance().dimMusic(false);
            return false;
        case PauseMenu::Choice::quit:
            if (states.window != nullptr) {
                states.window->close();
            }
            return false;
        case PauseMenu::Choice::none:
            break;
    }
    return false;
}

void GameState::backFromSettings() {
    pauseMenu_.reopen();
    SoundManager::instance().dimMusic(true);
}

bool GameState::pauseRequested() const {
    return pressedInFrame({sf::Keyboard::P}, {controls::pauseButton});
}

void GameState::openPause() {
    waitingForRelease_ = false;
    showPause("");
    pauseMenu_.open();
    SoundManager::instance().dimMusic(true);
    // The pointer works the menu, also while a player's mark stands in for it.
    showSystemCursor(true);
}

void GameState::showSystemCursor(bool show) {
    if (manager != nullptr && manager->window != nullptr) {
        manager->window->setMouseCursorVisible(show);
    }
}

// The press that chose "Resume" (or a trigger, a stick, a key held since the
// pause) must not act in play: the match waits until all are let go.
void GameState::waitForRelease(float seconds) {
    waitedSeconds_ += seconds;
    if (anythingHeld()) {
        if (waitedSeconds_ > releaseHintSeconds) {
            showPause("Let go of every key and button to play on");
        }
        return;
    }
    waitingForRelease_ = false;
    // This frame still stands still, as after a pad came back.
    resuming_ = true;
    showPause("");
    SoundManager::instance().dimMusic(false);
    for (const char* name : {playerOne, playerTwo}) {
        const Player* player = playerNamed(name);
        if (player != nullptr && player->pointerMark != nullptr && player->pointerMark->visible) {
            // The player's mark stands in for the pointer again.
            showSystemCursor(false);
        }
    }
}

void GameState::watchPads() {
    InputManager& input = InputManager::instance();
    resuming_ = false;
    std::string lost;
    for (int index = 0; index < InputManager::slotCount; ++index) {
        const bool ready = input.slot(index).ready();
        slotInPlay_[index] = slotInPlay_[index] || ready;
        if (slotInPlay_[index] && !ready) {
            lost += (lost.empty() ? "" : "\n") + std::string("P") + std::to_string(index + 1) +
                    ": reconnect your gamepad";
        }
    }
    if (!paused && lost.empty()) {
        return;
    }
    if (!paused) {
        // Playing on waits for the pad's player alone: the pause menu gives way.
        pauseMenu_.close();
        settingsPanel_.close();
        waitingForRelease_ = false;
        SoundManager::instance().dimMusic(false);
    }
    paused = true;
    // A pad plugged in again (or another one) takes the empty slot.
    input.bindPads();
    if (!lost.empty()) {
        showPause(lost);
        return;
    }
    const std::string ways = seatedWays({Control::Confirm});
    showPause("Press a button to play on" + (ways.empty() ? "" : " (" + ways + ")"));
    if (input.slot(0).anyButtonPressed() || input.slot(1).anyButtonPressed()) {
        paused = false;
        // The press that resumes is not also a throw or a dash.
        resuming_ = true;
        showPause("");
    }
}

void GameState::showPause(const std::string& text) {
    auto label = gui.get<ui::Label>("pause");
    if (label == nullptr) {
        return;
    }
    label->setText(text);
    label->setVisible(!text.empty());
    const sf::Vector2f size = label->getFullSize();
    label->setPosition(pauseCentre.x - size.x / 2.f, pauseCentre.y - size.y / 2.f);
}

void GameState::hideExpiredPopups(sf::Time dt) {
    for (auto& entry : pointPopups) {
        PointPopup& popup = entry.second;
        popup.shownFor += dt;
        if (popup.active && popup.shownFor > popup.duration && popup.label) {
            popup.label->setVisible(false);
        }
    }
}

void GameState::spawnBirds(float dt) {
    birdSpawnTimer += dt;
    birdSpawnInterval = MatchRules::shrunkSpawnInterval(birdSpawnInterval, dt);
    if (birdSpawnTimer <= birdSpawnInterval) {
        return;
    }
    if (liveBirds() < MatchRules::liveBirdCap) {
        auto bird = std::make_unique<GameObject>("bird" + std::to_string(birdCounter));
        bird->addComponent(std::make_unique<Bird>(random.next()));
        GameObjectManager::instance().add(std::move(bird));
        ++birdCounter;
    }
    // A skipped attempt at the cap waits a whole interval too.
    birdSpawnTimer = 0.f;
}

int GameState::liveBirds() const {
    // Birds still joining and doomed ones not yet deleted count too.
    const GameObjectManager& scene = GameObjectManager::instance();
    int count = 0;
    for (const auto* objects : {&scene.objects, &scene.newObjects}) {
        for (const auto& object : *objects) {
            for (const auto* components : {&object->components, &object->newComponents}) {
                for (const auto& component : *components) {
                    count += dynamic_cast<const Bird*>(component.get()) != nullptr ? 1 : 0;
                }
            }
        }
    }
    return count;
}

void GameState::placeScoreLabel(const std::string& playerName, ui::Label* label) {
    GameObject* object = GameObjectManager::instance().find(playerName);
    const Player* player = playerNamed(playerName);
    if (label == nullptr || object == nullptr || player == nullptr) {
        return;
    }
    label->setText(seatTag(player->seatIndex()) + std::to_string(player->score));
    const sf::Vector2f size = label->getFullSize();
    const sf::Vector2f position = object->getPosition();
    label->setPosition(position.x - size.x / 2.f,
                       position.y - MatchRules::scoreLabelLift - size.y / 2.f);
}

void GameState::runClock() {
    if (framesLeft >= 0) {
        --framesLeft;
        if (timerLabel_ != nullptr) {
            timerLabel_->setText(MatchRules::clockText(secondsLeft()));
        }
        return;
    }
    // The first frame that begins with the time run out ends the match.
    StateManager& states = manager != nullptr ? *manager : StateManager::instance();
    states.switchState("end");
}

void GameState::showPoints(Player* player, int points, sf::Vector2f position) {
    if (!playing_) {
        return;
    }
    auto found = pointPopups.find(player);
    if (found == pointPopups.end() || !found->second.label) {
        return;
    }
    PointPopup& popup = found->second;
    popup.shownFor = sf::Time::Zero;
    popup.active = true;
    ui::Label& label = *popup.label;
    // Whose points they are, also without colour.
    label.setText(seatTag(player->seatIndex()) + MatchRules::popupText(points));
    label.setTextSize(MatchRules::popupTextSize(points));
    label.setVisible(true);
    const sf::Vector2f size = label.getFullSize();
    label.setPosition(position.x - size.x / 2.f, position.y - size.y / 2.f);
}

void GameState::knifeCarries(Player* thrower) {
    feel(thrower, MatchFeel::KnifeCarries);
}

void GameState::birdScored(Player* thrower, bool tripled) {
    feel(thrower, tripled ? MatchFeel::BirdScoredThrice : MatchFeel::BirdScored);
}

void GameState::shoved(Player* player) {
    feel(player, MatchFeel::Shoved);
}

void GameState::feel(const Player* player, MatchFeel feel) const {
    if (playing_ && player != nullptr) {
        padRumble::play(player->input, feel);
    }
}

void GameState::cleanup() {
    // Knives deleted with the scene below must not show popups any more.
    playing_ = false;
    const MatchResult ended = result();
    StateManager& states = manager != nullptr ? *manager : StateManager::instance();
    if (auto* end = dynamic_cast<EndState*>(states.getState("end"))) {
        end->winnerName = ended.winnerName;
        end->winnerScore = ended.winnerScore;
        end->resultLine = ended.headline();
        end->playersLine = ended.lineUp();
        end->bothChoicesLead = online ? online->afterMatch : "";
    }
    online.reset();
    framesLeft = static_cast<int>(MatchRules::matchFrames(MatchRules::matchLength)) - 1;
    birdSpawnTimer = 0.f;
    birdSpawnInterval = MatchRules::firstSpawnInterval;
    paused = false;
    resuming_ = false;
    waitingForRelease_ = false;
    SoundManager::instance().dimMusic(false);
    gui.removeAllWidgets();
    scoreLabels_ = {};
    timerLabel_ = nullptr;
    onlineStatusLabel_ = nullptr;
    scoreboard_.clear();
    pauseMenu_.clear();
    settingsPanel_.clear();
    GameObjectManager& objects = GameObjectManager::instance();
    objects.clear();
    // A bird spawned or a knife thrown in the last frame has not joined yet;
    // it must not join the next screen's scene.
    objects.discardWaiting();
    // The players the popups belong to are gone; their seats stay for the next match.
    pointPopups.clear();
    withdraw();
}

MatchResult GameState::result() const {
    return MatchResult::decide(sideOf(playerOne), sideOf(playerTwo));
}
