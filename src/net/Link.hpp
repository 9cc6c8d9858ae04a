#pragma once

#include <cstdint>
#include <vector>

// One connection to the other game: datagrams on two channels. Never blocks.
class Link {
public:
    enum class Channel {
        // Reliable and in order: handshake, starts, checksums, goodbyes.
        Control,
        // Unreliable, sequenced (late ones dropped): input records.
        Inputs,
    };
    struct Event {
        enum class Type { Connected, Received, Disconnected };
        Type type = Type::Received;
        Channel channel = Channel::Control;
        std::vector<std::uint8_t> bytes;
    };

    virtual ~Link() = default;
    virtual void send(Channel channel, const std::vector<std::uint8_t>& bytes) = 0;
    // Everything that happened since the last call, in order.
    virtual std::vector<Event> poll() = 0;
    // Tells the other side and lets go; poll() reports nothing more.
    virtual void disconnect() = 0;
    // Packets the link threw away before they were polled: oversized ones,
    // ones from a connection it refused.
    virtual std::uint64_t packetsDropped() const { return 0; }
};
