/*
 * Labels the slot from the match's current session and keeps its own input record blank.
 */
#include "online/RemotePlayerDevice.hpp"

#include "online/OnlineMatch.hpp"

std::string RemotePlayerDevice::name() const {
    const NetSession* session = match_.session();
    if (session == nullptr) {
        return "online";
    }
    std::string text = "online (" + session->peerName();
    // With no round-trip value, the label is just "online (NAME)".
    if (const std::optional<int> roundTrip = session->roundTripMs()) {
        text += ", " + std::to_string(*roundTrip) + " ms";
    }
    return text + ")";
}

void RemotePlayerDevice::poll() {
    record_ = InputRecord();
}
