#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "lobby/FailureLimiter.hpp"
#include "lobby/LobbyEndpoint.hpp"
#include "lobby/LobbyLimits.hpp"
#include "lobby/LobbyMessage.hpp"
#include "lobby/SipHash.hpp"

// The lobby's rooms: what it answers to each datagram, and when a room ends.
// No sockets and no clock here; the caller gives the time.
class RoomDirectory {
public:
    struct Outgoing {
        LobbyEndpoint to;
        std::vector<std::uint8_t> bytes;
    };
    struct Room {
        std::string code;
        LobbyEndpoint host;
        std::vector<LobbyEndpoint> hostLocals;
        LobbyTime created{};
        LobbyTime heard{};
        bool joined = false;
        // The host's address on the relay, once it said.
        std::optional<LobbyEndpoint> relayed;
    };
    // The relay's credentials for a room's host; none when the lobby has no relay.
    using Tickets = std::function<LobbyMessage::RelayTicket(const std::string& code)>;

    // `random` gives the numbers the codes are drawn from.
    RoomDirectory(const LobbyLimits& limits, std::function<std::uint32_t()> random,
                  Tickets tickets = {});

    // Anything that does not decode is dropped without an answer.
    std::vector<Outgoing> receive(const LobbyEndpoint& from, const std::vector<std::uint8_t>& bytes,
                                  LobbyTime now);
    // Ends the rooms left unjoined too long and those whose host fell silent.
    void expire(LobbyTime now);

    std::size_t rooms() const { return rooms_.size(); }
    std::size_t limitedSources() const { return limiter_.sources(); }
    const Room* room(const std::string& code) const;

private:
    using Replies = std::vector<Outgoing>;
    Replies onRegister(const LobbyEndpoint& from, const LobbyMessage::Register& m, LobbyTime now);
    Replies onKeepAlive(const LobbyEndpoint& from, const LobbyMessage::KeepAlive& m, LobbyTime now);
    Replies onLeave(const LobbyEndpoint& from, const LobbyMessage::Leave& m);
    Replies onJoin(const LobbyEndpoint& from, const LobbyMessage::Join& m, LobbyTime now);
    Replies onRelayed(const LobbyEndpoint& from, const LobbyMessage::Relayed& m, LobbyTime now);
    // Registered, and the relay's ticket where there is a relay.
    Replies registered(const LobbyEndpoint& host, const std::string& code) const;

    // The cookie of a host's Register, for the given half minute.
    std::uint64_t cookie(const LobbyEndpoint& from, std::int64_t window) const;
    bool cookieFits(const LobbyEndpoint& from, std::uint64_t given, LobbyTime now) const;
    std::string freshCode();
    // The room whose host this is, or none.
    Room* hostedBy(const LobbyEndpoint& host, const std::string& code);
    Room& open(const std::string& code, const LobbyEndpoint& host, LobbyTime now);
    void close(const std::string& code);
    void hear(Room& room, LobbyTime now);
    void evictStalest();
    Outgoing refuse(const LobbyEndpoint& to, LobbyMessage::Refused::Reason reason,
                    const std::string& code) const;

    LobbyLimits limits_;
    std::function<std::uint32_t()> random_;
    Tickets tickets_;
    // Drawn anew at every start: a cookie is good for this run only.
    SipHash::Key cookieKey_{};
    FailureLimiter limiter_;
    std::map<std::string, Room> rooms_;
    // Endpoint key of each host to its room's code.
    std::unordered_map<std::string, std::string> hosts_;
    // Rooms held per source (LobbyEndpoint::sourceKey).
    std::unordered_map<std::string, std::size_t> perAddress_;
    // The rooms by when their host was last heard from, stalest first.
    std::set<std::pair<LobbyTime, std::string>> byHeard_;
};
