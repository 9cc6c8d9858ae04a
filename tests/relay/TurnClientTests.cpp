/*
 * Tests TurnClient without sockets or real waiting: FakeRelay answers in memory, Wire carries the
 * bytes between the two, and time is a value the tests move on. The client queues datagrams that
 * takeOutgoing() hands over; receive() gives it the answers, tick() lets its timers run, and
 * takeDelivered() returns what peers sent. A test normally starts the allocation with
 * Wire::start() and then uses permit() and sendTo(). Where single datagrams matter, it takes them
 * from the client itself instead of calling carry().
 */
#include <gtest/gtest.h>

#include "relay/Md5.hpp"
#include "relay/TurnClient.hpp"

using namespace std::chrono_literals;

namespace {

using Method = StunMessage::Method;
using Kind = StunMessage::Kind;

// The client signs with these, and FakeRelay::key() makes its own key from the same pair.
const TurnClient::Credentials credentials{"1700007200:ABC234", "T6QKUUXqiLH9fv6gTccIW10e1/p="};
// These addresses come from the ranges set aside for documentation. They appear just as values,
// since nothing here opens a socket.
const LobbyEndpoint relayedAt = LobbyEndpoint::v4(198, 51, 100, 7, 50000);
const LobbyEndpoint guest = LobbyEndpoint::v4(203, 0, 113, 20, 41234);
// Has the guest's port, so the address alone tells the two apart, which is what a permission goes
// by.
const LobbyEndpoint stranger = LobbyEndpoint::v4(203, 0, 113, 99, 41234);

// A relay as RFC 8656 has it, on virtual time: challenges unsigned
// requests, checks each signed one against the long-term key and answers.
class FakeRelay {
public:
    std::string realm = "vesperkin";
    std::string nonce = "nonce-1";
    // Answers 401 to signed requests too: the password is not the one it knows.
    bool refuseAll = false;
    // The next signed request gets 438 and a new nonce.
    bool staleOnce = false;
    // Answers Allocate with this error instead.
    int allocateError = 0;

    // Requests are logged before they are checked, so count() includes those that were challenged
    // or refused.
    std::vector<StunMessage> requests;
    std::vector<StunMessage> indications;
    std::vector<std::vector<std::uint8_t>> channelData;

    // Takes one datagram from the client and returns the relay's answers. ChannelData and
    // indications are logged and get none, as in TURN. A request passes the checks in order: user
    // name present, nonce current, signature right, and then the error a test may have asked for.
    std::vector<std::vector<std::uint8_t>> answer(const std::vector<std::uint8_t>& bytes) {
        // The top bits 01 mark ChannelData, which has no STUN header and would not decode.
        if ((bytes[0] & 0xc0) == 0x40) {
            channelData.push_back(bytes);
            return {};
        }
        const auto request = StunMessage::decode(bytes);
        if (!request) {
            ADD_FAILURE() << "the client sent no STUN message";
            return {};
        }
        if (request->kind == Kind::Indication) {
            indications.push_back(*request);
            return {};
        }
        requests.push_back(*request);
        const auto username = request->text(StunMessage::username);
        // The first request is unsigned. The 401 brings the realm and nonce the client needs to
        // sign the next one.
        if (!username) {
            return {error(*request, 401, true)};
        }
        EXPECT_EQ(*username, credentials.username);
        EXPECT_EQ(request->text(StunMessage::realm), realm);
        // Checked before the signature, so a stale request gets 438 even if its key is right. The
        // new nonce differs from the old, "nonce-1" becoming "nonce-1x", and the client has to
        // take it from the answer.
        if (request->text(StunMessage::nonce) != nonce || staleOnce) {
            staleOnce = false;
            nonce += "x";
            return {error(*request, 438, true)};
        }
        // The signature is checked on the bytes as they came, not on the decoded message encoded
        // again.
        if (refuseAll || !StunMessage::integrityFits(bytes, key())) {
            return {error(*request, 401, true)};
        }
        // Reached by well signed requests alone. The answer carries no challenge, so it gives the
        // client nothing new to sign with.
        if (request->method == Method::Allocate && allocateError != 0) {
            return {error(*request, allocateError, false)};
        }
        StunMessage success;
        success.method = request->method;
        success.kind = Kind::Success;
        // The client matches an answer to its request by the transaction.
        success.transaction = request->transaction;
        if (request->method == Method::Allocate) {
            success.addAddress(StunMessage::xorRelayedAddress, relayedAt);
            // In seconds. The keep-alive test counts on these 10 minutes, as the client refreshes
            // after half of them.
            success.addNumber(StunMessage::lifetime, 600);
        }
        return {success.encode(key())};
    }
    // Worked out on every call from the realm as it stands, so a test may change the realm before
    // it starts.
    std::vector<std::uint8_t> key() const {
        const auto digest =
            Md5::of(credentials.username + ":" + realm + ":" + credentials.password);
        return {digest.begin(), digest.end()};
    }
    // Wraps a payload as the relay does with a peer's datagram. Like other indications it is not
    // signed.
    std::vector<std::uint8_t> data(const LobbyEndpoint& from, std::vector<std::uint8_t> payload) {
        StunMessage indication;
        indication.method = Method::Data;
        indication.kind = Kind::Indication;
        indication.addAddress(StunMessage::xorPeerAddress, from);
        indication.add(StunMessage::data, std::move(payload));
        return indication.encode();
    }
    std::size_t count(Method method) const {
        std::size_t n = 0;
        for (const auto& r : requests) {
            n += r.method == method ? 1 : 0;
        }
        return n;
    }

private:
    // The code goes out as hundreds and rest, 438 as 4 and 38, followed by the reason "No". With
    // `challenge` the answer also carries the current realm and nonce.
    std::vector<std::uint8_t> error(const StunMessage& request, int code, bool challenge) const {
        StunMessage answer;
        answer.method = request.method;
        answer.kind = Kind::Error;
        answer.transaction = request.transaction;
        answer.add(StunMessage::errorCode, {0, 0, static_cast<std::uint8_t>(code / 100),
                                            static_cast<std::uint8_t>(code % 100), 'N', 'o'});
        if (challenge) {
            answer.addText(StunMessage::realm, realm);
            answer.addText(StunMessage::nonce, nonce);
        }
        return answer.encode();
    }
};

// The client and the fake relay, wired together on virtual time.
struct Wire {
    FakeRelay relay;
    // Declared before the client, so it has its value before the client is built. The client's
    // lambda holds `this`, so a Wire has to stay where it was made.
    std::uint32_t counter = 1;
    TurnClient client{credentials, [this] { return counter++; }};
    LobbyTime now{};
    // When false the relay hears nothing: it is down or blocked.
    bool connected = true;
    // Counts datagrams that go nowhere as well, which is how a resend shows while the relay is cut
    // off.
    std::size_t sent = 0;

    void carry() {
        // An answer can make the client send again, so this goes on until nothing is queued. An
        // allocation takes two rounds, the unsigned and the signed request, and the third finds
        // nothing. The bound of 16 stops a client that would retry for ever.
        for (int round = 0; round < 16; ++round) {
            const auto out = client.takeOutgoing();
            if (out.empty()) {
                return;
            }
            for (const auto& bytes : out) {
                ++sent;
                if (!connected) {
                    continue;
                }
                for (const auto& answer : relay.answer(bytes)) {
                    client.receive(answer, now);
                }
            }
        }
    }
    void start() {
        client.start(now);
        carry();
    }
    // Moves time in small steps and carries after each, so a timer fires within one step of its
    // due time and its answer arrives at that same time. Long spans use a coarser step to keep the
    // test quick.
    void advance(LobbyTime by, LobbyTime step = 10ms) {
        for (LobbyTime t{}; t < by; t += step) {
            now += step;
            client.tick(now);
            carry();
        }
    }
};

TEST(TurnClient, AllocatesWithTheLobbysCredentialsAfterTheChallenge) {
    Wire wire;
    wire.start();
    ASSERT_EQ(wire.client.state(), TurnClient::State::Ready) << wire.client.failure();
    EXPECT_EQ(wire.client.relayed(), relayedAt);
    ASSERT_EQ(wire.relay.requests.size(), 2u);
    EXPECT_FALSE(wire.relay.requests[0].find(StunMessage::username)) << "first unsigned";
    EXPECT_EQ(wire.relay.requests[1].text(StunMessage::nonce), "nonce-1");
    EXPECT_EQ(*wire.relay.requests[1].find(StunMessage::requestedTransport),
              (std::vector<std::uint8_t>{17, 0, 0, 0}));
}

TEST(TurnClient, StaleNonceIsTakenAndTheRequestSignedAgain) {
    Wire wire;
    wire.relay.staleOnce = true;
    wire.start();
    EXPECT_EQ(wire.client.state(), TurnClient::State::Ready) << wire.client.failure();
    // The unsigned request, the signed one answered with 438, and the one signed with the new
    // nonce.
    EXPECT_EQ(wire.relay.count(Method::Allocate), 3u);
}

TEST(TurnClient, RefusalsAndSilenceFailSayingWhyWithinTwoSeconds) {
    const struct {
        const char* name;
        bool refuse;
        int allocateError;
        bool connected;
        const char* message;
    } cases[] = {
        {"wrong or expired credentials", true, 0, true,
         "the relay refused the credentials the lobby gave: they are wrong or have expired (401"},
        {"quota", false, 486, true, "the relay allows no more relayed addresses"},
        {"other error", false, 508, true, "the relay refused to give an address (508 No)"},
        {"silence", false, 0, false, "the relay did not answer within 2 s"},
    };
    for (const auto& c : cases) {
        Wire wire;
        wire.relay.refuseAll = c.refuse;
        wire.relay.allocateError = c.allocateError;
        wire.connected = c.connected;
        wire.start();
        // Silence shows through time alone, so every case gets the full limit.
        wire.advance(TurnClient::allocateLimit);
        ASSERT_EQ(wire.client.state(), TurnClient::State::Failed) << c.name;
        // A prefix check: the 401 message goes on after the part given in the table.
        EXPECT_EQ(wire.client.failure().rfind(c.message, 0), 0u)
            << c.name << ": " << wire.client.failure();
    }
}

// Unanswered, the Allocate goes again after 250 ms, then 500 and 1000 more.
TEST(TurnClient, UnansweredRequestIsSentAgainLessAndLessOften) {
    Wire wire;
    wire.connected = false;
    wire.start();
    // The first datagram went out in start(), before the loop could see it, so its time is put in
    // by hand.
    std::vector<LobbyTime> sends{wire.now};
    // 199 steps of 10 ms stop at 1990 ms, just short of the 2 s limit; the single step after the
    // checks reaches it. The waits double, so the sends fall at 0, 250, 250 + 500 = 750 and 750 +
    // 1000 = 1750 ms.
    for (int ms = 0; ms < 1990; ms += 10) {
        const std::size_t before = wire.sent;
        wire.advance(10ms);
        if (wire.sent != before) {
            sends.push_back(wire.now);
        }
    }
    EXPECT_EQ(sends, (std::vector<LobbyTime>{0ms, 250ms, 750ms, 1750ms}));
    EXPECT_EQ(wire.client.state(), TurnClient::State::Allocating);
    wire.advance(10ms);
    EXPECT_EQ(wire.client.state(), TurnClient::State::Failed);
}

// Someone off the path who saw the Allocate could answer it; only the relay
// can sign the answer.
TEST(TurnClient, UnsignedSuccessIsNotTaken) {
    Wire wire;
    // Not wire.start(), which would carry the request to the relay and finish the allocation
    // before anything could be forged.
    wire.client.start(wire.now);
    FakeRelay forger;
    const auto challenge = forger.answer(wire.client.takeOutgoing().at(0));
    // The challenge itself is unsigned and still taken: before it the client has no realm or
    // nonce, so there is no key to check with.
    wire.client.receive(challenge.at(0), wire.now);
    const auto signed_ = StunMessage::decode(wire.client.takeOutgoing().at(0));
    ASSERT_TRUE(signed_);
    StunMessage forged;
    forged.method = Method::Allocate;
    forged.kind = Kind::Success;
    // The right transaction, read from the client's own request, so that the missing signature is
    // what stops the answer.
    forged.transaction = signed_->transaction;
    forged.addAddress(StunMessage::xorRelayedAddress, stranger);
    wire.client.receive(forged.encode(), wire.now);
    // The same answer again, now signed with a key that is not the client's.
    wire.client.receive(forged.encode({1, 2, 3}), wire.now);
    EXPECT_EQ(wire.client.state(), TurnClient::State::Allocating);
    EXPECT_FALSE(wire.client.relayed());
}

TEST(TurnClient, CarriesAPermittedPeersDatagramsBothWays) {
    Wire wire;
    wire.start();
    wire.client.permit(guest, wire.now);
    wire.carry();
    ASSERT_EQ(wire.relay.count(Method::CreatePermission), 1u);
    LobbyEndpoint anyPort = guest;
    // A TURN permission covers an address on every port, so the request is expected to name port
    // 0.
    anyPort.port = 0;
    EXPECT_EQ(wire.relay.requests.back().address(StunMessage::xorPeerAddress), anyPort);

    // In: from the permitted address on any port, and nothing from others.
    LobbyEndpoint otherPort = guest;
    otherPort.port = 50001;
    wire.client.receive(wire.relay.data(otherPort, {1, 2, 3}), wire.now);
    wire.client.receive(wire.relay.data(stranger, {6, 6, 6}), wire.now);
    auto delivered = wire.client.takeDelivered();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].from, otherPort);
    EXPECT_EQ(delivered[0].bytes, (std::vector<std::uint8_t>{1, 2, 3}));

    // Out: a Send indication while the channel is bound, ChannelData after.
    wire.client.sendTo(otherPort, {4, 5}, wire.now);
    // Taken by hand and not with carry(), to see that both are queued at once: the datagram does
    // not wait for the channel to be bound.
    const auto first = wire.client.takeOutgoing();
    ASSERT_EQ(first.size(), 2u) << "the ChannelBind and the first datagram";
    for (const auto& bytes : first) {
        for (const auto& answer : wire.relay.answer(bytes)) {
            wire.client.receive(answer, wire.now);
        }
    }
    ASSERT_EQ(wire.relay.indications.size(), 1u);
    EXPECT_EQ(wire.relay.indications[0].method, Method::Send);
    EXPECT_EQ(wire.relay.indications[0].address(StunMessage::xorPeerAddress), otherPort);
    EXPECT_EQ(*wire.relay.indications[0].find(StunMessage::data),
              (std::vector<std::uint8_t>{4, 5}));
    const StunMessage& bind = wire.relay.requests.back();
    ASSERT_EQ(bind.method, Method::ChannelBind);
    // Channel 0x4000, the first number TURN gives to channels, then two reserved bytes.
    EXPECT_EQ(*bind.find(StunMessage::channelNumber), (std::vector<std::uint8_t>{0x40, 0, 0, 0}));

    wire.client.sendTo(otherPort, {7, 8, 9}, wire.now);
    wire.carry();
    ASSERT_EQ(wire.relay.channelData.size(), 1u);
    // Four bytes of head, the channel and the length 3, then the payload. Over UDP it needs no
    // padding.
    EXPECT_EQ(wire.relay.channelData[0], (std::vector<std::uint8_t>{0x40, 0, 0, 3, 7, 8, 9}));

    // ChannelData in, padded to four bytes as the relay may send it; a
    // length past the end is dropped.
    wire.client.receive({0x40, 0, 0, 2, 10, 11, 0, 0}, wire.now);
    // Claims 9 bytes where 4 follow.
    wire.client.receive({0x40, 0, 0, 9, 10, 11, 0, 0}, wire.now);
    // Well formed, but channel 0x4001 was not bound, so there is no peer to deliver it as.
    wire.client.receive({0x40, 1, 0, 1, 12, 0, 0, 0}, wire.now);
    delivered = wire.client.takeDelivered();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].from, otherPort);
    EXPECT_EQ(delivered[0].bytes, (std::vector<std::uint8_t>{10, 11}));

    // Nothing to a stranger, who has no permission.
    wire.client.sendTo(stranger, {1}, wire.now);
    EXPECT_TRUE(wire.client.takeOutgoing().empty());
}

TEST(TurnClient, KeepsTheAllocationPermissionsAndChannelsAndGivesThemBack) {
    Wire wire;
    wire.start();
    wire.client.permit(guest, wire.now);
    wire.carry();
    wire.client.sendTo(guest, {1}, wire.now);
    wire.carry();
    ASSERT_EQ(wire.relay.count(Method::ChannelBind), 1u);

    // TURN permissions last 5 minutes, so the second request at 4 minutes renews the guest's in
    // time.
    wire.advance(4min, 1s);
    EXPECT_EQ(wire.relay.count(Method::CreatePermission), 2u) << "after 4 minutes";
    EXPECT_EQ(wire.relay.count(Method::Refresh), 0u);
    // Five minutes in all: half of the 600 s lifetime for the Refresh, and half of the 10 minutes
    // that TURN keeps a channel bound.
    wire.advance(1min, 1s);
    EXPECT_EQ(wire.relay.count(Method::Refresh), 1u) << "half the 10 minutes granted";
    EXPECT_EQ(wire.relay.count(Method::ChannelBind), 2u) << "after 5 minutes";
    // Many lifetimes over, so the client has to go on refreshing and not do so just once.
    wire.advance(1h, 1s);
    EXPECT_EQ(wire.client.state(), TurnClient::State::Ready);

    // A Refresh with lifetime 0 tells the relay to free the address at once. close() queues it,
    // and carry() still has to take it there.
    wire.client.close();
    wire.carry();
    const StunMessage& last = wire.relay.requests.back();
    EXPECT_EQ(last.method, Method::Refresh);
    EXPECT_EQ(last.number(StunMessage::lifetime), 0u);
    EXPECT_EQ(wire.client.state(), TurnClient::State::Closed);
    wire.advance(10min, 1s);
    EXPECT_TRUE(wire.client.takeOutgoing().empty());
}

// An allocation the relay stops answering for is lost: the game is told.
TEST(TurnClient, RelayGoneSilentEndsTheAllocation) {
    Wire wire;
    wire.start();
    // Cut off once the allocation stands. Nothing was permitted or bound, so the first request to
    // go unanswered is the Refresh due after 5 minutes; the sixth minute leaves the client time to
    // give up.
    wire.connected = false;
    wire.advance(6min, 100ms);
    EXPECT_EQ(wire.client.state(), TurnClient::State::Failed);
    EXPECT_EQ(wire.client.failure(), "the relay stopped answering");
}

}  // namespace
