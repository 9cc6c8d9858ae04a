#include "online/OnlineMatch.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/Application.hpp"
#include "core/InputManager.hpp"
#include "core/RandomSource.hpp"
#include "core/StateManager.hpp"
#include "core/TimeSource.hpp"
#include "level/Arenas.hpp"
#include "match/GameState.hpp"
#include "match/MatchRules.hpp"
#include "match/SeededStart.hpp"
#include "net/Link.hpp"
#include "net/NetAddress.hpp"
#include "online/DelayedDevice.hpp"
#include "online/OnlineLinks.hpp"
#include "online/RemotePlayerDevice.hpp"
#include "replay/ReplayError.hpp"
#include "replay/ReplayLevel.hpp"
#include "screens/MenuState.hpp"
#include "settings/CurrentSettings.hpp"

namespace {

const char* const onlineScreen = "online";

const Arenas::Arena* arenaNamed(const std::string& name) {
    for (const Arenas::Arena& arena : Arenas::instance().list) {
        if (arena.name == name) {
            return &arena;
        }
    }
    return nullptr;
}

std::string arenaNameOf(const std::string& path) {
    for (const Arenas::Arena& arena : Arenas::instance().list) {
        if (arena.path == path) {
            return arena.name;
        }
    }
    return std::filesystem::path(path).stem().string();
}

std::optional<std::uint64_t> arenaHash(const std::string& name) {
    const Arenas::Arena* arena = arenaNamed(name);
    if (arena == nullptr) {
        return std::nullopt;
    }
    try {
        return ReplayLevel::hashOf(arena->path);
    } catch (const ReplayError&) {
        return std::nullopt;
    }
}

template <typename Hook>
Hook chained(Hook before, Hook after) {
    if (!before) {
        return after;
    }
    return [before, after] {
        before();
        after();
    };
}

}  // namespace

OnlineMatch& OnlineMatch::instance() {
    static OnlineMatch match;
    return match;
}

OnlineMatch::OnlineMatch() = default;

void OnlineMatch::attach(Application& application) {
    application.eachUpdate =
        chained<std::function<void()>>(application.eachUpdate, [this] { pump(); });
    auto ready = std::move(application.simulationFrameReady);
    application.simulationFrameReady = [this, ready] {
        return (!ready || ready()) && frameReady();
    };
    application.afterSimulationFrame =
        chained<std::function<void()>>(application.afterSimulationFrame, [this] { afterFrame(); });
}

double OnlineMatch::now() const {
    return secondsNow ? secondsNow() : TimeSource::current().now().asSeconds();
}

void OnlineMatch::useLossyLink(std::uint32_t seed) {
    lossySeed_ = seed;
}

void OnlineMatch::useSlowLink(int roundTripMs) {
    slowRoundTripMs_ = roundTripMs;
}

bool OnlineMatch::host(std::uint16_t port) {
    return openWith(NetSession::Role::Host, [this, port](std::string& why) {
        return onlineLinks::listen(
            port, listenAddress, [this] { return now(); }, why);
    });
}

bool OnlineMatch::join(const std::string& address) {
    return openWith(NetSession::Role::Guest,
                    [&address](std::string& why) { return onlineLinks::connect(address, why); });
}

bool OnlineMatch::openWith(NetSession::Role role,
                           const std::function<std::unique_ptr<Link>(std::string& why)>& open) {
    leave();
    message_.clear();
    std::unique_ptr<Link> link = open(message_);
    return link != nullptr && openOver(role, std::move(link));
}

bool OnlineMatch::openOver(NetSession::Role role, std::unique_ptr<Link> link) {
    if (lossySeed_) {
        link = onlineLinks::lossy(std::move(link), *lossySeed_, [this] { return now(); });
    } else if (slowRoundTripMs_) {
        link = onlineLinks::slow(std::move(link), *slowRoundTripMs_, [this] { return now(); });
    }
    session_ =
        std::make_unique<NetSession>(role, identity(), std::move(link), [this] { return now(); });
    session_->giveUpAfter(givenUpSeconds);
    summary_ = Summary();
    sessionStart_ = now();
    stalledSince_.reset();
    answered_ = false;
    rememberSeats();
    return true;
}

void OnlineMatch::reset() {
    leave();
    message_.clear();
    summary_ = Summary();
    lossySeed_.reset();
    slowRoundTripMs_.reset();
    secondsNow = nullptr;
    givenUpSeconds = NetSession::givenUpSeconds;
    gameVersion = "0";
    rulesVersion = MatchRules::rulesVersion;
    playerName.reset();
    listenAddress.clear();
}

NetSession::Identity OnlineMatch::identity() const {
    NetSession::Identity me;
    me.version = gameVersion;
    me.name = playerName.value_or(CurrentSettings::instance().values().name);
    me.arenaHash = arenaHash;
    me.rules = rulesVersion;
    return me;
}

void OnlineMatch::leave() {
    if (session_ == nullptr) {
        return;
    }
    // The other side says "the other player left the match".
    session_->leave("");
    summary_ = withStats();
    summary_.ended = true;
    session_.reset();
    inMatch_ = false;
    match_.reset();
    emptySeats();
}

NetSession* OnlineMatch::session() {
    return session_.get();
}

bool OnlineMatch::hosting() const {
    return session_ != nullptr && session_->role() == NetSession::Role::Host;
}

int OnlineMatch::localSlot() const {
    return session_ != nullptr && session_->role() == NetSession::Role::Guest ? 1 : 0;
}

void OnlineMatch::startMatch(const std::string& arenaPath) {
    if (session_ == nullptr || !hosting() || session_->phase() != NetSession::Phase::Lobby) {
        return;
    }
    std::uint64_t levelHash = 0;
    try {
        levelHash = ReplayLevel::hashOf(arenaPath);
    } catch (const ReplayError& error) {
        message_ = error.what();
        return;
    }
    const std::uint32_t frames =
        MatchRules::matchFrames(CurrentSettings::instance().values().matchSeconds);
    session_->startMatch(arenaNameOf(arenaPath), levelHash,
                         static_cast<std::uint32_t>(RandomSource::engine()()), frames);
}

std::string OnlineMatch::delayLine() const {
    if (session_ == nullptr) {
        return "";
    }
    const int delay = session_->delayFrames();
    std::string text = "delay " + std::to_string(delay) + (delay == 1 ? " frame" : " frames");
    if (const std::optional<int> roundTrip = session_->roundTripMs()) {
        text += ", " + std::to_string(*roundTrip) + " ms";
    }
    return text;
}

std::string OnlineMatch::waitLine() const {
    const std::optional<std::uint32_t> frame = matchFrame();
    if (session_ == nullptr || !frame) {
        return "";
    }
    const double silent = session_->secondsSilent();
    if (silent >= NetSession::lostSeconds) {
        return "the other player is not answering (" + std::to_string(static_cast<int>(silent)) +
               " s)";
    }
    if (session_->secondsLate(*frame) >= NetSession::lateNoticeSeconds) {
        return "waiting for the other player";
    }
    return "";
}

const std::string& OnlineMatch::message() const {
    return message_;
}

std::vector<std::string> OnlineMatch::localAddresses() {
    return ::localAddresses();
}

std::string OnlineMatch::afterMatchScreen() const {
    return StateManager::instance().states.count(onlineScreen) != 0 ? onlineScreen : "menu";
}

std::optional<std::uint32_t> OnlineMatch::matchFrame() const {
    if (!inMatch_ || session_ == nullptr) {
        return std::nullopt;
    }
    const auto& states = StateManager::instance().states;
    const auto game = states.find("game");
    if (game == states.end()) {
        return std::nullopt;
    }
    const auto* played = dynamic_cast<const GameState*>(game->second.get());
    if (played == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(played->playedFrames);
}

bool OnlineMatch::localInputHeld() const {
    const GameState* game = onlineGame();
    return game != nullptr && game->localInputHeld();
}

GameState* OnlineMatch::onlineGame() const {
    auto* game = dynamic_cast<GameState*>(StateManager::instance().current);
    return game != nullptr && game->online ? game : nullptr;
}

OnlineMatch::Summary OnlineMatch::summary() const {
    return session_ != nullptr ? withStats() : summary_;
}

OnlineMatch::Summary OnlineMatch::withStats() const {
    Summary summary = summary_;
    const NetSession::Stats stats = session_->stats();
    summary.bytesSent = stats.bytesSent;
    summary.bytesReceived = stats.bytesReceived;
    summary.packetsDropped = stats.packetsDropped;
    summary.roundTripMs = session_->roundTripMs();
    summary.seconds = now() - sessionStart_;
    return summary;
}

void OnlineMatch::pump() {
    if (session_ == nullptr) {
        return;
    }
    session_->update();
    answered_ = answered_ || (session_->phase() != NetSession::Phase::Waiting &&
                              session_->phase() != NetSession::Phase::Ended);
    if (session_->phase() == NetSession::Phase::Ended) {
        summary_ = withStats();
        summary_.silentSecondsAtEnd = session_->secondsSilent();
        endSession(session_->endMessage());
        return;
    }
    if (session_->phase() != NetSession::Phase::Waiting) {
        seatPlayers();
    }
    if (std::optional<NetSession::MatchStart> start = session_->takeMatchStart()) {
        beginMatch(*start);
    }
    showStatus();
}

void OnlineMatch::showStatus() {
    if (GameState* game = onlineGame()) {
        const std::string waiting = waitLine();
        game->showOnlineStatus(waiting.empty() ? delayLine() : waiting);
    }
}

bool OnlineMatch::frameReady() {
    const std::optional<std::uint32_t> frame = matchFrame();
    if (!frame) {
        stalledSince_.reset();
        return true;
    }
    // What came since the display frame began: a frame waits no longer than it must.
    session_->update();
    const bool ready =
        session_->phase() == NetSession::Phase::Playing && session_->frameReady(*frame);
    const double at = now();
    if (ready) {
        stalledSince_.reset();
    } else if (!stalledSince_) {
        stalledSince_ = at;
    }
    if (stalledSince_) {
        summary_.longestStallSeconds = std::max(summary_.longestStallSeconds, at - *stalledSince_);
    }
    return ready;
}

void OnlineMatch::afterFrame() {
    if (!inMatch_ || session_ == nullptr) {
        return;
    }
    if (const GameState* game = onlineGame()) {
        if (game->playedFrames > 0) {
            session_->reportChecksum(static_cast<std::uint32_t>(game->playedFrames - 1),
                                     game->checksum);
        }
        return;
    }
    // The match's first frame enters the game screen: any other after it has ended the match.
    endMatch();
}

void OnlineMatch::seatPlayers() {
    InputManager& input = InputManager::instance();
    const int local = localSlot();
    InputSlot& theirs = input.slot(1 - local);
    if (dynamic_cast<RemotePlayerDevice*>(theirs.device.get()) != nullptr) {
        return;
    }
    if (theirs.device != nullptr) {
        // This side's one player sits in this side's own slot; the other
        // local player waits for the session's end.
        if (input.slot(local).device == nullptr) {
            input.seatAt(local, std::move(theirs.device));
            seats_.movedOver = true;
        } else {
            seats_.setAside = std::move(theirs.device);
        }
    }
    theirs.device = std::make_unique<RemotePlayerDevice>(*this);
}

void OnlineMatch::rememberSeats() {
    const InputManager& input = InputManager::instance();
    seats_ = LocalSeats();
    seats_.localSlot = localSlot();
    seats_.anySeated = input.slot(0).device != nullptr || input.slot(1).device != nullptr;
}

// The local players as they sat before the session; one who came alone
// to the lobby takes player 1's place.
void OnlineMatch::restoreSeats() {
    InputManager& input = InputManager::instance();
    // The session is gone by now: its role is remembered.
    const int local = seats_.localSlot;
    const int other = 1 - local;
    if (seats_.setAside != nullptr && input.slot(other).device == nullptr &&
        !input.holdsSame(*seats_.setAside)) {
        input.seatAt(other, std::move(seats_.setAside));
    }
    const bool backOver = seats_.movedOver && input.slot(other).device == nullptr;
    const bool toFirst = !seats_.anySeated && input.slot(0).device == nullptr;
    if ((backOver || toFirst) && input.slot(local).device != nullptr) {
        input.seatAt(backOver ? other : 0, std::move(input.slot(local).device));
    }
    seats_ = LocalSeats();
}

void OnlineMatch::beginMatch(const NetSession::MatchStart& start) {
    const Arenas::Arena* arena = arenaNamed(start.arenaName);
    if (arena == nullptr) {
        // The session checked the arena before agreeing to the start.
        const std::string why = "this game does not have the host's arena " + start.arenaName;
        leave();
        endSession(why);
        return;
    }
    unwrapLocalDevice();
    seatPlayers();
    // An empty seat of this side's takes a pad, as the menu would give it one.
    InputManager::instance().bindPads();
    GameState& game = SeededStart::begin({arena->path, start.seed, start.matchFrames});
    GameState::Online online;
    online.localSlot = localSlot();
    online.liveInput = [this] {
        const DelayedDevice* device = delayedDevice();
        return device != nullptr ? device->live() : InputRecord();
    };
    online.leave = [this] { leave(); };
    online.afterMatch = afterMatchScreen();
    game.online = std::move(online);
    InputSlot& mine = InputManager::instance().slot(localSlot());
    mine.device = std::make_unique<DelayedDevice>(*this, std::move(mine.device));
    match_ = start;
    inMatch_ = true;
    ++summary_.matchesStarted;
    summary_.delayFrames = start.delayFrames;
}

void OnlineMatch::endMatch() {
    inMatch_ = false;
    unwrapLocalDevice();
    if (session_ != nullptr && session_->phase() == NetSession::Phase::Playing) {
        session_->matchOver();
    }
}

void OnlineMatch::endSession(std::string why) {
    const bool joinFailed =
        session_ != nullptr && session_->role() == NetSession::Role::Guest && !answered_;
    message_ = why;
    summary_.ended = true;
    summary_.endMessage = why;
    session_.reset();
    inMatch_ = false;
    match_.reset();
    emptySeats();
    StateManager& states = StateManager::instance();
    if (joinFailed && states.current != nullptr &&
        states.current == states.getState(onlineScreen)) {
        // The online screen offers the address again, with why it failed.
        return;
    }
    auto* menu = dynamic_cast<MenuState*>(states.getState("menu"));
    if (menu != nullptr && states.current != menu) {
        // A match left here ends as any left match does: its replay is kept.
        menu->notice = why;
        states.switchState("menu");
    }
}

DelayedDevice* OnlineMatch::delayedDevice() const {
    return dynamic_cast<DelayedDevice*>(InputManager::instance().slot(localSlot()).device.get());
}

void OnlineMatch::unwrapLocalDevice() {
    for (int index = 0; index < InputManager::slotCount; ++index) {
        InputSlot& place = InputManager::instance().slot(index);
        if (auto* delayed = dynamic_cast<DelayedDevice*>(place.device.get())) {
            place.device = delayed->release();
        }
    }
}

void OnlineMatch::emptySeats() {
    unwrapLocalDevice();
    for (int index = 0; index < InputManager::slotCount; ++index) {
        InputSlot& place = InputManager::instance().slot(index);
        if (dynamic_cast<RemotePlayerDevice*>(place.device.get()) != nullptr) {
            place.device.reset();
        }
    }
    restoreSeats();
}
