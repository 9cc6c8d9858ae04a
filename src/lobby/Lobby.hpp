#pragma once

// The lobby's door: what a program running a lobby, or a game talking to
// one, includes.
#include "lobby/LobbyConfig.hpp"
#include "lobby/LobbyEndpoint.hpp"
#include "lobby/LobbyMessage.hpp"
#include "lobby/LobbyServer.hpp"
#include "lobby/RelayTickets.hpp"
#include "lobby/RoomCode.hpp"
#include "lobby/RoomDirectory.hpp"
#include "lobby/UdpSocket.hpp"
