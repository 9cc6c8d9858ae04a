/*
 * Turns each lobby message into the bytes of one datagram and back. encode() picks the write()
 * overload for the message held, which puts the header and the fields into an Out; decode() checks
 * size and header first, then has read() take the fields from an In. Each write() and its case in
 * read() must go through the same fields in the same order, as nothing in the bytes tells one
 * field from another. In remembers a failure instead of reporting it, so decode() asks finished()
 * before it hands a message out.
 */
#include "lobby/LobbyMessage.hpp"

#include <algorithm>
#include <type_traits>

#include "lobby/RoomCode.hpp"

namespace LobbyMessage {

namespace {

constexpr std::uint8_t magic0 = 'V';
constexpr std::uint8_t magic1 = 'L';

// These numbers go out as the fourth header byte, counted up from Register = 1 to Relayed = 10. A
// type put in between would renumber those after it, and a new last type has to move the upper
// bound in decode() too.
enum class Type : std::uint8_t {
    Register = 1,
    Registered,
    KeepAlive,
    Leave,
    Join,
    Peer,
    Refused,
    Challenge,
    RelayTicket,
    Relayed,
};

class Out {
public:
    explicit Out(Type type)
        : bytes{magic0, magic1, protocolVersion, static_cast<std::uint8_t>(type)} {}

    void u8(std::uint8_t v) { bytes.push_back(v); }
    // Low byte first whatever the machine's own order: 0x1234 goes out as 0x34, 0x12.
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xff));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u64(std::uint64_t v) {
        for (int shift = 0; shift < 64; shift += 8) {
            u8(static_cast<std::uint8_t>(v >> shift));
        }
    }
    // A length byte, 0 or RoomCode::length, and the characters.
    void code(const std::string& code) {
        const std::string cut = code.substr(0, RoomCode::length);
        u8(static_cast<std::uint8_t>(cut.size()));
        bytes.insert(bytes.end(), cut.begin(), cut.end());
    }
    // A length byte and the characters, cut to `most`.
    void text(const std::string& text, std::size_t most) {
        // `most` has to stay below 256, since the length gets a single byte; the callers pass 64
        // and 32.
        const std::string cut = text.substr(0, most);
        u8(static_cast<std::uint8_t>(cut.size()));
        bytes.insert(bytes.end(), cut.begin(), cut.end());
    }
    void endpoint(const LobbyEndpoint& endpoint) {
        u8(static_cast<std::uint8_t>(endpoint.family));
        bytes.insert(
            bytes.end(), endpoint.address.begin(),
            endpoint.address.begin() + static_cast<std::ptrdiff_t>(endpoint.addressBytes()));
        u16(endpoint.port);
    }
    void endpoints(const std::vector<LobbyEndpoint>& list) {
        const std::size_t count = std::min(list.size(), maxLocalAddresses);
        u8(static_cast<std::uint8_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            endpoint(list[i]);
        }
    }

    // To requestBytes, for what a game sends.
    std::vector<std::uint8_t> padded() {
        // The larger of the two sizes, so the resize adds zeros but cuts no field. The fullest
        // Register, with four IPv6 addresses, still fits: 4 header + 7 code + 8 cookie + 1 count +
        // 4 * 19 addresses = 96 bytes.
        bytes.resize(std::max(bytes.size(), requestBytes), 0);
        return bytes;
    }

    std::vector<std::uint8_t> bytes;
};

// Reads fields until one does not fit or is out of range; after that every
// read gives nothing and good() is false, so a decoder checks once at its end.
class In {
public:
    // Keeps a reference, so the vector must outlive the reader. Reading starts behind the header,
    // which decode() has already checked.
    explicit In(const std::vector<std::uint8_t>& bytes) : bytes_(bytes), at_(headerBytes) {}

    std::uint8_t u8() {
        // The other reads are built on this one and share its bounds check. The 0 given on failure
        // looks like a real zero byte; only good_ tells them apart.
        if (!good_ || at_ >= bytes_.size()) {
            good_ = false;
            return 0;
        }
        return bytes_[at_++];
    }
    std::uint16_t u16() {
        // The low byte needs its own statement: within one expression the two u8() calls could run
        // in either order and swap the bytes.
        const std::uint16_t low = u8();
        return static_cast<std::uint16_t>(low | u8() << 8);
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 8) {
            v |= std::uint64_t{u8()} << shift;
        }
        return v;
    }
    // A code of the alphabet, or none when `optional` lets it be missing.
    std::string code(bool optional) {
        const std::size_t size = u8();
        check(size == RoomCode::length || (optional && size == 0));
        std::string code;
        for (std::size_t i = 0; good_ && i < size; ++i) {
            code.push_back(static_cast<char>(u8()));
        }
        // An empty code skips the alphabet test, since RoomCode::valid() wants exactly six
        // characters and would refuse it.
        check(size == 0 || RoomCode::valid(code));
        return good_ ? code : std::string();
    }
    // 1 to `most` printable ASCII characters, no spaces.
    std::string text(std::size_t most) {
        const std::size_t size = u8();
        // A length out of range fails before the loop, so a claimed 255 characters reads none of
        // them.
        check(size >= 1 && size <= most);
        std::string text;
        for (std::size_t i = 0; good_ && i < size; ++i) {
            const std::uint8_t c = u8();
            check(c > 0x20 && c < 0x7f);
            text.push_back(static_cast<char>(c));
        }
        return good_ ? text : std::string();
    }
    LobbyEndpoint endpoint() {
        LobbyEndpoint endpoint;
        const std::uint8_t family = u8();
        check(family == 4 || family == 6);
        // A family that failed the check ends up as V4 here, but the loop below then does not run
        // and decode() drops the message.
        endpoint.family = family == 6 ? LobbyEndpoint::Family::V6 : LobbyEndpoint::Family::V4;
        for (std::size_t i = 0; good_ && i < endpoint.addressBytes(); ++i) {
            endpoint.address[i] = u8();
        }
        endpoint.port = u16();
        check(endpoint.port != 0);
        return endpoint;
    }
    std::vector<LobbyEndpoint> endpoints() {
        const std::size_t count = u8();
        check(count <= maxLocalAddresses);
        std::vector<LobbyEndpoint> list;
        for (std::size_t i = 0; good_ && i < count; ++i) {
            list.push_back(endpoint());
        }
        return list;
    }
    // The zeros after a request's fields, up to requestBytes.
    void padding() {
        // The size is tested before any zero is read, so a request of 127 or 129 bytes fails.
        // Reading to the end also brings at_ up to the size, without which finished() would refuse
        // the request.
        check(bytes_.size() == requestBytes);
        while (good_ && at_ < bytes_.size()) {
            check(u8() == 0);
        }
    }
    void check(bool condition) { good_ = good_ && condition; }
    // Wants the bytes used up as well: one extra byte behind the last field refuses a message
    // whose fields were all fine.
    bool finished() const { return good_ && at_ == bytes_.size(); }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_;
    bool good_ = true;
};

std::vector<std::uint8_t> write(const Register& m) {
    Out out(Type::Register);
    out.code(m.code);
    out.u64(m.cookie);
    out.endpoints(m.locals);
    return out.padded();
}
std::vector<std::uint8_t> write(const Registered& m) {
    Out out(Type::Registered);
    out.code(m.code);
    out.endpoint(m.seenAs);
    return out.bytes;
}
std::vector<std::uint8_t> write(const KeepAlive& m) {
    Out out(Type::KeepAlive);
    out.code(m.code);
    return out.padded();
}
std::vector<std::uint8_t> write(const Leave& m) {
    Out out(Type::Leave);
    out.code(m.code);
    return out.padded();
}
std::vector<std::uint8_t> write(const Join& m) {
    Out out(Type::Join);
    out.code(m.code);
    out.endpoints(m.locals);
    return out.padded();
}
std::vector<std::uint8_t> write(const Peer& m) {
    Out out(Type::Peer);
    out.code(m.code);
    out.u8(static_cast<std::uint8_t>(m.role));
    out.endpoint(m.seenAs);
    out.endpoints(m.locals);
    return out.bytes;
}
std::vector<std::uint8_t> write(const Refused& m) {
    Out out(Type::Refused);
    // The reason goes before the code, unlike in the other messages that carry a code; read()
    // takes them in this order too.
    out.u8(static_cast<std::uint8_t>(m.reason));
    out.code(m.code);
    return out.bytes;
}

std::vector<std::uint8_t> write(const Challenge& m) {
    Out out(Type::Challenge);
    out.u64(m.cookie);
    return out.bytes;
}

std::vector<std::uint8_t> write(const RelayTicket& m) {
    Out out(Type::RelayTicket);
    out.code(m.code);
    out.endpoint(m.server);
    // With an IPv6 relay the longest ticket fills requestBytes exactly: 4 header + 7 code + 19
    // endpoint + 65 username + 33 password = 128. Raising either maximum would make this answer
    // longer than the Register it follows.
    out.text(m.username, maxUsernameChars);
    out.text(m.password, maxPasswordChars);
    return out.bytes;
}

std::vector<std::uint8_t> write(const Relayed& m) {
    Out out(Type::Relayed);
    out.code(m.code);
    out.endpoint(m.relayed);
    return out.padded();
}

// Returns a message even when reads failed, with zeros and empty strings in it, so the result
// means nothing until decode() has asked in.finished().
std::optional<Message> read(Type type, In& in) {
    switch (type) {
        case Type::Register: {
            Register m;
            m.code = in.code(true);
            m.cookie = in.u64();
            m.locals = in.endpoints();
            in.padding();
            return m;
        }
        case Type::Registered: {
            Registered m;
            m.code = in.code(false);
            m.seenAs = in.endpoint();
            return m;
        }
        case Type::KeepAlive: {
            KeepAlive m{in.code(false)};
            in.padding();
            return m;
        }
        case Type::Leave: {
            Leave m{in.code(false)};
            in.padding();
            return m;
        }
        case Type::Join: {
            Join m;
            m.code = in.code(false);
            m.locals = in.endpoints();
            in.padding();
            return m;
        }
        case Type::Peer: {
            Peer m;
            m.code = in.code(false);
            const std::uint8_t role = in.u8();
            in.check(role == 1 || role == 2);
            m.role = static_cast<Peer::Role>(role);
            m.seenAs = in.endpoint();
            m.locals = in.endpoints();
            return m;
        }
        case Type::Refused: {
            Refused m;
            const std::uint8_t reason = in.u8();
            in.check(reason >= 1 && reason <= 3);
            m.reason = static_cast<Refused::Reason>(reason);
            // The code may be missing, since a Register that named none can be refused as well.
            m.code = in.code(true);
            return m;
        }
        case Type::Challenge:
            return Challenge{in.u64()};
        case Type::RelayTicket: {
            RelayTicket m;
            m.code = in.code(false);
            m.server = in.endpoint();
            m.username = in.text(maxUsernameChars);
            m.password = in.text(maxPasswordChars);
            return m;
        }
        case Type::Relayed: {
            Relayed m;
            m.code = in.code(false);
            m.relayed = in.endpoint();
            in.padding();
            return m;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> encode(const Message& message) {
    return std::visit([](const auto& m) { return write(m); }, message);
}

std::optional<Message> decode(const std::vector<std::uint8_t>& bytes) {
    // The lower size bound stands first because the later tests index the first four bytes. With
    // the type held to 1 to 10, the cast below gives a named value.
    if (bytes.size() < headerBytes || bytes.size() > maxDatagramBytes || bytes[0] != magic0 ||
        bytes[1] != magic1 || bytes[2] != protocolVersion ||
        bytes[3] < static_cast<std::uint8_t>(Type::Register) ||
        bytes[3] > static_cast<std::uint8_t>(Type::Relayed)) {
        return std::nullopt;
    }
    In in(bytes);
    std::optional<Message> message = read(static_cast<Type>(bytes[3]), in);
    if (!message || !in.finished()) {
        return std::nullopt;
    }
    return message;
}

}  // namespace LobbyMessage
