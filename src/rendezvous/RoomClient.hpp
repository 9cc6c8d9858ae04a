#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lobby/LobbyEndpoint.hpp"
#include "lobby/LobbyMessage.hpp"
#include "rendezvous/RelayPath.hpp"
#include "rendezvous/RouterPort.hpp"

// This game's side of a room code, on the game's own socket: a host asks
// the lobby for a room (and again, with the same code, when the lobby has
// forgotten it), keeps it alive and waits; a guest gives the code. The
// lobby tells each the other's addresses; both then send probes to them
// from the same socket, so the routers between see the way out the lobby
// saw and let the other's datagrams in. When no probe or answer came back
// after punchSeconds, the relay is asked. No sockets and no clock here:
// the caller hands in what arrived and the time, and sends what it is given.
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
        // No way through directly: the relay is asked.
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
        // The relay has this long to give a way before the player is told.
        double relaySeconds = 2.5;
    };
    struct Setup {
        Role role = Role::Host;
        LobbyEndpoint lobby;
        // The guest's code; a host's is the lobby's to give.
        std::string code;
        // This machine's addresses with the socket's port.
        std::vector<LobbyEndpoint> locals;
        // The socket's own port, for the relay and the router.
        std::uint16_t localPort = 0;
        Timing timing;
    };
    using Send = RelayPath::Send;

    // Starts at once: the first question goes out before this returns.
    // The relay and the router must outlive the client.
    RoomClient(Setup setup, Send send, RelayPath& relay, RouterPort& router, double now);

    // A datagram that came to the socket; true when it was the lobby's, a
    // punch or the relay's (so not ENet's).
    bool receive(const LobbyEndpoint& from, const std::uint8_t* bytes, std::size_t size,
                 double now);
    // What is due: questions again, keep-alives, probes, the relay's progress.
    void update(double now);
    // Host: the other game's session has answered, whichever way it came.
    void connected(double now);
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
    // does not answer, a friend could not get through); empty otherwise.
    const std::string& notice() const { return notice_; }
    // This game's socket as the lobby sees it, once it answered.
    std::optional<LobbyEndpoint> seenAs() const { return seenAs_; }

private:
    void ask(double now);
    void keepAlive(double now);
    void probe(double now);
    void onLobby(const LobbyMessage::Message& message, double now);
    void onPunch(const LobbyEndpoint& from, bool answer, double now);
    void startPunching(const LobbyMessage::Peer& peer, double now);
    void startRelaying(double now);
    void followRelay(double now);
    void followRouter(double now);
    void reach(const LobbyEndpoint& where, bool relayed);
    // The guest's join ends; the host's room goes back to waiting with a notice.
    void fail(const std::string& why);
    void sendLobby(const LobbyMessage::Message& message, double now);
    std::string lobbyName() const;

    Setup setup_;
    Send send_;
    RelayPath& relay_;
    RouterPort& router_;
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
    double relayAskedAt_ = 0;
    std::optional<LobbyEndpoint> reached_;
    bool relayed_ = false;
    bool left_ = false;
};
