#pragma once

// The door of this game's side of room codes: what the online screen and
// its match include to host or join by a code, and the seams for a relay
// and for asking the router for a port.
#include "rendezvous/NoRelay.hpp"
#include "rendezvous/PunchMessage.hpp"
#include "rendezvous/RelayPath.hpp"
#include "rendezvous/RoomClient.hpp"
#include "rendezvous/RouterPort.hpp"
