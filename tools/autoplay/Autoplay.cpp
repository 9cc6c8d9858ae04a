#include "Autoplay.hpp"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "actors/BatFigure.hpp"
#include "app/CommandLine.hpp"
#include "app/GameAssembly.hpp"
#include "app/ReplayCommands.hpp"
#include "core/Application.hpp"
#include "core/Controller.hpp"
#include "core/GamepadBackend.hpp"
#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/KeyboardLayout.hpp"
#include "core/ManualTimeSource.hpp"
#include "core/RandomSource.hpp"
#include "core/SdlGamepadBackend.hpp"
#include "core/SoundManager.hpp"
#include "core/StateManager.hpp"
#include "core/TimeSource.hpp"
#include "level/Arenas.hpp"
#include "match/ComputerOpponent.hpp"
#include "match/GameState.hpp"
#include "match/SimulationView.hpp"
#include "online/OnlineMatch.hpp"
#include "rendezvous/RoomClient.hpp"
#include "replay/MatchReplayRecorder.hpp"
#include "scene/Component.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/TextureCache.hpp"
#include "screens/EndState.hpp"
#include "screens/MenuState.hpp"
#include "settings/CurrentSettings.hpp"
#include "sim/Arena.hpp"
#include "ui/Label.hpp"

namespace {

// Match times, in seconds, at which a screenshot is taken.
constexpr double matchShots[] = {10.0, 60.0, 119.0};
const char* const playerNames[] = {"Player 1", "Player 2"};
// The longest a run may take in game time per match, before it is called stuck.
constexpr double stuckAfterSeconds = 60.0;
constexpr double matchSeconds = 120.0;
constexpr double winnerScreenPause = 1.5;
// The bots look at the menu this long before they choose, as a person would.
constexpr double menuPause = 2.0;
// How long the pause menu stays open when --pause opens it.
constexpr double pausedSeconds = 2.0;
// How long player 1's pad stays out when --unplug pulls it.
constexpr double unpluggedSeconds = 3.0;
// The level covers the whole 1920 x 1080 game screen.
const sf::Vector2f gameSize(1920.f, 1080.f);

// The match the current screen plays, or null.
const sim::MatchSimulation* runningMatch() {
    const auto* game = dynamic_cast<const GameState*>(StateManager::instance().current);
    return game != nullptr ? game->match() : nullptr;
}

// A shape's outline: boxes red, circles and polygons green.
void drawOutline(sf::RenderTarget& target, const ShapeSnapshot& shape) {
    const sf::Color red(255, 0, 0);
    const sf::Color green(0, 255, 0);
    const auto outlined = [&](sf::Shape& drawn, sf::Color colour) {
        drawn.setFillColor(sf::Color::Transparent);
        drawn.setOutlineColor(colour);
        drawn.setOutlineThickness(2.f);
        target.draw(drawn);
    };
    switch (shape.kind) {
        case ShapeSnapshot::Kind::Box: {
            sf::RectangleShape box({shape.rectangle.width, shape.rectangle.height});
            box.setPosition(shape.rectangle.left, shape.rectangle.top);
            outlined(box, red);
            break;
        }
        case ShapeSnapshot::Kind::Circle: {
            sf::CircleShape circle(shape.radius, 30);
            circle.setPosition(shape.circlePosition);
            outlined(circle, green);
            break;
        }
        case ShapeSnapshot::Kind::Polygon: {
            sf::ConvexShape polygon(shape.vertices.size());
            for (std::size_t i = 0; i < shape.vertices.size(); ++i) {
                polygon.setPoint(i, shape.vertices[i]);
            }
            outlined(polygon, green);
            break;
        }
    }
}

int scoreOf(int slot) {
    const sim::MatchSimulation* match = runningMatch();
    return match != nullptr ? match->state().players[static_cast<std::size_t>(slot)].score : 0;
}

// The solid boxes of the arena: its walls, which stand still through a
// match, so the watch gathers them once.
std::vector<sf::FloatRect> wallBoxes(const sim::Arena& arena) {
    std::vector<sf::FloatRect> walls;
    for (const sim::ArenaShape& shape : arena.shapes) {
        if (shape.solid && shape.shape.kind == ShapeSnapshot::Kind::Box) {
            walls.push_back(shape.shape.rectangle);
        }
    }
    return walls;
}

// Where the player stands when its centre is in a wall or off the screen;
// outside it, the walls no longer hold it.
std::optional<sf::Vector2f> outsideArena(sf::Vector2f at, const std::vector<sf::FloatRect>& walls) {
    if (at.x < 0.f || at.y < 0.f || at.x > gameSize.x || at.y > gameSize.y) {
        return at;
    }
    for (const sf::FloatRect& wall : walls) {
        if (wall.contains(at)) {
            return at;
        }
    }
    return std::nullopt;
}

// The device in the slot; during an online match, the one this side's player holds.
const InputDevice* deviceInSlot(int slot) {
    const InputDevice* device = InputManager::instance().slot(slot).device.get();
    return device != nullptr ? &device->innermost() : nullptr;
}

// The pad in a player slot, or -1.
PadId padInSlot(int slot) {
    const auto* pad = dynamic_cast<const Controller*>(deviceInSlot(slot));
    return pad != nullptr ? pad->padId : -1;
}

// The first slot's pad, or -1 when no slot holds one.
PadId seatedPad() {
    for (int slot = 0; slot < InputManager::slotCount; ++slot) {
        if (const PadId pad = padInSlot(slot); pad >= 0) {
            return pad;
        }
    }
    return -1;
}

// The slot the keyboard-and-mouse player holds, or -1.
int keyboardSeat() {
    for (int index = 0; index < InputManager::slotCount; ++index) {
        const auto* keyboard =
            dynamic_cast<const KeyboardDevice*>(InputManager::instance().slot(index).device.get());
        if (keyboard != nullptr && &keyboard->layout == &KeyboardLayout::withMouse()) {
            return index;
        }
    }
    return -1;
}

const ComputerOpponent* computerInSlot(int slot) {
    return dynamic_cast<const ComputerOpponent*>(deviceInSlot(slot));
}

// How long a host that left waits before it closes, so the goodbye goes out.
constexpr double goodbyeSeconds = 1.0;
// How long the host measures the round trip before the first match.
constexpr double measuringSeconds = 2.0;

// Player 1 plays in slot 0.
PadId padOf(int slot) {
    return padInSlot(slot);
}

// Resident memory of this process in KiB, or 0 where the system does not tell.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (statm >> pages >> resident) {
        return resident * 4;
    }
    return 0;
}

}  // namespace

Autoplay::Autoplay(Options options) : options_(std::move(options)) {
    auto clock = std::make_unique<ManualTimeSource>();
    clock_ = clock.get();
    TimeSource::install(std::move(clock));
    // Real pads are never read: only the bots' virtual ones.
    pads_ = std::make_unique<BotPads>(options_.pads);
    GamepadBackend::install(
        std::make_unique<SdlGamepadBackend>(SdlGamepadBackend::Devices::VirtualOnly));
    RandomSource::seed(options_.seed);
    if (options_.matchSeconds > 0) {
        Settings settings = CurrentSettings::instance().values();
        settings.matchSeconds = options_.matchSeconds;
        CurrentSettings::instance().change(settings);
    }
    // Nothing is ever shown: the pictures' sizes are all the game reads of them.
    if (!options_.draw && options_.screenshotDir.empty()) {
        TextureCache::instance().setPixelsNeeded(false);
    }
    SoundManager::instance().playListener = [this](const std::string& name) {
        report_.sounds.emplace_back(gameSeconds(), name);
    };
    if (!options_.level.empty()) {
        Arenas::instance().choose(options_.level);
    }
    if (!options_.recordDir.empty()) {
        // Every match's replay, none dropped.
        recorder_ =
            std::make_unique<MatchReplayRecorder>(options_.recordDir, CommandLine::version(), 0);
    }
    application_ =
        GameAssembly::makeApplication([this] { return makeWindow(); }, {}, {}, recorder_.get());
    if (options_.networked()) {
        OnlineMatch& online = OnlineMatch::instance();
        if (!options_.netVersion.empty()) {
            online.gameVersion = options_.netVersion;
        }
        if (options_.netRules != 0) {
            online.rulesVersion = static_cast<std::uint16_t>(options_.netRules);
        }
        online.playerName = options_.hostPort ? "host bot" : "guest bot";
        if (!options_.lobby.empty()) {
            online.lobbyAddress = options_.lobby;
        }
        // The session's waits go by the run's clock, which keeps to the wall
        // clock whenever this side waits for the other (see frame()).
        online.secondsNow = [this] { return sessionSeconds(); };
        if (options_.netGiveUp > 0) {
            online.givenUpSeconds = options_.netGiveUp;
        }
        if (options_.netLossy) {
            online.useLossyLink(options_.seed);
        }
        if (options_.netDelayMs > 0) {
            online.useSlowLink(options_.netDelayMs);
        }
    }
}

Autoplay::~Autoplay() {
    OnlineMatch::instance().leave();
    OnlineMatch::instance().secondsNow = nullptr;
    OnlineMatch::instance().givenUpSeconds = NetSession::givenUpSeconds;
    OnlineMatch::instance().lobbyAddress.reset();
    SoundManager::instance().playListener = nullptr;
    TextureCache::instance().setPixelsNeeded(true);
    GamepadBackend::useHardware();
}

std::shared_ptr<sf::RenderWindow> Autoplay::makeWindow() const {
    if (options_.draw) {
        // What a player sees: the game's own window, the picture scaled to the display.
        return Application::createGameWindow(true);
    }
    auto window = std::make_shared<sf::RenderWindow>();
    {
        // The screens need a window to attach their widgets to; nothing is drawn in it.
        window->create(sf::VideoMode(64, 64, 32), "Vesperkin autoplay", sf::Style::None);
        window->setVisible(false);
    }
    return window;
}

double Autoplay::gameSeconds() const {
    // The simulation's time, the same at any display rate.
    return static_cast<double>(application_->simulationFrameCount()) / Application::simulationRate;
}

double Autoplay::screenSeconds() const {
    return gameSeconds() - screenEnteredAt_;
}

double Autoplay::sessionSeconds() const {
    return static_cast<double>(clock_->now().asMicroseconds()) / 1e6;
}

bool Autoplay::waitingForTheOtherSide() const {
    return options_.networked() && (OnlineMatch::instance().waitingForInputs() ||
                                    (netOpened_ && (screen_ == "menu" || screen_ == "online")));
}

RunReport Autoplay::run() {
    wallStart_ = std::chrono::steady_clock::now();
    // The bots act and watch once per simulation frame, so the run is the
    // same at any --fps: the display rate only decides how often it draws.
    application_->beforeSimulationFrame = [this] { driveBots(); };
    auto checksum = std::move(application_->afterSimulationFrame);
    application_->afterSimulationFrame = [this, checksum] {
        if (checksum) {
            checksum();
        }
        watchFrame();
    };
    application_->init();
    watchScreen();
    const auto framesStart = std::chrono::steady_clock::now();
    lastStepAt_ = framesStart;
    report_.startupSeconds = std::chrono::duration<double>(framesStart - wallStart_).count();
    const double limit = (options_.matches + 1) * (matchSeconds + stuckAfterSeconds);
    while (application_->window->isOpen()) {
        if (gameSeconds() > limit) {
            report_.fail("the run did not end within " + std::to_string(limit) + " s of game time");
            break;
        }
        frame();
    }
    if (options_.networked()) {
        noteSession();
    }
    application_->shutdown();
    if (recorder_) {
        recorder_->finish();
        report_.replays = recorder_->written();
    }
    report_.gameSeconds = gameSeconds();
    report_.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - framesStart).count();
    checkOrder();
    return report_;
}

sf::Time Autoplay::frameStep() {
    const auto previous = lastStepAt_;
    // A networked run plays as fast as both sides can, the rollback's
    // prediction window keeping them together. While this side waits for the other one (its session
    // open in the menu, between matches, or for the other's inputs) its clock
    // moves on by the time that really passed, in short steps, so that the
    // session's waits last as long as real ones however busy the machine.
    if (options_.realtime || !waitingForTheOtherSide()) {
        lastStepAt_ = std::chrono::steady_clock::now();
        return sf::microseconds(options_.frameMicroseconds);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(waitMicroseconds));
    lastStepAt_ = std::chrono::steady_clock::now();
    const auto passed =
        std::chrono::duration_cast<std::chrono::microseconds>(lastStepAt_ - previous).count();
    return sf::microseconds(std::clamp<std::int64_t>(passed, 1, longestWaitStepMicroseconds));
}

void Autoplay::frame() {
    if (infoVisit_ && screen_ == "info" && pendingScreenshot_.empty()) {
        infoVisit_ = false;
        StateManager::instance().switchState("menu");
    }
    clock_->advance(frameStep());
    if (options_.realtime) {
        std::this_thread::sleep_until(wallStart_ +
                                      std::chrono::microseconds(clock_->now().asMicroseconds()));
    }
    pollWindowEvents();
    application_->update();
    report_.simulationFrames = application_->simulationFrameCount();
    ++report_.frames;
    if (!application_->window->isOpen() || !options_.draw) {
        return;
    }
    application_->render();
    drawColliders();
    application_->window->display();
    // A screen's picture once its first frame has been drawn, not before.
    if (!pendingScreenshot_.empty()) {
        takeScreenshot(pendingScreenshot_);
        pendingScreenshot_.clear();
    }
}

void Autoplay::watchFrame() {
    if (!application_->window->isOpen()) {
        return;
    }
    if (options_.stopAfter > 0 && gameSeconds() >= options_.stopAfter) {
        // In this simulation frame, whatever the display rate.
        noteChecksum();
        application_->window->close();
        return;
    }
    watchScreen();
    if (screen_ == "game") {
        watchMatch();
    }
}

void Autoplay::pollWindowEvents() {
    // A hidden window gets no events, and each poll asks the X server and the
    // joystick layer: once a second of game time is enough to see it closed.
    if (!options_.draw && report_.frames % eventPollFrames != 0) {
        return;
    }
    sf::Event event;
    while (application_->window->pollEvent(event)) {
        // Only the bots play: the real keyboard and mouse are not listened to.
        if (event.type == sf::Event::Closed) {
            application_->handleEvent(event);
        }
    }
}

void Autoplay::driveBots() {
    pads_->releaseAll();
    keysWanted_ = KeyboardBot::Held();
    if (options_.networked() && (screen_ == "menu" || screen_ == "online")) {
        driveOnline();
    } else if (screen_ == "menu") {
        driveMenu();
    } else if (screen_ == "end") {
        driveWinnerScreen();
    } else if (screen_ == "game") {
        driveMatch();
    }
    pads_->send();
    if (options_.keyboardSlot > 0) {
        sendKeyboardEvents();
    }
}

void Autoplay::sendKeyboardEvents() {
    for (const sf::Event& event : keyboard_.hold(keysWanted_, *application_->window)) {
        application_->handleEvent(event);
    }
}

bool Autoplay::seatKeyboardPlayer() {
    const InputManager& input = InputManager::instance();
    const int wanted = options_.keyboardSlot - 1;
    const bool tap = tapFrame();
    const int seat = keyboardSeat();
    if (seat >= 0 && seat != wanted) {
        if (tap) {
            keysWanted_.keys.insert(sf::Keyboard::BackSpace);
        }
        return true;
    }
    if (seat < 0) {
        const PadId inTheWay = padInSlot(wanted);
        if (inTheWay >= 0) {
            tapPadButton(inTheWay, PadButton::Back);
        } else if (tap) {
            keysWanted_.keys.insert(sf::Keyboard::Enter);
        }
        return true;
    }
    // The other place is the pad's, or the computer's (see seatComputers).
    if (input.slot(1 - wanted).ready() ||
        !options_.computers[static_cast<std::size_t>(1 - wanted)].empty()) {
        return false;
    }
    for (const auto& pad : pads_->pads) {
        if (pad->layout().key != "generic" && pad->id() != padInSlot(wanted)) {
            tapPadButton(pad->id(), PadButton::South);
            break;
        }
    }
    return true;
}

bool Autoplay::tapFrame() const {
    // Every press is let go in the next frame, so each one is new.
    return application_->simulationFrameCount() % 2 == 0;
}

void Autoplay::tapPadButton(PadId pad, PadButton button) {
    if (!tapFrame()) {
        return;
    }
    for (const auto& virtualPad : pads_->pads) {
        if (virtualPad->id() == pad) {
            virtualPad->press(button, true);
        }
    }
}

void Autoplay::driveMenu() {
    auto* menu = dynamic_cast<MenuState*>(StateManager::instance().current);
    if (!menu) {
        return;
    }
    // The computer first: a keyboard player joins the first free slot, so
    // it finds its own once the computer sits in the one before.
    seatComputers();
    // The keyboard player's joining press also acts on "Play": it waits
    // until the pads and the computer have settled in their places.
    if (screenSeconds() < menuPause) {
        return;
    }
    if (options_.keyboardSlot > 0 && seatKeyboardPlayer()) {
        return;
    }
    if (!menuShot_) {
        // Once the menu has bound the pads and names them.
        menuShot_ = true;
        takeScreenshot("menu-pads");
        if (!options_.screenshotDir.empty() && !infoShot_) {
            // A picture of the info screen too, whose table names the seated devices first.
            infoShot_ = true;
            infoVisit_ = true;
            StateManager::instance().switchState("info");
            return;
        }
    }
    const int wanted =
        matchesStarted_ < options_.matches ? MenuState::playEntry : MenuState::exitEntry;
    if (options_.allComputers()) {
        // No pad sits in a slot to move the highlight or confirm: do what
        // confirming the entry does.
        if (wanted == MenuState::playEntry) {
            StateManager::instance().switchState("game");
        } else {
            application_->window->close();
        }
        return;
    }
    if (options_.keyboardSlot > 0) {
        // The keyboard player drives the menu, as a person at the keyboard
        // would; the pad may sit out beside the computer.
        pressMenuKeys(menu->selection, wanted);
        return;
    }
    MatchBot::Intent intent;
    bool confirm = false;
    if (menu->selection != wanted) {
        intent.moveY = menu->selection < wanted ? 1.f : -1.f;
        confirmHeld_ = false;
    } else {
        // "Play" wants a fresh press: let go between presses.
        confirm = !confirmHeld_;
        confirmHeld_ = confirm;
    }
    // The first seated pad, or the first one plugged in while no slot holds a pad.
    const PadId pad = seatedPad();
    pads_->hold(pad >= 0 || pads_->pads.empty() ? pad : pads_->pads.front()->id(), intent, confirm);
}

void Autoplay::pressMenuKeys(int selection, int wanted) {
    if (!tapFrame()) {
        return;
    }
    if (selection != wanted) {
        keysWanted_.keys.insert(selection < wanted ? sf::Keyboard::Down : sf::Keyboard::Up);
    } else {
        keysWanted_.keys.insert(sf::Keyboard::Enter);
    }
}

// The menu seats the pads as they come; a computer then takes its slot from
// the pad there. join fills the first free slot, so a computer waits until
// the slots before its own are taken.
void Autoplay::seatComputers() {
    InputManager& input = InputManager::instance();
    for (int slot = 0; slot < InputManager::slotCount; ++slot) {
        const std::string& level = options_.computers[static_cast<std::size_t>(slot)];
        if (level.empty() || computerInSlot(slot) != nullptr) {
            continue;
        }
        for (int before = 0; before < slot; ++before) {
            if (input.slot(before).device == nullptr) {
                return;
            }
        }
        // The pad it displaces is pulled out, so it cannot take a slot a pad
        // leaves (see --unplug); the last mapped one stays plugged in.
        const PadId displaced = padInSlot(slot);
        input.leave(slot);
        if (displaced >= 0 && pads_->mapped().size() > 1) {
            pads_->unplug(displaced);
        }
        input.join(std::make_unique<ComputerOpponent>(ComputerLevel::named(level), botSeed(slot)));
    }
}

std::uint32_t Autoplay::botSeed(int slot) const {
    return options_.seed * 2u + 1u + static_cast<std::uint32_t>(slot);
}

// "Menu" (a pad's B, or Backspace), so that every match starts from the menu.
void Autoplay::driveWinnerScreen() {
    if (screenSeconds() < winnerScreenPause) {
        return;
    }
    if (const PadId pad = seatedPad(); pad >= 0) {
        tapPadButton(pad, PadButton::East);
    } else if (keyboardSeat() >= 0) {
        if (tapFrame()) {
            keysWanted_.keys.insert(sf::Keyboard::BackSpace);
        }
    } else {
        // Only computers sit: do what the choice does.
        StateManager::instance().switchState(
            options_.networked() ? OnlineMatch::instance().afterMatchScreen() : "menu");
    }
}

// The host opens the session and starts each match once both seats are
// taken; the guest joins and plays what the host starts. After the last
// match the host leaves, and each side closes once its session is over.
void Autoplay::driveOnline() {
    auto* menu = dynamic_cast<MenuState*>(StateManager::instance().current);
    seatComputers();
    OnlineMatch& online = OnlineMatch::instance();
    if (!netOpened_) {
        if (menu == nullptr || screenSeconds() < menuPause) {
            return;
        }
        netOpened_ = true;
        // A tool of this machine's tests: its host answers on loopback only, or
        // on an address of a network namespace the wire rate's measurement made.
        online.listenAddress = options_.netListen.empty() ? "127.0.0.1" : options_.netListen;
        const bool opened = options_.hostPort            ? online.host(*options_.hostPort)
                            : !options_.joinCode.empty() ? online.joinRoom(options_.joinCode)
                                                         : online.join(options_.joinAddress);
        if (!opened) {
            report_.fail("the session could not be opened: " + online.message());
            application_->window->close();
        }
        return;
    }
    tellRoom();
    NetSession* session = online.session();
    if (online.joiningRoom()) {
        return;
    }
    if (session == nullptr) {
        if (!closeAt_) {
            closeAt_ = sessionSeconds() + (leftAt_ ? goodbyeSeconds : 0.0);
        }
        if (sessionSeconds() >= *closeAt_) {
            application_->window->close();
        }
        return;
    }
    if (session->phase() == NetSession::Phase::Lobby && !lobbyFrom_) {
        lobbyFrom_ = sessionSeconds();
        const OnlineMatch::Summary summary = online.summary();
        std::cout << "connected: " << (summary.path.empty() ? "by address" : summary.path)
                  << " after " << summary.connectSeconds.value_or(0.0) << " s" << std::endl;
    }
    const InputManager& input = InputManager::instance();
    if (!options_.hostPort || session->phase() != NetSession::Phase::Lobby ||
        !input.slot(0).ready() || !input.slot(1).ready()) {
        return;
    }
    if (matchesStarted_ >= options_.matches) {
        leftAt_ = sessionSeconds();
        noteSession();
        online.leave();
        return;
    }
    // The delay is chosen from the round trip: a few measurements first.
    if (!session->roundTripMs() || sessionSeconds() < *lobbyFrom_ + measuringSeconds) {
        return;
    }
    if (!startAsked_) {
        startAsked_ = true;
        online.startMatch(Arenas::instance().chosen().path);
    }
}

// The room's code once the lobby gave it, and what became of the room, as
// they happen: the tests in network namespaces pass the code to the guest.
void Autoplay::tellRoom() {
    const OnlineMatch& online = OnlineMatch::instance();
    const RoomClient* room = online.room();
    if (room != nullptr && roomCodeTold_.empty() && !room->code().empty() &&
        room->role() == RoomClient::Role::Host) {
        roomCodeTold_ = room->code();
        std::cout << "room code: " << roomCodeTold_ << std::endl;
    }
    // A guest's room that failed is gone by now: the message says why.
    const std::string line = room != nullptr                       ? online.roomLine()
                             : roomLineTold_.empty() || lobbyFrom_ ? ""
                                                                   : online.message();
    if (!line.empty() && line != roomLineTold_) {
        roomLineTold_ = line;
        std::cout << "room: " << line << " at " << sessionSeconds() << " s" << std::endl;
    }
}

void Autoplay::noteSession() {
    const OnlineMatch::Summary summary = OnlineMatch::instance().summary();
    RunReport::Session& session = report_.session;
    session.networked = true;
    session.delayFrames = summary.delayFrames;
    session.roundTripMs = summary.roundTripMs.value_or(-1);
    session.seconds = summary.seconds;
    session.bytesSent = summary.bytesSent;
    session.bytesReceived = summary.bytesReceived;
    session.packetsDropped = summary.packetsDropped;
    session.longestStallSeconds = summary.longestStallSeconds;
    session.rollbacks = summary.rollbacks;
    session.deepestRollback = summary.deepestRollback;
    session.ended = summary.ended && !leftAt_;
    session.endMessage = summary.endMessage;
    session.silentSecondsAtEnd = summary.silentSecondsAtEnd;
}

void Autoplay::driveMatch() {
    if (options_.pauseAt > 0 && pauseAndPlayOn()) {
        return;
    }
    const sim::MatchSimulation* match = runningMatch();
    if (match == nullptr) {
        return;
    }
    const int keyboard = keyboardSeat();
    for (std::size_t i = 0; i < bots_.size(); ++i) {
        const int slot = static_cast<int>(i);
        if (!bots_[i] || !match->state().players[i].present) {
            continue;
        }
        // What the other player's bot or computer is after.
        const std::optional<MatchBot>& other = bots_[1 - i];
        const ComputerOpponent* computer = computerInSlot(1 - slot);
        const int otherTarget = other ? other->targetId() : computer ? computer->targetId() : -1;
        const MatchBot::Intent intent = bots_[i]->decide(simulationView(*match, slot), otherTarget);
        if (keyboard >= 0 && slot == keyboard) {
            keysWanted_ = KeyboardBot::fromIntent(intent, match->state().players[i].body.position);
        } else {
            pads_->hold(padOf(slot), intent);
        }
    }
    if (options_.unplugAt > 0) {
        pullAndReplug();
    }
}

// The pause menu opened by the first seated person with its own pause
// control, shot, and closed with the same control: the match clock must
// stand while it is open, and the match must play on after it.
bool Autoplay::pauseAndPlayOn() {
    auto* match = dynamic_cast<GameState*>(StateManager::instance().current);
    if (match == nullptr || pause_.resumed || screenSeconds() < options_.pauseAt) {
        return false;
    }
    const double t = screenSeconds();
    if (pause_.openedAt < 0.0) {
        if (!match->pauseMenu().isOpen()) {
            pressPause();
            return true;
        }
        pause_.openedAt = t;
        pause_.clockLeft = match->secondsLeft();
        pendingScreenshot_ = "match" + std::to_string(matchesStarted_) + "-paused";
        std::cout << "match " << matchesStarted_ << ": paused at " << t << " s, "
                  << pause_.clockLeft << " s left" << std::endl;
        return true;
    }
    if (match->pauseMenu().isOpen()) {
        if (t >= pause_.openedAt + pausedSeconds) {
            pressPause();
        }
        return true;
    }
    if (match->pausedByPlayer()) {
        // "Resume" waits for every key and button to be let go.
        return true;
    }
    pause_.resumed = true;
    std::cout << "match " << matchesStarted_ << ": plays on at " << t << " s, "
              << match->secondsLeft() << " s left" << std::endl;
    if (match->secondsLeft() != pause_.clockLeft) {
        report_.fail("match " + std::to_string(matchesStarted_) +
                     ": the match clock ran while the pause menu was open");
    }
    return false;
}

void Autoplay::pressPause() {
    for (int slot = 0; slot < 2; ++slot) {
        if (!InputManager::instance().slot(slot).ready() || computerInSlot(slot) != nullptr) {
            continue;
        }
        if (slot == keyboardSeat()) {
            if (tapFrame()) {
                keysWanted_.keys.insert(sf::Keyboard::P);
            }
        } else {
            tapPadButton(padOf(slot), PadButton::Start);
        }
        return;
    }
}

void Autoplay::pullAndReplug() {
    auto* match = dynamic_cast<GameState*>(StateManager::instance().current);
    if (!match || match->match() == nullptr || unplug_.resumed) {
        return;
    }
    const sf::Vector2f otherAt = match->match()->state().players[1].body.position;
    RunReport::Match& record = report_.matches.back();
    const double t = screenSeconds();
    std::ostringstream line;
    line << std::fixed << std::setprecision(3);
    if (unplug_.pulledAt < 0.0) {
        if (t < options_.unplugAt) {
            return;
        }
        unplug_.pulledAt = t;
        unplug_.layout = pads_->unplug(padOf(0));
        unplug_.clockLeft = match->secondsLeft();
        unplug_.otherPlayerAt = otherAt;
        line << "P1's \"" << unplug_.layout << "\" pad pulled out at " << t << " s, "
             << unplug_.clockLeft << " s left";
        record.padEvents.push_back(line.str());
        return;
    }
    if (unplug_.newPad < 0) {
        if (t >= unplug_.pulledAt + unpluggedSeconds) {
            const std::string shown = match->gui.get<ui::Label>("pause")->getText();
            unplug_.newPad = pads_->plug(unplug_.layout);
            line << "paused: " << (match->paused ? "yes" : "no") << ", clock "
                 << match->secondsLeft() << " s left, on screen \"" << shown << "\"; a new \""
                 << unplug_.layout << "\" pad plugged in at " << t << " s";
            record.padEvents.push_back(line.str());
            if (!match->paused || match->secondsLeft() != unplug_.clockLeft ||
                shown != "P1: reconnect your gamepad") {
                report_.fail("the match did not pause while P1's pad was out");
            }
        }
        return;
    }
    if (match->paused) {
        pads_->hold(unplug_.newPad, MatchBot::Intent(), true);
        return;
    }
    unplug_.resumed = true;
    const bool stood = otherAt == unplug_.otherPlayerAt;
    line << "resumed at " << t << " s with P1 on pad " << padOf(0) << " (new pad " << unplug_.newPad
         << "), clock " << match->secondsLeft() << " s left, Player 2 "
         << (stood ? "stood still" : "moved") << " while paused";
    record.padEvents.push_back(line.str());
    if (padOf(0) != unplug_.newPad || !stood || match->secondsLeft() != unplug_.clockLeft) {
        report_.fail("the match did not resume as it was left with P1 on the new pad");
    }
}

void Autoplay::watchScreen() {
    const State* current = StateManager::instance().current;
    std::string name;
    for (const auto& [stateName, state] : StateManager::instance().states) {
        if (state.get() == current) {
            name = stateName;
        }
    }
    if (name != screen_) {
        const std::string previous = screen_;
        screen_ = name;
        screenEnteredAt_ = gameSeconds();
        report_.screens.emplace_back(screenEnteredAt_, name);
        if (name == "menu" && previous == "end" && !options_.networked()) {
            auto& objects = GameObjectManager::instance();
            std::string left;
            // The menu's init has already made its own title and backdrop, one of each.
            std::map<std::string, int> menusOwn = {{"title", 1}, {"backdrop", 1}};
            for (const auto* list : {&objects.objects, &objects.newObjects}) {
                for (const auto& object : *list) {
                    const auto own = menusOwn.find(object->name);
                    if (own != menusOwn.end() && own->second > 0) {
                        --own->second;
                    } else {
                        left += " \"" + object->name + "\"";
                    }
                }
            }
            if (!left.empty()) {
                report_.fail("game objects left after the winner screen:" + left);
            }
            if (!InputManager::instance().slot(0).ready() ||
                !InputManager::instance().slot(1).ready()) {
                report_.fail("a seat was emptied by the winner screen");
            }
        }
        enterScreen(name);
    }
}

void Autoplay::enterScreen(const std::string& name) {
    menuShot_ = false;
    if (name == "game") {
        ++matchesStarted_;
        startAsked_ = false;
        report_.matches.emplace_back();
        seen_.clear();
        walls_.clear();
        wallsKnown_ = false;
        escaped_.clear();
        pentagramWatch_ = PentagramWatch();
        pentagramFailed_ = false;
        shotsTaken_ = 0;
        deliveryStart_ = 0;
        deliveriesShot_ = 0;
        feelShotFrame_ = 0;
        unplug_ = Unplug{};
        pause_ = PlayerPause{};
        RunReport::Match& match = report_.matches.back();
        if (options_.networked()) {
            // At once, for whoever waits on the other side of the network.
            std::cout << "match " << matchesStarted_ << " started" << std::endl;
        }
        match.pad1 = InputManager::instance().slot(0).deviceName();
        match.pad2 = InputManager::instance().slot(1).deviceName();
        if (!InputManager::instance().slot(0).ready() ||
            !InputManager::instance().slot(1).ready()) {
            report_.fail("match " + std::to_string(report_.matches.size()) +
                         ": a player has no pad at the start");
        }
        for (std::size_t i = 0; i < bots_.size(); ++i) {
            // A player whose slot holds the computer plays without a pad bot.
            bots_[i].reset();
            // Over the network the other side's bot plays the other player.
            const bool mine = !options_.networked() || static_cast<int>(i) == options_.localSlot();
            if (mine && computerInSlot(static_cast<int>(i)) == nullptr) {
                bots_[i].emplace(botSeed(static_cast<int>(i)));
            }
        }
    } else if (name == "end" && !report_.matches.empty()) {
        RunReport::Match& match = report_.matches.back();
        auto* end = dynamic_cast<EndState*>(StateManager::instance().current);
        auto label = end ? end->gui.get<ui::Label>("Winner") : nullptr;
        match.winnerLine = label ? label->getText() : "";
        match.winner = end ? end->winnerName : "";
        noteChecksum();
        // The match names the computer in its result only when it sees it
        // in the slot, not behind the online delay.
        const std::string expected = expectedWinnerLine(
            match.score1, match.score2,
            options_.networked() ? std::array<std::string, 2>{} : options_.computers);
        if (match.winnerLine != expected) {
            report_.fail("match " + std::to_string(report_.matches.size()) +
                         ": the winner screen says \"" + match.winnerLine +
                         "\", the scores give \"" + expected + "\"");
        }
        if (options_.pauseAt > 0 && !pause_.resumed) {
            report_.fail("match " + std::to_string(report_.matches.size()) +
                         ": the pause menu was not opened and closed again");
        }
        if (options_.unplugAt > 0 && !unplug_.resumed) {
            report_.fail("match " + std::to_string(report_.matches.size()) +
                         ": P1's pad was not pulled out and plugged in again");
        }
        int batsLeft = 0;
        for (const auto& object : GameObjectManager::instance().objects) {
            batsLeft += object->getComponent<BatFigure>() != nullptr ? 1 : 0;
        }
        if (batsLeft != 0) {
            report_.fail("bats left on the screen after the match: " + std::to_string(batsLeft));
        }
        std::cout << "memory after match " << report_.matches.size() << ": " << residentKiB()
                  << " KiB" << std::endl;
        bots_ = {};
    }
    pendingScreenshot_ = name.empty() ? "none" : name;
}

void Autoplay::noteChecksum() {
    const auto& states = StateManager::instance().states;
    const auto game = states.find("game");
    const auto* played =
        game != states.end() ? dynamic_cast<const GameState*>(game->second.get()) : nullptr;
    if (played == nullptr || report_.matches.empty()) {
        return;
    }
    report_.matches.back().checksum = played->checksum;
    report_.matches.back().simulationFrames = played->playedFrames;
}

void Autoplay::watchMatch() {
    const sim::MatchSimulation* played = runningMatch();
    if (played == nullptr) {
        return;
    }
    const sim::MatchState& state = played->state();
    RunReport::Match& match = report_.matches.back();
    match.score1 = scoreOf(0);
    match.score2 = scoreOf(1);
    match.knivesThrown = static_cast<int>(state.knivesMade);
    match.birdsSpawned = static_cast<int>(state.birdsMade);
    for (const sim::BirdState& bird : state.birds) {
        if (!bird.alive) {
            continue;
        }
        // Serials count up from 0 and are never reused: the watch's notes are indexed by them.
        if (bird.serial >= seen_.size()) {
            seen_.resize(bird.serial + 1);
        }
        Seen& seen = seen_[bird.serial];
        if (bird.hit && !seen.hit) {
            seen.hit = true;
            ++match.birdsHit;
        }
        if (bird.scored && !seen.scored) {
            seen.scored = true;
            ++match.birdsDelivered;
            // Its value grows threefold at the wall when it came through the pentagram.
            match.birdsTripled += bird.points == 3 * seen.points ? 1 : 0;
        }
        seen.points = bird.points;
    }
    if (!wallsKnown_) {
        walls_ = wallBoxes(played->arena());
        wallsKnown_ = true;
    }
    for (int slot = 0; slot < 2; ++slot) {
        const char* name = playerNames[slot];
        if (!state.players[static_cast<std::size_t>(slot)].present || escaped_.count(name) != 0) {
            continue;
        }
        if (auto at =
                outsideArena(state.players[static_cast<std::size_t>(slot)].body.position, walls_)) {
            escaped_.insert(name);
            std::ostringstream what;
            what << "match " << matchesStarted_ << ": " << name << " left the arena at "
                 << std::fixed << std::setprecision(3) << screenSeconds() << " s, at (" << at->x
                 << ", " << at->y << ")";
            report_.fail(what.str());
        }
    }
    watchPentagram();
    if (options_.feelShots) {
        takeFeelShots(state);
    }
    const double t = screenSeconds();
    if (shotsTaken_ < 3 && t >= matchShots[shotsTaken_]) {
        std::ostringstream what;
        what << "match" << matchesStarted_ << "-" << static_cast<int>(matchShots[shotsTaken_])
             << "s";
        ++shotsTaken_;
        takeScreenshot(what.str());
    }
}

void Autoplay::watchPentagram() {
    const sim::MatchSimulation* played = runningMatch();
    if (played == nullptr || pentagramFailed_) {
        return;
    }
    const sim::PentagramState& state = played->state().pentagram;
    PentagramWatch::Route pentagram;
    pentagram.route.assign(state.route.begin(), state.route.begin() + state.routeLength);
    pentagram.routeIndex = state.routeIndex;
    pentagram.routePoints = played->arena().pentagramPoints;
    pentagram.speed = state.speed;
    PentagramWatch::Sighting sighting;
    sighting.shown = state.shown;
    sighting.at = state.body.position;
    sighting.simulated = static_cast<double>(played->state().frame) / sim::framesPerSecond;
    if (auto fault = pentagramWatch_.look(pentagram, sighting)) {
        pentagramFailed_ = true;
        std::ostringstream what;
        what << "match " << matchesStarted_ << " at " << std::fixed << std::setprecision(3)
             << screenSeconds() << " s: " << *fault;
        report_.fail(what.str());
    }
}

void Autoplay::drawColliders() {
    const sim::MatchSimulation* match = runningMatch();
    if (!options_.colliders || match == nullptr) {
        return;
    }
    for (const sim::ArenaShape& wall : match->arena().shapes) {
        drawOutline(*application_->window, wall.shape);
    }
}

void Autoplay::takeScreenshot(const std::string& what) {
    if (options_.screenshotDir.empty() || !application_->window->isOpen()) {
        return;
    }
    // What this frame drew is in the back buffer until the next clear.
    application_->render();
    drawColliders();
    sf::Texture texture;
    const sf::Vector2u size = application_->window->getSize();
    if (!texture.create(size.x, size.y)) {
        report_.fail("screenshot " + what + ": no texture of the window's size");
        return;
    }
    texture.update(*application_->window);
    std::filesystem::create_directories(options_.screenshotDir);
    std::ostringstream file;
    file << options_.screenshotDir << "/" << std::setw(2) << std::setfill('0') << ++screenshotIndex_
         << "-" << what << ".png";
    if (!texture.copyToImage().saveToFile(file.str())) {
        report_.fail("screenshot " + file.str() + " could not be written");
    }
}

void Autoplay::takeFeelShots(const sim::MatchState& state) {
    if (state.frame == feelShotFrame_) {
        return;
    }
    constexpr int bigDelivery = 6;
    constexpr int deliveriesShown = 2;
    // From the frame the knife stops: its hold, the points, the shake, the dust settling.
    constexpr std::uint32_t deliveryFrames[] = {0, 2, 4, 6, 7, 9, 12, 18, 30};
    for (const sim::KnifeState& knife : state.knives) {
        if (knife.alive && knife.heldFrames == 1 && knife.points >= bigDelivery &&
            deliveriesShot_ < deliveriesShown && state.frame > deliveryStart_ + 40) {
            deliveryStart_ = state.frame;
            ++deliveriesShot_;
        }
    }
    std::ostringstream what;
    what << "match" << matchesStarted_;
    for (const std::uint32_t after : deliveryFrames) {
        if (deliveriesShot_ > 0 && state.frame == deliveryStart_ + after) {
            what << "-delivery" << deliveriesShot_ << "-f" << std::setw(2) << std::setfill('0')
                 << after;
            feelShotFrame_ = state.frame;
            takeScreenshot(what.str());
            return;
        }
    }
    // Half way through each of the last ten seconds, and the second before them.
    if (state.framesLeft < 11 * 60 + 30 && state.framesLeft % 60 == 30) {
        what << "-countdown-" << std::setw(2) << std::setfill('0') << state.framesLeft / 60 << "s";
        feelShotFrame_ = state.frame;
        takeScreenshot(what.str());
    }
}

void Autoplay::checkOrder() {
    if (options_.networked()) {
        checkNetworked();
        return;
    }
    std::vector<std::string> expected = {"intro", "credits", "menu"};
    if (!options_.screenshotDir.empty()) {
        // The visit for the info screen's picture.
        expected.insert(expected.end(), {"info", "menu"});
    }
    for (int i = 0; i < options_.matches; ++i) {
        expected.insert(expected.end(), {"game", "end", "menu"});
    }
    std::vector<std::string> seen;
    for (const auto& entry : report_.screens) {
        seen.push_back(entry.second);
    }
    if (seen != expected) {
        std::string order;
        for (const std::string& name : seen) {
            order += (order.empty() ? "" : ", ") + name;
        }
        report_.fail("screen order: " + order);
    }
    int total = 0;
    for (const auto& match : report_.matches) {
        total += match.score1 + match.score2;
    }
    if (options_.matches > 0 && total <= 0) {
        report_.fail("the bots scored nothing");
    }
}

void Autoplay::checkNetworked() {
    int finished = 0;
    for (const auto& match : report_.matches) {
        finished += match.winner.empty() ? 0 : 1;
    }
    if (finished != options_.matches) {
        report_.fail(std::to_string(finished) + " of " + std::to_string(options_.matches) +
                     " networked matches played to the end");
    }
    const bool guestDone = options_.joining() && finished == options_.matches;
    if (report_.session.ended && !guestDone) {
        report_.fail("the session ended: " + report_.session.endMessage);
    }
}
