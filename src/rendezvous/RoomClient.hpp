#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lobby/LobbyEndpoint.hpp"
#include "lobby/LobbyMessage.hpp"

// This game's side of a room code, on the game's own socket: a host asks
// the lobby for a room (and again, with the same code, when the lobby has
// forgotten it), keeps it alive and waits; a guest gives the code. The
// lobby tells each the other's addresses; both then send probes to them
// from the same socket, so the routers between see the way out the lobby
// saw and let the other's datagrams in. When no probe or answer came back
// after punchSeconds, the guest goes through the relay: to the address the
// host took there, which the lobby passes on. No sockets, no clock and no
// relay here: the caller hands in what arrived, the time, and what came of
// the host's relay and router, and sends what it is given.
class RoomClient {
public:
    enum class Role { Host, Guest };
    enum class Stage {
        // Asking the lobby: the host for its room, the guest for the room's host.
        Asking,
        // Host: the room is open; waiting for a friend to give its code.
        Waiting,
        // Probes to the other game's addresses.
        Punching,
        // Host: no way through directly; the guest comes through the relay.
        Relaying,
        // The way is open: reached() says where.
        Reached,
        // The guest's join, or the host's room, failed: failure() says why.
        Failed,
    };
    struct Timing {
        // A question the lobby has not answered is asked again this often.
        double resendSeconds = 0.5;
        // The lobby's answer is waited for this long before the player is told.
        double lobbyAnswerSeconds = 3.0;
        // The host tells the lobby its room is alive this often (the lobby
        // ends a room whose host was silent for 30 s).
        double keepAliveSeconds = 5.0;
        double punchSeconds = 2.0;
        double probeEverySeconds = 0.1;
        // The way through the relay has this long to carry the session's
        // first answer before the player is told.
        double relaySeconds = 2.0;
    };
    struct Setup {
        Role role = Role::Host;
        LobbyEndpoint lobby;
        // The guest's code; a host's is the lobby's to give.
        std::string code;
        // This machine's addresses with the socket's port.
        std::vector<LobbyEndpoint> locals;
        // The socket's own port.
        std::uint16_t localPort = 0;
        Timing timing;
    };
    using Send =
        std::function<void(const LobbyEndpoint& to, const std::vector<std::uint8_t>& bytes)>;

    // A guest whose routers let nothing through and whose host has no
    // address on a relay.
    static const char* const noRelayMessage;

    // Starts at once: the first question goes out before this returns.
    RoomClient(Setup setup, Send send, double now);

    // A datagram that came to the socket; true when it was the lobby's or a
    // punch (so not ENet's).
    bool receive(const LobbyEndpoint& from, const std::uint8_t* bytes, std::size_t size,
                 double now);
    // What is due: questions again, keep-alives, probes, the relay's progress.
    void update(double now);
    // The other game's session has answered: `relayed` when it came
    // through the relay (the host's bridge heard it).
    void connected(bool relayed, double now);
    // Host: the router forwards `outside` to the socket; the lobby passes it
    // on first.
    void routerMapped(const LobbyEndpoint& outside, double now);
    // Host: the relay's credentials the lobby gave with the room, for an
    // address there; none while the lobby has no relay.
    const std::optional<LobbyMessage::RelayTicket>& ticket() const { return ticket_; }
    // Host: the address taken on the relay, which the lobby passes to guests.
    void relayReady(const LobbyEndpoint& relayed, double now);
    // Host: no address on the relay; `why` for the player.
    void relayFailed(const std::string& why);
    // Host: tells the lobby the room ends. Nothing goes out after it.
    void leave();

    Role role() const { return setup_.role; }
    Stage stage() const { return stage_; }
    // The room's code: the guest's from the start, the host's once the lobby gave it.
    const std::string& code() const { return setup_.code; }
    // Where the other game is reached, once Reached.
    std::optional<LobbyEndpoint> reached() const { return reached_; }
    // Reached through the relay, not directly.
    bool relayed() const { return relayed_; }
    // Failed: what happened and what to try.
    const std::string& failure() const { return failure_; }
    // Something the host's player should know while hosting on (the lobby
    // does not answer, a friend could not get through, there is no relay);
    // empty otherwise.
    std::string notice() const;
    // This game's socket as the lobby sees it, once it answered.
    std::optional<LobbyEndpoint> seenAs() const { return seenAs_; }
    // The other game's socket as the lobby saw it, once it told (the host
    // lets it in on the relay).
    std::optional<LobbyEndpoint> peerSeenAs() const { return peerSeenAs_; }

private:
    void ask(double now);
    void keepAlive(double now);
    void probe(double now);
    void onLobby(const LobbyMessage::Message& message, double now);
    void onPunch(const LobbyEndpoint& from, bool answer, double now);
    void startPunching(const LobbyMessage::Peer& peer, double now);
    void punchingFailed(double now);
    void followRelay(double now);
    void sendRelayed(double now);
    void reach(const LobbyEndpoint& where, bool relayed);
    // The guest's join ends; the host's room goes back to waiting with a notice.
    void fail(const std::string& why);
    void sendLobby(const LobbyMessage::Message& message, double now);
    std::string lobbyName() const;

    Setup setup_;
    Send send_;
    Stage stage_ = Stage::Asking;
    std::string failure_;
    std::string notice_;
    std::uint64_t cookie_ = 0;
    std::optional<LobbyEndpoint> seenAs_;
    std::optional<LobbyEndpoint> mapped_;
    // When the question being asked went first, and last.
    double askedAt_ = 0;
    double sentAt_ = 0;
    // When the lobby last answered the host.
    double heardAt_ = 0;
    std::optional<LobbyEndpoint> peerSeenAs_;
    std::vector<LobbyEndpoint> candidates_;
    std::vector<LobbyEndpoint> peerLocals_;
    double punchedAt_ = 0;
    double probedAt_ = 0;
    // When the way through the relay was taken.
    double relayAskedAt_ = 0;
    std::optional<LobbyMessage::RelayTicket> ticket_;
    // The host's address on the relay: the host's own, or the one the lobby
    // passed to the guest.
    std::optional<LobbyEndpoint> relayedAt_;
    std::string relayFailure_;
    std::optional<LobbyEndpoint> reached_;
    bool relayed_ = false;
    bool connected_ = false;
    bool left_ = false;
};
