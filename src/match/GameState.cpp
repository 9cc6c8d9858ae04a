/*
 * Runs the match screen: the input of two slots goes into a simulation, and its state and events
 * come back as labels, rumble and effects. init() checks the level, settles seed and length, loads
 * the scene and starts the match; update() deals with pauses before it plays on; cleanup() hands
 * the result to the end screen and takes everything down. A local match advances match_ by one
 * frame of gathered input. Online, the session's play() drives match_, while settled_ follows with
 * final inputs alone and supplies the checksum.
 */
#include "match/GameState.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "core/PlayerColours.hpp"
#include "core/RandomSource.hpp"
#include "core/SoundManager.hpp"
#include "core/StateManager.hpp"
#include "level/Arenas.hpp"
#include "level/LevelArena.hpp"
#include "level/MapLoader.hpp"
#include "match/Candles.hpp"
#include "match/ComputerOpponent.hpp"
#include "match/MatchResult.hpp"
#include "match/MatchRules.hpp"
#include "match/PadRumble.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/ConfirmPress.hpp"
#include "screens/EndState.hpp"
#include "screens/HeldButtons.hpp"
#include "screens/SeatCaption.hpp"
#include "settings/CurrentSettings.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"
#include "ui/TextLayout.hpp"

namespace {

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
// No press leaves the list of problems before this much time has passed, so a button still held
// from the previous screen does not dismiss it unread.
constexpr float problemsMinimumSeconds = 1.f;
// A "Resume" still waiting after this long says what it waits for.
constexpr float releaseHintSeconds = 0.3f;
// The first match's tip, above the middle, for the first seconds of play.
const char* const scoringTip =
    "Bats gather around whoever stands near.\nOne knife carries every bat it strikes into the "
    "Bird Wall: gather them, then throw.\nThrough the pentagram, every bat counts three times.";
constexpr unsigned int tipTextSize = 30;
const sf::Vector2f tipCentre(960.f, 330.f);
// A dark panel keeps it readable over any tile, wall or bat.
const sf::Color tipPanelColor(0, 0, 0, 180);
constexpr float tipPanelMargin = 24.f;
constexpr float tipSeconds = 10.f;
// The online status line, centred under the clock.
constexpr unsigned int onlineStatusTextSize = 24;
constexpr float onlineStatusCentreX = 960.f;
constexpr float onlineStatusTop = 44.f;

// The computer playing the slot, or null for a person.
ComputerOpponent* computerOf(int slot) {
    // The cast gives null for an empty slot as well as for any other kind of device, so callers
    // need a single test.
    const InputSlot& input = InputManager::instance().slot(slot);
    return dynamic_cast<ComputerOpponent*>(input.device.get());
}

MatchResult::Side sideOf(int slot, int score) {
    MatchResult::Side side;
    side.score = score;
    side.device = InputManager::instance().slot(slot).deviceName();
    const ComputerOpponent* computer = computerOf(slot);
    side.computerLevel = computer != nullptr ? computer->level().name : "";
    return side;
}

// What the slot's device gave in this frame, as the match reads it. A
// press and release both within one frame still counts as held once.
sim::SlotInput slotInput(const InputSlot& slot) {
    sim::SlotInput input;
    // A slot that is not ready reads as neutral input, so a stale record cannot keep its player
    // moving.
    if (!slot.ready()) {
        return input;
    }
    const InputRecord& record = slot.record;
    input.axes = record.axes;
    input.held = static_cast<std::uint16_t>(record.held | record.pressed);
    input.aimsAtPoint = record.aimsAtPoint;
    input.aimX = record.aimX;
    input.aimY = record.aimY;
    return input;
}

// "P1 " before the numbers of slot 0's player.
std::string seatTag(int seatIndex) {
    return "P" + std::to_string(seatIndex + 1) + " ";
}

// One count for the whole process, kept across matches. init() raises it before use, so the first
// match played is noMatch + 1.
int& lastMatchNumber() {
    static int number = GameState::noMatch;
    return number;
}

}  // namespace

// A level with errors gets just the list of problems: the return comes before playing_ is set, and
// update() then waits for a press. Otherwise the order matters: loadLevel() makes the arena that
// startMatch() simulates, and the score labels read their numbers and places from the match that
// startMatch() creates.
void GameState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    if (window) {
        gui.setTarget(*window);
    }
    manager = &stateManager;
    paused = false;
    resuming_ = false;
    waitingForRelease_ = false;
    slotInPlay_ = {};
    // A pad plugged in before the match takes a free seat, as in the menu.
    InputManager::instance().bindPads();
    const std::string path = levelPath.empty() ? Arenas::instance().chosen().path : levelPath;
    levelProblems =
        LevelCheck::check(path, MapLoader::instance().factory, MapLoader::instance().assetPath);
    if (LevelCheck::hasErrors(levelProblems)) {
        showLevelProblems(path);
        return;
    }
    // One seed per match, so the match plays again from it and its inputs.
    seed = nextSeed ? *nextSeed : static_cast<std::uint32_t>(RandomSource::engine()());
    // The seed set from outside serves one match, as does the length further down; the match after
    // it draws its own seed and takes its length from the settings unless both are set again.
    nextSeed.reset();
    checksum = 0;
    playedFrames = 0;
    heldBack_ = {};
    levelInPlay = path;
    matchFrames = nextMatchFrames
                      ? *nextMatchFrames
                      : MatchRules::matchFrames(CurrentSettings::instance().values().matchSeconds);
    nextMatchFrames.reset();
    loadLevel(path);
    startMatch();
    matchNumber_ = ++lastMatchNumber();
    playing_ = true;
    scoreLabels_[0] = addScoreLabel(0, "P1Points");
    scoreLabels_[1] = addScoreLabel(1, "P2Points");
    addTimerLabel();
    // The clock's widest text: the board's sides stay put while it counts down.
    const sf::Vector2f clockSize = ui::TextLayout::measure("0 : 00", timerTextSize);
    scoreboard_.build(gui,
                      {computerOf(0) != nullptr ? "computer" : "P1",
                       computerOf(1) != nullptr ? "computer" : "P2"},
                      sf::FloatRect(timerPosition, clockSize));
    addPopup(0);
    addPopup(1);
    addPauseLabel();
    addOnlineStatusLabel();
    showScoringTip();
    pauseMenu_.build(gui, online.has_value());
    settingsPanel_.build(gui);
}

void GameState::addPauseLabel() {
    auto pause = ui::Label::create();
    pause->setTextSize(pauseTextSize);
    pause->setTextColor(pauseColor);
    pause->setOutline(scoreOutlineColor, scoreOutlineThickness);
    pause->setVisible(false);
    // showPause() finds the label by this name. The pad notices and the hint to let go of the keys
    // share it, so one text replaces the other.
    gui.add(pause, "pause");
}

// Marks the tip as seen as soon as it is shown, not when it expires, so leaving the match early
// does not bring it back in the next one.
void GameState::showScoringTip() {
    CurrentSettings& settings = CurrentSettings::instance();
    if (settings.values().scoringTipSeen) {
        return;
    }
    tipLabel_ = ui::Label::create();
    tipLabel_->setText(scoringTip);
    tipLabel_->setTextSize(tipTextSize);
    tipLabel_->setTextColor(timerColor);
    tipLabel_->setOutline(scoreOutlineColor, scoreOutlineThickness);
    // Measured once text, size and outline are set. The panel is then laid around the text with
    // the same margin on each side: a text of 600 by 100 gets a panel of 648 by 148.
    const sf::Vector2f size = tipLabel_->getFullSize();
    const sf::Vector2f corner(std::round(tipCentre.x - size.x / 2.f),
                              std::round(tipCentre.y - size.y / 2.f));
    tipLabel_->setPosition(corner);
    tipPanel_ = ui::TextBox::create();
    tipPanel_->setText("");
    tipPanel_->setBackgroundColor(tipPanelColor);
    tipPanel_->setBorderColor(tipPanelColor);
    tipPanel_->setPosition(corner - sf::Vector2f(tipPanelMargin, tipPanelMargin));
    tipPanel_->setSize(size.x + 2.f * tipPanelMargin, size.y + 2.f * tipPanelMargin);
    gui.add(tipPanel_, "tipPanel");
    gui.add(tipLabel_, "tip");
    tipShownFor_ = 0.f;
    Settings seen = settings.values();
    seen.scoringTipSeen = true;
    settings.change(seen);
}

// update() calls this for frames that are played, so the tip's ten seconds do not run down during
// a pause. Once it has expired the pointers are null and further calls return at once.
void GameState::hideScoringTip(float seconds) {
    if (tipLabel_ == nullptr) {
        return;
    }
    tipShownFor_ += seconds;
    if (tipShownFor_ > tipSeconds) {
        tipLabel_->setVisible(false);
        tipPanel_->setVisible(false);
        tipLabel_ = nullptr;
        tipPanel_ = nullptr;
    }
}

void GameState::addOnlineStatusLabel() {
    onlineStatusLabel_ = ui::Label::create();
    onlineStatusLabel_->setTextSize(onlineStatusTextSize);
    onlineStatusLabel_->setTextColor(timerColor);
    onlineStatusLabel_->setOutline(scoreOutlineColor, scoreOutlineThickness);
    onlineStatusLabel_->setVisible(false);
    gui.add(onlineStatusLabel_, "onlineStatus");
}

// Does nothing while there is no label, that is before a match is set up and after cleanup(). An
// empty text hides the line. The place is worked out anew for each text because the width changes
// with it, and x is rounded to whole pixels.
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
        // Warnings count towards the limit too. With 25 problems, 20 are listed and the line after
        // them says "... and 5 more"; standard error gets the description of the whole list.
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
    // The arena first: a level that cannot be played leaves no scene behind.
    arena_ = std::make_shared<const sim::Arena>(LevelArena::read(levelPath));
    GameObject* map = MapLoader::instance().loadScenery(levelPath, sf::Vector2f(0.f, 0.f));
    if (map == nullptr) {
        throw std::runtime_error("The level \"" + levelPath + "\" could not be opened");
    }
    map->scale(mapScale, mapScale);
    // Comes after loadScenery(), because the candles are looked up among the live objects.
    setupCandles();
}

void GameState::startMatch() {
    sim::MatchConfig config;
    config.seed = seed;
    config.frames = matchFrames;
    match_ = std::make_unique<sim::MatchSimulation>(arena_, config);
    // Online there are two simulations with the same arena, seed and length. match_ is the one
    // shown, and may have events cancelled again; settled_ is advanced with final inputs alone, so
    // its state is never taken back.
    settled_ = online ? std::make_unique<sim::MatchSimulation>(arena_, config) : nullptr;
    onlineFinished_ = false;
    started_.clear();
    popupEvent_ = {};
    presentation_.show(match_->state());
    const Settings& chosen = CurrentSettings::instance().values();
    effects_.start({chosen.screenShake, chosen.reducedFlashes});
    for (int slot = 0; slot < 2; ++slot) {
        if (ComputerOpponent* computer = computerOf(slot)) {
            computer->startMatch(slot);
        }
    }
    // decide() sets what the computers hold for the coming frame, so the first decision has to be
    // made here, before any frame has been played.
    letComputersDecide();
    if (watch.started) {
        watch.started(*this);
    }
}

// Slot 0 decides first. With two computers, slot 1 is therefore told the target slot 0 has after
// this round's decision, and slot 0 the one slot 1 kept from the round before; -1 means there is
// no other computer.
void GameState::letComputersDecide() {
    for (int slot = 0; slot < 2; ++slot) {
        if (ComputerOpponent* computer = computerOf(slot)) {
            const ComputerOpponent* other = computerOf(1 - slot);
            computer->decide(*match_, other != nullptr ? other->targetId() : -1);
        }
    }
}

ui::Label::Ptr GameState::addScoreLabel(int slot, const std::string& labelName) {
    const sim::PlayerState& player = match_->state().players[static_cast<std::size_t>(slot)];
    auto label = ui::Label::create();
    label->setText(std::to_string(player.score));
    label->setTextSize(scoreTextSize);
    label->setPosition(player.body.position);
    label->setTextColor(playerColours::of(slot));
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

// Each slot has one popup for the whole match. showPoints() fills it again each time, so new
// points replace those still on show.
void GameState::addPopup(int slot) {
    PointPopup popup;
    popup.duration = sf::seconds(MatchRules::popupSeconds);
    popup.label = ui::Label::create();
    popup.label->setAutoSize(true);
    popup.label->setTextColor(playerColours::of(slot));
    popup.label->setOutline(scoreOutlineColor, scoreOutlineThickness);
    gui.add(popup.label, "");
    popups_[static_cast<std::size_t>(slot)] = std::move(popup);
}

// Pauses are handled first, then the end of the match, and only then the timers and the frame. An
// early return therefore freezes popups, tip and pending rumble together with the match.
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
        // In a local match watchPads() clears this mark; online it is not called, so the mark is
        // cleared here and still lasts one frame.
        resuming_ = false;
        // The other player's slot reads nothing: the menu answers to this side alone.
        if (runPause(seconds)) {
            return;
        }
    } else {
        watchPads();
        // While a pad is missing the pause menu is left alone. A true result means a restart or
        // another screen was asked for, so nothing of this match may be touched afterwards.
        if (!paused && runPause(seconds)) {
            return;
        }
    }
    if (holdsWorld()) {
        return;
    }
    // The frame after the last one of play ends the match; online, once
    // every frame is played for good.
    if (online ? onlineFinished_ : match_->over()) {
        StateManager& states = manager != nullptr ? *manager : StateManager::instance();
        states.switchState("end");
        return;
    }
    hideExpiredPopups(dt);
    hideScoringTip(seconds);
    sendDuePulses(seconds);
    playFrame();
}

void GameState::playFrame() {
    if (online) {
        playOnlineFrames();
    } else {
        playLocalFrame();
    }
    const bool pointer = presentation_.pointerAimed();
    // The system cursor would cover the mark: hidden while a player aims with
    // the pointer, back as soon as none does.
    if (pointer != cursorHidden_) {
        showSystemCursor(!pointer);
        // Remembered so that the window is told about a change only, and so that cleanup() knows
        // whether it has to bring the cursor back.
        cursorHidden_ = pointer;
    }
    placeScoreLabel(0, scoreLabels_[0].get());
    placeScoreLabel(1, scoreLabels_[1].get());
    const auto& players = match_->state().players;
    scoreboard_.show(players[0].score, players[1].score);
    showClock();
    effects_.play(match_->state(), match_->events());
    effects_.dress(timerLabel_.get(), popups_, scoreboard_);
}

void GameState::draw(sf::RenderTarget& target) {
    effects_.draw(target);
    State::draw(target);
}

// Plays one frame. The input is gathered once and goes both to the match and to the watcher, so
// the watcher sees what was really played, with held-back buttons already removed. The computers
// decide after advance(), as their choice for the next frame depends on the state this one leaves.
void GameState::playLocalFrame() {
    const sim::MatchSimulation::Inputs inputs = gatherInputs();
    match_->advance(inputs);
    playedFrames = match_->state().frame;
    checksum = match_->checksum();
    if (watch.played) {
        watch.played(*this, inputs, *match_);
    }
    // The computers' next frame, read by the frame loop as any device's.
    letComputersDecide();
    presentation_.show(match_->state());
    present(match_->events());
}

// play() works on match_ and reports which events no longer hold, which are new and which inputs
// have become final. started_ is keyed by event id, with the frame number in the upper 32 bits:
// once settled_ stands at frame 120, all keys below 120 << 32 are dropped, as nothing before that
// frame can be cancelled any more.
void GameState::playOnlineFrames() {
    if (!online->play) {
        return;
    }
    const OnlineFrames frames = online->play(*match_, [this] { return localInput(); });
    // Cancelled events go before the new ones are presented. The other way round, an event that
    // was cancelled and then happened again under the same id would be removed right after it
    // started.
    for (const std::uint64_t id : frames.cancelled) {
        takeBack(id);
    }
    presentation_.show(match_->state());
    present(frames.fresh);
    effects_.play(match_->state(), frames.fresh);
    effects_.dress(timerLabel_.get(), popups_, scoreboard_);
    // Several frames can settle at once, or none. The watcher is called for each of them with
    // settled_ as it stands after that frame, so it never sees input that is later replaced.
    for (const sim::MatchSimulation::Inputs& inputs : frames.settled) {
        settled_->advance(inputs);
        if (watch.played) {
            watch.played(*this, inputs, *settled_);
        }
    }
    playedFrames = settled_->state().frame;
    checksum = settled_->checksum();
    onlineFinished_ = frames.finished;
    // Events played for good can be taken back no more.
    started_.erase(
        started_.begin(),
        started_.lower_bound(static_cast<std::uint64_t>(settled_->state().frame) << 32u));
}

// Handed to the session as a callback, so it may run within play(). It applies the same held-back
// rule as gatherInputs(), but for this side's slot alone.
sim::SlotInput GameState::localInput() {
    // While this side's pause menu is open its player stands still.
    if (localInputHeld()) {
        return {};
    }
    const auto slot = static_cast<std::size_t>(online->localSlot);
    sim::SlotInput in = slotInput(InputManager::instance().slot(online->localSlot));
    heldBack_[slot] = static_cast<std::uint16_t>(heldBack_[slot] & in.held);
    in.held = static_cast<std::uint16_t>(in.held & ~heldBack_[slot]);
    return in;
}

// Undoes what present() started for one event. An unknown id is ignored: it was never presented,
// or has been dropped as settled.
void GameState::takeBack(std::uint64_t eventId) {
    const auto started = started_.find(eventId);
    if (started == started_.end()) {
        return;
    }
    SoundManager::instance().stopSound(started->second.sound);
    effects_.takeBack(eventId);
    const int slot = started->second.popupSlot;
    // The popup is shared by all of the slot's points, so it is hidden only if this event was the
    // last to fill it. If newer points have replaced the text, they stay.
    if (slot >= 0 && popupEvent_[static_cast<std::size_t>(slot)] == eventId) {
        PointPopup& popup = popups_[static_cast<std::size_t>(slot)];
        popup.active = false;
        if (popup.label) {
            popup.label->setVisible(false);
        }
        popupEvent_[static_cast<std::size_t>(slot)] = 0;
    }
    // A rumble felt cannot be taken back; it is never felt again either.
    started_.erase(started);
}

sim::MatchSimulation::Inputs GameState::gatherInputs() {
    sim::MatchSimulation::Inputs inputs{};
    InputManager& input = InputManager::instance();
    for (int slot = 0; slot < 2; ++slot) {
        sim::SlotInput& in = inputs[static_cast<std::size_t>(slot)];
        in = slotInput(input.slot(slot));
        std::uint16_t& back = heldBack_[static_cast<std::size_t>(slot)];
        // A held-back button stays hidden from the match until it is let go once. With back at
        // binary 10 and held at 11, the match sees 01; when the upper button is released, back
        // falls to 0 and its next press counts.
        back = static_cast<std::uint16_t>(back & in.held);
        in.held = static_cast<std::uint16_t>(in.held & ~back);
    }
    return inputs;
}

// Marks all that is down at this moment, including a press that began in this very frame, since
// slotInput() adds those to the held buttons. The marks then fall away one by one as the buttons
// are released.
void GameState::holdButtonsBack() {
    InputManager& input = InputManager::instance();
    for (int slot = 0; slot < 2; ++slot) {
        heldBack_[static_cast<std::size_t>(slot)] = slotInput(input.slot(slot)).held;
    }
}

// Turns events into rumble and popups. Dashes, throws and the end of the match start nothing here,
// yet online they are recorded like the others.
void GameState::present(const std::vector<sim::MatchEvent>& events) {
    for (const sim::MatchEvent& event : events) {
        Started started;
        switch (event.kind) {
            case sim::MatchEvent::Kind::Dashed:
            case sim::MatchEvent::Kind::KnifeThrown:
                break;
            case sim::MatchEvent::Kind::KnifeCarries:
                feel(event.slot, MatchFeel::KnifeCarries);
                break;
            case sim::MatchEvent::Kind::Shoved:
                feel(event.slot, MatchFeel::Shoved);
                break;
            case sim::MatchEvent::Kind::BirdDelivered:
                feel(event.slot,
                     event.tripled ? MatchFeel::BirdScoredThrice : MatchFeel::BirdScored);
                break;
            case sim::MatchEvent::Kind::PointsScored:
                showPoints(event.slot, event.points, event.position);
                // The same test as in showPoints(), so a popup is credited to an event only if
                // that event has points to show. takeBack() relies on this to know whose text it
                // is hiding.
                if (event.slot >= 0 && event.slot < 2 && event.points > 0) {
                    started.popupSlot = event.slot;
                    popupEvent_[static_cast<std::size_t>(event.slot)] = event.id();
                }
                break;
            case sim::MatchEvent::Kind::MatchOver:
                break;
        }
        // Events can be cancelled online only; a local match leaves started_ empty.
        if (online) {
            started_[event.id()] = started;
        }
    }
}

// Can be asked without a match too; the count then comes from the standard match length.
int GameState::framesLeft() const {
    return match_ != nullptr
               ? match_->state().framesLeft
               : static_cast<int>(MatchRules::matchFrames(MatchRules::matchLength)) - 1;
}

// Returns true when the key has been used up here. The settings panel is asked first, then the
// pause menu, and with neither open a running match is paused. False leaves the key to the caller:
// no match is being played, or it already stands still for another reason.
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
        // openPause() also ends a wait for released keys, so "Resume" has to be chosen again.
        openPause();
    }
}

// Handles one stage per frame: waiting for released keys, the settings panel, a closed menu, or an
// open one. It returns true only after asking for a restart or for the menu screen. False does not
// mean that play goes on, so update() still checks holdsWorld() afterwards.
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
            // Choosing "Resume" closes the menu but does not start play yet. From the next frame
            // on, waitForRelease() decides when the match moves again.
            waitingForRelease_ = true;
            waitedSeconds_ = 0.f;
            return false;
        case PauseMenu::Choice::rematch:
            states.restart();
            return true;
        case PauseMenu::Choice::menu:
            // leave() has to be called before the switch, because cleanup() drops the online
            // session and its callbacks with it.
            if (online && online->leave) {
                online->leave();
            }
            states.switchState("menu");
            return true;
        case PauseMenu::Choice::settings:
            // The menu is closed while the panel is open, so that one of them at a time takes the
            // input; backFromSettings() opens it again.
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

// Both ways out of the panel, its own update() and the Escape key, come through here, so the music
// is dimmed again either way.
void GameState::backFromSettings() {
    pauseMenu_.reopen();
    SoundManager::instance().dimMusic(true);
}

bool GameState::pauseRequested() const {
    return pressedInFrame({sf::Keyboard::P}, {controls::pauseButton});
}

void GameState::openPause() {
    // This may be reached while a "Resume" is still waiting. Without clearing the flag and its
    // hint, letting go of the keys would set the match going underneath the open menu.
    waitingForRelease_ = false;
    showPause("");
    pauseMenu_.open();
    SoundManager::instance().dimMusic(true);
    // The pointer works the menu, also while a player's mark stands in for it.
    showSystemCursor(true);
}

// Does nothing without a manager or a window, since init() accepts a null window.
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
        // An ordinary release is over before this, so the hint does not flash up each time someone
        // resumes.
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
    holdButtonsBack();
    if (presentation_.pointerAimed()) {
        // The player's mark stands in for the pointer again.
        showSystemCursor(false);
    }
}

// Stops a local match when a pad goes missing, and starts it again on a press once all seats in
// play are filled. Unlike the pause menu this sets paused, which keeps runPause() from being
// called.
void GameState::watchPads() {
    InputManager& input = InputManager::instance();
    resuming_ = false;
    std::string lost;
    for (int index = 0; index < InputManager::slotCount; ++index) {
        const bool ready = input.slot(index).ready();
        // A slot counts as in play from the first frame it is ready in this match. A seat that was
        // never filled thus stops nothing, while one that was ready and no longer is does.
        slotInPlay_[index] = slotInPlay_[index] || ready;
        if (slotInPlay_[index] && !ready) {
            lost += (lost.empty() ? "" : "\n") + std::string("P") + std::to_string(index + 1) +
                    ": reconnect your gamepad";
        }
    }
    if (!paused && lost.empty()) {
        return;
    }
    // Runs once, on the frame the pad is first missed; paused is still false only then.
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
    // lost was worked out before bindPads(), so a pad seated just now still counts as missing in
    // this frame. The request for a press follows in the next one at the earliest.
    if (!lost.empty()) {
        showPause(lost);
        return;
    }
    const std::string ways = seatedWays({Control::Confirm});
    showPause("Press a button to play on" + (ways.empty() ? "" : " (" + ways + ")"));
    // Either player's press will do, whichever pad was lost.
    if (input.slot(0).anyButtonPressed() || input.slot(1).anyButtonPressed()) {
        paused = false;
        // The press that resumes is not also a throw or a dash.
        resuming_ = true;
        holdButtonsBack();
        showPause("");
    }
}

void GameState::showPause(const std::string& text) {
    auto label = gui.get<ui::Label>("pause");
    if (label == nullptr) {
        return;
    }
    // Text before size, since the label is centred anew for each text. An empty text hides it.
    label->setText(text);
    label->setVisible(!text.empty());
    const sf::Vector2f size = label->getFullSize();
    label->setPosition(pauseCentre.x - size.x / 2.f, pauseCentre.y - size.y / 2.f);
}

// Runs in played frames only, so a popup does not use up its time during a pause. showPoints()
// sets shownFor back to zero.
void GameState::hideExpiredPopups(sf::Time dt) {
    for (PointPopup& popup : popups_) {
        popup.shownFor += dt;
        if (popup.active && popup.shownFor > popup.duration && popup.label) {
            popup.label->setVisible(false);
        }
    }
}

void GameState::placeScoreLabel(int slot, ui::Label* label) {
    const sim::PlayerState& player = match_->state().players[static_cast<std::size_t>(slot)];
    if (label == nullptr || !player.present) {
        return;
    }
    // The text is set before it is measured, as a longer score widens the label. With a player at
    // x = 500 and a label 60 wide, its left edge goes to 470. An absent player's label stays where
    // it was.
    label->setText(seatTag(slot) + std::to_string(player.score));
    const sf::Vector2f size = label->getFullSize();
    const sf::Vector2f position = player.body.position;
    label->setPosition(position.x - size.x / 2.f,
                       position.y - MatchRules::scoreLabelLift - size.y / 2.f);
}

void GameState::showClock() {
    if (timerLabel_ != nullptr) {
        timerLabel_->setText(MatchRules::clockText(secondsLeft()));
    }
}

void GameState::showPoints(int slot, int points, sf::Vector2f position) {
    // A knife that carried nothing scores nothing to show.
    if (!playing_ || points <= 0 || slot < 0 || slot >= static_cast<int>(popups_.size())) {
        return;
    }
    PointPopup& popup = popups_[static_cast<std::size_t>(slot)];
    if (!popup.label) {
        return;
    }
    // Starting again from zero gives new points their full time, even if the popup was still
    // showing older ones.
    popup.shownFor = sf::Time::Zero;
    popup.active = true;
    ui::Label& label = *popup.label;
    // Whose points they are, also without colour.
    label.setText(seatTag(slot) + MatchRules::popupText(points));
    label.setTextSize(MatchRules::popupTextSize(points));
    label.setVisible(true);
    // Both the wording and the text size depend on the points, so the size is taken after both are
    // set; the text's centre then lies on the place of the event.
    const sf::Vector2f size = label.getFullSize();
    label.setPosition(position.x - size.x / 2.f, position.y - size.y / 2.f);
}

// Starts a feel on the slot's device and queues the steps that come later. Their times are kept on
// the clock feltFor_, which sendDuePulses() moves on: a step delayed by 0.25 s, felt at 12.0, is
// due at 12.25.
void GameState::feel(int slot, MatchFeel feel) {
    if (!playing_ || slot < 0 || slot >= InputManager::slotCount) {
        return;
    }
    for (const padRumble::Step& step :
         padRumble::play(&InputManager::instance().slot(slot), feel)) {
        laterPulses_.push_back({slot, feltFor_ + step.delaySeconds, step.pulse});
    }
}

void GameState::sendDuePulses(float seconds) {
    feltFor_ += seconds;
    // The whole list is gone through because the due times need not be in order: a short delay can
    // be queued behind a longer one. erase() returns the next entry, so the loop moves on by
    // itself only where a pulse is kept.
    for (auto pulse = laterPulses_.begin(); pulse != laterPulses_.end();) {
        if (pulse->due > feltFor_) {
            ++pulse;
            continue;
        }
        padRumble::send(&InputManager::instance().slot(pulse->slot), pulse->pulse);
        pulse = laterPulses_.erase(pulse);
    }
}

// The order matters. The watcher is told while the match still exists, and the result and the
// session's afterMatch text are read before match_ and online are reset. It also runs for a level
// that could not be played; match_ is null then and the watcher is not called.
void GameState::cleanup() {
    if (match_ != nullptr && watch.ended) {
        watch.ended(*this);
    }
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
    for (int slot = 0; slot < 2; ++slot) {
        if (ComputerOpponent* computer = computerOf(slot)) {
            computer->endMatch();
        }
    }
    if (cursorHidden_) {
        showSystemCursor(true);
        cursorHidden_ = false;
    }
    paused = false;
    resuming_ = false;
    waitingForRelease_ = false;
    SoundManager::instance().dimMusic(false);
    gui.removeAllWidgets();
    // The widgets are gone from the gui, so the pointers to them go too. showOnlineStatus(),
    // hideScoringTip() and showClock() test theirs for null and do nothing until the next match
    // has made new ones.
    scoreLabels_ = {};
    timerLabel_ = nullptr;
    onlineStatusLabel_ = nullptr;
    tipLabel_ = nullptr;
    tipPanel_ = nullptr;
    scoreboard_.clear();
    pauseMenu_.clear();
    settingsPanel_.clear();
    GameObjectManager& objects = GameObjectManager::instance();
    objects.clear();
    // A bird spawned or a knife thrown in the last frame has not joined yet;
    // it must not join the next screen's scene.
    objects.discardWaiting();
    // The figures went with the scene; the seats stay for the next match.
    presentation_.clear();
    effects_.clear();
    popups_ = {};
    // The rest of a feel belongs to the match it was felt in.
    laterPulses_.clear();
    // The rumble clock starts at zero again for the next match; the queue was emptied first, as
    // its due times belong to the old count.
    feltFor_ = 0.f;
    match_.reset();
    settled_.reset();
    started_.clear();
    popupEvent_ = {};
    arena_.reset();
}

// Without a match, as after a level that could not be played, both sides count as having scored 0.
MatchResult GameState::result() const {
    if (match_ == nullptr) {
        return MatchResult::decide(sideOf(0, 0), sideOf(1, 0));
    }
    const auto& players = match_->state().players;
    return MatchResult::decide(sideOf(0, players[0].score), sideOf(1, players[1].score));
}
