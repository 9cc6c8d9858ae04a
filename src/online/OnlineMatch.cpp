/*
 * Runs a match over the network from the application's frame hooks: each update pumps the room,
 * then the session, and the game screen calls back into playFrames for its simulation frames. A
 * host opens a session at once and a room beside it; a guest with a code has just a socket and a
 * room until a way to the host is found, and then that socket becomes the session's link. The room
 * borrows the socket through enet_, so it is closed before the session goes, and the relay after
 * it. The local players' devices are moved about for the session and put back at its end.
 */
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
#include "lobby/LobbyConfig.hpp"
#include "lobby/RoomCode.hpp"
#include "match/GameState.hpp"
#include "match/MatchRules.hpp"
#include "match/SeededStart.hpp"
#include "net/EnetLink.hpp"
#include "net/Link.hpp"
#include "net/NetAddress.hpp"
#include "net/PortMapper.hpp"
#include "net/RouterPort.hpp"
#include "online/OnlineLinks.hpp"
#include "online/RemotePlayerDevice.hpp"
#include "relay/RelayPath.hpp"
#include "rendezvous/Rendezvous.hpp"
#include "replay/ReplayError.hpp"
#include "replay/ReplayLevel.hpp"
#include "rollback/Rollback.hpp"
#include "screens/MenuState.hpp"
#include "settings/CurrentSettings.hpp"

namespace {

// The key in StateManager's states that afterMatchScreen and endSession look for.
const char* const onlineScreen = "online";
// What the room's own datagrams on ENet's socket start with: the lobby's
// "VL" and the punches' "VP" (see EnetLink::takeDatagrams).
constexpr std::uint8_t roomDatagramFirstByte = 'V';

LobbyEndpoint endpointOf(const std::array<std::uint8_t, 4>& address, std::uint16_t port) {
    return LobbyEndpoint::v4(address[0], address[1], address[2], address[3], port);
}

// Takes the first four bytes, so the endpoint must be a V4 one: openRoom's send checks the family
// before it calls this.
std::array<std::uint8_t, 4> ipv4Of(const LobbyEndpoint& endpoint) {
    return {endpoint.address[0], endpoint.address[1], endpoint.address[2], endpoint.address[3]};
}

// This machine's addresses others may reach, with the socket's port.
std::vector<LobbyEndpoint> localEndpoints(std::uint16_t port) {
    std::vector<LobbyEndpoint> endpoints;
    for (const std::string& address : localAddresses()) {
        const std::optional<LobbyEndpoint> parsed = LobbyEndpoint::parse(address, port);
        // Loopback means nothing to another machine, so 127.x is left out. What comes after the
        // message's limit is dropped.
        if (parsed && parsed->address[0] != 127 &&
            endpoints.size() < LobbyMessage::maxLocalAddresses) {
            endpoints.push_back(*parsed);
        }
    }
    return endpoints;
}

// Points into the Arenas list, so it holds as long as that list is not changed; null when no arena
// has the name.
const Arenas::Arena* arenaNamed(const std::string& name) {
    for (const Arenas::Arena& arena : Arenas::instance().list) {
        if (arena.name == name) {
            return &arena;
        }
    }
    return nullptr;
}

// A level outside the list is named by its file: "levels/cave.txt" gives "cave".
std::string arenaNameOf(const std::string& path) {
    for (const Arenas::Arena& arena : Arenas::instance().list) {
        if (arena.path == path) {
            return arena.name;
        }
    }
    return std::filesystem::path(path).stem().string();
}

// Empty both for an arena this game lacks and for one whose level cannot be hashed, so no
// ReplayError reaches the session, which gets this function through identity().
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

// Keeps a hook that was there already and runs it first. Only before is tested for being empty, so
// after must be set.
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

// Defaulted here, where the headers included above make the types held by pointer complete.
OnlineMatch::OnlineMatch() = default;
OnlineMatch::~OnlineMatch() = default;

// To be called once for an application: a second call would chain the hooks again and pump twice
// in each update.
void OnlineMatch::attach(Application& application) {
    application.eachUpdate =
        chained<std::function<void()>>(application.eachUpdate, [this] { pump(); });
    // This hook returns a value, which chained() would lose. When the earlier hook says no,
    // frameReady is not run at all.
    auto ready = std::move(application.simulationFrameReady);
    application.simulationFrameReady = [this, ready] {
        return (!ready || ready()) && frameReady();
    };
    application.afterSimulationFrame =
        chained<std::function<void()>>(application.afterSimulationFrame, [this] { afterFrame(); });
}

// The times this class subtracts from one another all come from here, so secondsNow must not be
// exchanged while a session runs.
double OnlineMatch::now() const {
    return secondsNow ? secondsNow() : TimeSource::current().now().asSeconds();
}

// Read by openOver, so it counts from the next session on, and it goes before a slow link if both
// are set.
void OnlineMatch::useLossyLink(std::uint32_t seed) {
    lossySeed_ = seed;
}

void OnlineMatch::useSlowLink(int roundTripMs) {
    slowRoundTripMs_ = roundTripMs;
}

// True means that the port is listened on. A room that cannot be opened leaves its reason in
// message_ and does not undo the hosting, as friends can still join by address.
bool OnlineMatch::host(std::uint16_t port) {
    EnetLink* listening = nullptr;
    const bool opened =
        openWith(NetSession::Role::Host, [this, port, &listening](std::string& why) {
            std::unique_ptr<EnetLink> link = onlineLinks::listen(
                port, listenAddress, [this] { return now(); }, why);
            // Ownership goes on to the session, perhaps inside a shim, which would hide the ENet
            // link. The plain pointer is kept because the port and the room's datagrams need
            // EnetLink itself.
            listening = link.get();
            return std::unique_ptr<Link>(std::move(link));
        });
    if (opened && listening != nullptr && makePortMapper) {
        // The first try: the router forwards the port, and then anyone can
        // reach it, by the code or by address.
        routerPort_ = listening->port();
        // Made after openWith, whose leave() runs closeRoom and would throw the router away again.
        router_ = std::make_unique<RouterPort>(makePortMapper(), routerPort_);
    }
    if (opened && listening != nullptr && !lobby().empty()) {
        openRoom(true, *listening, "");
    }
    return opened;
}

// True means that the lobby is being asked, not that the host was found. No session exists yet:
// pumpRoom opens it over unconnected_ once the room has reached the host, or reports the failure.
bool OnlineMatch::joinRoom(const std::string& code) {
    leave();
    message_.clear();
    if (lobby().empty()) {
        message_ =
            "no lobby is set for room codes: set lobby = \"host:port\" in settings.toml, "
            "or join by address";
        return false;
    }
    if (!RoomCode::valid(code)) {
        message_ = "a room code is " + std::to_string(RoomCode::length) +
                   " letters and digits, as the host's screen shows it";
        return false;
    }
    try {
        unconnected_ = EnetLink::unconnected();
    } catch (const std::runtime_error& error) {
        message_ = error.what();
        return false;
    }
    openRoom(false, *unconnected_, code);
    // openRoom tells of a failure by leaving room_ null, with message_ set. It has not set enet_
    // then, so the socket can go without closeRoom.
    if (room_ == nullptr) {
        unconnected_.reset();
        return false;
    }
    sessionStart_ = now();
    return true;
}

// An address set on this object goes before the one in the settings, even when it is empty, which
// turns room codes off.
std::string OnlineMatch::lobby() const {
    return lobbyAddress.value_or(CurrentSettings::instance().values().lobby);
}

std::optional<std::pair<std::array<std::uint8_t, 4>, std::uint16_t>> OnlineMatch::lobbyEndpoint() {
    std::string text = lobby();
    // A lobby written without a port gets the lobby's default one.
    if (text.find(':') == std::string::npos) {
        text += ":" + std::to_string(LobbyConfig::defaultPort);
    }
    std::string why;
    const std::optional<NetAddress> address = NetAddress::parse(text, why);
    if (!address) {
        message_ = "the lobby setting \"" + lobby() + "\" is no address: " + why;
        return std::nullopt;
    }
    const auto ipv4 = address->ipv4();
    if (!ipv4) {
        message_ = "cannot find the lobby " + address->host + ": check the lobby setting";
        return std::nullopt;
    }
    return std::make_pair(*ipv4, address->port);
}

// Sets enet_ and room_ together, or neither when the lobby has no usable address. The link is
// borrowed: it must live until closeRoom, which takes the hook off it again.
void OnlineMatch::openRoom(bool hosting, EnetLink& link, const std::string& code) {
    const auto lobbyAt = lobbyEndpoint();
    if (!lobbyAt) {
        return;
    }
    enet_ = &link;
    RoomClient::Setup setup;
    setup.role = hosting ? RoomClient::Role::Host : RoomClient::Role::Guest;
    setup.lobby = endpointOf(lobbyAt->first, lobbyAt->second);
    setup.code = code;
    setup.localPort = link.port();
    setup.locals = localEndpoints(setup.localPort);
    // Goes through enet_ and not through the link captured directly, so that nothing is sent once
    // closeRoom has cleared the pointer. Endpoints of another family are passed over in silence.
    const auto send = [this](const LobbyEndpoint& to, const std::vector<std::uint8_t>& bytes) {
        if (enet_ != nullptr && to.family == LobbyEndpoint::Family::V4) {
            enet_->sendDatagram(ipv4Of(to), to.port, bytes);
        }
    };
    room_ = std::make_unique<RoomClient>(setup, send, now());
    // The room shares ENet's socket, because the way opened through a router belongs to the port
    // it was opened from. Datagrams with this first byte are offered to the room, and the rest
    // stay ENet's.
    link.takeDatagrams(roomDatagramFirstByte, [this](const EnetLink::Datagram& datagram) {
        return room_ != nullptr && enet_ != nullptr &&
               room_->receive(endpointOf(datagram.address, datagram.port), datagram.bytes,
                              datagram.size, now());
    });
}

// May be called with nothing open. The order matters: the room leaves while enet_ still gives it a
// socket, then the hook comes off the link, which may live on in the session for its farewell, and
// unconnected_ goes last, since enet_ may point to it. For the same reason this must run before
// session_ is reset.
void OnlineMatch::closeRoom() {
    if (room_ != nullptr) {
        room_->leave();
    }
    if (enet_ != nullptr) {
        enet_->takeDatagrams(0, nullptr);
    }
    enet_ = nullptr;
    room_.reset();
    router_.reset();
    unconnected_.reset();
}

void OnlineMatch::closeRelay() {
    // After the session: its last word to a relayed guest goes out through here.
    relay_.reset();
    // Cleared with the relay, so that the next one is reported to its room and permits its guest
    // afresh, even if that is the same guest.
    relayTold_ = false;
    permitted_.reset();
}

std::string OnlineMatch::routerLine() const {
    if (router_ == nullptr) {
        return "";
    }
    switch (router_->state()) {
        case RouterPort::State::Asking:
            return "asking the router to forward UDP port " + std::to_string(routerPort_) + "…";
        case RouterPort::State::Mapped: {
            const std::optional<PortMapper::Mapping> mapping = router_->mapping();
            return "the router forwards UDP port " + std::to_string(mapping->outsidePort) + " (" +
                   mapping->how + ")";
        }
        case RouterPort::State::Unavailable:
            return router_->message();
    }
    return "";
}

// Runs at each pump of a host's room and tells the room of the mapping each time it stands, so a
// mapping that comes late, or an address the lobby reports later, is still picked up.
void OnlineMatch::followRouter() {
    if (router_ == nullptr || room_ == nullptr) {
        return;
    }
    const std::optional<PortMapper::Mapping> mapping = router_->mapping();
    if (!mapping) {
        return;
    }
    std::optional<LobbyEndpoint> outside =
        LobbyEndpoint::parse(mapping->outsideAddress, mapping->outsidePort);
    if (!outside && room_->seenAs()) {
        // A router that did not say its address: the one the lobby sees.
        outside = room_->seenAs();
        // The lobby saw the port the router chose for packets going out; callers need the
        // forwarded one. Seen at port 61000 and mapped at 40000, the host is offered at port
        // 40000.
        outside->port = mapping->outsidePort;
    }
    if (outside) {
        room_->routerMapped(*outside, now());
    }
}

// Goes on a step at a time over many pumps: the relay is made when the lobby's ticket has come,
// its outcome is told to the room once, and the guest is permitted as soon as the room knows its
// address.
void OnlineMatch::followRelay() {
    if (room_ == nullptr || room_->role() != RoomClient::Role::Host || enet_ == nullptr) {
        return;
    }
    if (relay_ == nullptr) {
        if (!room_->ticket()) {
            return;
        }
        // Relayed guests come to ENet's socket on loopback, or at the one
        // address it listens on.
        const std::optional<LobbyEndpoint> game = LobbyEndpoint::parse(
            listenAddress.empty() ? "127.0.0.1" : listenAddress, enet_->port());
        relay_ = std::make_unique<RelayPath>(
            *room_->ticket(), game.value_or(LobbyEndpoint::v4(127, 0, 0, 1, enet_->port())));
    }
    // Ready without a relayed address is not told yet: the flag stays false and the next pump
    // looks again.
    if (!relayTold_) {
        const RelayPath::State state = relay_->state();
        if (state == RelayPath::State::Ready && relay_->relayed()) {
            room_->relayReady(*relay_->relayed(), now());
            relayTold_ = true;
        } else if (state == RelayPath::State::Failed) {
            room_->relayFailed(relay_->failure());
            relayTold_ = true;
        }
    }
    const std::optional<LobbyEndpoint> guest = room_->peerSeenAs();
    // Compared with the guest permitted last, so one guest is not permitted anew at each pump,
    // while a guest whose address changes is.
    if (guest && guest != permitted_) {
        relay_->permit(*guest);
        permitted_ = guest;
    }
}

const RoomClient* OnlineMatch::room() const {
    return room_.get();
}

// True from joinRoom until pumpRoom moves the socket into a session or closes the room.
bool OnlineMatch::joiningRoom() const {
    return unconnected_ != nullptr && room_ != nullptr;
}

std::string OnlineMatch::roomLine() const {
    if (room_ == nullptr) {
        return "";
    }
    const bool host = room_->role() == RoomClient::Role::Host;
    switch (room_->stage()) {
        case RoomClient::Stage::Asking:
            return host ? "asking the lobby for a room code…"
                        : "asking the lobby for room " + room_->code() + "…";
        case RoomClient::Stage::Waiting:
            return "waiting for a friend";
        case RoomClient::Stage::Punching:
            return "connecting directly";
        case RoomClient::Stage::Relaying:
            return "connecting through the relay";
        case RoomClient::Stage::Reached:
            return room_->relayed() ? "connecting through the relay" : "connecting directly";
        case RoomClient::Stage::Failed:
            return room_->failure();
    }
    return "";
}

std::string OnlineMatch::roomNotice() const {
    if (room_ == nullptr) {
        return "";
    }
    // A failure goes before a notice, as after it the room has nothing better to tell.
    return room_->stage() == RoomClient::Stage::Failed ? room_->failure() : room_->notice();
}

// Works in two ways. With unconnected_ set, a guest is still looking for the host, and the room
// decides when the session opens or the join fails. Without it the session has the socket, and the
// room is just kept up to date beside it.
void OnlineMatch::pumpRoom() {
    if (room_ == nullptr) {
        return;
    }
    if (unconnected_ != nullptr) {
        // Nothing of ENet's comes before connectTo: only the room's datagrams.
        unconnected_->poll();
    }
    room_->update(now());
    if (room_->role() == RoomClient::Role::Host) {
        followRouter();
        followRelay();
    }
    if (unconnected_ == nullptr) {
        // Only for a guest the host has not answered: once answered_ is set, a failed room no
        // longer ends a session that works without it.
        if (session_ != nullptr && !hosting() && !answered_ &&
            room_->stage() == RoomClient::Stage::Failed) {
            // Through the relay, and nothing came back.
            endSession(room_->failure());
        }
        return;
    }
    if (room_->stage() == RoomClient::Stage::Failed) {
        // No session exists that endSession could close, so the summary is written by hand. The
        // failure is copied first, because closeRoom destroys the room that holds it.
        message_ = room_->failure();
        summary_ = Summary();
        summary_.ended = true;
        summary_.endMessage = message_;
        closeRoom();
        return;
    }
    if (room_->stage() != RoomClient::Stage::Reached || !room_->reached()) {
        return;
    }
    const LobbyEndpoint to = *room_->reached();
    std::string host = to.toString();
    // The text ends in a colon and the port, and connectTo takes the two apart: cutting at the
    // last colon leaves the address alone.
    host = host.substr(0, host.rfind(':'));
    try {
        unconnected_->connectTo({host, to.port});
    } catch (const std::runtime_error& error) {
        message_ = error.what();
        closeRoom();
        return;
    }
    const double joinedAt = sessionStart_;
    // The object itself stays where it is and only its owner changes, so enet_ and the datagram
    // hook go on working in the session.
    std::unique_ptr<Link> link = std::move(unconnected_);
    // Not openWith: its leave() would close the room, which is still needed for the relay's state
    // and the failure. openOver sets sessionStart_ anew, which is why it was saved above.
    openOver(NetSession::Role::Guest, std::move(link));
    // The join's time runs from the code given, not from the way found.
    sessionStart_ = joinedAt;
}

// True means that the link was opened; whether the host answers shows in later pumps.
bool OnlineMatch::join(const std::string& address) {
    return openWith(NetSession::Role::Guest,
                    [&address](std::string& why) { return onlineLinks::connect(address, why); });
}

bool OnlineMatch::openWith(NetSession::Role role,
                           const std::function<std::unique_ptr<Link>(std::string& why)>& open) {
    // What ran before is left before open is called, so two sessions do not overlap. open writes
    // its reason straight into message_.
    leave();
    message_.clear();
    std::unique_ptr<Link> link = open(message_);
    return link != nullptr && openOver(role, std::move(link));
}

// Takes a link that must not be null and makes it the session, wrapped in a shim if one was asked
// for. Whatever was left of earlier matches goes first, so that no old packet reaches the new
// session's match.
bool OnlineMatch::openOver(NetSession::Role role, std::unique_ptr<Link> link) {
    forgetMatches();
    if (lossySeed_) {
        link = onlineLinks::lossy(std::move(link), *lossySeed_, [this] { return now(); });
    } else if (slowRoundTripMs_) {
        link = onlineLinks::slow(std::move(link), *slowRoundTripMs_, [this] { return now(); });
    }
    session_ =
        std::make_unique<NetSession>(role, identity(), std::move(link), [this] { return now(); });
    session_->giveUpAfter(givenUpSeconds);
    // The session offers its match packets here, and the result says whether the packet was one of
    // rollback's.
    session_->matchPackets = [this](const std::vector<std::uint8_t>& bytes) {
        return takeMatchPacket(bytes);
    };
    summary_ = Summary();
    sessionStart_ = now();
    answered_ = false;
    // Needs session_ to be set, as localSlot reads the role from it, and must come before
    // seatPlayers moves a device.
    rememberSeats();
    return true;
}

// leave() comes first, while the clock and the settings still are those the session ran with. It
// also fills summary_, so that is cleared after it.
void OnlineMatch::reset() {
    leave();
    lobbyAddress.reset();
    makePortMapper = nullptr;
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
    // The function itself, not a hash: the session can ask it about whichever arena the other side
    // names.
    me.arenaHash = arenaHash;
    me.rules = rulesVersion;
    return me;
}

// The local player's way out: unlike endSession it sets no message and changes no screen. The room
// closes first, since enet_ points into the session's link; the statistics are read while the
// session exists; the relay goes after it.
void OnlineMatch::leave() {
    closeRoom();
    if (session_ == nullptr) {
        closeRelay();
        return;
    }
    // The other side says "the other player left the match".
    session_->leave("");
    summary_ = withStats();
    summary_.ended = true;
    session_.reset();
    closeRelay();
    inMatch_ = false;
    match_.reset();
    forgetMatches();
    emptySeats();
}

NetSession* OnlineMatch::session() {
    return session_.get();
}

bool OnlineMatch::hosting() const {
    return session_ != nullptr && session_->role() == NetSession::Role::Host;
}

// The host plays slot 0 and the guest slot 1. Without a session it is 0, so after the session's
// end the slot must come from seats_.
int OnlineMatch::localSlot() const {
    return session_ != nullptr && session_->role() == NetSession::Role::Guest ? 1 : 0;
}

// Does nothing for a guest, or outside the lobby phase. It just proposes the match to the session:
// the host's own game begins where the guest's does, in pump, once takeMatchStart gives out the
// start.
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
    // Both sides play with the host's delay.
    session_->startMatch(arenaNameOf(arenaPath), levelHash,
                         static_cast<std::uint32_t>(RandomSource::engine()()), frames,
                         CurrentSettings::instance().values().onlineInputDelay);
}

std::string OnlineMatch::delayLine() const {
    if (session_ == nullptr) {
        return "";
    }
    // In a match the delay is the one agreed at its start; before the first one it is this side's
    // own setting. A direct link with 3 frames and a 48 ms round trip reads "direct, delay 3
    // frames, 48 ms".
    const int delay =
        match_ ? match_->delayFrames : CurrentSettings::instance().values().onlineInputDelay;
    std::string text = room_ == nullptr   ? ""
                       : room_->relayed() ? "through the relay, "
                                          : "direct, ";
    text += "delay " + std::to_string(delay) + (delay == 1 ? " frame" : " frames");
    if (const std::optional<int> roundTrip = session_->roundTripMs()) {
        text += ", " + std::to_string(*roundTrip) + " ms";
    }
    return text;
}

// Empty unless a match is on. Long silence goes before a short wait, and its seconds are cut, not
// rounded: 7.9 shows as 7.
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
    if (waitingSince_ && now() - *waitingSince_ >= NetSession::lateNoticeSeconds) {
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
    // Without an online screen among the states, the match goes back to the menu.
    return StateManager::instance().states.count(onlineScreen) != 0 ? onlineScreen : "menu";
}

// Counts the frames the game screen has played, and is empty outside a match or when the "game"
// state is missing or of another type.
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

// Null unless the current screen is a game with its online part set, so a local match is left
// alone; afterFrame takes null as the sign that the match was left.
GameState* OnlineMatch::onlineGame() const {
    auto* game = dynamic_cast<GameState*>(StateManager::instance().current);
    return game != nullptr && game->online ? game : nullptr;
}

// Fresh figures while a session runs, and after it those kept at its end.
OnlineMatch::Summary OnlineMatch::summary() const {
    return session_ != nullptr ? withStats() : summary_;
}

// Needs a session. It starts from summary_, so that what was gathered elsewhere, such as the
// stalls and the path, stays beside the session's own counts.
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
    // First, because it may open a session or end the one there is: session_ is tested after it.
    pumpRoom();
    if (session_ == nullptr) {
        return;
    }
    session_->update();
    // Once true it stays so for this session. Ended does not count as an answer, so a guest turned
    // away at once is treated by endSession as a failed join.
    answered_ = answered_ || (session_->phase() != NetSession::Phase::Waiting &&
                              session_->phase() != NetSession::Phase::Ended);
    if (answered_ && room_ != nullptr) {
        // The host's bridge hears relayed guests only.
        room_->connected(hosting() ? relay_ != nullptr && relay_->peers() > 0 : room_->relayed(),
                         now());
    }
    // Set in the first pump after the answer and then left alone, so the time and the path
    // describe how the connection was made.
    if (answered_ && !summary_.connectSeconds) {
        summary_.connectSeconds = now() - sessionStart_;
        if (room_ != nullptr) {
            summary_.path = room_->relayed() ? "relayed" : "direct";
        }
    }
    if (finishing_ != nullptr) {
        // That match is over on this side and is updated just to send what it still owes, so its
        // input is empty.
        finishing_->update([] { return sim::SlotInput{}; });
    }
    // Comes before the test of the phase, so that an end it brings about is dealt with in this
    // same pump.
    if (rollback_ != nullptr && rollback_->desyncFrame()) {
        session_->outOfStep(*rollback_->desyncFrame());
    }
    if (session_->phase() == NetSession::Phase::Ended) {
        // Taken while the session still exists; endSession resets it.
        summary_ = withStats();
        summary_.silentSecondsAtEnd = session_->secondsSilent();
        endSession(session_->endMessage());
        return;
    }
    if (session_->phase() != NetSession::Phase::Waiting) {
        // Asked at each pump, but seatPlayers returns at once when the remote device already sits
        // there.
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

// Does not hold a frame back itself; it is a hook at the right moment to read the network once
// more before the frame is played.
bool OnlineMatch::frameReady() {
    if (inMatch_ && session_ != nullptr) {
        // What came since the display frame began: a guess no older than it must be.
        session_->update();
    }
    return true;
}

// False leaves the packet to the session. A rollback packet gives true even when no match wants it
// and it is dropped, as nobody else could read it.
bool OnlineMatch::takeMatchPacket(const std::vector<std::uint8_t>& bytes) {
    if (!rollback::wire::isRollbackMessage(bytes)) {
        return false;
    }
    const std::optional<rollback::wire::Received> message = rollback::wire::decode(bytes);
    const std::uint8_t match =
        message ? std::visit([](const auto& m) { return m.match; }, *message) : 0;
    // The match just finished is asked too: the other side may still be sending for it while the
    // next one runs.
    for (rollback::RollbackSession* session : {rollback_.get(), finishing_.get()}) {
        if (session != nullptr && session->settings().match == match) {
            session->receive(bytes);
            return true;
        }
    }
    // The other side may begin the match a little before this side's screen
    // does: what it sends meanwhile waits (its checksums go only once); the
    // session drops what is of another match.
    constexpr std::size_t earlyKept = 256;
    // Once 256 packets wait, further ones are dropped, so a side that never gets to its match does
    // not fill the memory. playFrames hands them over when it makes the rollback session.
    if (rollback_ == nullptr && early_.size() < earlyKept) {
        early_.push_back(bytes);
    }
    return true;
}

// Called by the game screen through online.play. It moves the rollback session on by one display
// frame and returns what was played, what was taken back and what is now certain. Without a
// session or a match the result is empty.
GameState::OnlineFrames OnlineMatch::playFrames(sim::MatchSimulation& match,
                                                const std::function<sim::SlotInput()>& readLocal) {
    GameState::OnlineFrames out;
    if (session_ == nullptr || !match_) {
        return out;
    }
    // Made at the first call and not in beginMatch, because the simulation it steers arrives with
    // this call.
    if (rollback_ == nullptr) {
        rollback::Settings settings;
        settings.localSlot = localSlot();
        // The number came from the host, so it is brought into the range RollbackSession takes: -2
        // becomes 0.
        settings.inputDelay =
            std::clamp(match_->delayFrames, 0, rollback::RollbackSession::maxInputDelay);
        settings.match = match_->match;
        rollback_ = std::make_unique<rollback::RollbackSession>(match, session_->matchLink(),
                                                                settings, [this] { return now(); });
        settledTold_ = 0;
        lastPlayedAt_.reset();
        // Before the first update, so that it starts with the other side's early inputs instead of
        // guesses.
        for (const std::vector<std::uint8_t>& bytes : early_) {
            rollback_->receive(bytes);
        }
        early_.clear();
    }
    rollback::RollbackSession& session = *rollback_;
    rollback::DisplayFrame shown = session.update(readLocal);
    out.fresh = std::move(shown.fresh);
    out.cancelled = std::move(shown.cancelled);
    // Gives out each confirmed frame once and in order: with 10 told and 13 confirmed, frames 10,
    // 11 and 12 go out and the next call starts at 13.
    for (; settledTold_ < session.confirmedFrames(); ++settledTold_) {
        out.settled.push_back(session.confirmedInputs(settledTold_));
    }
    out.finished = session.finished();
    if (out.finished) {
        // The screen ends its match now; the session tells the rest without it.
        session.letMatchGo();
    }
    const double at = now();
    // Also with every frame played, for the last inputs of the other side's.
    waiting_ = !out.finished && shown.played == 0 && !shown.heldBack;
    // waitingSince_ keeps the moment the wait began, not the latest frame of it, so waitLine can
    // measure its length.
    if (!waiting_) {
        waitingSince_.reset();
    } else if (!waitingSince_) {
        waitingSince_ = at;
    }
    constexpr std::uint32_t firstSecond = 60;
    if (shown.played > 0 || out.finished) {
        // The start, where both sides still get in step, is not counted. One frame's time is taken
        // off the gap: 0.25 s between two played frames is a stall of about 0.233 s.
        if (lastPlayedAt_ && session.frame() > firstSecond) {
            const double stall = at - *lastPlayedAt_ - 1.0 / 60;
            summary_.longestStallSeconds = std::max(summary_.longestStallSeconds, stall);
        }
        lastPlayedAt_ = at;
    }
    // Copied at each call, since the rollback session is gone by the time the summary is read.
    // They are not added up: a new match replaces the figures of the last.
    summary_.rollbacks = session.stats().rollbacks;
    summary_.deepestRollback = session.stats().deepestRollback;
    return out;
}

void OnlineMatch::afterFrame() {
    if (!inMatch_ || session_ == nullptr) {
        return;
    }
    if (onlineGame() != nullptr) {
        return;
    }
    // The match's first frame enters the game screen: any other after it has ended the match.
    endMatch();
}

// Puts the other side's device into its slot and notes in seats_ what had to make room. It may be
// called again and again: the first test ends it once that device is there.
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
            // A lone player sitting in the other side's slot moves to this side's: a guest's
            // player in slot 0 goes to slot 1. With both slots taken, the second player's device
            // waits in setAside instead.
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
    // False when nobody had a device yet; restoreSeats then puts a device that came during the
    // session into slot 0.
    seats_.anySeated = input.slot(0).device != nullptr || input.slot(1).device != nullptr;
}

// The local players as they sat before the session; one who came alone
// to the lobby takes player 1's place.
void OnlineMatch::restoreSeats() {
    InputManager& input = InputManager::instance();
    // The session is gone by now: its role is remembered.
    const int local = seats_.localSlot;
    const int other = 1 - local;
    // Goes back only to an empty slot, and not if a slot has taken the same device meanwhile, or
    // two players would share it.
    if (seats_.setAside != nullptr && input.slot(other).device == nullptr &&
        !input.holdsSame(*seats_.setAside)) {
        input.seatAt(other, std::move(seats_.setAside));
    }
    // Both cases move this side's device. A guest's player brought from slot 0 to 1 goes back to
    // 0, and so does one who first sat down in slot 1 during the session. The second case cannot
    // arise for a host, whose own slot is 0.
    const bool backOver = seats_.movedOver && input.slot(other).device == nullptr;
    const bool toFirst = !seats_.anySeated && input.slot(0).device == nullptr;
    if ((backOver || toFirst) && input.slot(local).device != nullptr) {
        input.seatAt(backOver ? other : 0, std::move(input.slot(local).device));
    }
    // A device set aside that found no place is let go here.
    seats_ = LocalSeats();
}

void OnlineMatch::beginMatch(const NetSession::MatchStart& start) {
    const Arenas::Arena* arena = arenaNamed(start.arenaName);
    if (arena == nullptr) {
        // The session checked the arena before agreeing to the start.
        const std::string why = "this game does not have the host's arena " + start.arenaName;
        // leave() tells the other side and removes the session; endSession, finding none, then
        // sets the message and goes to the menu.
        leave();
        endSession(why);
        return;
    }
    // Before bindPads, so that the other side's slot is taken and no pad of this side's is put
    // there.
    seatPlayers();
    // An empty seat of this side's takes a pad, as the menu would give it one.
    InputManager::instance().bindPads();
    GameState& game = SeededStart::begin({arena->path, start.seed, start.matchFrames});
    GameState::Online online;
    online.localSlot = localSlot();
    online.play = [this](sim::MatchSimulation& match,
                         const std::function<sim::SlotInput()>& readLocal) {
        return playFrames(match, readLocal);
    };
    online.leave = [this] { leave(); };
    online.afterMatch = afterMatchScreen();
    game.online = std::move(online);
    if (rollback_ != nullptr) {
        // The last match, over here, may still owe the other side its last inputs.
        finishing_ = rollback_->finished() ? std::move(rollback_) : nullptr;
        rollback_.reset();
    }
    waiting_ = false;
    waitingSince_.reset();
    // playFrames returns nothing until this is set, and takes the match's number and its delay
    // from it.
    match_ = start;
    inMatch_ = true;
    ++summary_.matchesStarted;
    summary_.delayFrames = start.delayFrames;
}

// match_ stays set, so delayLine shows this match's delay until the next start or the session's
// end.
void OnlineMatch::endMatch() {
    inMatch_ = false;
    waiting_ = false;
    waitingSince_.reset();
    if (rollback_ != nullptr) {
        finishing_ = rollback_->finished() ? std::move(rollback_) : nullptr;
        rollback_.reset();
    }
    // If the session ended or moved on by itself, there is no match left to report as over.
    if (session_ != nullptr && session_->phase() == NetSession::Phase::Playing) {
        session_->matchOver();
    }
}

// Takes why by value: callers pass texts held by the room or the session, and both are destroyed
// below. It ends the session from outside the player's choice, with a message and, for most cases,
// a change to the menu.
void OnlineMatch::endSession(std::string why) {
    // Must be worked out before session_ is reset, since both the role and the answer belong to
    // that session.
    const bool joinFailed =
        session_ != nullptr && session_->role() == NetSession::Role::Guest && !answered_;
    closeRoom();
    message_ = why;
    summary_.ended = true;
    summary_.endMessage = why;
    session_.reset();
    closeRelay();
    inMatch_ = false;
    match_.reset();
    forgetMatches();
    emptySeats();
    StateManager& states = StateManager::instance();
    if (joinFailed && states.current != nullptr &&
        states.current == states.getState(onlineScreen)) {
        // The online screen offers the address again, with why it failed.
        return;
    }
    auto* menu = dynamic_cast<MenuState*>(states.getState("menu"));
    // The state is cleared already, so afterFrame does not take the change of screen for a match
    // to end.
    if (menu != nullptr && states.current != menu) {
        // A match left here ends as any left match does: its replay is kept.
        menu->notice = why;
        states.switchState("menu");
    }
}

// Drops the running match, the one still finishing and the packets kept for the next, and so
// serves both a new session and the end of one.
void OnlineMatch::forgetMatches() {
    early_.clear();
    rollback_.reset();
    finishing_.reset();
    waiting_ = false;
    waitingSince_.reset();
}

void OnlineMatch::emptySeats() {
    for (int index = 0; index < InputManager::slotCount; ++index) {
        InputSlot& place = InputManager::instance().slot(index);
        // The remote devices go first, because restoreSeats gives places back only where a slot is
        // empty.
        if (dynamic_cast<RemotePlayerDevice*>(place.device.get()) != nullptr) {
            place.device.reset();
        }
    }
    restoreSeats();
}
