/*
 * Covers the way a relay ticket takes: reading the shared secret, deriving username and password
 * from it, and handing the ticket to a host along with its room. RelayingLobby joins a
 * RelayTickets to a RoomDirectory through a callback and talks to it in encoded datagrams, without
 * sockets. A host registers and gets a ticket, reports its address on the relay with Relayed, and
 * guests who join afterwards are told that address. The last test shows the same directory without
 * the callback.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Pcg32.hpp"
#include "lobby/RelayTickets.hpp"
#include "lobby/RoomDirectory.hpp"
#include "support/ScratchFolder.hpp"

using namespace LobbyMessage;
using namespace std::chrono_literals;

namespace {

const LobbyEndpoint relay = LobbyEndpoint::v4(192, 0, 2, 50, 3478);
const LobbyEndpoint relayedAt = LobbyEndpoint::v4(192, 0, 2, 50, 49200);
const LobbyEndpoint host = LobbyEndpoint::v4(198, 51, 100, 7, 40001);
const LobbyEndpoint guest = LobbyEndpoint::v4(203, 0, 113, 20, 50002);
const std::string secret = "north-wind-secret-42";

// coturn's scheme, worked out apart from this code (Python's hmac and base64).
TEST(RelayTickets, UsernameIsTheEndAndTheCodePasswordItsHmac) {
    // The clock is passed in and fixed, so the end is 1700000000 + 7200 = 1700007200. That number
    // and the code, joined by a colon, make the username.
    const RelayTickets tickets(relay, secret, 7200, [] { return std::int64_t{1700000000}; });
    const RelayTicket ticket = tickets.issue("ABC234");
    EXPECT_EQ(ticket.code, "ABC234");
    EXPECT_EQ(ticket.server, relay);
    EXPECT_EQ(ticket.username, "1700007200:ABC234");
    // The relay computes the same HMAC from the username and its own copy of the secret, so lobby
    // and relay need no contact. A 20-byte SHA-1 result gives 28 characters of base64.
    EXPECT_EQ(ticket.password, "T6QKUUXqiLH9fv6gTccIW10e1/p=");
}

TEST(RelayTickets, SecretFileIsOneLineAndErrorsNeverShowIt) {
    ScratchFolder folder("relay-secret");
    // One newline at the end, as editors leave it, is not part of the secret. If it were kept, the
    // passwords would differ from the relay's.
    EXPECT_EQ(RelayTickets::readSecret(folder.write("good", secret + "\n")), secret);
    EXPECT_EQ(RelayTickets::readSecret(folder.write("bare", secret)), secret);
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"short", "tooshort\n", "must be one line of 16 to 1024 characters"},
        {"empty", "", "must be one line of 16 to 1024 characters"},
        {"long", std::string(1025, 'a'), "must be one line of 16 to 1024 characters"},
        {"two-lines", secret + "\n" + secret + "\n", "printable characters without spaces"},
        {"spaced", "north wind secret 42", "printable characters without spaces"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.write(c.name, c.text);
        try {
            RelayTickets::readSecret(path);
            ADD_FAILURE() << c.name << " was taken";
        } catch (const std::runtime_error& error) {
            const std::string what = error.what();
            EXPECT_NE(what.find(path), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << c.name << ": " << what;
            // Both texts rejected for their characters contain "north". The message must not
            // repeat the file's content, since errors end up in logs.
            EXPECT_EQ(what.find("north"), std::string::npos) << what;
        }
    }
    EXPECT_THROW(RelayTickets::readSecret(folder.path("missing")), std::runtime_error);
}

// The lobby's answers of one kind to one address.
template <typename M>
std::vector<M> answers(const std::vector<RoomDirectory::Outgoing>& replies,
                       const LobbyEndpoint& to) {
    // Unlike `only`, this lets other kinds to the same address pass, as a host gets Registered and
    // RelayTicket together. The number found is left to the caller, so it can also show that
    // nothing was sent.
    std::vector<M> found;
    for (const auto& out : replies) {
        const auto message = decode(out.bytes);
        EXPECT_TRUE(message) << "the lobby sent what does not decode";
        if (out.to == to && message && std::holds_alternative<M>(*message)) {
            found.push_back(std::get<M>(*message));
        }
    }
    return found;
}

class RelayingLobby : public ::testing::Test {
protected:
    RelayingLobby()
        : random_(9),
          tickets_(relay, secret, 3600, [] { return std::int64_t{1700000000}; }),
          rooms_(
              {}, [this] { return random_.next(); },
              [this](const std::string& code) { return tickets_.issue(code); }) {}

    std::vector<RoomDirectory::Outgoing> send(const LobbyEndpoint& from, const Message& message) {
        const auto bytes = encode(message);
        auto replies = rooms_.receive(from, bytes, now_);
        for (const auto& out : replies) {
            // Holds for each reply in these tests, whoever it goes to: no datagram is larger than
            // the request that led to it.
            EXPECT_LE(out.bytes.size(), bytes.size()) << "to " << out.to.toString();
        }
        return replies;
    }
    std::vector<RoomDirectory::Outgoing> registerHost() {
        const auto challenge = answers<Challenge>(send(host, Register{"", {}}), host);
        EXPECT_EQ(challenge.size(), 1u);
        // Without a challenge the cookie is 0 instead of a read past the end of an empty vector;
        // the expectation above has failed by then.
        return send(host, Register{"", {}, challenge.empty() ? 0 : challenge[0].cookie});
    }

    Pcg32 random_;
    // Has to come before rooms_, whose callback issues tickets from it.
    RelayTickets tickets_;
    RoomDirectory rooms_;
    // The directory's own time, apart from the Unix seconds in the tickets, which end at
    // 1700000000 + 3600 = 1700003600.
    LobbyTime now_ = 1000s;
};

TEST_F(RelayingLobby, HostGetsATicketWithItsRoomAndGuestsItsRelayedAddress) {
    const auto replies = registerHost();
    const auto registered = answers<Registered>(replies, host);
    const auto ticket = answers<RelayTicket>(replies, host);
    ASSERT_EQ(registered.size(), 1u);
    ASSERT_EQ(ticket.size(), 1u);
    const std::string code = registered[0].code;
    EXPECT_EQ(ticket[0].username, "1700003600:" + code);
    EXPECT_EQ(ticket[0].password, RelayTickets::password(secret, ticket[0].username));
    EXPECT_EQ(ticket[0].server, relay);
    // Asked again (the answer was lost), the host gets it again.
    EXPECT_EQ(answers<RelayTicket>(send(host, Register{"", {}}), host).size(), 1u);

    // A guest before the host has an address on the relay: no Relayed.
    EXPECT_TRUE(answers<Relayed>(send(guest, Join{code, {}}), guest).empty());

    // Registered doubles as the receipt for Relayed, so a host that hears nothing knows to send it
    // again.
    EXPECT_EQ(answers<Registered>(send(host, Relayed{code, relayedAt}), host).size(), 1u);
    const auto toGuest = send(guest, Join{code, {}});
    ASSERT_EQ(answers<Peer>(toGuest, guest).size(), 1u);
    const auto relayed = answers<Relayed>(toGuest, guest);
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].relayed, relayedAt);
    EXPECT_EQ(relayed[0].code, code);
    // The host is not told its own relayed address when a guest joins.
    EXPECT_TRUE(answers<Relayed>(toGuest, host).empty());
}

// Only the room's host says where guests are to send: a guest telling of
// another address is refused and changes nothing.
TEST_F(RelayingLobby, OnlyTheHostSetsItsRelayedAddress) {
    const std::string code = answers<Registered>(registerHost(), host).at(0).code;
    // A valid address is set first, so that a change made by the guest's message would be seen
    // below.
    send(host, Relayed{code, relayedAt});
    const auto refused = answers<Refused>(send(guest, Relayed{code, guest}), guest);
    ASSERT_EQ(refused.size(), 1u);
    // The guest gets NoSuchRoom although the room exists.
    EXPECT_EQ(refused[0].reason, Refused::Reason::NoSuchRoom);
    EXPECT_EQ(rooms_.room(code)->relayed, relayedAt);
}

TEST(RelayTickets, LobbyWithoutARelayGivesNoTicketAndTakesNoRelayedAddress) {
    Pcg32 random(3);
    // With no ticket callback given, the directory works without a relay.
    RoomDirectory rooms({}, [&random] { return random.next(); });
    const auto challenge = decode(rooms.receive(host, encode(Register{"", {}}), 0s).at(0).bytes);
    const auto replies =
        rooms.receive(host, encode(Register{"", {}, std::get<Challenge>(*challenge).cookie}), 0s);
    // Exactly one datagram, the Registered; with a relay a RelayTicket would come along with it.
    ASSERT_EQ(replies.size(), 1u);
    const auto registered = decode(replies[0].bytes);
    ASSERT_TRUE(registered && std::holds_alternative<Registered>(*registered));
    const std::string code = std::get<Registered>(*registered).code;
    const auto answer = rooms.receive(host, encode(Relayed{code, relayedAt}), 0s);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Refused>(*decode(answer[0].bytes)));
    // The refusal also has to leave the room as it was, with no address for guests to be sent to.
    EXPECT_FALSE(rooms.room(code)->relayed);
}

}  // namespace
