#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "level/Arenas.hpp"
#include "level/LevelArena.hpp"
#include "match/MatchRules.hpp"
#include "match/MatchWorld.hpp"
#include "net/MemoryLink.hpp"
#include "net/NetSession.hpp"
#include "online/OnlineMatch.hpp"
#include "replay/ReplayLevel.hpp"
#include "rollback/Rollback.hpp"
#include "screens/MenuState.hpp"
#include "settings/CurrentSettings.hpp"
#include "support/TestWorld.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"

namespace {

// This game hosts an online match against a session of the test's own over
// a MemoryLink, which plays the guest's side of the match with a rollback
// session of its own, as the other game would.
class OnlineMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto after = match.application->afterSimulationFrame;
        match.application->afterSimulationFrame = [this, after] {
            after();
            // What the match read of this side's slot, by frame.
            if (match.states().current == &game() && played() > 0) {
                readHere[played() - 1] = InputManager::instance().slot(0).captured;
            }
        };
        Arenas::instance().choose(MatchWorld::fixture("arena.tmx"));
        const Arenas::Arena arena = Arenas::instance().chosen();
        OnlineMatch& online = OnlineMatch::instance();
        online.gameVersion = "test";
        online.playerName = "host";
        online.secondsNow = [this] { return seconds(); };
        auto [mine, theirs] = MemoryLink::pair();
        online.openOver(NetSession::Role::Host, std::move(mine));
        NetSession::Identity identity;
        identity.version = "test";
        identity.name = "peer";
        identity.rules = MatchRules::rulesVersion;
        identity.arenaHash = [arena](const std::string& name) -> std::optional<std::uint64_t> {
            if (name != arena.name) {
                return std::nullopt;
            }
            return ReplayLevel::hashOf(arena.path);
        };
        peer = std::make_unique<NetSession>(NetSession::Role::Guest, identity, std::move(theirs),
                                            [this] { return seconds(); });
        for (int i = 0; i < 10 && peer->phase() != NetSession::Phase::Lobby; ++i) {
            step();
        }
        ASSERT_EQ(peer->phase(), NetSession::Phase::Lobby);
        online.startMatch(arena.path);
        for (int i = 0; i < 10 && !start; ++i) {
            step();
            start = peer->takeMatchStart();
        }
        ASSERT_TRUE(start.has_value());
        delay = static_cast<std::uint32_t>(start->delayFrames);
        sim::MatchConfig config;
        config.seed = start->seed;
        config.frames = start->matchFrames;
        peerMatch = std::make_unique<sim::MatchSimulation>(
            std::make_shared<const sim::Arena>(LevelArena::read(arena.path)), config);
        rollback::Settings settings;
        settings.localSlot = 1;
        settings.inputDelay = start->delayFrames;
        settings.match = start->match;
        peerPlay = std::make_unique<rollback::RollbackSession>(
            *peerMatch, peer->matchLink(), settings, [this] { return seconds(); });
        peer->matchPackets = [this](const std::vector<std::uint8_t>& bytes) {
            if (!rollback::wire::isRollbackMessage(bytes)) {
                return false;
            }
            peerPlay->receive(bytes);
            return true;
        };
    }

    double seconds() const { return match.world.clock.now().asSeconds(); }
    GameState& game() { return match.game(); }
    // Frames played for good here.
    std::uint32_t played() const {
        return static_cast<std::uint32_t>(const_cast<MatchWorld&>(match).game().playedFrames);
    }
    // This side's input in a frame the peer played for good.
    sim::SlotInput peerHeard(std::uint32_t frame) const {
        return peerPlay->confirmedInputs(frame)[0];
    }
    // One display frame here, the peer's session pumped after it.
    void step() {
        match.frame();
        peer->update();
    }
    // The peer plays its display frame too, holding nothing.
    void stepWithPeer() {
        step();
        peerPlay->update([] { return sim::SlotInput{}; });
        peer->update();
    }
    void tapKey(sf::Keyboard::Key key) {
        match.key(key, true);
        stepWithPeer();
        match.key(key, false);
        stepWithPeer();
    }
    void stepsWithPeer(int count) {
        for (int i = 0; i < count; ++i) {
            stepWithPeer();
        }
    }

    MatchWorld match;
    std::unique_ptr<NetSession> peer;
    std::optional<NetSession::MatchStart> start;
    std::uint32_t delay = 0;
    std::unique_ptr<sim::MatchSimulation> peerMatch;
    std::unique_ptr<rollback::RollbackSession> peerPlay;
    std::map<std::uint32_t, InputRecord> readHere;
};

// The other player's inputs are guessed up to 8 frames ahead, never further.
TEST_F(OnlineMatchTest, TheMatchWaitsForTheOtherPlayersInputsAndSaysSo) {
    for (int i = 0; i < 40; ++i) {
        step();
    }
    ASSERT_EQ(match.states().current, &game());
    EXPECT_EQ(played(), delay) << "the frames below the delay need nothing from the other side";
    EXPECT_EQ(game().match()->state().frame,
              delay + static_cast<std::uint32_t>(rollback::RollbackSession::predictionFrames));
    EXPECT_TRUE(OnlineMatch::instance().waitingForInputs());
    EXPECT_EQ(OnlineMatch::instance().waitLine(), "waiting for the other player");
    EXPECT_EQ(game().gui.get<ui::Label>("onlineStatus")->getText(), "waiting for the other player");

    stepsWithPeer(30);
    EXPECT_GE(played(), delay + 25);
    EXPECT_EQ(OnlineMatch::instance().waitLine(), "");
    EXPECT_EQ(game().gui.get<ui::Label>("onlineStatus")->getText().rfind("delay ", 0), 0u);
    EXPECT_EQ(InputManager::instance().slot(1).deviceName().rfind("online (peer", 0), 0u);
}

// What the pad gives as frame f is played is what both sides play in frame
// f + D, D the host's input delay.
TEST_F(OnlineMatchTest, ThisSidesInputIsPlayedDelayFramesLaterOnBothSides) {
    EXPECT_EQ(start->delayFrames, CurrentSettings::instance().values().onlineInputDelay);
    stepsWithPeer(20);
    const std::uint32_t pushedIn = game().match()->state().frame;
    match.world.pads.setAxis(0, PadAxis::LeftX, 1.f);
    stepsWithPeer(static_cast<int>(delay) + 20);
    ASSERT_GT(played(), pushedIn + delay + 2);
    ASSERT_GT(peerPlay->confirmedFrames(), pushedIn + delay + 2);

    const std::uint32_t due = pushedIn + delay;
    const auto x = static_cast<std::size_t>(controls::moveXAxis);
    EXPECT_EQ(peerHeard(due - 1).axes[x], 0);
    EXPECT_GT(peerHeard(due).axes[x], 50);
    EXPECT_EQ(peerPlay->confirmedInputs(due)[0], peerHeard(due));
}

// The pause menu opens over the running match and answers to this side's
// pad, whose inputs go out empty meanwhile.
TEST_F(OnlineMatchTest, ThePauseMenuHoldsNothingAndSendsEmptyInputs) {
    stepsWithPeer(20);
    tapKey(sf::Keyboard::Escape);
    stepsWithPeer(1);
    ASSERT_TRUE(game().pauseMenu().isOpen());
    const std::uint32_t openedIn = game().match()->state().frame;
    std::vector<std::string> entries;
    for (const auto& entry : game().pauseMenu().choices().entries()) {
        entries.push_back(entry->getText());
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Resume", "Leave match", "Quit game"}));

    match.world.pads.setAxis(0, PadAxis::LeftY, 1.f);
    stepsWithPeer(30);
    EXPECT_FALSE(game().holdsWorld());
    EXPECT_GE(played(), openedIn + 20) << "the match plays on";
    EXPECT_NE(game().pauseMenu().choices().selection(), 0) << "the pad moves the highlight";
    for (std::uint32_t frame = openedIn + delay; frame < peerPlay->confirmedFrames(); ++frame) {
        EXPECT_EQ(peerHeard(frame), sim::SlotInput()) << "frame " << frame;
    }
}

TEST_F(OnlineMatchTest, FocusLostAndAPadPulledOutPauseNothing) {
    stepsWithPeer(20);
    sf::Event lost;
    lost.type = sf::Event::LostFocus;
    match.application->handleEvent(lost);
    match.world.pads.disconnect(0);
    const std::uint32_t before = played();
    stepsWithPeer(30);
    EXPECT_FALSE(game().pauseMenu().isOpen());
    EXPECT_FALSE(game().paused);
    EXPECT_GE(played(), before + 25);
}

// Nothing from the other side: from 5 s on the line under the clock says so
// and counts, after 15 s the game goes back to the menu, which says why.
TEST_F(OnlineMatchTest, ASilentConnectionIsCalledLostThenGivenUp) {
    stepsWithPeer(20);
    std::string line;
    for (int second = 0; second < 4; ++second) {
        match.frame(sf::seconds(1.f));
    }
    line = game().gui.get<ui::Label>("onlineStatus")->getText();
    EXPECT_EQ(line, "waiting for the other player");
    for (int second = 4; second < 7; ++second) {
        match.frame(sf::seconds(1.f));
    }
    line = game().gui.get<ui::Label>("onlineStatus")->getText();
    EXPECT_EQ(line.rfind("the other player is not answering (", 0), 0u) << line;
    for (int second = 7; second < 9; ++second) {
        match.frame(sf::seconds(1.f));
    }
    const std::string later = game().gui.get<ui::Label>("onlineStatus")->getText();
    EXPECT_EQ(later.rfind("the other player is not answering (", 0), 0u) << later;
    EXPECT_NE(later, line) << "the seconds count on";

    for (int second = 9; second < 16; ++second) {
        match.frame(sf::seconds(1.f));
    }
    auto* menu = dynamic_cast<MenuState*>(match.states().current);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->gui.get<ui::TextBox>("notice")->getText(),
              "the other player stopped answering: nothing came for 15 s");
    EXPECT_EQ(OnlineMatch::instance().session(), nullptr);
}

// The other side's match parts from this one's: the checksums of the first
// frame played for good differ, and both sides end naming it.
TEST_F(OnlineMatchTest, MatchesThatPartEndBothSidesNamingTheFrame) {
    peerMatch->editState().players[1].score = 7;
    for (int i = 0; i < 30 && OnlineMatch::instance().session() != nullptr; ++i) {
        stepWithPeer();
    }
    auto* menu = dynamic_cast<MenuState*>(match.states().current);
    ASSERT_NE(menu, nullptr);
    const std::string parted = "the two games no longer agree (frame 0)";
    EXPECT_EQ(menu->gui.get<ui::TextBox>("notice")->getText(), parted);
    EXPECT_EQ(OnlineMatch::instance().session(), nullptr);
    EXPECT_EQ(peer->phase(), NetSession::Phase::Ended);
    EXPECT_EQ(peer->endMessage(), parted);
}

TEST_F(OnlineMatchTest, LeavingEndsTheSessionOnBothSidesAndTheMenuSaysWhy) {
    stepsWithPeer(20);
    peer->leave("");
    stepsWithPeer(2);
    auto* menu = dynamic_cast<MenuState*>(match.states().current);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(OnlineMatch::instance().session(), nullptr);
    EXPECT_EQ(menu->gui.get<ui::TextBox>("notice")->getText(), "the other player left the match");
    EXPECT_EQ(InputManager::instance().slot(1).deviceName().rfind("online", 0), std::string::npos)
        << "the other player's seat is given up";
}

TEST_F(OnlineMatchTest, LeaveMatchInThePauseMenuTellsTheOtherSide) {
    stepsWithPeer(20);
    tapKey(sf::Keyboard::Escape);
    tapKey(sf::Keyboard::Down);
    tapKey(sf::Keyboard::Enter);
    EXPECT_EQ(match.states().current, match.states().getState("menu"));
    EXPECT_EQ(OnlineMatch::instance().session(), nullptr);
    EXPECT_EQ(peer->phase(), NetSession::Phase::Ended);
    EXPECT_EQ(peer->endMessage(), "the other player left the match");
}

// Matches of a second, as the settings could say (they offer a minute and
// more). A local one is played first, entered from a screen's update as
// the menu enters it, to the winner screen.
class ShortOnlineMatchTest : public OnlineMatchTest {
protected:
    static constexpr int seconds = 1;
    static constexpr int mostFrames = 600;

    void SetUp() override {
        Settings settings;
        settings.matchSeconds = seconds;
        CurrentSettings::instance().change(settings);
        Application& application = *match.application;
        auto before = application.beforeSimulationFrame;
        application.beforeSimulationFrame = [this, before] {
            if (before) {
                before();
            }
            startedInMatch = playing();
        };
        auto after = application.afterSimulationFrame;
        application.afterSimulationFrame = [this, after] {
            after();
            matchFrames += startedInMatch || playing() ? 1 : 0;
        };
        auto& bench = static_cast<ScriptedState&>(*match.states().getState("bench"));
        bench.onUpdate = [this](sf::Time) { match.states().switchState("game"); };
        for (int i = 0; i < mostFrames && match.states().current != &match.end(); ++i) {
            match.frame();
        }
        bench.onUpdate = nullptr;
        ASSERT_EQ(match.states().current, &match.end());
        localFrames = std::exchange(matchFrames, 0);
        OnlineMatchTest::SetUp();
    }
    bool playing() { return match.states().current == &game(); }

    // Frames that begin or end in the match: from the one that enters it
    // to the one that ends it.
    int matchFrames = 0;
    bool startedInMatch = false;
    int localFrames = 0;
};

// Both sides play as many frames as a local match of the same length. The
// start tells the length as a replay records it: the clock's frames and
// the one that starts it.
TEST_F(ShortOnlineMatchTest, AnOnlineMatchPlaysAsManyFramesAsALocalOne) {
    EXPECT_EQ(start->matchFrames,
              static_cast<std::uint32_t>(seconds * Application::simulationRate + 1));
    bool entered = false;
    for (int i = 0; i < mostFrames && (!entered || playing()); ++i) {
        stepWithPeer();
        entered = entered || playing();
    }
    ASSERT_EQ(match.states().current, &match.end());
    EXPECT_EQ(matchFrames, localFrames);
    // The other side had this side's inputs of every frame of it.
    for (int i = 0; i < 10 && !peerPlay->finished(); ++i) {
        stepWithPeer();
    }
    EXPECT_TRUE(peerPlay->finished());
}

// This side has played every frame, the last ones on a guess: the match
// waits for the other player's last inputs, and says so, before it ends.
TEST_F(ShortOnlineMatchTest, TheLastFramesWaitForTheOtherPlayersLastInputs) {
    const std::uint32_t frames = start->matchFrames;
    for (int i = 0; i < mostFrames && (!playing() || game().match()->state().frame + 4 < frames);
         ++i) {
        stepWithPeer();
    }
    ASSERT_TRUE(playing());
    for (int i = 0; i < 20; ++i) {
        step();
    }
    ASSERT_TRUE(playing()) << "no end before every frame is played for good";
    EXPECT_EQ(game().match()->state().frame, frames);
    EXPECT_TRUE(OnlineMatch::instance().waitingForInputs());
    EXPECT_EQ(OnlineMatch::instance().waitLine(), "waiting for the other player");
    for (int i = 0; i < 20 && playing(); ++i) {
        stepWithPeer();
    }
    EXPECT_EQ(match.states().current, &match.end());
    EXPECT_FALSE(OnlineMatch::instance().waitingForInputs());
}

// The hello carries the name the settings hold, "player" until one is
// chosen; the other side shows it.
TEST(OnlineNameTest, TheOtherSideSeesTheNameTheSettingsHold) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "player"},
        {"Robin Hood", "Robin Hood"},
        {R"(Jo "Q" \ x~)", R"(Jo "Q" \ x~)"},
    };
    for (const auto& [chosen, shown] : cases) {
        SCOPED_TRACE(shown);
        TestWorld world;
        if (!chosen.empty()) {
            Settings settings;
            settings.name = chosen;
            CurrentSettings::instance().change(settings);
        }
        OnlineMatch& online = OnlineMatch::instance();
        online.gameVersion = "test";
        auto [mine, theirs] = MemoryLink::pair();
        ASSERT_TRUE(online.openOver(NetSession::Role::Host, std::move(mine)));
        NetSession::Identity identity;
        identity.version = "test";
        identity.name = "peer";
        identity.rules = MatchRules::rulesVersion;
        NetSession peer(NetSession::Role::Guest, identity, std::move(theirs),
                        [&world] { return world.clock.now().asSeconds(); });
        for (int i = 0; i < 10 && peer.phase() != NetSession::Phase::Lobby; ++i) {
            online.pump();
            peer.update();
        }
        ASSERT_EQ(peer.phase(), NetSession::Phase::Lobby);
        EXPECT_EQ(peer.peerName(), shown);
        online.pump();
        ASSERT_NE(online.session(), nullptr);
        EXPECT_EQ(online.session()->peerName(), "peer");
        online.leave();
    }
}

// The game's match rules go into its greeting: a peer of the same version
// but other rules is refused, and the game says why.
TEST(OnlineRulesTest, APeerOfOtherRulesIsRefusedByThem) {
    TestWorld world;
    OnlineMatch& online = OnlineMatch::instance();
    online.gameVersion = "test";
    auto [mine, theirs] = MemoryLink::pair();
    ASSERT_TRUE(online.openOver(NetSession::Role::Guest, std::move(mine)));
    NetSession::Identity identity;
    identity.version = "test";
    identity.name = "peer";
    identity.rules = MatchRules::rulesVersion + 1;
    NetSession peer(NetSession::Role::Host, identity, std::move(theirs),
                    [&world] { return world.clock.now().asSeconds(); });
    for (int i = 0; i < 10; ++i) {
        online.pump();
        peer.update();
    }
    online.pump();
    // The host tells why and hosts on; this game ends its session saying so.
    EXPECT_NE(peer.phase(), NetSession::Phase::Ended) << peer.endMessage();
    EXPECT_EQ(online.message(), "the other player's game plays by other rules (version " +
                                    std::to_string(MatchRules::rulesVersion + 1) + ")");
    online.leave();
}

}  // namespace
