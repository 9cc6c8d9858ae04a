#pragma once

#include "lobby/DatagramSocket.hpp"
#include "lobby/RoomDirectory.hpp"

// The lobby's loop: datagrams from the socket to the rooms and their answers
// back, and the rooms' ends on time.
class LobbyServer {
public:
    // The socket, the clock and the rooms must outlive the server.
    LobbyServer(DatagramSocket& socket, LobbyClock& clock, RoomDirectory& rooms);

    // Takes what arrives within `wait` (a bounded batch), then ends the
    // rooms due.
    void step(LobbyTime wait);

private:
    DatagramSocket& socket_;
    LobbyClock& clock_;
    RoomDirectory& rooms_;
    LobbyTime lastExpiry_{};
};
