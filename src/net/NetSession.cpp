#include "net/NetSession.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <type_traits>
#include <utility>

#include "net/Lockstep.hpp"
#include "net/NetMessage.hpp"

namespace {

static_assert(NetSession::maxDelayFrames == NetMessage::maxDelayFrames,
              "a start's delay is read within the session's bounds");

constexpr double frameSeconds = 1.0 / 60;
// Each side pings once a second: 4 small messages a second in all.
constexpr double pingSeconds = 1;
// While the match waits, the unacknowledged records go again this often.
constexpr double resendSeconds = 1.0 / 30;
constexpr std::size_t maxPingsOut = 8;
// A new round trip counts this much in the smoothed one.
constexpr double roundTripWeight = 0.125;
// Before the first round trip is known (a start right after joining), the
// longest delay: a short one on a slow link would stall every few frames.
constexpr int unmeasuredDelayFrames = NetSession::maxDelayFrames;
constexpr std::uint32_t checksumInterval = 60;
// Checksums kept waiting for the other side's of the same frame.
constexpr std::size_t maxChecksumsKept = 64;

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

struct NetSession::Impl {
    Role role;
    Identity me;
    std::unique_ptr<Link> link;
    std::function<double()> now;

    Phase phase = Phase::Waiting;
    std::string endMessage;
    std::string peerName;
    // The host's arena as chosen in the lobby: its own, or as the host told the guest.
    std::string arena;
    Stats stats;

    bool connected = false;
    double givenUpAfter = givenUpSeconds;
    double startedAt = 0;
    double lastHeard = 0;

    std::uint32_t nextPingToken = 1;
    std::deque<std::pair<std::uint32_t, double>> pingsOut;
    double lastPingAt = 0;
    std::optional<double> roundTripMs;

    std::uint8_t matchNumber = 0;
    // Host: the start sent and not yet answered. Guest: a start that came
    // while the last match was still finishing here.
    std::optional<NetMessage::Start> pendingStart;
    std::optional<MatchStart> startToTake;
    std::optional<Lockstep> lockstep;
    // Host: the last match, while the guest may still lack some of this
    // side's records of it (until the guest accepts the next start).
    std::optional<Lockstep> finishing;
    std::uint8_t finishingMatch = 0;
    double lastInputsAt = 0;
    std::map<std::uint32_t, std::uint64_t> localSums;
    std::map<std::uint32_t, std::uint64_t> remoteSums;

    // The frame the match waits for and since when.
    mutable std::optional<std::uint32_t> dueFrame;
    mutable double dueSince = 0;

    Impl(Role r, Identity i, std::unique_ptr<Link> l, std::function<double()> clock)
        : role(r), me(std::move(i)), link(std::move(l)), now(std::move(clock)) {
        startedAt = now();
        lastHeard = startedAt;
    }

    void send(Link::Channel channel, const NetMessage::Message& message) {
        const std::vector<std::uint8_t> bytes = NetMessage::encode(message);
        stats.bytesSent += bytes.size();
        link->send(channel, bytes);
    }
    void sendControl(const NetMessage::Message& message) { send(Link::Channel::Control, message); }

    void end(const std::string& message) {
        if (phase == Phase::Ended) {
            return;
        }
        phase = Phase::Ended;
        endMessage = message;
        link->disconnect();
    }
    void dropped() { ++stats.packetsDropped; }

    void update() {
        for (Link::Event& event : link->poll()) {
            if (phase != Phase::Ended) {
                handle(event);
            }
        }
        if (phase == Phase::Ended) {
            return;
        }
        checkTimeouts();
        if (phase == Phase::Lobby || phase == Phase::Playing) {
            pingIfDue();
            resendIfDue();
        }
    }

    void handle(const Link::Event& event) {
        switch (event.type) {
            case Link::Event::Type::Connected:
                connected = true;
                lastHeard = now();
                if (role == Role::Guest) {
                    sendControl(NetMessage::Hello{me.version, me.name});
                }
                break;
            case Link::Event::Type::Disconnected:
                end(connected || role == Role::Host ? "the other player left"
                                                    : "could not reach the host");
                break;
            case Link::Event::Type::Received:
                receive(event.bytes);
                break;
        }
    }

    void receive(const std::vector<std::uint8_t>& bytes) {
        stats.bytesReceived += bytes.size();
        lastHeard = now();
        std::optional<NetMessage::Message> message = NetMessage::decode(bytes);
        if (!message) {
            dropped();
            return;
        }
        std::visit(Overloaded{
                       [this](const NetMessage::Welcome& m) { onGreeting(m, Role::Guest); },
                       [this](const NetMessage::Hello& m) { onGreeting(m, Role::Host); },
                       [this](const NetMessage::Refuse& m) { onRefuse(m); },
                       [this](const NetMessage::Ping& m) { onPing(m); },
                       [this](const NetMessage::Pong& m) { onPong(m); },
                       [this](const NetMessage::Start& m) { onStart(m); },
                       [this](const NetMessage::StartAccept& m) { onStartAccept(m); },
                       [this](const NetMessage::StartRefuse& m) { onStartRefuse(m); },
                       [this](const NetMessage::Inputs& m) { onInputs(m); },
                       [this](const NetMessage::Checksum& m) { onChecksum(m); },
                       [this](const NetMessage::Bye& m) { onBye(m); },
                       [this](const NetMessage::ArenaChoice& m) { onArenaChoice(m); },
                   },
                   *message);
    }

    bool talking() const { return phase == Phase::Lobby || phase == Phase::Playing; }

    // A guest's hello to the host, or the host's welcome back.
    void onGreeting(const NetMessage::Hello& greeting, Role to) {
        if (role != to || phase != Phase::Waiting) {
            dropped();
            return;
        }
        if (greeting.version != me.version) {
            sendControl(NetMessage::Refuse{NetMessage::Refuse::Reason::VersionDiffers, me.version});
            end("the other player runs version " + greeting.version);
            return;
        }
        peerName = greeting.name;
        if (role == Role::Host) {
            sendControl(NetMessage::Welcome{{me.version, me.name}});
        }
        enterLobby();
    }

    void enterLobby() {
        phase = Phase::Lobby;
        ping();
        if (role == Role::Host && !arena.empty()) {
            sendControl(NetMessage::ArenaChoice{arena});
        }
    }

    void showArena(const std::string& name) {
        const std::string shown = NetMessage::sanitised(name, NetMessage::maxArenaLength);
        if (role != Role::Host || shown == arena) {
            return;
        }
        arena = shown;
        if (talking()) {
            sendControl(NetMessage::ArenaChoice{arena});
        }
    }
    void onArenaChoice(const NetMessage::ArenaChoice& choice) {
        if (role != Role::Guest || !talking()) {
            dropped();
            return;
        }
        arena = choice.arenaName;
    }

    void onRefuse(const NetMessage::Refuse& refuse) {
        if (phase != Phase::Waiting && !talking()) {
            dropped();
            return;
        }
        if (refuse.reason == NetMessage::Refuse::Reason::VersionDiffers) {
            end("the other player runs version " + refuse.detail);
        } else {
            end("the host already has a player");
        }
    }

    void ping() {
        const double at = now();
        lastPingAt = at;
        pingsOut.emplace_back(nextPingToken, at);
        if (pingsOut.size() > maxPingsOut) {
            pingsOut.pop_front();
        }
        send(Link::Channel::Inputs, NetMessage::Ping{nextPingToken++});
    }
    void pingIfDue() {
        if (now() - lastPingAt >= pingSeconds) {
            ping();
        }
    }
    void onPing(const NetMessage::Ping& m) {
        if (!talking()) {
            dropped();
            return;
        }
        send(Link::Channel::Inputs, NetMessage::Pong{m.token});
    }
    void onPong(const NetMessage::Pong& m) {
        const auto out = std::find_if(pingsOut.begin(), pingsOut.end(),
                                      [&m](const auto& p) { return p.first == m.token; });
        if (out == pingsOut.end()) {
            dropped();
            return;
        }
        const double sample = (now() - out->second) * 1000;
        pingsOut.erase(pingsOut.begin(), out + 1);
        roundTripMs =
            roundTripMs ? *roundTripMs + (sample - *roundTripMs) * roundTripWeight : sample;
    }

    int proposedDelay() const {
        if (!roundTripMs) {
            return unmeasuredDelayFrames;
        }
        const double oneWayFrames = *roundTripMs / 2000 / frameSeconds;
        const int delay = static_cast<int>(std::ceil(oneWayFrames - 1e-9)) + 1;
        return std::clamp(delay, 1, maxDelayFrames);
    }

    void startMatch(const std::string& arena, std::uint64_t hash, std::uint32_t seed,
                    std::uint32_t frames) {
        if (role != Role::Host || phase != Phase::Lobby || pendingStart) {
            return;
        }
        NetMessage::Start start;
        start.match = static_cast<std::uint8_t>(matchNumber + 1);
        start.arenaName = arena;
        start.levelHash = hash;
        start.seed = seed;
        start.matchFrames = std::clamp<std::uint32_t>(frames, 1, NetMessage::maxMatchFrames);
        start.delayFrames = static_cast<std::uint8_t>(proposedDelay());
        // Ready for the guest's inputs, which may come before its answer.
        begin(start);
        pendingStart = start;
        sendControl(start);
    }

    void begin(const NetMessage::Start& start) {
        if (lockstep && lockstep->hasUnacknowledged()) {
            finishing = std::move(lockstep);
            finishingMatch = matchNumber;
        }
        matchNumber = start.match;
        lockstep.emplace(start.delayFrames, start.matchFrames);
        localSums.clear();
        remoteSums.clear();
        dueFrame.reset();
    }

    static MatchStart matchStart(const NetMessage::Start& start) {
        return MatchStart{start.arenaName, start.levelHash, start.seed, start.matchFrames,
                          start.delayFrames};
    }

    void onStart(const NetMessage::Start& start) {
        if (role != Role::Guest || !talking() || start.match == matchNumber) {
            dropped();
            return;
        }
        if (phase == Phase::Playing) {
            pendingStart = start;
            return;
        }
        agree(start);
    }

    void agree(const NetMessage::Start& start) {
        const std::optional<std::uint64_t> hash =
            me.arenaHash ? me.arenaHash(start.arenaName) : std::nullopt;
        if (!hash || *hash != start.levelHash) {
            const auto reason = hash ? NetMessage::StartRefuse::Reason::ArenaDiffers
                                     : NetMessage::StartRefuse::Reason::NoArena;
            sendControl(NetMessage::StartRefuse{start.match, reason, start.arenaName});
            end(hash ? "the arena " + start.arenaName + " differs from the host's"
                     : "this game does not have the host's arena " + start.arenaName);
            return;
        }
        begin(start);
        sendControl(NetMessage::StartAccept{start.match});
        phase = Phase::Playing;
        startToTake = matchStart(start);
    }

    void onStartAccept(const NetMessage::StartAccept& accept) {
        if (role != Role::Host || !pendingStart || accept.match != pendingStart->match) {
            dropped();
            return;
        }
        phase = Phase::Playing;
        startToTake = matchStart(*pendingStart);
        pendingStart.reset();
        finishing.reset();
    }

    void onStartRefuse(const NetMessage::StartRefuse& refuse) {
        if (role != Role::Host || !pendingStart || refuse.match != pendingStart->match) {
            dropped();
            return;
        }
        end(refuse.reason == NetMessage::StartRefuse::Reason::NoArena
                ? "the other player does not have the arena " + refuse.arenaName
                : "the other player's arena " + refuse.arenaName + " differs from this one");
    }

    void matchOver() {
        if (phase != Phase::Playing) {
            return;
        }
        phase = Phase::Lobby;
        if (role == Role::Guest && pendingStart) {
            const NetMessage::Start start = *pendingStart;
            pendingStart.reset();
            agree(start);
        }
    }

    void sendInputs() {
        send(*lockstep, matchNumber);
        lastInputsAt = now();
    }
    void send(Lockstep& records, std::uint8_t match) {
        send(Link::Channel::Inputs, records.outgoing(match));
    }

    // Also after the match, until the other side has this side's last
    // records: it may still be playing its last frames.
    void resendIfDue() {
        if (now() - lastInputsAt < resendSeconds) {
            return;
        }
        for (auto [records, match] :
             {std::make_pair(&lockstep, matchNumber), std::make_pair(&finishing, finishingMatch)}) {
            if (*records &&
                ((*records)->hasUnacknowledged() || (*records)->owesAcknowledgement())) {
                send(**records, match);
                lastInputsAt = now();
            }
        }
    }

    void onInputs(const NetMessage::Inputs& inputs) {
        std::optional<Lockstep>* records = nullptr;
        if (inputs.match == matchNumber) {
            records = &lockstep;
        } else if (inputs.match == finishingMatch) {
            records = &finishing;
        }
        if (records == nullptr || !*records || !talking() ||
            (*records)->receive(inputs) != Lockstep::Arrival::New) {
            dropped();
        }
    }

    void reportChecksum(std::uint32_t frame, std::uint64_t checksum) {
        if (!lockstep || phase != Phase::Playing) {
            return;
        }
        lockstep->played(frame);
        if (frame % checksumInterval != 0) {
            return;
        }
        sendControl(NetMessage::Checksum{matchNumber, frame, checksum});
        keep(localSums, frame, checksum);
        compare(frame);
    }

    static void keep(std::map<std::uint32_t, std::uint64_t>& sums, std::uint32_t frame,
                     std::uint64_t value) {
        sums[frame] = value;
        if (sums.size() > maxChecksumsKept) {
            sums.erase(sums.begin());
        }
    }

    void onChecksum(const NetMessage::Checksum& m) {
        if (!lockstep || m.match != matchNumber || m.frame % checksumInterval != 0 ||
            m.frame >= lockstep->matchFrames() || remoteSums.count(m.frame) != 0) {
            dropped();
            return;
        }
        keep(remoteSums, m.frame, m.value);
        compare(m.frame);
    }

    void compare(std::uint32_t frame) {
        const auto local = localSums.find(frame);
        const auto remote = remoteSums.find(frame);
        if (local == localSums.end() || remote == remoteSums.end()) {
            return;
        }
        const bool same = local->second == remote->second;
        localSums.erase(local);
        remoteSums.erase(remote);
        if (!same) {
            sendControl(NetMessage::Bye{NetMessage::Bye::Reason::OutOfStep, frame, ""});
            end(outOfStep(frame));
        }
    }

    static std::string outOfStep(std::uint32_t frame) {
        return "the game went out of step at simulation frame " + std::to_string(frame);
    }

    void onBye(const NetMessage::Bye& bye) {
        if (bye.reason == NetMessage::Bye::Reason::OutOfStep) {
            end(outOfStep(bye.frame));
        } else {
            end(bye.text.empty() ? "the other player left" : "the other player left: " + bye.text);
        }
    }

    void checkTimeouts() {
        const double t = now();
        if (role == Role::Guest && phase == Phase::Waiting && t - startedAt >= givenUpAfter) {
            end(connected ? "the host did not answer" : "could not reach the host");
        } else if (connected && t - lastHeard >= givenUpAfter) {
            end("the connection to the other player was lost: nothing came for " +
                std::to_string(static_cast<int>(givenUpAfter)) + " s");
        }
    }

    void leave(const std::string& why) {
        if (phase == Phase::Ended) {
            return;
        }
        if (connected) {
            sendControl(NetMessage::Bye{NetMessage::Bye::Reason::Left, 0, why});
        }
        end(why);
    }
};

NetSession::NetSession(Role role, Identity me, std::unique_ptr<Link> link,
                       std::function<double()> secondsNow)
    : impl_(std::make_unique<Impl>(role, std::move(me), std::move(link), std::move(secondsNow))) {}

NetSession::~NetSession() = default;

void NetSession::update() {
    impl_->update();
}

NetSession::Role NetSession::role() const {
    return impl_->role;
}
NetSession::Phase NetSession::phase() const {
    return impl_->phase;
}
const std::string& NetSession::endMessage() const {
    return impl_->endMessage;
}
const std::string& NetSession::peerName() const {
    return impl_->peerName;
}

std::optional<int> NetSession::roundTripMs() const {
    if (!impl_->roundTripMs) {
        return std::nullopt;
    }
    return static_cast<int>(std::lround(*impl_->roundTripMs));
}

int NetSession::proposedDelayFrames() const {
    return impl_->proposedDelay();
}

void NetSession::showArena(const std::string& arenaName) {
    impl_->showArena(arenaName);
}
const std::string& NetSession::arena() const {
    return impl_->arena;
}

void NetSession::startMatch(const std::string& arenaName, std::uint64_t levelHash,
                            std::uint32_t seed, std::uint32_t matchFrames) {
    impl_->startMatch(arenaName, levelHash, seed, matchFrames);
}

std::optional<NetSession::MatchStart> NetSession::takeMatchStart() {
    return std::exchange(impl_->startToTake, std::nullopt);
}

void NetSession::matchOver() {
    impl_->matchOver();
}

void NetSession::leave(const std::string& why) {
    impl_->leave(why);
}

int NetSession::localSlot() const {
    return impl_->role == Role::Host ? 0 : 1;
}

void NetSession::sendLocalInput(std::uint32_t frame, const InputRecord& record) {
    Impl& s = *impl_;
    if (!s.lockstep || s.phase != Phase::Playing) {
        return;
    }
    s.lockstep->addLocal(frame, record);
    // The frame read now is the one the match wants to play next.
    if (!s.dueFrame || *s.dueFrame != frame) {
        s.dueFrame = frame;
        s.dueSince = s.now();
    }
    s.sendInputs();
}

bool NetSession::frameReady(std::uint32_t frame) const {
    return impl_->lockstep && impl_->lockstep->ready(frame);
}

InputRecord NetSession::localRecord(std::uint32_t frame) const {
    return impl_->lockstep ? impl_->lockstep->local(frame) : InputRecord{};
}

InputRecord NetSession::remoteRecord(std::uint32_t frame) const {
    return impl_->lockstep ? impl_->lockstep->remote(frame) : InputRecord{};
}

void NetSession::reportChecksum(std::uint32_t frame, std::uint64_t checksum) {
    impl_->reportChecksum(frame, checksum);
}

double NetSession::secondsLate(std::uint32_t frame) const {
    const Impl& s = *impl_;
    if (s.phase != Phase::Playing || frameReady(frame)) {
        return 0;
    }
    if (!s.dueFrame || *s.dueFrame != frame) {
        s.dueFrame = frame;
        s.dueSince = s.now();
    }
    return s.now() - s.dueSince;
}

double NetSession::secondsSilent() const {
    return impl_->connected ? impl_->now() - impl_->lastHeard : 0;
}

void NetSession::giveUpAfter(double seconds) {
    impl_->givenUpAfter = seconds;
}

NetSession::Stats NetSession::stats() const {
    return impl_->stats;
}
