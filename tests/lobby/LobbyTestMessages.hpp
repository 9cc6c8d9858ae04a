/*
 * Finds the single answer of type M for one address among the datagrams a RoomDirectory returned.
 * Datagrams to others are passed over, but a second one to that address, or one of another kind,
 * fails the test.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "lobby/LobbyMessage.hpp"
#include "lobby/RoomDirectory.hpp"

// The one answer of a kind in what the lobby sent, or a failure.
template <typename M>
std::optional<M> only(const std::vector<RoomDirectory::Outgoing>& replies,
                      const LobbyEndpoint& to) {
    std::optional<M> found;
    for (const auto& out : replies) {
        if (out.to != to) {
            continue;
        }
        const auto message = LobbyMessage::decode(out.bytes);
        if (!message || !std::holds_alternative<M>(*message) || found) {
            ADD_FAILURE() << "not one answer of the kind asked for to " << to.toString();
            return std::nullopt;
        }
        found = std::get<M>(*message);
    }
    if (!found) {
        ADD_FAILURE() << "no answer of the kind asked for to " << to.toString();
    }
    // Empty after a failure, which does not end the test, so the caller checks before using it.
    return found;
}
