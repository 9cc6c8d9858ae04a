#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/InputDevice.hpp"
#include "lobby/LobbyEndpoint.hpp"
#include "match/GameState.hpp"
#include "match/MatchRules.hpp"
#include "net/NetSession.hpp"

class Application;
class EnetLink;
class Link;
class PortMapper;
class RelayPath;
class RoomClient;
class RouterPort;
namespace rollback {
class RollbackSession;
}

// This game's one online session and the matches played over it: hosting
// or joining, the other player's seat, starting each match on both sides
// from the host's start, playing it with rollback (this side's inputs after
// the host's input delay, the other's guessed until they come) and the way
// back to the menu with a message when the session ends. The online screen
// and the command line drive it.
class OnlineMatch {
public:
    static OnlineMatch& instance();

    // Hooks into the frame loop (once, when the game is put together).
    void attach(Application& application);

    // Listens on the port (1..65535); false, with message() saying why
    // (e.g. the port is in use), when it cannot. With a lobby set, the
    // lobby is asked for a room code from the same socket.
    bool host(std::uint16_t port);
    // Joins the room of the code (see RoomCode) through the lobby; false,
    // with message(), when there is no lobby or it cannot be used. The
    // session opens once the way to the host is open; a join that fails
    // before then leaves message() saying why.
    bool joinRoom(const std::string& code);
    // Connects to ADDRESS[:PORT] (IPv4 address or host name, port 27960 by
    // default); false, with message(), for an address that cannot be used.
    bool join(const std::string& address);
    // Ends the session (the other side is told) and empties the other player's seat.
    void leave();

    // The running session, or null.
    NetSession* session();
    bool hosting() const;
    // The slot the local player takes: 0 for the host, 1 for the guest.
    int localSlot() const;

    // Host, in the lobby, with the local player seated: starts a match in the arena.
    void startMatch(const std::string& arenaPath);

    // "delay 2 frames, 48 ms": the input delay (the running or last match's,
    // else the one this side would host with) and the round trip now.
    std::string delayLine() const;
    // While a match waits for the other player's inputs (too far behind to
    // guess on): "waiting for the other player" after 0.1 s, "the other player is not answering (7
    // s)" after 5 s of silence; else empty.
    std::string waitLine() const;
    // Why the last session ended or could not start; empty when there is nothing to say.
    const std::string& message() const;
    // The machine's IPv4 addresses, for the host to tell the other player.
    static std::vector<std::string> localAddresses();

    // The lobby in use, "host:port": the command line's, else the settings'; empty: none.
    std::string lobby() const;
    // The room this game hosts or joins, or null.
    const RoomClient* room() const;
    // Joining a room, before the session opened.
    bool joiningRoom() const;
    // Where the room stands, for the online screen: "waiting for a friend",
    // "connecting directly", "connecting through the relay"; empty without a room.
    std::string roomLine() const;
    // What the router said to forwarding the hosting port: "asking the
    // router to forward UDP port 27960…", "the router forwards UDP port
    // 27960 (UPnP)" or why not; empty when nothing asks it.
    std::string routerLine() const;
    // Why the host has no room code, or something its player should know
    // while hosting on; empty when there is nothing to say.
    std::string roomNotice() const;
    // The lobby given on the command line, before the settings' (tests too).
    std::optional<std::string> lobbyAddress;
    // What asks the router to forward the hosting port, as a first try when
    // hosting (the game's asks the real router); unset: nothing asks.
    std::function<std::unique_ptr<PortMapper>()> makePortMapper;

    // Who this game is to the other side; set before the first session
    // (the program passes its version in).
    std::string gameVersion = "0";
    // The rules its matches play by; only the autoplay announces others.
    std::uint16_t rulesVersion = MatchRules::rulesVersion;
    // The name the other side shows for this player; unset: the settings' name.
    std::optional<std::string> playerName;
    // The host listens on this IPv4 address only; empty: on every address
    // of the machine. Tests and the autoplay keep to 127.0.0.1.
    std::string listenAddress;
    // The clock the session's waits go by, in seconds; real time unless set.
    std::function<double()> secondsNow;
    // How long later sessions wait for a silent other side before they end.
    double givenUpSeconds = NetSession::givenUpSeconds;
    // Later sessions' packets go through a LinkShim: a 120 ms round trip,
    // 10% of the packets lost, from the seed (tests and the autoplay).
    void useLossyLink(std::uint32_t seed);
    // Later sessions' packets are held back for that round trip (one such
    // at each end), none lost: the wire's rate over a slow link (a tool's).
    void useSlowLink(int roundTripMs);
    // Where both winner screen choices lead after a match: the online screen
    // when the game has one, else the menu.
    std::string afterMatchScreen() const;

    // The frames of the running match played for good; none between matches.
    std::optional<std::uint32_t> matchFrame() const;

    // What the running or last session did, for reports.
    struct Summary {
        int delayFrames = 0;
        // Of the last match: frames gone back and played again, and the most at once.
        std::uint64_t rollbacks = 0;
        int deepestRollback = 0;
        std::optional<int> roundTripMs;
        double seconds = 0.0;
        std::uint64_t bytesSent = 0;
        std::uint64_t bytesReceived = 0;
        std::uint64_t packetsDropped = 0;
        // The longest a match stood still for the other player's inputs, from
        // its first second of play on (both sides start about as the start
        // goes one way, and may load the arena at different speeds).
        double longestStallSeconds = 0.0;
        int matchesStarted = 0;
        bool ended = false;
        std::string endMessage;
        // Seconds since the last packet from the other side when it ended.
        double silentSecondsAtEnd = 0.0;
        // A room's: "direct" or "relayed"; empty for a session by address.
        std::string path;
        // From hosting or joining to both sides in the lobby; none before.
        std::optional<double> connectSeconds;
    };
    Summary summary() const;

    // Runs a session over the link (tests; host and join open ENet's).
    bool openOver(NetSession::Role role, std::unique_ptr<Link> link);
    // Leaves any session and forgets the settings above (tests).
    void reset();

    // The steps attach hooks in, public for the tests.
    // Once per display frame: the session's work, starts, ends, the status line.
    void pump();
    // Before each simulation frame: the session's work again (what came
    // since the display frame began); a match never holds the loop.
    bool frameReady();
    // The running match's last display frame could play nothing: the other
    // player's inputs are too far behind, or its last ones are still to come.
    bool waitingForInputs() const { return waiting_; }
    // After each simulation frame: the checksum; the match's end.
    void afterFrame();

private:
    OnlineMatch();
    ~OnlineMatch();
    // Opens the link (or says why not) and the session over it.
    bool openWith(NetSession::Role role,
                  const std::function<std::unique_ptr<Link>(std::string& why)>& open);
    NetSession::Identity identity() const;
    double now() const;
    void seatPlayers();
    void beginMatch(const NetSession::MatchStart& start);
    void endMatch();
    // Back to the menu, which says why; a join that failed stays on the online screen.
    void endSession(std::string why);
    // The summary with the running session's figures.
    Summary withStats() const;
    // The game screen while it plays an online match, else null.
    GameState* onlineGame() const;
    // One display frame of the running match (GameState::Online::play).
    GameState::OnlineFrames playFrames(sim::MatchSimulation& match,
                                       const std::function<sim::SlotInput()>& readLocal);
    // A match's packet to the session of its match; false for none of a match's.
    bool takeMatchPacket(const std::vector<std::uint8_t>& bytes);
    void forgetMatches();
    // Empties the other player's seat and puts the local players back.
    void emptySeats();
    void rememberSeats();
    void restoreSeats();
    void showStatus();
    // The lobby's address looked up; none, with message() saying why.
    std::optional<std::pair<std::array<std::uint8_t, 4>, std::uint16_t>> lobbyEndpoint();
    // Starts the room on the link's socket.
    void openRoom(bool hosting, EnetLink& link, const std::string& code);
    // Once a frame: the room's datagrams and steps; a guest's session once the way is open.
    void pumpRoom();
    // Host: what the router and the relay have come to, for the room.
    void followRouter();
    void followRelay();
    // The room's end: the lobby told, the socket's datagrams ENet's again.
    void closeRoom();
    // The host's address on the relay given back.
    void closeRelay();

    // While hosting: the port asked of the router, and the address taken
    // on the relay for guests who cannot reach this side directly.
    std::unique_ptr<RouterPort> router_;
    std::uint16_t routerPort_ = 0;
    std::unique_ptr<RelayPath> relay_;
    bool relayTold_ = false;
    std::optional<LobbyEndpoint> permitted_;
    std::unique_ptr<RoomClient> room_;
    // A guest's socket while the room finds the way to the host.
    std::unique_ptr<EnetLink> unconnected_;
    // The socket under the session (or unconnected_), while the room lives.
    EnetLink* enet_ = nullptr;
    std::unique_ptr<NetSession> session_;
    std::optional<std::uint32_t> lossySeed_;
    std::optional<int> slowRoundTripMs_;
    std::string message_;
    Summary summary_;
    double sessionStart_ = 0.0;
    bool inMatch_ = false;
    // The other side answered this session's hello: a guest's join got through.
    bool answered_ = false;
    // How the local players sat before the session, to sit so again after it.
    struct LocalSeats {
        int localSlot = 0;
        bool anySeated = false;
        // The local player came over from the other player's slot.
        bool movedOver = false;
        // The second local player, out of the other player's slot meanwhile.
        std::unique_ptr<InputDevice> setAside;
    };
    LocalSeats seats_;
    std::optional<NetSession::MatchStart> match_;
    // The running match's, and the last one's while the other side may
    // still lack some of this side's inputs of it.
    std::unique_ptr<rollback::RollbackSession> rollback_;
    std::unique_ptr<rollback::RollbackSession> finishing_;
    // The running match's packets that came before its session began here.
    std::vector<std::vector<std::uint8_t>> early_;
    // Frames of the running match handed to the screen as played for good.
    std::uint32_t settledTold_ = 0;
    bool waiting_ = false;
    std::optional<double> waitingSince_;
    std::optional<double> lastPlayedAt_;
};
