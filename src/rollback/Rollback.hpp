#pragma once

// A match played online with rollback: this side's inputs at once (after a
// short delay), the other's guessed until they arrive, wrong guesses played
// again from a saved state; the presentation's events once each.
#include "rollback/EventLedger.hpp"
#include "rollback/RollbackDrill.hpp"
#include "rollback/RollbackSession.hpp"
#include "rollback/RollbackWire.hpp"
#include "rollback/TimeSync.hpp"
