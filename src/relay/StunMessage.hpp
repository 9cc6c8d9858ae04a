#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lobby/LobbyEndpoint.hpp"

// One STUN message (RFC 8489) of the kinds TURN (RFC 8656) is made of: a
// 20-byte header (type, length, magic cookie, transaction), then attributes,
// each a type, a length and a value padded to four bytes. decode() gives
// none for anything cut, oversized or foreign.
struct StunMessage {
    enum class Method : std::uint16_t {
        Binding = 0x001,
        Allocate = 0x003,
        Refresh = 0x004,
        Send = 0x006,
        Data = 0x007,
        CreatePermission = 0x008,
        ChannelBind = 0x009,
    };
    enum class Kind : std::uint8_t { Request = 0, Indication = 1, Success = 2, Error = 3 };
    struct Attribute {
        std::uint16_t type = 0;
        std::vector<std::uint8_t> value;
    };
    using Transaction = std::array<std::uint8_t, 12>;

    // The attributes this game reads or writes.
    static constexpr std::uint16_t username = 0x0006;
    static constexpr std::uint16_t messageIntegrity = 0x0008;
    static constexpr std::uint16_t errorCode = 0x0009;
    static constexpr std::uint16_t channelNumber = 0x000c;
    static constexpr std::uint16_t lifetime = 0x000d;
    static constexpr std::uint16_t xorPeerAddress = 0x0012;
    static constexpr std::uint16_t data = 0x0013;
    static constexpr std::uint16_t realm = 0x0014;
    static constexpr std::uint16_t nonce = 0x0015;
    static constexpr std::uint16_t xorRelayedAddress = 0x0016;
    static constexpr std::uint16_t requestedTransport = 0x0019;
    static constexpr std::uint16_t xorMappedAddress = 0x0020;

    static constexpr std::uint32_t magicCookie = 0x2112a442;
    static constexpr std::size_t headerBytes = 20;
    // A relayed game packet and the attributes around it fit well within this.
    static constexpr std::size_t maxBytes = 2048;
    static constexpr std::size_t maxAttributes = 32;

    Method method = Method::Binding;
    Kind kind = Kind::Request;
    Transaction transaction{};
    std::vector<Attribute> attributes;

    void add(std::uint16_t type, std::vector<std::uint8_t> value);
    void addText(std::uint16_t type, const std::string& text);
    void addNumber(std::uint16_t type, std::uint32_t number);
    void addAddress(std::uint16_t type, const LobbyEndpoint& address);

    // A new transaction, the XORed addresses written anew for it.
    void setTransaction(const Transaction& fresh);

    // The first attribute of the type, or none.
    const std::vector<std::uint8_t>* find(std::uint16_t type) const;
    std::optional<std::string> text(std::uint16_t type) const;
    std::optional<std::uint32_t> number(std::uint16_t type) const;
    std::optional<LobbyEndpoint> address(std::uint16_t type) const;
    // ERROR-CODE's number (300 to 699) and reason, or none.
    std::optional<int> error() const;
    std::string errorReason() const;

    // With MESSAGE-INTEGRITY under `key` at its end when a key is given.
    std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& key = {}) const;
    static std::optional<StunMessage> decode(const std::vector<std::uint8_t>& bytes);
    // Whether the encoded message carries a MESSAGE-INTEGRITY that fits `key`.
    static bool integrityFits(const std::vector<std::uint8_t>& bytes,
                              const std::vector<std::uint8_t>& key);
};
