#pragma once

// The door of this game's side of room codes: what the online screen and
// its match include to host or join by a code.
#include "rendezvous/PunchMessage.hpp"
#include "rendezvous/RoomClient.hpp"
