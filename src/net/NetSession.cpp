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
// Each side pings once a second in the lobby, twice in a match, where the
// delay follows the round trip.
constexpr double pingSeconds = 1;
constexpr double matchPingSeconds = 0.5;
// While the match waits, the unacknowledged records go again this often.
constexpr double resendSeconds = 1.0 / 30;
constexpr std::size_t maxPingsOut = 8;
// The round trip is the median of the last few measured: one late reply
// (a reordered or resent packet) moves it not at all, a slower link within
// a few pings.
constexpr std::size_t roundTripsKept = 5;
// Before the first round trip is known (a start right after joining), the
// longest delay: a short one on a slow link would stall every few frames.
constexpr int unmeasuredDelayFrames = NetSession::maxDelayFrames;
constexpr std::uint32_t checksumInterval = 60;
constexpr double hysteresisMs = 1000 * frameSeconds;
// Checksums kept waiting for the other side's of the same frame.
constexpr std::size_t maxChecksumsKept = 64;

const char* const incompatible = "the other player runs an incompatible version of the game";
const char* const leftTheMatch = "the other player left the match";

std::string otherRules(std::uint16_t rules) {
    return "the other player's game plays by other rules (version " + std::to_string(rules) + ")";
}

std::string stoppedAnswering(double seconds) {
    return "the other player stopped answering: nothing came for " +
           std::to_string(static_cast<int>(seconds)) + " s";
}

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

// The match's sends through the session's link; what comes in goes through
// the session's poll.
class MatchLink : public Link {
public:
    MatchLink(Link& link, NetSession::Stats& stats) : link_(link), stats_(stats) {}
    void send(Channel channel, const std::vector<std::uint8_t>& bytes) override {
        stats_.bytesSent += bytes.size();
        link_.send(channel, bytes);
    }
    std::vector<Event> poll() override { return {}; }
    void disconnect() override {}

private:
    Link& link_;
    NetSession::Stats& stats_;
};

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
    std::function<bool(const std::vector<std::uint8_t>&)>* matchPackets = nullptr;
    std::unique_ptr<MatchLink> matchLink;

    // A caller not yet kept: since when, and whether what it sent could not be read.
    struct Caller {
        double since = 0;
        bool garbled = false;
    };
    // Host: the callers greeting now; the kept one is `peer`.
    std::map<std::uint32_t, Caller> callers;
    std::optional<std::uint32_t> peer;
    bool connected = false;
    // Guest: something came from the host that could not be read.
    bool garbled = false;
    double givenUpAfter = givenUpSeconds;
    double startedAt = 0;
    double connectedAt = 0;
    // When the last message that could be read came.
    double lastHeard = 0;

    std::uint32_t nextPingToken = 1;
    std::deque<std::pair<std::uint32_t, double>> pingsOut;
    double lastPingAt = 0;
    std::optional<double> roundTripMs;
    std::deque<double> roundTrips;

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
    // The delay change this side has yet to reach (host: the one it told).
    std::optional<NetMessage::DelayChange> delayChange;
    // Host: since when a shorter delay would do; whether the match keeps its first.
    std::optional<double> shorterSince;
    bool delayFixed = false;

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
            followTheLink();
        }
    }

    void handle(const Link::Event& event) {
        if (role == Role::Host && event.from != peer) {
            handleCaller(event);
            return;
        }
        switch (event.type) {
            case Link::Event::Type::Connected:
                connected = true;
                peer = event.from;
                connectedAt = now();
                lastHeard = connectedAt;
                if (role == Role::Guest) {
                    sendControl(NetMessage::Hello{me.version, me.name, me.rules});
                }
                break;
            case Link::Event::Type::Disconnected:
            case Link::Event::Type::Lost:
                if (phase == Phase::Waiting) {
                    end("could not reach the host");
                } else {
                    end(event.type == Link::Event::Type::Lost ? stoppedAnswering(now() - lastHeard)
                                                              : leftTheMatch);
                }
                break;
            case Link::Event::Type::Received:
                receive(event.bytes);
                break;
        }
    }

    // Host: a connection that is not (or not yet) the other player.
    void handleCaller(const Link::Event& event) {
        const std::uint32_t from = event.from;
        switch (event.type) {
            case Link::Event::Type::Connected:
                if (phase == Phase::Waiting) {
                    callers[from] = Caller{now(), false};
                } else {
                    refuse(from, NetMessage::Refuse{NetMessage::Refuse::Reason::Busy, ""});
                }
                return;
            case Link::Event::Type::Disconnected:
            case Link::Event::Type::Lost:
                callers.erase(from);
                return;
            case Link::Event::Type::Received:
                break;
        }
        const auto caller = callers.find(from);
        if (caller == callers.end() || phase != Phase::Waiting) {
            dropped();
            return;
        }
        stats.bytesReceived += event.bytes.size();
        const std::optional<NetMessage::Message> message = NetMessage::decode(event.bytes);
        const auto* hello = message ? std::get_if<NetMessage::Hello>(&*message) : nullptr;
        if (hello == nullptr) {
            caller->second.garbled = caller->second.garbled || !message;
            dropped();
            return;
        }
        greet(from, *hello);
    }

    void refuse(std::uint32_t caller, const NetMessage::Refuse& refusal) {
        const std::vector<std::uint8_t> bytes = NetMessage::encode(refusal);
        stats.bytesSent += bytes.size();
        link->sendTo(caller, Link::Channel::Control, bytes);
        link->cut(caller);
        callers.erase(caller);
    }
    NetMessage::Refuse versionRefusal() const {
        return NetMessage::Refuse{NetMessage::Refuse::Reason::VersionDiffers, me.version};
    }
    NetMessage::Refuse rulesRefusal() const {
        return NetMessage::Refuse{NetMessage::Refuse::Reason::RulesDiffer,
                                  std::to_string(me.rules)};
    }

    // Host: a caller's hello; the first good one makes it the other player.
    void greet(std::uint32_t from, const NetMessage::Hello& hello) {
        if (hello.protocol != NetMessage::protocolVersion || hello.version != me.version) {
            refuse(from, versionRefusal());
            return;
        }
        // The same game but other rules: told why, and the host hosts on,
        // as for another version, so that no caller can end the hosting.
        if (hello.rules != me.rules) {
            refuse(from, rulesRefusal());
            return;
        }
        callers.erase(from);
        const std::map<std::uint32_t, Caller> others = callers;
        for (const auto& other : others) {
            refuse(other.first, NetMessage::Refuse{NetMessage::Refuse::Reason::Busy, ""});
        }
        peer = from;
        link->keep(from);
        connected = true;
        connectedAt = now();
        lastHeard = connectedAt;
        peerName = hello.name;
        sendControl(NetMessage::Welcome{{me.version, me.name, me.rules}});
        enterLobby();
    }

    void receive(const std::vector<std::uint8_t>& bytes) {
        stats.bytesReceived += bytes.size();
        if (talking() && *matchPackets && (*matchPackets)(bytes)) {
            lastHeard = now();
            return;
        }
        std::optional<NetMessage::Message> message = NetMessage::decode(bytes);
        if (!message) {
            // What cannot be read says nothing: the silence rule goes on.
            garbled = true;
            dropped();
            return;
        }
        lastHeard = now();
        std::visit(Overloaded{
                       [this](const NetMessage::Welcome& m) { onWelcome(m); },
                       [this](const NetMessage::Hello&) { dropped(); },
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
                       [this](const NetMessage::DelayChange& m) { onDelayChange(m); },
                   },
                   *message);
    }

    bool talking() const { return phase == Phase::Lobby || phase == Phase::Playing; }

    // Guest: the host's welcome back.
    void onWelcome(const NetMessage::Welcome& welcome) {
        if (role != Role::Guest || phase != Phase::Waiting) {
            dropped();
            return;
        }
        if (welcome.protocol != NetMessage::protocolVersion || welcome.version != me.version) {
            sendControl(versionRefusal());
            end(welcome.protocol != NetMessage::protocolVersion
                    ? incompatible
                    : "the other player runs version " + welcome.version);
            return;
        }
        if (welcome.rules != me.rules) {
            sendControl(rulesRefusal());
            end(otherRules(welcome.rules));
            return;
        }
        peerName = welcome.name;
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
        if (refuse.reason == NetMessage::Refuse::Reason::Busy) {
            end("the host is busy: it already has a player");
        } else if (refuse.reason == NetMessage::Refuse::Reason::RulesDiffer) {
            // decode() let only a 16-bit number through.
            end(otherRules(static_cast<std::uint16_t>(std::stoul(refuse.detail))));
        } else if (refuse.detail == me.version) {
            // The same version text: a build between releases.
            end(incompatible);
        } else {
            end("the other player runs version " + refuse.detail);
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
        if (now() - lastPingAt >= (phase == Phase::Playing ? matchPingSeconds : pingSeconds)) {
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
        roundTrips.push_back(sample);
        if (roundTrips.size() > roundTripsKept) {
            roundTrips.pop_front();
        }
        std::vector<double> sorted(roundTrips.begin(), roundTrips.end());
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        roundTripMs =
            sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }

    int proposedDelay(double marginMs = 0) const {
        if (!roundTripMs) {
            return unmeasuredDelayFrames;
        }
        const double oneWayFrames = std::max(0.0, *roundTripMs + marginMs) / 2000 / frameSeconds;
        const int delay = static_cast<int>(std::ceil(oneWayFrames - 1e-9)) + 1;
        return std::clamp(delay, 1, maxDelayFrames);
    }

    void startMatch(const std::string& arena, std::uint64_t hash, std::uint32_t seed,
                    std::uint32_t frames, std::optional<int> fixedDelay) {
        if (role != Role::Host || phase != Phase::Lobby || pendingStart) {
            return;
        }
        NetMessage::Start start;
        start.match = static_cast<std::uint8_t>(matchNumber + 1);
        start.arenaName = arena;
        start.levelHash = hash;
        start.seed = seed;
        start.matchFrames = std::clamp<std::uint32_t>(frames, 1, NetMessage::maxMatchFrames);
        start.delayFrames = static_cast<std::uint8_t>(
            std::clamp(fixedDelay.value_or(proposedDelay()), 0, maxDelayFrames));
        delayFixed = fixedDelay.has_value();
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
        delayChange.reset();
        shorterSince.reset();
    }

    // Host, in a match: a longer delay as soon as the round trip calls for
    // one, a shorter one once the link has been good for a while.
    void followTheLink() {
        if (role != Role::Host || phase != Phase::Playing || !lockstep || delayChange ||
            delayFixed) {
            return;
        }
        // A frame's worth of round trip either way, so that a link near the
        // line between two delays does not swing between them.
        const int wanted = proposedDelay();
        const int current = lockstep->delayFrames();
        const bool longer = proposedDelay(-hysteresisMs) > current;
        if (proposedDelay(hysteresisMs) >= current) {
            shorterSince.reset();
        } else if (!shorterSince) {
            shorterSince = now();
        }
        if (longer || (shorterSince && now() - *shorterSince >= recoverSeconds)) {
            // From a frame the guest has most likely not read yet: it cannot
            // read past this side's records without this message's.
            const std::uint32_t from =
                lockstep->nextRead() + static_cast<std::uint32_t>(current) + 1;
            if (from < lockstep->matchFrames()) {
                delayChange =
                    NetMessage::DelayChange{matchNumber, from, static_cast<std::uint8_t>(wanted)};
                sendControl(*delayChange);
            }
            shorterSince.reset();
        }
    }

    void onDelayChange(const NetMessage::DelayChange& change) {
        if (role != Role::Guest || phase != Phase::Playing || !lockstep ||
            change.match != matchNumber) {
            dropped();
            return;
        }
        delayChange = change;
    }

    // Both sides take the change at its frame; a guest that heard of it late, at once.
    void takeDelayChange(std::uint32_t frame) {
        if (delayChange && frame >= delayChange->frame) {
            lockstep->setDelay(delayChange->delayFrames);
            delayChange.reset();
        }
    }

    static MatchStart matchStart(const NetMessage::Start& start) {
        return MatchStart{start.arenaName,   start.levelHash,   start.seed,
                          start.matchFrames, start.delayFrames, start.match};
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

    // Either side's checksum may be the wrong one: neither is blamed.
    static std::string outOfStep(std::uint32_t frame) {
        return "the two games no longer agree (frame " + std::to_string(frame) + ")";
    }

    void onBye(const NetMessage::Bye& bye) {
        if (bye.reason == NetMessage::Bye::Reason::OutOfStep) {
            end(outOfStep(bye.frame));
        } else {
            end(bye.text.empty() ? std::string(leftTheMatch)
                                 : std::string(leftTheMatch) + ": " + bye.text);
        }
    }

    void checkTimeouts() {
        const double t = now();
        const std::map<std::uint32_t, Caller> waiting = callers;
        for (const auto& [id, caller] : waiting) {
            if (t - caller.since >= handshakeSeconds) {
                // One that sent only what cannot be read may be of another
                // protocol: told so if it can read this much.
                if (caller.garbled) {
                    refuse(id, versionRefusal());
                } else {
                    link->cut(id);
                    callers.erase(id);
                }
            }
        }
        if (role == Role::Guest && phase == Phase::Waiting) {
            if (!connected && t - startedAt >= connectSeconds) {
                end("could not reach the host: no answer in " +
                    std::to_string(static_cast<int>(connectSeconds)) + " s");
            } else if (connected && t - connectedAt >= handshakeSeconds) {
                if (garbled) {
                    sendControl(versionRefusal());
                    end(incompatible);
                } else {
                    end("could not reach the host: it did not answer the greeting in " +
                        std::to_string(static_cast<int>(handshakeSeconds)) + " s");
                }
            }
        } else if (connected && t - lastHeard >= givenUpAfter) {
            end(stoppedAnswering(givenUpAfter));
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
    : impl_(std::make_unique<Impl>(role, std::move(me), std::move(link), std::move(secondsNow))) {
    impl_->matchPackets = &matchPackets;
}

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

int NetSession::delayFrames() const {
    const Impl& s = *impl_;
    return s.lockstep && s.phase == Phase::Playing ? s.lockstep->delayFrames() : s.proposedDelay();
}

void NetSession::showArena(const std::string& arenaName) {
    impl_->showArena(arenaName);
}
const std::string& NetSession::arena() const {
    return impl_->arena;
}

void NetSession::startMatch(const std::string& arenaName, std::uint64_t levelHash,
                            std::uint32_t seed, std::uint32_t matchFrames,
                            std::optional<int> fixedDelayFrames) {
    impl_->startMatch(arenaName, levelHash, seed, matchFrames, fixedDelayFrames);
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

void NetSession::outOfStep(std::uint32_t frame) {
    Impl& s = *impl_;
    if (s.phase == Phase::Ended) {
        return;
    }
    s.sendControl(NetMessage::Bye{NetMessage::Bye::Reason::OutOfStep, frame, ""});
    s.end(Impl::outOfStep(frame));
}

Link& NetSession::matchLink() {
    Impl& s = *impl_;
    if (s.matchLink == nullptr) {
        s.matchLink = std::make_unique<MatchLink>(*s.link, s.stats);
    }
    return *s.matchLink;
}

int NetSession::localSlot() const {
    return impl_->role == Role::Host ? 0 : 1;
}

void NetSession::sendLocalInput(std::uint32_t frame, const InputRecord& record) {
    Impl& s = *impl_;
    if (!s.lockstep || s.phase != Phase::Playing) {
        return;
    }
    s.takeDelayChange(frame);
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
