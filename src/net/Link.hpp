#pragma once

#include <cstdint>
#include <vector>

// One connection to the other game: datagrams on two channels. Never blocks.
// A host's link may hear several callers at once before one of them is kept
// as the other player; every event says which one it came from.
class Link {
public:
    enum class Channel {
        // Reliable and in order: handshake, starts, checksums, goodbyes.
        Control,
        // Unreliable, sequenced (late ones dropped): input records.
        Inputs,
    };
    struct Event {
        // Disconnected: the other side let go. Lost: the link gave up on a
        // connection that stopped answering.
        enum class Type { Connected, Received, Disconnected, Lost };
        Type type = Type::Received;
        Channel channel = Channel::Control;
        std::vector<std::uint8_t> bytes;
        // The caller, on a host's link; 0 on a link of one connection.
        std::uint32_t from = 0;
    };

    virtual ~Link() = default;
    // To the kept caller (a host's link) or the one connection.
    virtual void send(Channel channel, const std::vector<std::uint8_t>& bytes) = 0;
    // Everything that happened since the last call, in order.
    virtual std::vector<Event> poll() = 0;
    // Tells the other side and lets go; poll() reports nothing more.
    virtual void disconnect() = 0;
    // Packets the link threw away before they were polled: oversized ones,
    // ones from a connection it refused.
    virtual std::uint64_t packetsDropped() const { return 0; }

    // To one caller, kept or not (a handshake's answer).
    virtual void sendTo(std::uint32_t caller, Channel channel,
                        const std::vector<std::uint8_t>& bytes) {
        (void)caller;
        send(channel, bytes);
    }
    // The caller is the other player: send() goes to it from now on.
    virtual void keep(std::uint32_t caller) { (void)caller; }
    // Lets one caller go once what was sent to it is out; a link of one
    // connection lets go of it.
    virtual void cut(std::uint32_t caller) {
        (void)caller;
        disconnect();
    }
};
