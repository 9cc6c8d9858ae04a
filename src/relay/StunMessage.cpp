/*
 * Turns STUN messages into wire bytes and back, and signs or checks them with an HMAC-SHA1.
 * Attributes are collected in order and stay raw byte values; the typed readers interpret them
 * only when asked and give none if the size or range is wrong. XORed addresses depend on the
 * message's transaction, so changing it means rewriting them. encode() and integrityFits() share
 * one way of preparing the signed bytes, which keeps both ends of the signature in agreement.
 * Numbers are big-endian throughout.
 */
#include "relay/StunMessage.hpp"

#include <algorithm>

#include "lobby/Sha1.hpp"

namespace {

// The attribute's own type and length, then the 20 bytes of a SHA-1 digest.
constexpr std::size_t integrityBytes = 4 + 20;

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v >> 16));
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
}
std::uint16_t get16(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] << 8 | in[at + 1]);
}
std::uint32_t get32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return std::uint32_t{get16(in, at)} << 16 | get16(in, at + 2);
}

// The method's twelve bits with the class's two between them.
std::uint16_t typeOf(StunMessage::Method method, StunMessage::Kind kind) {
    const auto m = static_cast<std::uint16_t>(method);
    const auto c = static_cast<std::uint16_t>(kind);
    // The class bits sit at positions 4 and 8, so method bits 4 to 6 move up by one and bits 7 to
    // 11 by two. Allocate (0x003) with Error (3) gives 0x003 | 0x010 | 0x100 = 0x0113. decode()
    // undoes exactly this.
    return static_cast<std::uint16_t>((m & 0x000f) | (m & 0x0070) << 1 | (m & 0x0f80) << 2 |
                                      (c & 1) << 4 | (c & 2) << 7);
}

// What the address is XORed with: the cookie, then the transaction.
std::array<std::uint8_t, 16> mask(const StunMessage::Transaction& transaction) {
    std::array<std::uint8_t, 16> bytes{};
    for (int i = 0; i < 4; ++i) {
        // Highest byte first: 0x21, 0x12, 0xa4, 0x42. An IPv4 address uses only these four, so its
        // XORed form is the same under every transaction; an IPv6 address also takes in the twelve
        // transaction bytes.
        bytes[i] = static_cast<std::uint8_t>(StunMessage::magicCookie >> (24 - 8 * i));
    }
    std::copy(transaction.begin(), transaction.end(), bytes.begin() + 4);
    return bytes;
}

// The header and attributes before MESSAGE-INTEGRITY, the length field
// counting the MESSAGE-INTEGRITY as the standard has it.
std::vector<std::uint8_t> integrityInput(const std::vector<std::uint8_t>& bytes,
                                         std::size_t integrityAt) {
    std::vector<std::uint8_t> input(bytes.begin(),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(integrityAt));
    // With the attribute starting at byte 28 this gives 28 - 20 + 24 = 32. The field has to be
    // rewritten on both sides: while encoding it is still zero, and in a received message it may
    // also count attributes after the signature.
    const std::size_t length = integrityAt - StunMessage::headerBytes + integrityBytes;
    input[2] = static_cast<std::uint8_t>(length >> 8);
    input[3] = static_cast<std::uint8_t>(length & 0xff);
    return input;
}

Sha1::Digest integrity(const std::vector<std::uint8_t>& input,
                       const std::vector<std::uint8_t>& key) {
    return Sha1::hmac(key.data(), key.size(), input.data(), input.size());
}

}  // namespace

void StunMessage::add(std::uint16_t type, std::vector<std::uint8_t> value) {
    attributes.push_back({type, std::move(value)});
}

void StunMessage::addText(std::uint16_t type, const std::string& text) {
    add(type, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void StunMessage::addNumber(std::uint16_t type, std::uint32_t number) {
    std::vector<std::uint8_t> value;
    put32(value, number);
    add(type, std::move(value));
}

// Masks with the transaction the message has now. If that is replaced later it must be through
// setTransaction(), or an IPv6 address would decode to something else.
void StunMessage::addAddress(std::uint16_t type, const LobbyEndpoint& address) {
    const auto xor_ = mask(transaction);
    std::vector<std::uint8_t> value{
        0, static_cast<std::uint8_t>(address.family == LobbyEndpoint::Family::V4 ? 0x01 : 0x02)};
    // The port is XORed with the upper half of the cookie, 0x2112: port 3478 (0x0d96) is written
    // as 0x2c84.
    put16(value, static_cast<std::uint16_t>(address.port ^ (magicCookie >> 16)));
    for (std::size_t i = 0; i < address.addressBytes(); ++i) {
        value.push_back(address.address[i] ^ xor_[i]);
    }
    add(type, std::move(value));
}

void StunMessage::setTransaction(const Transaction& fresh) {
    for (Attribute& attribute : attributes) {
        if (attribute.type != xorPeerAddress && attribute.type != xorRelayedAddress &&
            attribute.type != xorMappedAddress) {
            continue;
        }
        // A scratch message holding just this attribute lets address() and addAddress() do the
        // conversion, read under the old transaction and written under the new. As find() gives
        // the first match, working on the full message would read the wrong value when a type
        // occurs twice. A value that does not parse is left as it was.
        StunMessage one;
        one.transaction = transaction;
        one.attributes.push_back(attribute);
        const std::optional<LobbyEndpoint> address = one.address(attribute.type);
        if (address) {
            one.transaction = fresh;
            one.attributes.clear();
            one.addAddress(attribute.type, *address);
            attribute.value = one.attributes.front().value;
        }
    }
    // Last, because the loop still needs the old transaction to read the addresses.
    transaction = fresh;
}

// The pointer leads into `attributes`, so it holds only until that vector or the message changes.
const std::vector<std::uint8_t>* StunMessage::find(std::uint16_t type) const {
    for (const Attribute& attribute : attributes) {
        if (attribute.type == type) {
            return &attribute.value;
        }
    }
    return nullptr;
}

std::optional<std::string> StunMessage::text(std::uint16_t type) const {
    const auto* value = find(type);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value->begin(), value->end());
}

std::optional<std::uint32_t> StunMessage::number(std::uint16_t type) const {
    const auto* value = find(type);
    if (value == nullptr || value->size() != 4) {
        return std::nullopt;
    }
    return get32(*value, 0);
}

std::optional<LobbyEndpoint> StunMessage::address(std::uint16_t type) const {
    const auto* value = find(type);
    if (value == nullptr || value->size() < 4) {
        return std::nullopt;
    }
    LobbyEndpoint endpoint;
    const std::uint8_t family = (*value)[1];
    // Four bytes of family and port, then 4 address bytes for IPv4 or 16 for IPv6, and no other
    // size. This also bounds the reads in the loop below.
    if ((family != 0x01 || value->size() != 8) && (family != 0x02 || value->size() != 20)) {
        return std::nullopt;
    }
    endpoint.family = family == 0x01 ? LobbyEndpoint::Family::V4 : LobbyEndpoint::Family::V6;
    endpoint.port = static_cast<std::uint16_t>(get16(*value, 2) ^ (magicCookie >> 16));
    const auto xor_ = mask(transaction);
    for (std::size_t i = 0; i < endpoint.addressBytes(); ++i) {
        endpoint.address[i] = (*value)[4 + i] ^ xor_[i];
    }
    return endpoint;
}

std::optional<int> StunMessage::error() const {
    const auto* value = find(errorCode);
    if (value == nullptr || value->size() < 4) {
        return std::nullopt;
    }
    // The hundreds are in the low three bits of the third byte and the rest in the fourth: 4 and
    // 38 make 438. A fourth byte above 99 is refused, since 3 and 150 would otherwise pass as 450.
    const int code = ((*value)[2] & 0x7) * 100 + (*value)[3];
    if (code < 300 || code > 699 || (*value)[3] > 99) {
        return std::nullopt;
    }
    return code;
}

std::string StunMessage::errorReason() const {
    const auto* value = find(errorCode);
    if (value == nullptr || value->size() < 4) {
        return {};
    }
    std::string reason;
    // Printable ASCII only, and not much of it: it is shown to players.
    for (std::size_t i = 4; i < value->size() && reason.size() < 80; ++i) {
        const char c = static_cast<char>((*value)[i]);
        // Bytes from 0x80 up fail this test whether char is signed or not. Skipped bytes do not
        // count towards the 80.
        if (c >= 0x20 && c < 0x7f) {
            reason.push_back(c);
        }
    }
    return reason;
}

std::vector<std::uint8_t> StunMessage::encode(const std::vector<std::uint8_t>& key) const {
    std::vector<std::uint8_t> out;
    put16(out, typeOf(method, kind));
    // Holds the place of the length, which is known only once the attributes are written.
    put16(out, 0);
    put32(out, magicCookie);
    out.insert(out.end(), transaction.begin(), transaction.end());
    for (const Attribute& attribute : attributes) {
        put16(out, attribute.type);
        // The length without padding, so that the reader can tell the value from the zeros after
        // it.
        put16(out, static_cast<std::uint16_t>(attribute.value.size()));
        out.insert(out.end(), attribute.value.begin(), attribute.value.end());
        // Rounding the whole buffer works because the header is itself a multiple of four: a
        // 5-byte value after the header ends at 29 and is padded to 32.
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    if (!key.empty()) {
        // Covers everything written so far, so no attribute may be added to `out` before it
        // afterwards. The length that is signed already counts the 24 bytes about to follow and
        // equals the one stored at the end.
        const Sha1::Digest mac = integrity(integrityInput(out, out.size()), key);
        put16(out, messageIntegrity);
        put16(out, static_cast<std::uint16_t>(mac.size()));
        out.insert(out.end(), mac.begin(), mac.end());
    }
    const std::size_t length = out.size() - headerBytes;
    out[2] = static_cast<std::uint8_t>(length >> 8);
    out[3] = static_cast<std::uint8_t>(length & 0xff);
    return out;
}

std::optional<StunMessage> StunMessage::decode(const std::vector<std::uint8_t>& bytes) {
    // The size is tested first because the other tests read header bytes. The length field must
    // match the datagram exactly, so both a cut message and one with trailing bytes are refused.
    if (bytes.size() < headerBytes || bytes.size() > maxBytes || (bytes[0] & 0xc0) != 0 ||
        get32(bytes, 4) != magicCookie || get16(bytes, 2) != bytes.size() - headerBytes ||
        bytes.size() % 4 != 0) {
        return std::nullopt;
    }
    const std::uint16_t type = get16(bytes, 0);
    StunMessage message;
    message.method =
        static_cast<Method>((type & 0x000f) | (type & 0x00e0) >> 1 | (type & 0x3e00) >> 2);
    message.kind = static_cast<Kind>((type >> 4 & 1) | (type >> 7 & 2));
    std::copy(bytes.begin() + 8, bytes.begin() + headerBytes, message.transaction.begin());
    std::size_t at = headerBytes;
    while (at < bytes.size()) {
        if (bytes.size() - at < 4 || message.attributes.size() >= maxAttributes) {
            return std::nullopt;
        }
        const std::uint16_t attributeType = get16(bytes, at);
        const std::size_t size = get16(bytes, at + 2);
        const std::size_t padded = (size + 3) / 4 * 4;
        // The padding must be present too: a 5-byte value needs 8 bytes here. This check also
        // keeps `at` from passing the end, so the subtractions cannot wrap around.
        if (bytes.size() - at - 4 < padded) {
            return std::nullopt;
        }
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(at + 4);
        message.attributes.push_back(
            {attributeType,
             std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(size))});
        at += 4 + padded;
        // What follows MESSAGE-INTEGRITY is not covered by it: only a
        // FINGERPRINT may, and this game does not need one.
        if (attributeType == messageIntegrity) {
            break;
        }
    }
    return message;
}

// Works on the received bytes rather than a decoded message, because the signature also covers the
// padding, which decode() does not keep. The first MESSAGE-INTEGRITY decides, and a message
// without one does not fit.
bool StunMessage::integrityFits(const std::vector<std::uint8_t>& bytes,
                                const std::vector<std::uint8_t>& key) {
    if (bytes.size() < headerBytes || bytes.size() > maxBytes) {
        return false;
    }
    std::size_t at = headerBytes;
    while (bytes.size() - at >= 4) {
        const std::uint16_t type = get16(bytes, at);
        const std::size_t size = get16(bytes, at + 2);
        const std::size_t padded = (size + 3) / 4 * 4;
        if (bytes.size() - at - 4 < padded) {
            return false;
        }
        if (type == messageIntegrity) {
            if (size != 20) {
                return false;
            }
            const Sha1::Digest mac = integrity(integrityInput(bytes, at), key);
            return std::equal(mac.begin(), mac.end(),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
        }
        at += 4 + padded;
    }
    return false;
}
