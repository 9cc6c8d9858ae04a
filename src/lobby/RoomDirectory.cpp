/*
 * Keeps the lobby's rooms and decides the answer to each datagram. receive() decodes it and hands
 * it to the handler for its type, which returns the datagrams for the caller to send. rooms_,
 * hosts_, perAddress_ and byHeard_ describe the same rooms from different sides, so rooms are
 * added through open(), removed through close(), and their heard time is moved through hear().
 * Silent and unjoined rooms end only when the caller runs expire().
 */
#include "lobby/RoomDirectory.hpp"

#include "lobby/RoomCode.hpp"

using namespace LobbyMessage;

namespace {

// Draws before giving up on a free code: only a nearly full code space
// would need them.
constexpr int codeDraws = 32;
// A cookie is good for the half minute it was given in and the next one.
constexpr LobbyTime cookieWindow = std::chrono::seconds(30);

template <typename M>
RoomDirectory::Outgoing reply(const LobbyEndpoint& to, const M& message) {
    return {to, encode(message)};
}

}  // namespace

RoomDirectory::RoomDirectory(const LobbyLimits& limits, std::function<std::uint32_t()> random,
                             Tickets tickets)
    : limits_(limits),
      random_(std::move(random)),
      tickets_(std::move(tickets)),
      limiter_(limits.failedLookupsPerSecond, limits.failedLookupBurst, limits.maxLimitedSources) {
    // The parameter `random` has been moved from by now, so the draws go through random_. Each
    // number fills four key bytes, lowest first, which needs a key size divisible by four.
    for (std::size_t i = 0; i < cookieKey_.size(); i += 4) {
        const std::uint32_t number = random_();
        for (std::size_t b = 0; b < 4; ++b) {
            cookieKey_[i + b] = static_cast<std::uint8_t>(number >> (8 * b));
        }
    }
}

std::vector<RoomDirectory::Outgoing> RoomDirectory::receive(const LobbyEndpoint& from,
                                                            const std::vector<std::uint8_t>& bytes,
                                                            LobbyTime now) {
    const std::optional<Message> message = decode(bytes);
    if (!message) {
        return {};
    }
    if (const auto* m = std::get_if<Register>(&*message)) {
        return onRegister(from, *m, now);
    }
    if (const auto* m = std::get_if<KeepAlive>(&*message)) {
        return onKeepAlive(from, *m, now);
    }
    if (const auto* m = std::get_if<Leave>(&*message)) {
        return onLeave(from, *m);
    }
    if (const auto* m = std::get_if<Join>(&*message)) {
        return onJoin(from, *m, now);
    }
    if (const auto* m = std::get_if<Relayed>(&*message)) {
        return onRelayed(from, *m, now);
    }
    // What the lobby itself sends is no question to it.
    return {};
}

RoomDirectory::Replies RoomDirectory::onRegister(const LobbyEndpoint& from, const Register& m,
                                                 LobbyTime now) {
    // A host asking again (its answer was lost) gets the room it has.
    const auto hosted = hosts_.find(from.key());
    if (hosted != hosts_.end()) {
        // at() relies on close() having removed the hosts_ entry of a room that ended. The host
        // gets this room whatever code it asks for, and without a cookie, as it gave one when the
        // room was opened.
        Room& room = rooms_.at(hosted->second);
        room.hostLocals = m.locals;
        hear(room, now);
        return registered(from, room.code);
    }
    // Nothing is kept for an address that has not shown it receives there:
    // a forged source address fills no room.
    if (!cookieFits(from, m.cookie, now)) {
        // The division numbers the half minutes: at 95 s the window is 3, and its cookie is taken
        // until 150 s, where window 4 ends.
        return {reply(from, Challenge{cookie(from, now / cookieWindow)})};
    }
    std::string code;
    if (!m.code.empty()) {
        const auto taken = rooms_.find(m.code);
        if (taken == rooms_.end()) {
            code = m.code;
        } else if (taken->second.host.addressKey() == from.addressKey()) {
            // The same machine from another port: its router gave it a new
            // one, or the game restarted its socket.
            close(m.code);
            code = m.code;
        } else if (limiter_.allows(from.sourceKey(), now)) {
            // A code asked for and found taken tells of a room: it costs as
            // a failed lookup, and without tries left none is asked for.
            limiter_.spend(from.sourceKey(), now);
        }
    }
    const auto held = perAddress_.find(from.sourceKey());
    if (held != perAddress_.end() && held->second >= limits_.roomsPerAddress) {
        return {refuse(from, Refused::Reason::Full, m.code)};
    }
    if (code.empty()) {
        code = freshCode();
        if (code.empty()) {
            return {refuse(from, Refused::Reason::Full, m.code)};
        }
    }
    // After the refusals above, so that no room is thrown out for a Register that is then turned
    // down.
    if (rooms_.size() >= limits_.maxRooms) {
        evictStalest();
    }
    Room& room = open(code, from, now);
    room.hostLocals = m.locals;
    return registered(from, code);
}

RoomDirectory::Replies RoomDirectory::onKeepAlive(const LobbyEndpoint& from, const KeepAlive& m,
                                                  LobbyTime now) {
    Room* room = hostedBy(from, m.code);
    if (room == nullptr) {
        // The same answer whether another host has the code or nobody.
        return {refuse(from, Refused::Reason::NoSuchRoom, m.code)};
    }
    hear(*room, now);
    return {reply(from, Registered{room->code, from})};
}

RoomDirectory::Replies RoomDirectory::onLeave(const LobbyEndpoint& from, const Leave& m) {
    if (hostedBy(from, m.code) != nullptr) {
        close(m.code);
    }
    return {};
}

RoomDirectory::Replies RoomDirectory::onJoin(const LobbyEndpoint& from, const Join& m,
                                             LobbyTime now) {
    const std::string source = from.sourceKey();
    // Asked before the lookup, so a source without tries left gets the same refusal for a right
    // code as for a wrong one. A join that finds its room spends nothing.
    if (!limiter_.allows(source, now)) {
        return {refuse(from, Refused::Reason::TooManyTries, m.code)};
    }
    const auto found = rooms_.find(m.code);
    if (found == rooms_.end()) {
        limiter_.spend(source, now);
        return {refuse(from, Refused::Reason::NoSuchRoom, m.code)};
    }
    Room& room = found->second;
    room.joined = true;
    // The role names the other side, not the receiver: the guest is told Host and where the host
    // is, the host is told Guest.
    Replies replies{reply(from, Peer{room.code, Peer::Role::Host, room.host, room.hostLocals}),
                    reply(room.host, Peer{room.code, Peer::Role::Guest, from, m.locals})};
    if (room.relayed) {
        replies.push_back(reply(from, Relayed{room.code, *room.relayed}));
    }
    return replies;
}

RoomDirectory::Replies RoomDirectory::onRelayed(const LobbyEndpoint& from, const Relayed& m,
                                                LobbyTime now) {
    Room* room = hostedBy(from, m.code);
    // Without tickets_ the lobby has no relay, so an address on one is refused even from the
    // room's own host.
    if (room == nullptr || !tickets_) {
        return {refuse(from, Refused::Reason::NoSuchRoom, m.code)};
    }
    room->relayed = m.relayed;
    hear(*room, now);
    return {reply(from, Registered{room->code, from})};
}

RoomDirectory::Replies RoomDirectory::registered(const LobbyEndpoint& host,
                                                 const std::string& code) const {
    Replies replies{reply(host, Registered{code, host})};
    if (tickets_) {
        replies.push_back(reply(host, tickets_(code)));
    }
    return replies;
}

std::uint64_t RoomDirectory::cookie(const LobbyEndpoint& from, std::int64_t window) const {
    std::string input = from.key();
    // The window goes in as eight bytes, low byte first, so the cookie changes with each half
    // minute. The unsigned cast also gives window -1, which cookieFits() asks for in the first 30
    // seconds, a defined bit pattern.
    for (int shift = 0; shift < 64; shift += 8) {
        input.push_back(static_cast<char>(static_cast<std::uint64_t>(window) >> shift));
    }
    return SipHash::of(cookieKey_, reinterpret_cast<const std::uint8_t*>(input.data()),
                       input.size());
}

bool RoomDirectory::cookieFits(const LobbyEndpoint& from, std::uint64_t given,
                               LobbyTime now) const {
    const std::int64_t window = now / cookieWindow;
    return given == cookie(from, window) || given == cookie(from, window - 1);
}

std::string RoomDirectory::freshCode() {
    for (int draw = 0; draw < codeDraws; ++draw) {
        std::string code = RoomCode::draw(random_);
        if (rooms_.count(code) == 0) {
            return code;
        }
    }
    // Empty means no free code was found; onRegister() answers that with Full.
    return {};
}

RoomDirectory::Room* RoomDirectory::hostedBy(const LobbyEndpoint& host, const std::string& code) {
    const auto found = rooms_.find(code);
    if (found == rooms_.end() || found->second.host != host) {
        return nullptr;
    }
    return &found->second;
}

RoomDirectory::Room& RoomDirectory::open(const std::string& code, const LobbyEndpoint& host,
                                         LobbyTime now) {
    // The code must be free and the host without a room: opening over a live one would leave its
    // old entries behind in the other containers. The reference stays good until the room is
    // closed, since a map does not move its elements.
    Room& room = rooms_[code];
    room = Room{code, host, {}, now, now, false, std::nullopt};
    byHeard_.emplace(now, code);
    hosts_[host.key()] = code;
    ++perAddress_[host.sourceKey()];
    return room;
}

void RoomDirectory::close(const std::string& code) {
    const auto found = rooms_.find(code);
    if (found == rooms_.end()) {
        return;
    }
    const LobbyEndpoint host = found->second.host;
    byHeard_.erase({found->second.heard, code});
    hosts_.erase(host.key());
    const auto count = perAddress_.find(host.sourceKey());
    // A source's entry goes with its last room, so the map does not grow with hosts that have
    // left.
    if (count != perAddress_.end() && --count->second == 0) {
        perAddress_.erase(count);
    }
    rooms_.erase(found);
}

void RoomDirectory::hear(Room& room, LobbyTime now) {
    // The old entry can be found only by the old time, so it has to go before heard changes. Left
    // behind, it would make a room just heard from look stale to evictStalest().
    byHeard_.erase({room.heard, room.code});
    room.heard = now;
    byHeard_.emplace(now, room.code);
}

void RoomDirectory::evictStalest() {
    if (!byHeard_.empty()) {
        // A copy: closing the room erases the entry.
        const std::string code = byHeard_.begin()->second;
        close(code);
    }
}

void RoomDirectory::expire(LobbyTime now) {
    // Collected first, as close() erases from rooms_ and would invalidate the iterator of the loop
    // over it.
    std::vector<std::string> ended;
    for (const auto& [code, room] : rooms_) {
        // Age counts from created, so KeepAlives do not save a room nobody joins. Both limits are
        // inclusive: with a hostSilence of 20 s, a room last heard at 100 s ends at 120 s.
        const bool unjoinedTooLong = !room.joined && now - room.created >= limits_.unjoinedLifetime;
        const bool hostSilent = now - room.heard >= limits_.hostSilence;
        if (unjoinedTooLong || hostSilent) {
            ended.push_back(code);
        }
    }
    for (const std::string& code : ended) {
        close(code);
    }
}

const RoomDirectory::Room* RoomDirectory::room(const std::string& code) const {
    const auto found = rooms_.find(code);
    // The pointer is good only until that room is closed.
    return found == rooms_.end() ? nullptr : &found->second;
}

RoomDirectory::Outgoing RoomDirectory::refuse(const LobbyEndpoint& to, Refused::Reason reason,
                                              const std::string& code) const {
    return reply(to, Refused{reason, code});
}
