/*
 * Plays the online screen against a second game held in the same process: the screen works through
 * the shared OnlineMatch, while the fixture owns a NetSession that speaks to it over ENet on
 * loopback. A test presses keys, pad buttons or the mouse, then runs frames of both games until a
 * view or phase is reached, and checks the view, its texts, the session and the saved addresses.
 * Packets need frames to travel, so what depends on the other side is polled, while the effect of
 * a local key press is checked at once. OnlineMatch, Arenas and InputManager are singletons shared
 * by the tests, so the fixture and the longer tests put their state in order themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameAssembly.hpp"
#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "level/Arenas.hpp"
#include "net/EnetLink.hpp"
#include "net/NetAddress.hpp"
#include "net/NetSession.hpp"
#include "online/OnlineMatch.hpp"
#include "online/OnlineState.hpp"
#include "replay/ReplayLevel.hpp"
#include "screens/MenuState.hpp"
#include "screens/ScreenTest.hpp"
#include "support/ReadableText.hpp"
#include "support/ScratchFolder.hpp"

namespace {

using View = OnlineState::View;
using Texts = std::vector<std::string>;

// Frames a connection over loopback is given to get somewhere; each
// frame also gives the sockets a millisecond, so this is about seconds.
constexpr int patienceFrames = 1500;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool anyContains(const Texts& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&part](const std::string& text) { return contains(text, part); });
}

// A port no one listens on now: the system's pick, let go again.
std::uint16_t freePort() {
    // The link is a temporary, destroyed at the end of this statement. A caller can therefore
    // listen on the number itself, or leave it silent to play a host that never answers.
    return EnetLink::listen(0, "127.0.0.1")->port();
}

// The online screen over the real frame loop, its recent addresses in a
// folder of the test's own; the other game is a session the test drives
// over ENet on 127.0.0.1.
class OnlineStateTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        enterElsewhere();
        // Set before a test opens the join view, so the addresses read and saved are those in the
        // scratch folder.
        online().recentHostsFile = recentFile;
        OnlineMatch::instance().listenAddress = "127.0.0.1";
        // Tests that let the two games meet read this port back from the screen, so both sides
        // agree on it without a fixed number.
        online().port = freePort();
        // A small arena of the tests' own, which both games have.
        Arenas::instance().choose(VESPERKIN_FIXTURES_DIR "/match/arena.tmx");
    }
    void TearDown() override {
        // The match is a singleton and outlives the fixture; a session left open here would still
        // be there when the next test starts.
        OnlineMatch::instance().leave();
        other.reset();
    }

    OnlineState& online() { return screenAs<OnlineState>("online"); }
    MenuState& menu() { return screenAs<MenuState>("menu"); }
    Texts entries() {
        Texts texts;
        // The order of the entries is kept, and tests rely on it: in the lobby of a host, index 0
        // is the arena and index 1 is Start.
        for (const auto& entry : online().choices().entries()) {
            texts.push_back(entry->getText());
        }
        return texts;
    }
    std::string caption(const std::string& name) {
        auto box = online().gui.get<ui::TextBox>(name);
        // A box that does not exist reads as empty text, so a wrong name fails the comparison in
        // the test instead of dereferencing null.
        return box != nullptr ? box->getText() : "";
    }

    NetSession::Identity identity(const std::string& name) {
        NetSession::Identity me;
        // Version and rules are copied from this game's own match so that the two sides agree; a
        // test of a refusal changes the version afterwards.
        me.version = OnlineMatch::instance().gameVersion;
        me.name = name;
        me.rules = OnlineMatch::instance().rulesVersion;
        // Captures nothing and looks the arena up at each call, so it stays valid after this
        // function returns and follows the current list. A name not in the list gives no hash.
        me.arenaHash = [](const std::string& arenaName) -> std::optional<std::uint64_t> {
            for (const Arenas::Arena& arena : Arenas::instance().list) {
                if (arena.name == arenaName) {
                    return ReplayLevel::hashOf(arena.path);
                }
            }
            return std::nullopt;
        };
        return me;
    }
    std::function<double()> clockSeconds() {
        // The other session measures time by the test world's clock, not the computer's. The
        // lambda holds the fixture's pointer, so the session must not outlive the fixture.
        return [this] { return world.clock.now().asSeconds(); };
    }
    // The other game, as a guest of this one's host.
    void joinAsOther(std::uint16_t port) {
        auto link = EnetLink::connect({"127.0.0.1", port});
        // The raw pointer is taken before the move, since the unique_ptr is null afterwards. From
        // then on the session owns the link.
        otherLink = link.get();
        other = std::make_unique<NetSession>(NetSession::Role::Guest, identity("Robin"),
                                             std::move(link), clockSeconds());
    }
    // The other game, hosting for this one to join; its version this game's unless given.
    void hostAsOther(std::uint16_t port, const std::string& version = "") {
        auto link = EnetLink::listen(port, "127.0.0.1");
        otherLink = link.get();
        NetSession::Identity me = identity("Robin");
        // Only the version differs from the identity used for joining, so a refusal can come from
        // nothing else in it: "9.9.9" replaces the version, an empty string keeps it.
        me.version = version.empty() ? me.version : version;
        other = std::make_unique<NetSession>(NetSession::Role::Host, me, std::move(link),
                                             clockSeconds());
    }

    // One frame of both games.
    void both() {
        if (otherLink != nullptr) {
            // Gives packets on loopback a little real time to arrive; the simulated frames alone
            // would run through faster than the sockets may deliver.
            otherLink->wait(1);
        }
        frame();
        // The other game updates after this one's frame, so it can already answer what that frame
        // sent. It is null in tests where nobody is at the other end.
        if (other != nullptr) {
            other->update();
        }
    }
    // Frames of both until the condition holds; false when it never did.
    bool until(const std::function<bool()>& condition) {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // test after the loop covers the last frame: 1500 frames give up to 1501 tests.
        for (int i = 0; i < patienceFrames; ++i) {
            if (condition()) {
                return true;
            }
            both();
        }
        return condition();
    }
    bool inView(View view) {
        // The screen is checked first, so the view counts only while the online screen is the one
        // showing.
        return until([&] { return showing("online") && online().view() == view; });
    }

    void chooseHost() {
        enter("online");
        frame();
        // Host is the first entry and highlighted on entering, so Enter alone picks it. The same
        // key press also seats the keyboard, which the lobby tests rely on.
        tapKey(sf::Keyboard::Enter);
    }
    void chooseJoin() {
        enter("online");
        frame();
        // One step down from Host lands on "Join by address".
        tapKey(sf::Keyboard::Down);
        tapKey(sf::Keyboard::Enter);
    }
    // Hosting, the other game joined and both in the lobby.
    void hostWithOtherInLobby() {
        chooseHost();
        ASSERT_EQ(online().view(), View::Hosting);
        // Hosting has to come first: the port is being listened on by the time the guest connects.
        joinAsOther(online().port);
        ASSERT_TRUE(inView(View::Lobby));
        // Each side learns of the other by its own packets, so this screen being in the lobby does
        // not yet mean the guest's session is.
        ASSERT_TRUE(until([&] { return other->phase() == NetSession::Phase::Lobby; }));
    }

    // Must stay above recentFile, whose initializer calls it; members are initialized in the order
    // they are declared.
    ScratchFolder folder{"online-screen"};
    std::string recentFile = folder.path("recent-hosts.txt");
    // Points into the link owned by the session in other and is valid only as long as that
    // session. Code that resets other and goes on running frames must set this to null too, or
    // both() would wait on a destroyed link.
    EnetLink* otherLink = nullptr;
    std::unique_ptr<NetSession> other;
};

TEST_F(OnlineStateTest, FirstViewOffersHostJoinAndBackAndEscapeReturnsToTheMenu) {
    enter("online");
    frame();
    EXPECT_EQ(online().view(), View::Choose);
    EXPECT_EQ(entries(), (Texts{"Host", "Join by address", "Back"}))
        << "without a lobby there are no room codes";
    EXPECT_TRUE(anyContains(online().lines(), "lobby = \"host:port\" in settings.toml"));

    // Join and back again by Escape, then Back by a click.
    tapKey(sf::Keyboard::Down);
    tapKey(sf::Keyboard::Enter);
    EXPECT_EQ(online().view(), View::Join);
    // Escape goes up one view at a time: from Join to the first view, and from there to the menu.
    tapKey(sf::Keyboard::Escape);
    ASSERT_TRUE(showing("online"));
    EXPECT_EQ(online().view(), View::Choose);
    const auto back = online().choices().entries().back();
    // Position plus half the size is the middle of the entry.
    click(back->getPosition() + back->getSize() / 2.f);
    EXPECT_TRUE(showing("menu"));
    EXPECT_TRUE(app->window->isOpen());

    enter("online");
    frame();
    tapKey(sf::Keyboard::Escape);
    EXPECT_TRUE(showing("menu"));
    EXPECT_TRUE(app->window->isOpen()) << "Escape here is not the game's quit";
}

TEST_F(OnlineStateTest, TheMenusOnlineEntryOpensTheScreen) {
    enter("menu");
    wait(sf::seconds(2.1));
    // The selection is set directly, so the test does not depend on how many steps away the entry
    // is.
    menu().selection = MenuState::onlineEntry;
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(showing("online"));
}

TEST_F(OnlineStateTest, HostShowsTheAddressesThePortAndTheWaitingLine) {
    chooseHost();
    ASSERT_EQ(online().view(), View::Hosting);
    ASSERT_NE(OnlineMatch::instance().session(), nullptr);
    EXPECT_TRUE(OnlineMatch::instance().hosting());
    const std::string port = std::to_string(online().port);
    const Texts lines = online().lines();
    EXPECT_TRUE(anyContains(lines, "waiting for a player to join on port " + port))
        << testing::PrintToString(lines);
    EXPECT_TRUE(anyContains(lines, "UDP port " + port)) << testing::PrintToString(lines);
    // Each address this computer reports has to be on the screen, since the other player must be
    // told one of them; with none reported the loop checks nothing.
    for (const std::string& address : OnlineMatch::localAddresses()) {
        EXPECT_TRUE(anyContains(lines, address)) << address;
    }
    EXPECT_EQ(entries(), Texts{"Back"});
    expectReadableOnASmallDisplay(online().gui, "hosting");

    // Back is the only entry while hosting, so Enter picks it without a step.
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(showing("menu"));
    EXPECT_EQ(OnlineMatch::instance().session(), nullptr) << "Back leaves the session";
}

TEST_F(OnlineStateTest, HostOnAPortInUseSaysWhyAndStaysOnTheFirstView) {
    // Kept in a variable so that the port stays taken until the end of the test; a temporary, as
    // in freePort, would free it at once.
    const auto taken = EnetLink::listen(0, "127.0.0.1");
    online().port = taken->port();
    chooseHost();
    EXPECT_EQ(online().view(), View::Choose);
    EXPECT_EQ(OnlineMatch::instance().session(), nullptr);
    ASSERT_FALSE(OnlineMatch::instance().message().empty());
    // The screen passes on the match's own message, which names the port that could not be opened.
    EXPECT_EQ(online().note(), OnlineMatch::instance().message());
    EXPECT_TRUE(contains(online().note(), std::to_string(taken->port()))) << online().note();
}

TEST_F(OnlineStateTest, JoinTakesATypedAddressAndEnterConnects) {
    const std::uint16_t port = online().port;
    hostAsOther(port);
    chooseJoin();
    ASSERT_EQ(online().view(), View::Join);

    // Letters are typed, not steps of the highlight; what no address has is left out.
    typeText("ws!");
    EXPECT_EQ(online().typedAddress(), "ws");
    EXPECT_EQ(online().choices().selection(), 0);
    tapKey(sf::Keyboard::BackSpace);
    tapKey(sf::Keyboard::BackSpace);
    EXPECT_EQ(online().typedAddress(), "");
    const std::string address = "127.0.0.1:" + std::to_string(port);
    // The trailing space and slash are dropped as well, so what remains is exactly the address.
    typeText(address + " /");
    EXPECT_EQ(online().typedAddress(), address);
    expectReadableOnASmallDisplay(online().gui, "join");

    tapKey(sf::Keyboard::Enter);
    ASSERT_EQ(online().view(), View::Connecting);
    EXPECT_TRUE(anyContains(online().lines(), "connecting to " + address + "…"));
    EXPECT_EQ(entries(), Texts{"Back"});

    ASSERT_TRUE(inView(View::Lobby));
    // Read only after the lobby is reached, because an address is saved on success and not when
    // Enter is pressed.
    EXPECT_EQ(folder.read("recent-hosts.txt"), address + "\n") << "kept once the host answered";
}

TEST_F(OnlineStateTest, JoinPicksARecentAddressWithAPad) {
    const std::uint16_t port = online().port;
    const std::string wanted = "127.0.0.1:" + std::to_string(port);
    const std::string older = "127.0.0.1:" + std::to_string(freePort());
    // Written before the join view opens, as its entries are built from this file, in the file's
    // order.
    folder.write("recent-hosts.txt", older + "\n" + wanted + "\n");
    hostAsOther(port);
    world.pads.connect(0, xbox);
    chooseJoin();
    ASSERT_EQ(online().view(), View::Join);
    EXPECT_EQ(entries(), (Texts{"Join", older, wanted, "Back"}));
    EXPECT_TRUE(anyContains(online().lines(), "used last"));

    // Each push returns to the centre before the next, so it counts as one step: from Join at 0 to
    // the older address at 1, then to the wanted one at 2.
    for (int step = 0; step < 2; ++step) {
        world.pads.setAxis(0, PadAxis::LeftY, 0.8f);
        frame();
        world.pads.setAxis(0, PadAxis::LeftY, 0.f);
        frame();
    }
    ASSERT_EQ(online().choices().selection(), 2);
    world.pads.setButton(0, PadButton::South, true);
    frame();
    world.pads.setButton(0, PadButton::South, false);

    ASSERT_EQ(online().view(), View::Connecting);
    EXPECT_TRUE(anyContains(online().lines(), "connecting to " + wanted + "…"));
    ASSERT_TRUE(inView(View::Lobby));
    // The address used moves to the front rather than being added again, so the file still has two
    // lines.
    EXPECT_EQ(folder.read("recent-hosts.txt"), wanted + "\n" + older + "\n") << "newest first";
}

// A host that never answers, or one that refuses, leaves this game on the
// join view saying why, the address still typed for Enter to try again.
TEST_F(OnlineStateTest, AFailedJoinStaysOnTheJoinViewWithTheAddressAndWhy) {
    struct Case {
        // Empty: nobody hosts there.
        std::string hostVersion;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"", "could not reach the host: no answer in 10 s"},
        {"9.9.9", "the other player runs version 9.9.9"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.why);
        const std::uint16_t port = freePort();
        // The session of the previous case goes together with its link pointer, since the case
        // without a host runs its frames with nobody at the other end.
        other.reset();
        otherLink = nullptr;
        if (!each.hostVersion.empty()) {
            hostAsOther(port, each.hostVersion);
        }
        enter("elsewhere");
        chooseJoin();
        const std::string address = "127.0.0.1:" + std::to_string(port);
        typeText(address);
        tapKey(sf::Keyboard::Enter);
        ASSERT_EQ(online().view(), View::Connecting);

        // Leaving the online screen also ends the wait, so a wrong jump to the menu is reported by
        // the next check at once instead of after all the frames.
        ASSERT_TRUE(
            until([&] { return !showing("online") || online().view() != View::Connecting; }));
        ASSERT_TRUE(showing("online")) << "not the menu";
        EXPECT_EQ(online().view(), View::Join);
        EXPECT_EQ(online().note(), each.why);
        EXPECT_EQ(online().typedAddress(), address);
        EXPECT_EQ(OnlineMatch::instance().session(), nullptr);
        EXPECT_EQ(entries().front(), "Join");
        EXPECT_FALSE(contains(folder.read("recent-hosts.txt"), address)) << "not kept";

        // Enter tries the same address again; Escape goes back as from any join view.
        tapKey(sf::Keyboard::Enter);
        EXPECT_EQ(online().view(), View::Connecting);
        EXPECT_TRUE(anyContains(online().lines(), "connecting to " + address + "…"));
        // The view is Connecting here, so Escape drops the attempt and goes to the menu; on the
        // Join view it would go to the first view.
        tapKey(sf::Keyboard::Escape);
        EXPECT_TRUE(showing("menu"));
        EXPECT_EQ(OnlineMatch::instance().session(), nullptr);
    }
}

TEST_F(OnlineStateTest, AJoinTheCommandLineOpenedComesBackToTheJoinViewWhenItFails) {
    GameOptions joining;
    joining.joinAddress = "127.0.0.1:" + std::to_string(freePort());
    // openSession starts the session and returns the name of the screen to show, which the test
    // then enters itself.
    ASSERT_EQ(GameAssembly::openSession(joining, states()), "online");
    enter("online");
    frame();
    ASSERT_EQ(online().view(), View::Connecting);
    ASSERT_TRUE(until([&] { return !showing("online") || online().view() != View::Connecting; }));
    ASSERT_TRUE(showing("online"));
    EXPECT_EQ(online().view(), View::Join);
    EXPECT_EQ(online().typedAddress(), joining.joinAddress);
    EXPECT_EQ(online().note(), "could not reach the host: no answer in 10 s");
    // The player never saw the first view in this run, yet Escape leads there, just as if Join had
    // been chosen on it.
    tapKey(sf::Keyboard::Escape);
    EXPECT_EQ(online().view(), View::Choose) << "Back goes where it goes from any join view";
}

// Whoever sat at this computer before going online sits as before once the
// session is over, however it ends; one who sat down only in the lobby is
// player 1. Meanwhile the guest's player is player 2, and a second local
// player waits.
TEST_F(OnlineStateTest, TheLocalPlayersSitAsBeforeOnceTheSessionIsOver) {
    struct Case {
        std::string name;
        bool hosting = false;
        // A pad as player 2 besides the keyboard as player 1.
        bool withPad = false;
        // The command line joins, nobody seated; the keyboard sits down in the lobby.
        bool fromCommandLine = false;
        // The other side ends the session, else Escape here.
        bool otherLeaves = false;
    };
    const std::vector<Case> cases = {
        {"a guest alone", false, false, false, false},
        {"a guest whose session the host ends", false, false, false, true},
        {"a guest with a pad as player 2", false, true, false, false},
        {"a host with a pad as player 2", true, true, false, true},
        {"a guest seated in the lobby", false, false, true, false},
    };
    const std::string keyboard = "keyboard and mouse";
    InputManager& input = InputManager::instance();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // The session is left before the controllers are cleared: ending a session gives the
        // players their old seats back, which could otherwise refill the slots just emptied.
        OnlineMatch::instance().leave();
        other.reset();
        otherLink = nullptr;
        input.clearControllers();
        enter("elsewhere");
        frame();
        const std::uint16_t port = freePort();
        if (each.withPad) {
            // The keyboard is seated first so that it takes slot 0 and the pad slot 1. In the
            // cases without a pad, an Enter press seats the keyboard instead.
            input.join(std::make_unique<KeyboardDevice>(KeyboardLayout::withMouse()));
            world.pads.connect(0, xbox);
        }
        if (each.hosting) {
            // The port has to be set before Host is chosen, as that is when listening begins.
            online().port = port;
            chooseHost();
            joinAsOther(port);
        } else {
            hostAsOther(port);
            if (each.fromCommandLine) {
                GameOptions joining;
                joining.joinAddress = "127.0.0.1:" + std::to_string(port);
                ASSERT_EQ(GameAssembly::openSession(joining, states()), "online");
                enter("online");
            } else {
                chooseJoin();
                typeText("127.0.0.1:" + std::to_string(port));
                tapKey(sf::Keyboard::Enter);
            }
        }
        ASSERT_TRUE(inView(View::Lobby));
        both();
        if (each.fromCommandLine) {
            // Nobody has pressed a key in this case yet, so this Enter is what seats the keyboard,
            // in the lobby and for the guest's own slot.
            tapKey(sf::Keyboard::Enter);
        }
        // The player in this side's own slot plays; a guest's is player 2's.
        const std::string own = caption(each.hosting ? "p1seat" : "p2seat");
        // A guest with a pad plays with the pad, already player 2, while the keyboard waits. A
        // host with a pad plays with the keyboard as player 1. A guest alone brings the keyboard
        // from slot 0 to player 2's seat.
        EXPECT_TRUE(contains(own, each.withPad && !each.hosting ? xbox : keyboard)) << own;

        if (each.otherLeaves) {
            other->leave("");
        } else {
            tapKey(sf::Keyboard::Escape);
        }
        ASSERT_TRUE(until([&] { return showing("menu"); }));
        // Holds for the guest seated in the lobby too: its keyboard played as player 2 and is
        // player 1 once the session is over.
        EXPECT_EQ(input.slot(0).deviceName(), keyboard);
        EXPECT_EQ(input.slot(1).deviceName(), each.withPad ? xbox : "");
        if (each.withPad) {
            // Unplugged so that the next case starts without a pad and can connect one as number 0
            // again.
            world.pads.disconnect(0);
        }
    }
}

TEST_F(OnlineStateTest, SessionsOpenedByTheCommandLineShowTheirPortAndAddress) {
    GameOptions hosting;
    hosting.hostPort = freePort();
    ASSERT_EQ(GameAssembly::openSession(hosting, states()), "online");
    enter("online");
    frame();
    EXPECT_EQ(online().view(), View::Hosting);
    // The port shown must come from the options, as the screen's own port was never set to this
    // one.
    EXPECT_TRUE(anyContains(online().lines(), "waiting for a player to join on port " +
                                                  std::to_string(*hosting.hostPort)));
    // Ends the hosted session, so that the second half can open one as a guest.
    tapKey(sf::Keyboard::Escape);
    ASSERT_TRUE(showing("menu"));

    const std::uint16_t port = freePort();
    hostAsOther(port);
    GameOptions joining;
    joining.joinAddress = "127.0.0.1:" + std::to_string(port);
    ASSERT_EQ(GameAssembly::openSession(joining, states()), "online");
    enter("online");
    frame();
    EXPECT_EQ(online().view(), View::Connecting);
    EXPECT_TRUE(anyContains(online().lines(), "connecting to " + joining.joinAddress + "…"));
    ASSERT_TRUE(inView(View::Lobby));
    EXPECT_EQ(folder.read("recent-hosts.txt"), joining.joinAddress + "\n");
}

TEST_F(OnlineStateTest, TheLobbyShowsBothSeatsAndTheDelayAndOnlyASeatedHostStarts) {
    hostWithOtherInLobby();
    // The seat caption contains the delay in milliseconds, so the test first waits for a measured
    // round trip and then runs one more frame for the screen to show it.
    ASSERT_TRUE(until([&] { return other->roundTripMs().has_value(); }));
    both();
    EXPECT_THAT(caption("p2seat"), ::testing::MatchesRegex("P2: online \\(Robin, [0-9]+ ms\\)"));
    EXPECT_TRUE(contains(caption("p1seat"), "P1: keyboard and mouse"))
        << "the Enter that chose Host seated its keyboard: " << caption("p1seat");
    const std::string delay = OnlineMatch::instance().delayLine();
    EXPECT_TRUE(contains(delay, "delay ")) << delay;
    EXPECT_TRUE(anyContains(online().lines(), delay)) << testing::PrintToString(online().lines());
    EXPECT_TRUE(anyContains(online().lines(), "Playing with Robin"));
    EXPECT_EQ(entries().size(), 3u);
    // The three entries are the arena, Start and Back, in that order; the steps below count on it.
    EXPECT_EQ(entries()[1], "Start");
    expectReadableOnASmallDisplay(online().gui, "lobby");

    // The arena steps on its entry; "Start" pressed by someone not seated
    // seats them and starts nothing, the next press starts.
    const std::string first = Arenas::instance().chosen().name;
    // The arena's name reaches the guest by packet, hence the wait, while the host's own choice
    // changes at the key press.
    EXPECT_TRUE(until([&] { return other->arena() == first; })) << "the guest sees the arena";
    tapKey(sf::Keyboard::Right);
    EXPECT_NE(Arenas::instance().chosen().name, first);
    EXPECT_TRUE(contains(entries()[0], Arenas::instance().chosen().name)) << entries()[0];
    EXPECT_TRUE(until([&] { return other->arena() == Arenas::instance().chosen().name; }))
        << "and every change of it";
    tapKey(sf::Keyboard::Left);
    EXPECT_EQ(Arenas::instance().chosen().name, first);
    // A click on the entry's "<" side steps back, on its ">" side on.
    const auto clickArenaAt = [this](float share) {
        const auto arena = online().choices().entries()[0];
        const sf::Vector2f size = arena->getSize();
        // The share is a fraction of the entry's width, at half its height: on an entry 400 wide,
        // 0.2 clicks at 80, in the left half, and 0.8 at 320, in the right half.
        click(arena->getPosition() + sf::Vector2f(size.x * share, size.y / 2.f));
    };
    clickArenaAt(0.2f);
    EXPECT_NE(Arenas::instance().chosen().name, first);
    clickArenaAt(0.8f);
    EXPECT_EQ(Arenas::instance().chosen().name, first);
    // Backspace takes the keyboard out of its seat while the lobby stays open, which sets up the
    // press of Start by someone not seated.
    tapKey(sf::Keyboard::BackSpace);
    EXPECT_TRUE(contains(caption("p1seat"), "P1: press")) << caption("p1seat");
    tapKey(sf::Keyboard::Down);
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(contains(caption("p1seat"), "P1: keyboard and mouse")) << caption("p1seat");
    // A start would take some frames and packets to show, so checking straight after the key press
    // would prove nothing.
    for (int i = 0; i < 60; ++i) {
        both();
    }
    EXPECT_TRUE(showing("online")) << "the press that seats starts nothing";
    EXPECT_EQ(OnlineMatch::instance().session()->phase(), NetSession::Phase::Lobby);
    EXPECT_TRUE(online().note().empty()) << online().note();

    // The highlight is still on Start and the keyboard is now seated, so the same key starts the
    // match this time.
    tapKey(sf::Keyboard::Enter);
    ASSERT_TRUE(until([&] { return showing("game"); }));
    EXPECT_TRUE(until([&] { return other->takeMatchStart().has_value(); }))
        << "the other game starts too";
}

TEST_F(OnlineStateTest, AGuestWaitsForTheHostAndHasNoStart) {
    const std::uint16_t port = online().port;
    hostAsOther(port);
    chooseJoin();
    typeText("127.0.0.1:" + std::to_string(port));
    tapKey(sf::Keyboard::Enter);
    ASSERT_TRUE(inView(View::Lobby));
    both();
    EXPECT_TRUE(anyContains(online().lines(), "waiting for the host to start"));
    EXPECT_EQ(entries(), Texts{"Back"});
    // Two names in turn show that the line follows each change by the host and does not just keep
    // the first arena it was told.
    for (const std::string arena : {"Cloister", "Crypt"}) {
        other->showArena(arena);
        EXPECT_TRUE(until([&] {
            return anyContains(online().lines(),
                               "Arena: " + arena + "; waiting for the host to start");
        })) << testing::PrintToString(online().lines());
    }
    // The seats mirror the host's view: here the remote player is P1 and the local one P2.
    EXPECT_THAT(caption("p1seat"), ::testing::MatchesRegex("P1: online \\(Robin, [0-9]+ ms\\)"));
    EXPECT_TRUE(contains(caption("p2seat"), "P2: ")) << caption("p2seat");
}

TEST_F(OnlineStateTest, TheOtherSideLeavingShowsWhyTheSessionEnded) {
    hostWithOtherInLobby();
    other->leave("gone for tea");
    ASSERT_TRUE(until([&] { return OnlineMatch::instance().session() == nullptr; }));
    // One more frame lets the screen react to the session having gone before its view is read.
    frame();
    const std::string why = OnlineMatch::instance().message();
    ASSERT_FALSE(why.empty());
    // Either place is accepted, the Ended view or the menu, as long as it shows the reason the
    // match recorded.
    if (showing("online")) {
        EXPECT_EQ(online().view(), View::Ended);
        EXPECT_TRUE(anyContains(online().lines(), why));
    } else {
        ASSERT_TRUE(showing("menu"));
        EXPECT_EQ(menu().notice, why);
    }
}

TEST_F(OnlineStateTest, BackInTheLobbyLeavesTheSessionAndTheOtherSideIsTold) {
    hostWithOtherInLobby();
    tapKey(sf::Keyboard::Escape);
    EXPECT_TRUE(showing("menu"));
    EXPECT_EQ(OnlineMatch::instance().session(), nullptr);
    // This side has no session any more at once, but the other learns of it only by packet, so
    // frames must go on until its phase is Ended.
    EXPECT_TRUE(until([&] { return other->phase() == NetSession::Phase::Ended; }));
}

}  // namespace
