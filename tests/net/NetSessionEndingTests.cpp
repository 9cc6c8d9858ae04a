/*
 * Checks how a network session ends or turns a caller away, and the exact words it gives the
 * player. Sessions run on a virtual clock that the test moves forward between calls of update, so
 * limits of many seconds pass without waiting. In the first two groups a scripted link plays the
 * other end: the test queues events, the session polls them, and what it sends is kept for
 * inspection. The host tests use a connected pair of memory links instead, and read the far end
 * for the refusal and the disconnect.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/MemoryLink.hpp"
#include "net/NetMessage.hpp"
#include "net/NetSession.hpp"

namespace {

namespace nm = NetMessage;
using Bytes = std::vector<std::uint8_t>;
using Phase = NetSession::Phase;
// One step of the virtual clock, a sixtieth of a second. The sessions see time only through the
// now variable of each test.
constexpr double tick = 1.0 / 60;

// Of this protocol, but no message it has.
const Bytes garbage{'V', 'K', nm::protocolVersion, 99, 1, 2, 3};

// The other end of a session, played by the test: what it queues the
// session polls; what the session sends it keeps.
class ScriptedLink : public Link {
public:
    // Shared between the test and the link. The session owns the link, so the test needs this
    // separate part to reach both directions.
    struct Wire {
        std::deque<Event> toSession;
        std::vector<Bytes> fromSession;
        bool cut = false;
        // Comes again at every poll.
        std::optional<Bytes> everyPoll;
    };
    explicit ScriptedLink(std::shared_ptr<Wire> wire) : wire_(std::move(wire)) {}
    // Messages of both channels land in one list in the order sent, so front is the first thing
    // the session said and back the latest.
    void send(Channel, const Bytes& bytes) override { wire_->fromSession.push_back(bytes); }
    // Hands over all that is queued and empties the queue, so each queued event arrives once. The
    // repeated message is added after them and stays set for the next poll.
    std::vector<Event> poll() override {
        std::vector<Event> events(wire_->toSession.begin(), wire_->toSession.end());
        wire_->toSession.clear();
        if (wire_->everyPoll) {
            events.push_back(Event{Event::Type::Received, Channel::Inputs, *wire_->everyPoll});
        }
        return events;
    }
    void disconnect() override { wire_->cut = true; }

private:
    std::shared_ptr<Wire> wire_;
};

// For events that carry no message: only the type is set, channel and bytes keep their defaults.
Link::Event happened(Link::Event::Type type) {
    Link::Event event;
    event.type = type;
    return event;
}

Link::Event received(const nm::Message& message) {
    return Link::Event{Link::Event::Type::Received, Link::Channel::Control, nm::encode(message)};
}

// The same message as another protocol version of the game would send it.
Bytes ofAnotherProtocol(const nm::Message& message) {
    // Byte 2 is the version in the four-byte header that greetings have. Inputs keep theirs in
    // byte 0, so this does not work for them.
    Bytes bytes = nm::encode(message);
    bytes[2] = static_cast<std::uint8_t>(nm::protocolVersion + 1);
    return bytes;
}

// One way for a session to end, with the words expected for it.
struct Ending {
    // Becomes part of the test's name, so it has to consist of letters, digits and underscores.
    const char* name;
    // The side the session under test takes; the script plays the opposite one.
    NetSession::Role role;
    // What the other end does once connected (none: it never connects).
    std::function<void(ScriptedLink::Wire&)> other;
    // Virtual seconds to run.
    double seconds;
    // Compared as a whole, so a change of wording in the session has to be made here too.
    const char* message;
};

class NetSessionEnding : public ::testing::TestWithParam<Ending> {};

// Each way a session can end says what happened, and nothing else.
TEST_P(NetSessionEnding, SaysWhatHappened) {
    const Ending& c = GetParam();
    auto wire = std::make_shared<ScriptedLink::Wire>();
    double now = 0;
    // The clock reads now by reference: moving the variable in the loop below is what makes time
    // pass for the session.
    NetSession session(c.role, NetSession::Identity{"1.0.0", "Ash", {}},
                       std::make_unique<ScriptedLink>(wire), [&now] { return now; });
    if (c.other) {
        // Connection and greeting are queued together and a single update takes both, which brings
        // the session to the lobby while the clock still stands at 0.
        wire->toSession.push_back(happened(Link::Event::Type::Connected));
        // Each side waits for a different greeting: a host for the guest's hello, a guest for the
        // host's welcome.
        if (c.role == NetSession::Role::Host) {
            wire->toSession.push_back(received(nm::Hello{"1.0.0", "Birch"}));
        } else {
            wire->toSession.push_back(received(nm::Welcome{{"1.0.0", "Birch"}}));
        }
        session.update();
        // The script may start only from the lobby. Otherwise a failed greeting could pass for the
        // ending that is being tested.
        ASSERT_EQ(session.phase(), Phase::Lobby) << session.endMessage();
        c.other(*wire);
    }
    // The seconds are only an upper bound, as the loop stops once the session has ended. The first
    // update runs before the clock moves, so a link lost at the start is reported as 0 s of
    // silence, while the silent cases need 20 s to get past the limit of 15.
    for (; now < c.seconds && session.phase() != Phase::Ended; now += tick) {
        session.update();
    }
    EXPECT_EQ(session.phase(), Phase::Ended);
    EXPECT_EQ(session.endMessage(), c.message);
}

// Only queues the message; the session learns of it at its next update.
void say(ScriptedLink::Wire& wire, const nm::Message& message) {
    wire.toSession.push_back(received(message));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, NetSessionEnding,
    ::testing::Values(
        Ending{"Goodbye", NetSession::Role::Host,
               [](auto& wire) {
                   // A goodbye and a link that simply closes give the player the same words, as
                   // the next case shows.
                   say(wire, nm::Bye{nm::Bye::Reason::Left, 0, ""});
               },
               1, "the other player left the match"},
        Ending{
            "LinkClosed", NetSession::Role::Guest,
            [](auto& wire) { wire.toSession.push_back(happened(Link::Event::Type::Disconnected)); },
            1, "the other player left the match"},
        Ending{"Silence", NetSession::Role::Guest, [](auto&) {}, 20,
               "the other player stopped answering: nothing came for 15 s"},
        // Only what cannot be read: as silent as nothing at all.
        Ending{"OnlyGarbage", NetSession::Role::Host, [](auto& wire) { wire.everyPoll = garbage; },
               20, "the other player stopped answering: nothing came for 15 s"},
        Ending{"LinkGaveUp", NetSession::Role::Guest,
               [](auto& wire) { wire.toSession.push_back(happened(Link::Event::Type::Lost)); }, 1,
               "the other player stopped answering: nothing came for 0 s"},
        Ending{"NeverReached", NetSession::Role::Guest, nullptr, 20,
               "could not reach the host: no answer in 10 s"},
        Ending{"Checksums", NetSession::Role::Guest,
               [](auto& wire) {
                   // The frame in the expected text is the one carried by this message, not one
                   // the session counted itself.
                   say(wire, nm::Bye{nm::Bye::Reason::OutOfStep, 120, ""});
               },
               1, "the two games no longer agree (frame 120)"}),
    [](const auto& info) { return std::string(info.param.name); });

// An answer to the guest's hello and the words the guest must end with.
struct Refusal {
    const char* name;
    // Gives raw bytes rather than a message, so that garbage and packets of another protocol can
    // be answers too.
    std::function<Bytes()> answer;
    const char* message;
};

class GuestRefused : public ::testing::TestWithParam<Refusal> {};

// The guest's hello is answered with a refusal, another protocol's welcome
// or what cannot be read: each ends within 5 s, saying which.
TEST_P(GuestRefused, WithinTheHandshakeLimit) {
    const Refusal& c = GetParam();
    auto wire = std::make_shared<ScriptedLink::Wire>();
    double now = 0;
    // The last member is the version of the rules, here 1. The cases about rules answer with 2 or
    // 3, so they differ from it.
    NetSession guest(NetSession::Role::Guest, NetSession::Identity{"1.0.0", "Birch", {}, 1},
                     std::make_unique<ScriptedLink>(wire), [&now] { return now; });
    wire->toSession.push_back(happened(Link::Event::Type::Connected));
    // Lets the guest see the connection and send its hello before the answer is queued, so the
    // answer comes in the order a real host would give it.
    guest.update();
    wire->toSession.push_back(
        Link::Event{Link::Event::Type::Received, Link::Channel::Control, c.answer()});
    // Runs a little past the limit, about six ticks, because the clock moves in steps and the
    // guest notices the limit only in an update.
    for (; now < NetSession::handshakeSeconds + 0.1 && guest.phase() != Phase::Ended; now += tick) {
        guest.update();
    }
    EXPECT_EQ(guest.phase(), Phase::Ended);
    EXPECT_EQ(guest.endMessage(), c.message);
    // The guest's hello says its rules; a host of other rules is told its own.
    ASSERT_FALSE(wire->fromSession.empty());
    // The hello must be the first thing sent, whatever the answer was.
    const std::optional<nm::Message> hello = nm::decode(wire->fromSession.front());
    ASSERT_TRUE(hello && std::holds_alternative<nm::Hello>(*hello));
    EXPECT_EQ(std::get<nm::Hello>(*hello).rules, 1);
    // The name is a plain character pointer, so it is made a string to compare the text and not
    // the address. Only in this case does the guest have to answer back: it saw the difference
    // itself, and the host does not know of it yet.
    if (std::string(c.name) == "OtherRulesWelcome") {
        const std::optional<nm::Message> refusal = nm::decode(wire->fromSession.back());
        ASSERT_TRUE(refusal && std::holds_alternative<nm::Refuse>(*refusal));
        EXPECT_EQ(std::get<nm::Refuse>(*refusal).reason, nm::Refuse::Reason::RulesDiffer);
        EXPECT_EQ(std::get<nm::Refuse>(*refusal).detail, "1");
    }
}

// Garbage counts as another version of the game, while the ping of the last case can be read but
// is no answer, so the guest keeps waiting until the limit and then reports the missing greeting.
INSTANTIATE_TEST_SUITE_P(
    Answers, GuestRefused,
    ::testing::Values(
        Refusal{"Busy",
                [] {
                    return nm::encode(nm::Refuse{nm::Refuse::Reason::Busy, ""});
                },
                "the host is busy: it already has a player"},
        Refusal{"OtherVersion",
                [] {
                    return nm::encode(nm::Refuse{nm::Refuse::Reason::VersionDiffers, "9.9.9"});
                },
                "the other player runs version 9.9.9"},
        // The same version and protocol but other rules of the match.
        Refusal{"OtherRulesWelcome",
                [] {
                    // Version text and protocol match, so only the rules, 2 against the guest's 1,
                    // are left to tell the two games apart.
                    return nm::encode(nm::Welcome{{"1.0.0", "Ash", 2}});
                },
                "the other player's game plays by other rules (version 2)"},
        Refusal{"OtherRulesRefused",
                [] {
                    // The refusal's text carries the host's rules as a decimal number, which is
                    // where the 3 in the expected message comes from.
                    return nm::encode(nm::Refuse{nm::Refuse::Reason::RulesDiffer, "3"});
                },
                "the other player's game plays by other rules (version 3)"},
        Refusal{"SameVersionTextOtherProtocol",
                [] {
                    // Both version texts are 1.0.0, so naming the version would explain nothing.
                    // The guest must notice the protocol and say incompatible instead.
                    return ofAnotherProtocol(nm::Welcome{{"1.0.0", "Ash"}});
                },
                "the other player runs an incompatible version of the game"},
        Refusal{"OnlyGarbage", [] { return garbage; },
                "the other player runs an incompatible version of the game"},
        // A refusal of another protocol's host, its version text the same as this one's.
        Refusal{
            "SameVersionTextRefused",
            [] {
                return ofAnotherProtocol(nm::Refuse{nm::Refuse::Reason::VersionDiffers, "1.0.0"});
            },
            "the other player runs an incompatible version of the game"},
        Refusal{"NoWelcome", [] { return nm::encode(nm::Ping{1}); },
                "could not reach the host: it did not answer the greeting in 5 s"}),
    [](const auto& info) { return std::string(info.param.name); });

// Callers the host refuses, each in its own way; the host hosts on and the
// guest that comes next joins.
TEST(HostRefusing, GoesOnHostingAndTellsEachCallerWhatItCan) {
    struct Caller {
        const char* name;
        std::vector<Bytes> says;
        // The refusal it is sent (none: it is only let go).
        std::optional<nm::Refuse::Reason> told;
        // The text expected in the refusal, the host's own version. It is checked only where a
        // refusal is expected.
        std::string detail;
    };
    const std::vector<Caller> callers = {
        {"another version",
         {nm::encode(nm::Hello{"9.9.9", "Cedar"})},
         nm::Refuse::Reason::VersionDiffers,
         "1.0.0"},
        {"another protocol",
         {ofAnotherProtocol(nm::Hello{"1.0.0", "Cedar"})},
         nm::Refuse::Reason::VersionDiffers,
         "1.0.0"},
        {"only garbage", {garbage, garbage}, nm::Refuse::Reason::VersionDiffers, "1.0.0"},
        {"silent", {}, std::nullopt, ""},
        {"pings before its hello", {nm::encode(nm::Ping{3})}, std::nullopt, ""},
    };
    for (const Caller& c : callers) {
        // Each caller gets a new link and a new host, so nothing is carried over from one case to
        // the next.
        auto [hostEnd, callerEnd] = MemoryLink::pair();
        double now = 0;
        NetSession host(NetSession::Role::Host, NetSession::Identity{"1.0.0", "Ash", {}},
                        std::move(hostEnd), [&now] { return now; });
        // All of it waits in the link before the host's first update. The silent caller sends
        // nothing, so only the time limit can end its case.
        for (const Bytes& bytes : c.says) {
            callerEnd->send(Link::Channel::Control, bytes);
        }
        std::optional<nm::Refuse> refusal;
        bool cut = false;
        // Stops as soon as the host lets the caller go; a caller that never says hello is cut off
        // only around the handshake limit.
        for (; now < NetSession::handshakeSeconds + 0.1 && !cut; now += tick) {
            host.update();
            // Refusal and disconnect may come in the same poll, so the whole batch is read before
            // the loop looks at cut again.
            for (const Link::Event& event : callerEnd->poll()) {
                cut = cut || event.type == Link::Event::Type::Disconnected;
                if (event.type == Link::Event::Type::Received) {
                    if (auto message = nm::decode(event.bytes)) {
                        if (const auto* refuse = std::get_if<nm::Refuse>(&*message)) {
                            // Copied out, because the decoded message is gone at the end of this
                            // block.
                            refusal = *refuse;
                        }
                    }
                }
            }
        }
        EXPECT_TRUE(cut) << c.name;
        // Turning a caller away must not end the host's session: it is back to waiting for a
        // guest.
        EXPECT_EQ(host.phase(), Phase::Waiting) << c.name;
        // Works both ways: a missing refusal fails, and so does one sent to a caller that should
        // only be let go.
        EXPECT_EQ(refusal.has_value(), c.told.has_value()) << c.name;
        if (refusal && c.told) {
            EXPECT_EQ(refusal->reason, *c.told) << c.name;
            EXPECT_EQ(refusal->detail, c.detail) << c.name;
        }
    }
}

// A caller of the same version but other rules is told the host's rules,
// and the host says why the player who would join cannot.
TEST(HostRefusing, ACallerOfOtherRulesIsToldWhyAndTheHostHostsOn) {
    auto [hostEnd, callerEnd] = MemoryLink::pair();
    double now = 0;
    NetSession host(NetSession::Role::Host, NetSession::Identity{"1.0.0", "Ash", {}, 1},
                    std::move(hostEnd), [&now] { return now; });
    // The version text is the same as the host's; only the rules differ, 2 against 1.
    callerEnd->send(Link::Channel::Control, nm::encode(nm::Hello{"1.0.0", "Cedar", 2}));
    std::optional<nm::Refuse> refusal;
    // Runs the full second, about 60 updates, unless the host ends. The caller's end is read only
    // afterwards, when the refusal is waiting there.
    for (; now < 1 && host.phase() != Phase::Ended; now += tick) {
        host.update();
    }
    for (const Link::Event& event : callerEnd->poll()) {
        // Events other than received messages become an empty optional, so they skip the block
        // just as unreadable bytes do.
        if (auto message = event.type == Link::Event::Type::Received ? nm::decode(event.bytes)
                                                                     : std::nullopt) {
            if (const auto* refuse = std::get_if<nm::Refuse>(&*message)) {
                refusal = *refuse;
            }
        }
    }
    EXPECT_NE(host.phase(), Phase::Ended) << host.endMessage();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, nm::Refuse::Reason::RulesDiffer);
    // The host's own rules, not the caller's 2: the caller needs the number it does not know.
    EXPECT_EQ(refusal->detail, "1");
}

}  // namespace
