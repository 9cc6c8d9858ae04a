/*
 * Keeps no state: begin drops its request, and every progress call builds a new Failed result with
 * the same message, even if begin never ran.
 */
#include "rendezvous/NoRelay.hpp"

const char* const NoRelay::message =
    "the routers let nothing through directly, and no relay is set up to try next: the host "
    "can forward its UDP port on the router and you join by address";

void NoRelay::begin(const Request& request, double now) {
    (void)request;
    (void)now;
}

RelayPath::Progress NoRelay::progress(double now) {
    (void)now;
    Progress failed;
    failed.status = Progress::Status::Failed;
    failed.message = message;
    return failed;
}
