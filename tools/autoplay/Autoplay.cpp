#include "Autoplay.hpp"

#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>
#include <typeinfo>
#include <unordered_map>

#include "actors/Bird.hpp"
#include "actors/Player.hpp"
#include "actors/Projectile.hpp"
#include "app/GameAssembly.hpp"
#include "core/Application.hpp"
#include "core/Controller.hpp"
#include "core/GamepadBackend.hpp"
#include "core/InputManager.hpp"
#include "core/ManualTimeSource.hpp"
#include "core/RandomSource.hpp"
#include "core/SdlGamepadBackend.hpp"
#include "core/SoundManager.hpp"
#include "core/StateManager.hpp"
#include "core/TimeSource.hpp"
#include "level/Arenas.hpp"
#include "match/GameState.hpp"
#include "match/Pentagram.hpp"
#include "physics/BoxCollider.hpp"
#include "physics/Collider.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/TextureCache.hpp"
#include "screens/EndState.hpp"
#include "screens/MenuState.hpp"
#include "ui/Label.hpp"

namespace {

// Match times, in seconds, at which a screenshot is taken.
constexpr double matchShots[] = {10.0, 60.0, 119.0};
// The longest a run may take in game time per match, before it is called stuck.
constexpr double stuckAfterSeconds = 60.0;
constexpr double matchSeconds = 120.0;
constexpr double winnerScreenPause = 1.5;
// How long player 1's pad stays out when --unplug pulls it.
constexpr double unpluggedSeconds = 3.0;
// The level covers the whole 1920 x 1080 game screen.
const sf::Vector2f gameSize(1920.f, 1080.f);

int scoreOf(const std::string& playerName) {
    GameObject* object = GameObjectManager::instance().find(playerName);
    Player* player = object ? object->getComponent<Player>() : nullptr;
    return player ? player->score : 0;
}

// The collider as a box, when its class is BoxCollider or one derived from
// it; each class is looked up once.
BoxCollider* asBox(Collider* collider) {
    static std::unordered_map<const std::type_info*, bool> boxClasses;
    const auto [known, isNew] = boxClasses.try_emplace(collider->exactType(), false);
    if (isNew) {
        known->second = dynamic_cast<BoxCollider*>(collider) != nullptr;
    }
    return known->second ? static_cast<BoxCollider*>(collider) : nullptr;
}

// Where the player stands when its centre is in no solid, unmoving box and
// on the screen; outside it, the walls no longer hold it.
std::optional<sf::Vector2f> outsideArena(const GameObject& player) {
    const sf::Vector2f at = player.getPosition();
    if (at.x < 0.f || at.y < 0.f || at.x > gameSize.x || at.y > gameSize.y) {
        return at;
    }
    for (Collider* collider : PhysicsManager::instance().colliders) {
        // The cheap tests first: most colliders are moving birds.
        if (!collider->hasPhysics || !collider->body || !collider->body->isStatic) {
            continue;
        }
        BoxCollider* box = asBox(collider);
        if (box && box->rectangle().contains(at)) {
            return at;
        }
    }
    return std::nullopt;
}

// The pad in a player slot, or -1.
PadId padInSlot(int slot) {
    const auto* pad =
        dynamic_cast<const Controller*>(InputManager::instance().slot(slot).device.get());
    return pad != nullptr ? pad->padId : -1;
}

PadId padOf(const std::string& playerName) {
    GameObject* object = GameObjectManager::instance().find(playerName);
    Player* player = object ? object->getComponent<Player>() : nullptr;
    return player && player->input ? padInSlot(player->input->index) : -1;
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
    application_ = GameAssembly::makeApplication([this] { return makeWindow(); });
}

Autoplay::~Autoplay() {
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
    return clock_->now().asMicroseconds() / 1e6;
}

double Autoplay::screenSeconds() const {
    return gameSeconds() - screenEnteredAt_;
}

RunReport Autoplay::run() {
    wallStart_ = std::chrono::steady_clock::now();
    application_->init();
    watchScreen();
    const auto framesStart = std::chrono::steady_clock::now();
    report_.startupSeconds = std::chrono::duration<double>(framesStart - wallStart_).count();
    const double limit = (options_.matches + 1) * (matchSeconds + stuckAfterSeconds);
    while (application_->window->isOpen()) {
        if (gameSeconds() > limit) {
            report_.fail("the run did not end within " + std::to_string(limit) + " s of game time");
            break;
        }
        frame();
    }
    application_->shutdown();
    report_.gameSeconds = gameSeconds();
    report_.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - framesStart).count();
    checkOrder();
    return report_;
}

void Autoplay::frame() {
    driveBots();
    const sf::Time dt = sf::microseconds(options_.frameMicroseconds);
    clock_->advance(dt);
    if (options_.realtime) {
        std::this_thread::sleep_until(wallStart_ +
                                      std::chrono::microseconds(clock_->now().asMicroseconds()));
    }
    pollWindowEvents();
    application_->update();
    report_.physicsSteps = application_->fixedStepCount();
    ++report_.frames;
    if (!application_->window->isOpen()) {
        return;
    }
    if (options_.draw) {
        showColliders();
        application_->render();
        application_->window->display();
        // A screen's picture once its first frame has been drawn, not before.
        if (!pendingScreenshot_.empty()) {
            takeScreenshot(pendingScreenshot_);
            pendingScreenshot_.clear();
        }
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
    if (screen_ == "menu") {
        driveMenu();
    } else if (screen_ == "end") {
        driveWinnerScreen();
    } else if (screen_ == "game") {
        driveMatch();
    }
}

void Autoplay::driveMenu() {
    auto* menu = dynamic_cast<MenuState*>(StateManager::instance().current);
    if (!menu || !menu->started) {
        return;
    }
    if (!menuShot_) {
        // Once the menu has bound the pads and names them.
        menuShot_ = true;
        takeScreenshot("menu-pads");
    }
    const int wanted =
        matchesStarted_ < options_.matches ? MenuState::playEntry : MenuState::exitEntry;
    BotPads::Intent intent;
    if (menu->selection != wanted) {
        intent.moveY = menu->selection < wanted ? 1.f : -1.f;
        confirmHeld_ = false;
    } else {
        // "Play" wants a fresh press: let go between presses.
        intent.confirm = !confirmHeld_;
        confirmHeld_ = intent.confirm;
    }
    // Player 1's pad, or the first one plugged in while no slot holds a pad.
    const PadId pad = padInSlot(0);
    pads_->hold(pad >= 0 || pads_->pads.empty() ? pad : pads_->pads.front()->id(), intent);
}

void Autoplay::driveWinnerScreen() {
    if (screenSeconds() < winnerScreenPause) {
        return;
    }
    BotPads::Intent intent;
    intent.confirm = true;
    if (!pads_->pads.empty()) {
        pads_->hold(pads_->pads.back()->id(), intent);
    }
}

void Autoplay::driveMatch() {
    if (!bot1_ || !bot2_) {
        return;
    }
    const float t = static_cast<float>(screenSeconds());
    const int target2 = bot2_->targetId();
    pads_->hold(padOf(bot1_->playerName()), bot1_->decide(t, target2));
    pads_->hold(padOf(bot2_->playerName()), bot2_->decide(t, bot1_->targetId()));
    if (options_.unplugAt > 0) {
        pullAndReplug();
    }
}

void Autoplay::pullAndReplug() {
    auto* match = dynamic_cast<GameState*>(StateManager::instance().current);
    GameObject* other = GameObjectManager::instance().find("Player 2");
    if (!match || !other || unplug_.resumed) {
        return;
    }
    RunReport::Match& record = report_.matches.back();
    const double t = screenSeconds();
    std::ostringstream line;
    line << std::fixed << std::setprecision(3);
    if (unplug_.pulledAt < 0.0) {
        if (t < options_.unplugAt) {
            return;
        }
        unplug_.pulledAt = t;
        unplug_.layout = pads_->unplug(padOf("Player 1"));
        unplug_.clockLeft = match->matchTimeLeft;
        unplug_.otherPlayerAt = other->getPosition();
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
                 << match->matchTimeLeft << " s left, on screen \"" << shown << "\"; a new \""
                 << unplug_.layout << "\" pad plugged in at " << t << " s";
            record.padEvents.push_back(line.str());
            if (!match->paused || match->matchTimeLeft != unplug_.clockLeft ||
                shown != "P1: reconnect your gamepad") {
                report_.fail("the match did not pause while P1's pad was out");
            }
        }
        return;
    }
    if (match->paused) {
        BotPads::Intent press;
        press.confirm = true;
        pads_->hold(unplug_.newPad, press);
        return;
    }
    unplug_.resumed = true;
    const bool stood = other->getPosition() == unplug_.otherPlayerAt;
    line << "resumed at " << t << " s with P1 on pad " << padOf("Player 1") << " (new pad "
         << unplug_.newPad << "), clock " << match->matchTimeLeft << " s left, Player 2 "
         << (stood ? "stood still" : "moved") << " while paused";
    record.padEvents.push_back(line.str());
    if (padOf("Player 1") != unplug_.newPad || !stood ||
        match->matchTimeLeft != unplug_.clockLeft) {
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
        if (name == "menu" && previous == "end") {
            auto& objects = GameObjectManager::instance();
            std::string left;
            for (const auto* list : {&objects.objects, &objects.newObjects}) {
                for (const auto& object : *list) {
                    // The menu's init has already made its own title.
                    if (object->name != "title") {
                        left += " \"" + object->name + "\"";
                    }
                }
            }
            if (!left.empty()) {
                report_.fail("game objects left after the winner screen:" + left);
            }
            if (InputManager::instance().anyBound()) {
                report_.fail("controllers left bound after the winner screen");
            }
        }
        enterScreen(name);
    }
}

void Autoplay::enterScreen(const std::string& name) {
    menuShot_ = false;
    if (name == "game") {
        ++matchesStarted_;
        report_.matches.emplace_back();
        birds_.clear();
        knives_.clear();
        escaped_.clear();
        pentagramWatch_ = PentagramWatch();
        pentagramFailed_ = false;
        shotsTaken_ = 0;
        unplug_ = Unplug{};
        RunReport::Match& match = report_.matches.back();
        match.pad1 = InputManager::instance().slot(0).deviceName();
        match.pad2 = InputManager::instance().slot(1).deviceName();
        if (!InputManager::instance().slot(0).ready() ||
            !InputManager::instance().slot(1).ready()) {
            report_.fail("match " + std::to_string(report_.matches.size()) +
                         ": a player has no pad at the start");
        }
        bot1_.emplace("Player 1", options_.seed * 2u + 1u);
        bot2_.emplace("Player 2", options_.seed * 2u + 2u);
    } else if (name == "end" && !report_.matches.empty()) {
        RunReport::Match& match = report_.matches.back();
        auto* end = dynamic_cast<EndState*>(StateManager::instance().current);
        auto label = end ? end->gui.get<ui::Label>("Winner") : nullptr;
        match.winnerLine = label ? label->getText() : "";
        const std::string expected = expectedWinnerLine(match.score1, match.score2);
        if (match.winnerLine != expected) {
            report_.fail("match " + std::to_string(report_.matches.size()) +
                         ": the winner screen says \"" + match.winnerLine +
                         "\", the scores give \"" + expected + "\"");
        }
        if (options_.unplugAt > 0 && !unplug_.resumed) {
            report_.fail("match " + std::to_string(report_.matches.size()) +
                         ": P1's pad was not pulled out and plugged in again");
        }
        if (Bird::liveCount != 0) {
            report_.fail("birds left alive after the match: " + std::to_string(Bird::liveCount));
        }
        std::cout << "memory after match " << report_.matches.size() << ": " << residentKiB()
                  << " KiB" << std::endl;
        bot1_.reset();
        bot2_.reset();
    }
    pendingScreenshot_ = name.empty() ? "none" : name;
}

void Autoplay::watchMatch() {
    RunReport::Match& match = report_.matches.back();
    match.score1 = scoreOf("Player 1");
    match.score2 = scoreOf("Player 2");
    for (const auto& object : GameObjectManager::instance().objects) {
        if (object->getComponent<Projectile>()) {
            if (knives_.insert(object->id).second) {
                ++match.knivesThrown;
            }
            continue;
        }
        Bird* bird = object->getComponent<Bird>();
        if (!bird) {
            continue;
        }
        auto [seen, isNew] = birds_.try_emplace(object->id);
        match.birdsSpawned += isNew ? 1 : 0;
        if (bird->hit && !seen->second.hit) {
            seen->second.hit = true;
            ++match.birdsHit;
        }
        if (bird->scored && !seen->second.scored) {
            seen->second.scored = true;
            ++match.birdsDelivered;
            // Its value grows threefold at the wall when it came through the pentagram.
            match.birdsTripled += bird->points == 3 * seen->second.points ? 1 : 0;
        }
        seen->second.points = bird->points;
    }
    for (const char* name : {"Player 1", "Player 2"}) {
        GameObject* player = GameObjectManager::instance().find(name);
        if (!player || escaped_.count(name) != 0) {
            continue;
        }
        if (auto at = outsideArena(*player)) {
            escaped_.insert(name);
            std::ostringstream what;
            what << "match " << matchesStarted_ << ": " << name << " left the arena at "
                 << std::fixed << std::setprecision(3) << screenSeconds() << " s, at (" << at->x
                 << ", " << at->y << ")";
            report_.fail(what.str());
        }
    }
    watchPentagram();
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
    GameObject* object = GameObjectManager::instance().find("Pentagram");
    const Pentagram* pentagram = object ? object->getComponent<Pentagram>() : nullptr;
    if (!pentagram || pentagramFailed_) {
        return;
    }
    PentagramWatch::Sighting sighting;
    sighting.shown = object->active;
    sighting.at = object->getPosition();
    sighting.simulated = static_cast<double>(application_->fixedStepCount()) *
                         PhysicsManager::instance().step.asSeconds();
    if (auto fault = pentagramWatch_.look(*pentagram, sighting)) {
        pentagramFailed_ = true;
        std::ostringstream what;
        what << "match " << matchesStarted_ << " at " << std::fixed << std::setprecision(3)
             << screenSeconds() << " s: " << *fault;
        report_.fail(what.str());
    }
}

void Autoplay::showColliders() {
    if (!options_.colliders) {
        return;
    }
    for (const auto& object : GameObjectManager::instance().objects) {
        for (const auto& component : object->components) {
            if (auto* collider = dynamic_cast<Collider*>(component.get())) {
                collider->drawDebug = true;
            }
        }
    }
}

void Autoplay::takeScreenshot(const std::string& what) {
    if (options_.screenshotDir.empty() || !application_->window->isOpen()) {
        return;
    }
    // What this frame drew is in the back buffer until the next clear.
    showColliders();
    application_->render();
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

void Autoplay::checkOrder() {
    std::vector<std::string> expected = {"intro", "credits", "menu"};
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
