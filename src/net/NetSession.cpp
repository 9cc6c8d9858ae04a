/*
 * Carries two players from a greeting through a lobby and its matches to an ending, over one Link.
 * update() drives it: it polls the link, hands each event to handle(), then applies the time
 * limits and pings. The phase leaves Waiting when versions and rules agree, moves between Lobby
 * and Playing as starts are agreed and matchOver() is called, and stays Ended once there. On the
 * host, events from anyone but the kept peer go to handleCaller(), which picks the peer by its
 * hello. While the two are talking, incoming bytes are offered to matchPackets before they are
 * decoded here.
 */
#include "net/NetSession.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <type_traits>
#include <utility>

#include "net/NetMessage.hpp"

namespace {

static_assert(NetSession::maxDelayFrames == NetMessage::maxDelayFrames,
              "a start's delay is read within the session's bounds");

// Each side pings once a second, for the round trip the players see.
constexpr double pingSeconds = 1;
// Pings still waiting for a reply; the oldest is forgotten beyond this. At one a second, a reply
// more than about 8 s late finds no entry and is dropped.
constexpr std::size_t maxPingsOut = 8;
// The round trip is the median of the last few measured: one late reply
// (a reordered or resent packet) moves it not at all, a slower link within
// a few pings.
constexpr std::size_t roundTripsKept = 5;
const char* const incompatible = "the other player runs an incompatible version of the game";
const char* const leftTheMatch = "the other player left the match";

std::string otherRules(std::uint16_t rules) {
    return "the other player's game plays by other rules (version " + std::to_string(rules) + ")";
}

std::string stoppedAnswering(double seconds) {
    return "the other player stopped answering: nothing came for " +
           std::to_string(static_cast<int>(seconds)) + " s";
}

// Joins the lambdas into one visitor, each adding its call operator, and std::visit picks the best
// match for the message's type. As Welcome derives from Hello, leaving out its handler would not
// stop the build: the one for Hello would take it.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Lets the template arguments come from the lambdas themselves, whose types cannot be written out.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

// The match's sends through the session's link; what comes in goes through
// the session's poll.
class MatchLink : public Link {
public:
    // Both references point into the session, so the match must let go of this link before the
    // session goes.
    MatchLink(Link& link, NetSession::Stats& stats) : link_(link), stats_(stats) {}
    void send(Channel channel, const std::vector<std::uint8_t>& bytes) override {
        stats_.bytesSent += bytes.size();
        link_.send(channel, bytes);
    }
    // Empty on purpose: a second reader would take events away from the session, which hands the
    // match its packets through matchPackets.
    std::vector<Event> poll() override { return {}; }
    // Does nothing, so that a match that closes its link leaves the session connected for the next
    // one.
    void disconnect() override {}

private:
    Link& link_;
    NetSession::Stats& stats_;
};

// The state and rules of both roles. A message that does not suit the role or the phase is counted
// by dropped() and otherwise left alone, so each handler tests these before it changes anything.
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
    // Points at the session's own member rather than holding a copy, so a handler set or replaced
    // after construction is the one called. The constructor fills it in before the phase can leave
    // Waiting.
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

    // The last match begun or agreed, 0 before the first. The two sides compare it to tell a new
    // start from one they already know.
    std::uint8_t matchNumber = 0;
    // Host: the start sent and not yet answered. Guest: a start that came
    // while the last match was still finishing here.
    std::optional<NetMessage::Start> pendingStart;
    // Waits here until takeMatchStart() collects it.
    std::optional<MatchStart> startToTake;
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

    // The first ending stands, and later calls change nothing. It closes the link, so whatever the
    // other side should still be told has to be sent before.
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
            // An event may end the session in the middle of the batch; the rest of it is then
            // passed over.
            if (phase != Phase::Ended) {
                handle(event);
            }
        }
        if (phase == Phase::Ended) {
            return;
        }
        // After the events, so that a packet which has just come in resets the silence before it
        // is measured.
        checkTimeouts();
        // Asked anew, since checkTimeouts() may have ended the session.
        if (phase == Phase::Lobby || phase == Phase::Playing) {
            pingIfDue();
        }
    }

    void handle(const Link::Event& event) {
        // `peer` is empty until a guest is kept, and an empty optional differs from any id, so
        // until then the host sends everything to handleCaller().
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
                // The guest speaks first; the host keeps nobody before it has read a hello.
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
                    // Only noted, not chosen: several callers can wait at once, and the time
                    // starts the limit that checkTimeouts() holds them to.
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
        // No entry means a caller already refused or cut, or one that came when the place was
        // taken.
        if (caller == callers.end() || phase != Phase::Waiting) {
            dropped();
            return;
        }
        stats.bytesReceived += event.bytes.size();
        const std::optional<NetMessage::Message> message = NetMessage::decode(event.bytes);
        const auto* hello = message ? std::get_if<NetMessage::Hello>(&*message) : nullptr;
        if (hello == nullptr) {
            // Set only by bytes that cannot be decoded; a readable message that is no hello is
            // just dropped. checkTimeouts() uses it to decide whether to explain or simply cut.
            caller->second.garbled = caller->second.garbled || !message;
            dropped();
            return;
        }
        greet(from, *hello);
    }

    // Addressed by id, as the caller is not the kept peer. The refusal goes before the cut, and
    // the erase does no harm to a caller who was never entered.
    void refuse(std::uint32_t caller, const NetMessage::Refuse& refusal) {
        const std::vector<std::uint8_t> bytes = NetMessage::encode(refusal);
        stats.bytesSent += bytes.size();
        link->sendTo(caller, Link::Channel::Control, bytes);
        link->cut(caller);
        callers.erase(caller);
    }
    // Also answers a differing protocol. If the version texts are the same, onRefuse() on the
    // other side notices and calls the game incompatible instead of naming its own version back to
    // it.
    NetMessage::Refuse versionRefusal() const {
        return NetMessage::Refuse{NetMessage::Refuse::Reason::VersionDiffers, me.version};
    }
    NetMessage::Refuse rulesRefusal() const {
        return NetMessage::Refuse{NetMessage::Refuse::Reason::RulesDiffer,
                                  std::to_string(me.rules)};
    }

    // Host: a caller's hello; the first good one makes it the other player.
    void greet(std::uint32_t from, const NetMessage::Hello& hello) {
        // The text alone is not enough: two builds may share it and still speak different
        // protocols.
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
        // Taken out first, or the new peer would be told with the others that the host is busy.
        callers.erase(from);
        // A copy, because refuse() erases from callers while the loop runs.
        const std::map<std::uint32_t, Caller> others = callers;
        for (const auto& other : others) {
            refuse(other.first, NetMessage::Refuse{NetMessage::Refuse::Reason::Busy, ""});
        }
        peer = from;
        // send() names no receiver, so the link has to know whom it keeps before the welcome goes
        // out.
        link->keep(from);
        connected = true;
        connectedAt = now();
        lastHeard = connectedAt;
        peerName = hello.name;
        // The inner braces fill the Hello that Welcome is built on. The welcome goes before
        // enterLobby() sends the arena, since a guest still in Waiting drops an arena choice.
        sendControl(NetMessage::Welcome{{me.version, me.name, me.rules}});
        enterLobby();
    }

    void receive(const std::vector<std::uint8_t>& bytes) {
        stats.bytesReceived += bytes.size();
        // True from the handler means that the packet was the match's own. It is asked in the
        // lobby too, not just while Playing, and a packet it takes counts as a sign of life.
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
        // Before the dispatch, so a message that its handler then drops still shows that the other
        // side is there.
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
                       // The match's own packets say these now (matchPackets).
                       [this](const NetMessage::Inputs&) { dropped(); },
                       [this](const NetMessage::Checksum&) { dropped(); },
                       [this](const NetMessage::Bye& m) { onBye(m); },
                       [this](const NetMessage::ArenaChoice& m) { onArenaChoice(m); },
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
        // The guest checks for itself as well, and the host learns of a mismatch from the refusal,
        // which onRefuse() takes even in the lobby.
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
        // At once, not a second later, so a round trip is known soon; it also sets lastPingAt,
        // from which pingIfDue() counts.
        ping();
        // A choice made while nobody was there was only stored by showArena(), so it is sent now.
        if (role == Role::Host && !arena.empty()) {
            sendControl(NetMessage::ArenaChoice{arena});
        }
    }

    void showArena(const std::string& name) {
        // Cleaned before the comparison: a name that sanitised() changes would otherwise differ
        // from the stored one at each call and be sent again each time.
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
        // Taken in the lobby as well: the host is already there when a guest turns its welcome
        // down.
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
        // Drops the earlier pings too, so a pong that was overtaken by a later one gives no
        // sample.
        pingsOut.erase(pingsOut.begin(), out + 1);
        roundTrips.push_back(sample);
        if (roundTrips.size() > roundTripsKept) {
            roundTrips.pop_front();
        }
        // Sorted in a copy, since roundTrips must stay in order of arrival for the oldest to leave
        // first. With 40, 42, 300, 41 and 43 ms the middle one is 42; with only 40 and 50 so far,
        // the result is 45.
        std::vector<double> sorted(roundTrips.begin(), roundTrips.end());
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        roundTripMs =
            sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }

    void startMatch(const std::string& arena, std::uint64_t hash, std::uint32_t seed,
                    std::uint32_t frames, int delay) {
        // One start at a time: until the guest answers, the phase stays Lobby and further calls do
        // nothing.
        if (role != Role::Host || phase != Phase::Lobby || pendingStart) {
            return;
        }
        NetMessage::Start start;
        // Wraps from 255 to 0. The number only has to differ from the match just before.
        start.match = static_cast<std::uint8_t>(matchNumber + 1);
        start.arenaName = arena;
        start.levelHash = hash;
        start.seed = seed;
        // Brought into the range that decode() accepts, or the guest could not read the start: 0
        // frames becomes 1.
        start.matchFrames = std::clamp<std::uint32_t>(frames, 1, NetMessage::maxMatchFrames);
        start.delayFrames = static_cast<std::uint8_t>(std::clamp(delay, 0, maxDelayFrames));
        begin(start);
        pendingStart = start;
        sendControl(start);
    }

    void begin(const NetMessage::Start& start) { matchNumber = start.match; }

    static MatchStart matchStart(const NetMessage::Start& start) {
        // Filled by position, so the order here has to follow the members of MatchStart.
        return MatchStart{start.arenaName,   start.levelHash,   start.seed,
                          start.matchFrames, start.delayFrames, start.match};
    }

    void onStart(const NetMessage::Start& start) {
        // A start with the current number is one already agreed to, and answering it again would
        // begin the same match twice.
        if (role != Role::Guest || !talking() || start.match == matchNumber) {
            dropped();
            return;
        }
        if (phase == Phase::Playing) {
            // Not answered yet: the host waits with its own pendingStart until matchOver() here
            // calls agree().
            pendingStart = start;
            return;
        }
        agree(start);
    }

    void agree(const NetMessage::Start& start) {
        // Having no arenaHash function counts as not having the arena.
        const std::optional<std::uint64_t> hash =
            me.arenaHash ? me.arenaHash(start.arenaName) : std::nullopt;
        if (!hash || *hash != start.levelHash) {
            const auto reason = hash ? NetMessage::StartRefuse::Reason::ArenaDiffers
                                     : NetMessage::StartRefuse::Reason::NoArena;
            // Sent before end() closes the link. A refused start ends the session on both sides,
            // here and in onStartRefuse().
            sendControl(NetMessage::StartRefuse{start.match, reason, start.arenaName});
            end(hash ? "the arena " + start.arenaName + " differs from the host's"
                     : "this game does not have the host's arena " + start.arenaName);
            return;
        }
        // The number is taken only now, once the arena is known to match; the host took it when it
        // sent the start.
        begin(start);
        sendControl(NetMessage::StartAccept{start.match});
        phase = Phase::Playing;
        startToTake = matchStart(start);
    }

    void onStartAccept(const NetMessage::StartAccept& accept) {
        // The number has to be that of the start still open, so an answer to an earlier one cannot
        // begin this match.
        if (role != Role::Host || !pendingStart || accept.match != pendingStart->match) {
            dropped();
            return;
        }
        phase = Phase::Playing;
        startToTake = matchStart(*pendingStart);
        pendingStart.reset();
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
        // Back to the lobby first; agree() then either moves on to Playing or ends the session. A
        // guest with a start waiting can thus be in its next match when this returns.
        phase = Phase::Lobby;
        if (role == Role::Guest && pendingStart) {
            // Copied out, since the reset destroys the original that agree() still has to read.
            const NetMessage::Start start = *pendingStart;
            pendingStart.reset();
            agree(start);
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
        // A copy again, as both branches below erase from callers.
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
        // A waiting guest has two limits, one from startedAt for reaching the host and one from
        // connectedAt for its greeting to be answered. The silence rule is for everyone else, and
        // needs connected, so a host that waits for its first guest does not time out.
        if (role == Role::Guest && phase == Phase::Waiting) {
            if (!connected && t - startedAt >= connectSeconds) {
                end("could not reach the host: no answer in " +
                    std::to_string(static_cast<int>(connectSeconds)) + " s");
            } else if (connected && t - connectedAt >= handshakeSeconds) {
                if (garbled) {
                    // Something came that could not be read, so the host probably speaks another
                    // protocol: it is sent this game's version before the end.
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
        // Without a connection there is nobody to tell. The same words become this side's end
        // message and, behind "the other player left the match", the other's.
        if (connected) {
            sendControl(NetMessage::Bye{NetMessage::Bye::Reason::Left, 0, why});
        }
        end(why);
    }
};

NetSession::NetSession(Role role, Identity me, std::unique_ptr<Link> link,
                       std::function<double()> secondsNow)
    : impl_(std::make_unique<Impl>(role, std::move(me), std::move(link), std::move(secondsNow))) {
    // The address of this object's own member, so the session must stay where it was built.
    impl_->matchPackets = &matchPackets;
}

// Defined here because unique_ptr can delete an Impl only where the type is complete.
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
    // None until the first pong has come back.
    if (!impl_->roundTripMs) {
        return std::nullopt;
    }
    return static_cast<int>(std::lround(*impl_->roundTripMs));
}

void NetSession::showArena(const std::string& arenaName) {
    impl_->showArena(arenaName);
}
const std::string& NetSession::arena() const {
    return impl_->arena;
}

void NetSession::startMatch(const std::string& arenaName, std::uint64_t levelHash,
                            std::uint32_t seed, std::uint32_t matchFrames, int delayFrames) {
    impl_->startMatch(arenaName, levelHash, seed, matchFrames, delayFrames);
}

std::optional<NetSession::MatchStart> NetSession::takeMatchStart() {
    // Hands the start over and clears it in one step, so each is given once.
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
    // The text stays empty because each side words the message from the frame number.
    s.sendControl(NetMessage::Bye{NetMessage::Bye::Reason::OutOfStep, frame, ""});
    s.end(Impl::outOfStep(frame));
}

Link& NetSession::matchLink() {
    Impl& s = *impl_;
    // Made at the first call and the same from then on, so one match after another can use it.
    if (s.matchLink == nullptr) {
        s.matchLink = std::make_unique<MatchLink>(*s.link, s.stats);
    }
    return *s.matchLink;
}

int NetSession::localSlot() const {
    return impl_->role == Role::Host ? 0 : 1;
}

double NetSession::secondsSilent() const {
    // Before a connection lastHeard is only the time of construction, which says nothing about the
    // other side, so the answer is 0.
    return impl_->connected ? impl_->now() - impl_->lastHeard : 0;
}

void NetSession::giveUpAfter(double seconds) {
    impl_->givenUpAfter = seconds;
}

NetSession::Stats NetSession::stats() const {
    return impl_->stats;
}
