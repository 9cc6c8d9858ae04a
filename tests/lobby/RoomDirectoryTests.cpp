/*
 * Plays hosts, guests and a code guesser against a RoomDirectory held in memory, with encoded
 * datagrams going in and the replies decoded again. No socket or real clock takes part: the
 * sender's address and the time are arguments of each call, so limits and timeouts can be hit
 * exactly. Hosting takes two steps, a Register that is answered with a Challenge and a second one
 * that carries its cookie, and the fixture's helpers go through both. A second fixture lowers the
 * limits so that a few rooms or addresses reach them.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/Pcg32.hpp"
#include "lobby/LobbyTestMessages.hpp"
#include "lobby/RoomCode.hpp"
#include "lobby/RoomDirectory.hpp"

using namespace LobbyMessage;
using namespace std::chrono_literals;

namespace {

const LobbyEndpoint host = LobbyEndpoint::v4(198, 51, 100, 7, 40001);
const LobbyEndpoint hostLocal = LobbyEndpoint::v4(192, 168, 0, 7, 27960);
const LobbyEndpoint guest = LobbyEndpoint::v4(203, 0, 113, 20, 50002);
const LobbyEndpoint guestLocal = *LobbyEndpoint::parse("fd00::20", 27960);
const LobbyEndpoint sweeper = LobbyEndpoint::v4(192, 0, 2, 66, 6666);

// Holds one directory, its seeded generator and the clock the tests move by hand. `random_` is
// declared before `rooms_` and so is built first, which matters because the directory's callable
// draws from it.
class Lobby : public ::testing::Test {
protected:
    explicit Lobby(LobbyLimits limits = {})
        : random_(5), rooms_(limits, [this] { return random_.next(); }) {}

    // Every answer checked: none longer than what it answers.
    template <typename M>
    std::vector<RoomDirectory::Outgoing> send(const LobbyEndpoint& from, const M& message) {
        // The size of the encoded request is the upper bound for each single reply, whoever the
        // reply goes to, so a Join that informs both guest and host is held to it twice.
        const auto bytes = encode(message);
        auto replies = rooms_.receive(from, bytes, now_);
        for (const auto& out : replies) {
            EXPECT_LE(out.bytes.size(), bytes.size()) << "to " << out.to.toString();
        }
        return replies;
    }
    // A Register as a host sends it: first without the cookie, then, when
    // the lobby challenges, with the cookie the Challenge gave.
    std::vector<RoomDirectory::Outgoing> sendRegister(const LobbyEndpoint& from, Register m,
                                                      RoomDirectory* to = nullptr) {
        RoomDirectory& rooms = to != nullptr ? *to : rooms_;
        // Clears any cookie the caller set, so the exchange starts from the beginning.
        m.cookie = 0;
        const auto request = encode(m);
        const auto first = rooms.receive(from, request, now_);
        const auto message = first.size() == 1 ? decode(first[0].bytes) : std::nullopt;
        if (!message || !std::holds_alternative<Challenge>(*message)) {
            // Anything other than a lone Challenge is handed back as it came, and the caller's own
            // check then decides what it means.
            return first;
        }
        EXPECT_LE(first[0].bytes.size(), request.size());
        m.cookie = std::get<Challenge>(*message).cookie;
        // Sent at the same `now_` as the first request, so the cookie cannot have aged in between.
        return rooms.receive(from, encode(m), now_);
    }
    std::string hostRoom(const LobbyEndpoint& from = host, const std::string& wanted = "") {
        const auto registered =
            only<Registered>(sendRegister(from, Register{wanted, {hostLocal}}), from);
        // An empty string tells the caller that no Registered came back.
        return registered ? registered->code : "";
    }
    // Moves the clock on with the host's keep-alives every 5 s.
    void keepAliveFor(const std::string& code, LobbyTime span) {
        // Goes in whole steps of 5 s, so a span of 12 s would move the clock by 15 s. The
        // keep-alive arrives before expire runs in each step, which rules out silence as the
        // reason a room ends. It is sent from `host`, so this works for rooms of that endpoint
        // only.
        for (LobbyTime end = now_ + span; now_ < end;) {
            now_ += 5s;
            send(host, KeepAlive{code});
            rooms_.expire(now_);
        }
    }

    Pcg32 random_;
    RoomDirectory rooms_;
    // Time passes only where the code here changes this value.
    LobbyTime now_ = 1000s;
};

TEST_F(Lobby, HostAndGuestEachLearnWhereTheOtherIs) {
    const auto registered = only<Registered>(sendRegister(host, Register{"", {hostLocal}}), host);
    ASSERT_TRUE(registered);
    EXPECT_TRUE(RoomCode::valid(registered->code));
    EXPECT_EQ(registered->seenAs, host);

    const auto replies = send(guest, Join{registered->code, {guestLocal}});
    const auto toGuest = only<Peer>(replies, guest);
    const auto toHost = only<Peer>(replies, host);
    ASSERT_TRUE(toGuest && toHost);
    EXPECT_EQ(toGuest->role, Peer::Role::Host);
    EXPECT_EQ(toGuest->seenAs, host);
    EXPECT_EQ(toGuest->locals, std::vector<LobbyEndpoint>{hostLocal});
    EXPECT_EQ(toHost->role, Peer::Role::Guest);
    EXPECT_EQ(toHost->seenAs, guest);
    EXPECT_EQ(toHost->locals, std::vector<LobbyEndpoint>{guestLocal});
    EXPECT_EQ(toHost->code, registered->code);
}

TEST_F(Lobby, NoRoomWithoutTheCookieOfTheHostsOwnAddress) {
    // Uses send and not sendRegister, because the helper would answer the Challenge and open the
    // room.
    const auto challenge = only<Challenge>(send(host, Register{"", {}}), host);
    ASSERT_TRUE(challenge);
    EXPECT_EQ(rooms_.rooms(), 0u);
    const struct {
        const char* what;
        LobbyEndpoint from;
        std::uint64_t cookie;
        LobbyTime later;
    } refused[] = {
        {"made up", host, challenge->cookie ^ 1, 0s},
        {"another address's", guest, challenge->cookie, 0s},
        {"another port's", LobbyEndpoint::v4(198, 51, 100, 7, 40002), challenge->cookie, 0s},
        {"a minute old", host, challenge->cookie, 60s},
    };
    for (const auto& c : refused) {
        // The clock goes forward for this case and back after it, so each case is measured from
        // the moment of the challenge. A cookie that does not fit is answered with a new
        // Challenge, and no room is opened.
        now_ += c.later;
        EXPECT_TRUE(only<Challenge>(send(c.from, Register{"", {}, c.cookie}), c.from)) << c.what;
        EXPECT_EQ(rooms_.rooms(), 0u) << c.what;
        now_ -= c.later;
    }
    // Good for the rest of its half minute and the next.
    now_ += 45s;
    // Counted from zero, the challenge at 1000 s falls in the half minute from 990 to 1020. 1045 s
    // is then in the next one, while the 1060 s tried above is past both.
    EXPECT_TRUE(only<Registered>(send(host, Register{"", {}, challenge->cookie}), host));
    EXPECT_EQ(rooms_.rooms(), 1u);
}

TEST_F(Lobby, HostAskingAgainKeepsItsRoom) {
    const std::string code = hostRoom();
    // The second request names no code, so the room is found again by the host's endpoint alone.
    EXPECT_EQ(hostRoom(), code);
    EXPECT_EQ(rooms_.rooms(), 1u);
}

TEST_F(Lobby, EveryHostGetsItsOwnCode) {
    std::set<std::string> codes;
    for (std::uint8_t i = 1; i <= 50; ++i) {
        // Each host has an address of its own, so the rooms do not add up against the limit for
        // one address.
        codes.insert(hostRoom(LobbyEndpoint::v4(10, 0, 1, i, 27960)));
    }
    EXPECT_EQ(codes.size(), 50u);
}

TEST_F(Lobby, UnjoinedRoomEndsAfterTenMinutes) {
    const std::string code = hostRoom();
    // 119 keep-alives bring the room to 595 s. The single step after it reaches 600 s, where the
    // room ends although its host has just been heard.
    keepAliveFor(code, 595s);
    EXPECT_NE(rooms_.room(code), nullptr);
    keepAliveFor(code, 5s);
    EXPECT_EQ(rooms_.room(code), nullptr);
    EXPECT_TRUE(only<Refused>(send(host, KeepAlive{code}), host));
}

TEST_F(Lobby, JoinedRoomLivesWhileItsHostKeepsItAlive) {
    const std::string code = hostRoom();
    // This join is what lifts the ten minute limit; the 30 minutes that follow are three times as
    // long.
    send(guest, Join{code, {}});
    keepAliveFor(code, 30min);
    ASSERT_NE(rooms_.room(code), nullptr);
    // A spectator later comes in with the same code.
    EXPECT_TRUE(only<Peer>(send(sweeper, Join{code, {}}), sweeper));
}

TEST_F(Lobby, SilentHostLosesItsRoom) {
    const std::string code = hostRoom();
    send(guest, Join{code, {}});
    // The room is still there after 29 s of silence and gone at exactly 30 s, so the limit itself
    // already counts as too long.
    now_ += 29s;
    rooms_.expire(now_);
    EXPECT_NE(rooms_.room(code), nullptr);
    now_ += 1s;
    rooms_.expire(now_);
    EXPECT_EQ(rooms_.room(code), nullptr);
}

TEST_F(Lobby, LeavingHostEndsItsRoomAndNobodyElseCan) {
    const std::string code = hostRoom();
    // A Leave from anyone but the host has no effect and gets no reply, while a KeepAlive from the
    // wrong sender is refused even though the room exists.
    EXPECT_TRUE(send(guest, Leave{code}).empty());
    EXPECT_TRUE(only<Refused>(send(guest, KeepAlive{code}), guest));
    EXPECT_NE(rooms_.room(code), nullptr);
    send(host, Leave{code});
    EXPECT_EQ(rooms_.room(code), nullptr);
    const auto refused = only<Refused>(send(guest, Join{code, {}}), guest);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, Refused::Reason::NoSuchRoom);
}

TEST_F(Lobby, HostKeepsItsCodeAfterTheLobbyRestarts) {
    const std::string code = hostRoom();
    // A new lobby, drawing the same numbers: it would not hand out `code`
    // of itself unless asked for it.
    Pcg32 otherRandom(99);
    // Begins without rooms and draws from a generator of its own, but is timed by the same `now_`.
    RoomDirectory restarted({}, [&] { return otherRandom.next(); });
    const auto unknown =
        only<Refused>(restarted.receive(host, encode(KeepAlive{code}), now_), host);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->reason, Refused::Reason::NoSuchRoom);
    // The helper is pointed at the new directory, so the cookie sent is one that this directory
    // gave out itself.
    const auto again =
        only<Registered>(sendRegister(host, Register{code, {hostLocal}}, &restarted), host);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->code, code);
    EXPECT_TRUE(only<Peer>(restarted.receive(guest, encode(Join{code, {}}), now_), guest));
}

TEST_F(Lobby, CodeAskedForIsNotTakenFromAnotherHost) {
    const std::string code = hostRoom();
    // A code that is taken does not make the request fail: the asker gets a room under a different
    // code.
    const auto other = only<Registered>(sendRegister(guest, Register{code, {}}), guest);
    ASSERT_TRUE(other);
    EXPECT_NE(other->code, code);
    EXPECT_EQ(rooms_.room(code)->host, host);
}

TEST_F(Lobby, HostFromANewPortTakesItsCodeAlong) {
    const std::string code = hostRoom();
    LobbyEndpoint moved = host;
    // Only the port differs. The same address asking for its code moves the existing room to the
    // new port, which is why the count stays at one, whereas a different address asking for it
    // gets a fresh code.
    moved.port = 40999;
    EXPECT_EQ(hostRoom(moved, code), code);
    EXPECT_EQ(rooms_.room(code)->host, moved);
    EXPECT_EQ(rooms_.rooms(), 1u);
}

TEST_F(Lobby, SweepOfCodesIsRefusedWhileOthersJoin) {
    const std::string code = hostRoom();
    int notThere = 0;
    int tooMany = 0;
    Pcg32 guesses(3);
    // The clock stands still for all 100 guesses, so no tries come back: the first 5 are looked up
    // and the other 95 are turned away.
    for (int i = 0; i < 100; ++i) {
        const std::string guess = RoomCode::draw([&] { return guesses.next(); });
        const auto refused = only<Refused>(send(sweeper, Join{guess, {}}), sweeper);
        ASSERT_TRUE(refused);
        (refused->reason == Refused::Reason::NoSuchRoom ? notThere : tooMany) += 1;
    }
    EXPECT_EQ(notThere, 5);
    EXPECT_EQ(tooMany, 95);
    // The right code from the sweeper is refused too: its tries are spent.
    EXPECT_TRUE(only<Refused>(send(sweeper, Join{code, {}}), sweeper));
    // Another address joins, again and again.
    for (int i = 0; i < 20; ++i) {
        // Twenty joins in the same instant are far more than the five tries, so a join that
        // succeeds does not use one up.
        ASSERT_TRUE(only<Peer>(send(guest, Join{code, {}}), guest));
    }
    // Two tries a second come back.
    now_ += 1s;
    const std::vector<Refused::Reason> after{
        Refused::Reason::NoSuchRoom, Refused::Reason::NoSuchRoom, Refused::Reason::TooManyTries};
    for (const Refused::Reason reason : after) {
        // One second restores two tries, so two lookups go through and the third is turned away.
        EXPECT_EQ(only<Refused>(send(sweeper, Join{"ZZZZZZ", {}}), sweeper)->reason, reason);
    }
}

TEST_F(Lobby, SweepFromAllOfAnIPv6NetworkCountsAsOne) {
    LobbyEndpoint source = *LobbyEndpoint::parse("2001:db8:1:2::", 5000);
    int notThere = 0;
    for (std::uint8_t i = 1; i <= 50; ++i) {
        // Bytes 9 and 15 lie in the lower 64 bits of the address, so all 50 senders share the
        // prefix 2001:db8:1:2 and its five tries. Setting byte 7 to 3 further down changes the
        // prefix itself.
        source.address[15] = i;
        source.address[9] = i;
        const auto refused = only<Refused>(send(source, Join{"ZZZZZZ", {}}), source);
        ASSERT_TRUE(refused);
        notThere += refused->reason == Refused::Reason::NoSuchRoom;
    }
    EXPECT_EQ(notThere, 5);
    // The next network has tries of its own.
    source.address[7] = 3;
    EXPECT_EQ(only<Refused>(send(source, Join{"ZZZZZZ", {}}), source)->reason,
              Refused::Reason::NoSuchRoom);
}

TEST_F(Lobby, AskingForTakenCodesCostsAsFailedLookups) {
    const std::string code = hostRoom();
    for (int i = 0; i < 5; ++i) {
        const auto fresh = only<Registered>(sendRegister(sweeper, Register{code, {}}), sweeper);
        ASSERT_TRUE(fresh);
        EXPECT_NE(fresh->code, code);
        // Giving the room back each time keeps the limit on rooms per address out of the test, so
        // the refusal at the end comes from the tries alone.
        send(sweeper, Leave{fresh->code});
    }
    EXPECT_EQ(only<Refused>(send(sweeper, Join{code, {}}), sweeper)->reason,
              Refused::Reason::TooManyTries);
}

TEST_F(Lobby, GarbageOfEveryKindIsDroppedAndTheLobbyGoesOn) {
    const std::string code = hostRoom();
    const std::vector<std::vector<std::uint8_t>> messages{
        encode(Register{code, {hostLocal}}),
        encode(KeepAlive{code}),
        encode(Leave{code}),
        encode(Join{code, {guestLocal}}),
        encode(Registered{code, guest}),
        encode(Peer{code, Peer::Role::Host, guest, {}}),
        encode(Refused{Refused::Reason::Full, code}),
        encode(Challenge{12345})};
    for (const auto& bytes : messages) {
        // Covers each shorter length from 0 to one byte less than the whole message.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            const std::vector<std::uint8_t> cut(bytes.begin(),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_TRUE(rooms_.receive(host, cut, now_).empty());
        }
        auto oversized = bytes;
        // One byte over the largest datagram allowed, though it begins with a complete message.
        oversized.resize(maxDatagramBytes + 1, 0x41);
        EXPECT_TRUE(rooms_.receive(host, oversized, now_).empty());
    }
    // What the lobby itself sends goes unanswered.
    for (std::size_t i = 4; i < messages.size(); ++i) {
        EXPECT_TRUE(rooms_.receive(host, messages[i], now_).empty());
    }
    EXPECT_TRUE(only<Peer>(send(guest, Join{code, {}}), guest));
    // Neither the garbage nor the successful join left a record of spent tries.
    EXPECT_EQ(rooms_.limitedSources(), 0u);
}

class SmallLobby : public Lobby {
protected:
    // Static because it runs before the base class is built, to supply that constructor's
    // argument.
    static LobbyLimits limits() {
        LobbyLimits limits;
        limits.maxRooms = 8;
        limits.roomsPerAddress = 3;
        limits.maxLimitedSources = 10;
        return limits;
    }
    SmallLobby() : Lobby(limits()) {}
};

TEST_F(SmallLobby, FullLobbyLetsTheStalestRoomGo) {
    std::vector<std::string> codes;
    for (std::uint8_t i = 1; i <= 20; ++i) {
        // A second between registrations gives each room a different age. All of it takes 20 s,
        // less than the 30 s of silence that end a room, and expire is not called, so only the
        // limit of 8 removes rooms: of 20, indices 12 to 19 remain.
        now_ += 1s;
        codes.push_back(hostRoom(LobbyEndpoint::v4(10, 0, 0, i, 27960)));
        ASSERT_LE(rooms_.rooms(), 8u);
    }
    EXPECT_EQ(rooms_.rooms(), 8u);
    EXPECT_EQ(rooms_.room(codes[11]), nullptr);
    for (std::size_t i = 12; i < codes.size(); ++i) {
        EXPECT_NE(rooms_.room(codes[i]), nullptr) << i;
    }
}

TEST_F(SmallLobby, RoomKeptAliveIsNotTheStalest) {
    std::vector<LobbyEndpoint> hosts;
    std::vector<std::string> codes;
    for (std::uint8_t i = 1; i <= 8; ++i) {
        now_ += 1s;
        hosts.push_back(LobbyEndpoint::v4(10, 0, 0, i, 27960));
        codes.push_back(hostRoom(hosts.back()));
    }
    now_ += 1s;
    // The oldest room is now the one heard from last, so the ninth registration pushes out the
    // second room instead.
    send(hosts[0], KeepAlive{codes[0]});
    hostRoom(LobbyEndpoint::v4(10, 0, 0, 9, 27960));
    EXPECT_NE(rooms_.room(codes[0]), nullptr);
    EXPECT_EQ(rooms_.room(codes[1]), nullptr);
}

TEST_F(SmallLobby, OneAddressHoldsOnlyAFewRooms) {
    for (std::uint16_t port = 1; port <= 3; ++port) {
        // A length of 6 shows that a code was given, since hostRoom returns an empty string
        // otherwise.
        EXPECT_EQ(hostRoom(LobbyEndpoint::v4(10, 0, 0, 1, port)).size(), 6u);
    }
    const auto refused =
        only<Refused>(sendRegister(LobbyEndpoint::v4(10, 0, 0, 1, 4), Register{"", {}}),
                      LobbyEndpoint::v4(10, 0, 0, 1, 4));
    ASSERT_TRUE(refused);
    // Refused with 3 of 8 rooms in use, so Full here means the address's own share.
    EXPECT_EQ(refused->reason, Refused::Reason::Full);
    EXPECT_EQ(rooms_.rooms(), 3u);
}

TEST_F(SmallLobby, LimitsAreHeldForAFewSourcesOnly) {
    for (std::uint8_t i = 1; i <= 50; ++i) {
        // Each address fails once and would need a record of its own; the records stop at 10 while
        // the other 40 senders are still handled.
        send(LobbyEndpoint::v4(10, 1, 0, i, 1), Join{"ZZZZZZ", {}});
        ASSERT_LE(rooms_.limitedSources(), 10u);
    }
    EXPECT_EQ(rooms_.limitedSources(), 10u);
}

}  // namespace
