#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lobby/LobbyEndpoint.hpp"
#include "lobby/LobbyTime.hpp"
#include "relay/StunMessage.hpp"

// The client side of a TURN allocation (RFC 8656, over UDP, long-term
// credentials): asks the relay for an address of its own, lets the given
// peers' addresses send to it, and carries datagrams to and from them, in
// ChannelData once a channel is bound and in Send indications until then.
// No socket and no clock: what arrives and the time go in, what to send to
// the relay comes out, so every step can be tried with virtual time.
class TurnClient {
public:
    struct Credentials {
        std::string username;
        std::string password;
    };
    enum class State { Allocating, Ready, Failed, Closed };
    struct Delivery {
        LobbyEndpoint from;
        std::vector<std::uint8_t> bytes;
    };

    // An allocation not made by then has failed: the players are waiting.
    static constexpr LobbyTime allocateLimit = std::chrono::seconds(2);
    static constexpr LobbyTime firstRetransmit = std::chrono::milliseconds(250);
    static constexpr int maxSends = 7;
    static constexpr LobbyTime permissionRefresh = std::chrono::minutes(4);
    static constexpr LobbyTime channelRefresh = std::chrono::minutes(5);
    // Peers let in, and peers given a channel, at most.
    static constexpr std::size_t maxPeers = 8;

    // `random` gives the transactions' numbers.
    TurnClient(Credentials credentials, std::function<std::uint32_t()> random);

    void start(LobbyTime now);
    // A datagram from the relay (the caller checks it came from there).
    void receive(const std::vector<std::uint8_t>& bytes, LobbyTime now);
    // Resends, refreshes, and the allocation's time limit.
    void tick(LobbyTime now);
    // Lets `peer`'s address (its port does not matter to the relay) send to
    // the relayed address; asked for once the allocation is made.
    void permit(const LobbyEndpoint& peer, LobbyTime now);
    // To a peer through the relay; dropped unless the allocation is made.
    void sendTo(const LobbyEndpoint& peer, const std::vector<std::uint8_t>& payload, LobbyTime now);
    // Gives the allocation back to the relay; nothing more goes out after.
    void close();

    std::vector<std::vector<std::uint8_t>> takeOutgoing();
    std::vector<Delivery> takeDelivered();

    State state() const { return state_; }
    // The address the relay gave, for the peers to send to.
    const std::optional<LobbyEndpoint>& relayed() const { return relayed_; }
    // What went wrong, for the player, once Failed.
    const std::string& failure() const { return failure_; }

private:
    struct Pending {
        // Without the credentials' attributes: signed anew with each nonce.
        StunMessage request;
        LobbyTime sentAt{};
        LobbyTime wait{};
        int sends = 0;
        int staleNonces = 0;
        std::optional<LobbyEndpoint> peer;
    };
    struct Permission {
        LobbyEndpoint address;
        LobbyTime asked{};
    };
    struct Channel {
        LobbyEndpoint peer;
        std::uint16_t number = 0;
        bool bound = false;
        LobbyTime asked{};
    };

    StunMessage::Transaction freshTransaction();
    void issue(StunMessage request, LobbyTime now, std::optional<LobbyEndpoint> peer = {});
    void send(Pending& pending, LobbyTime now);
    std::vector<std::uint8_t> signedBytes(const StunMessage& request) const;
    void onResponse(const std::vector<std::uint8_t>& bytes, const StunMessage& response,
                    LobbyTime now);
    void onSuccess(const Pending& pending, const StunMessage& response, LobbyTime now);
    void onError(Pending pending, const StunMessage& response, LobbyTime now);
    void onIndication(const StunMessage& message);
    void onChannelData(const std::vector<std::uint8_t>& bytes);
    void askPermission(Permission& permission, LobbyTime now);
    void askChannel(Channel& channel, LobbyTime now);
    bool permitted(const LobbyEndpoint& peer) const;
    void fail(const std::string& why);

    Credentials credentials_;
    std::function<std::uint32_t()> random_;
    State state_ = State::Allocating;
    std::string failure_;
    std::string realm_;
    std::string nonce_;
    std::vector<std::uint8_t> key_;
    LobbyTime started_{};
    LobbyTime refreshAt_{};
    LobbyTime lifetime_ = std::chrono::minutes(10);
    std::optional<LobbyEndpoint> relayed_;
    std::vector<Pending> pending_;
    std::vector<Permission> permissions_;
    std::vector<Channel> channels_;
    std::vector<std::vector<std::uint8_t>> outgoing_;
    std::vector<Delivery> delivered_;
};
