/*
 * Tests the replays screen over a scratch folder: the order, wording and colours of its rows, what
 * Enter or a click plays, the ways back and the scrolling. The fixture points the screen at the
 * folder and replaces its watch callback with one that only notes the path, so no replay is really
 * played. Tests write their files first, then open() goes through the menu entry, and a frame runs
 * before the rows are read. The last test needs no application and formats a single entry
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay/MatchReplayFile.hpp"
#include "replay/ReplaysState.hpp"
#include "screens/MenuState.hpp"
#include "screens/ScreenTest.hpp"
#include "support/ScratchFolder.hpp"

namespace {

// The selected row's colour; white is that of a playable row that is not selected.
const sf::Color highlight(205, 8, 41, 255);
const sf::Color white(255, 255, 255, 255);

MatchReplay headerOf(const std::string& arena, std::int32_t one, std::int32_t two) {
    MatchReplay replay;
    replay.gameVersion = "test";
    replay.levelName = arena + ".tmx";
    replay.matchFrames = 7201;
    replay.arenaName = arena;
    replay.players = {"keyboard and mouse", "computer (hard)"};
    replay.scores = {one, two};
    // One empty frame is enough, as the tests list replays and never play them.
    replay.frames.resize(1);
    return replay;
}

class ReplaysStateTest : public ScreenTest {
protected:
    // The base must run first, because the screen exists only once the application has started.
    // The callback captures the fixture and writes to its watched list.
    void SetUp() override {
        ScreenTest::SetUp();
        replays().folder = scratch.path();
        replays().watch = [this](const std::string& path) {
            watched.push_back(path);
            return std::string();
        };
    }

    ReplaysState& replays() { return screenAs<ReplaysState>("replays"); }
    // Zero for format or rules leaves what the encoder wrote. Other values replace a single byte
    // of the header, so they must stay below 256: 4 is stored as 4, but 256 would become 0.
    void keep(const std::string& name, const MatchReplay& replay, std::uint16_t format = 0,
              std::uint16_t rules = 0) {
        std::vector<std::uint8_t> bytes = MatchReplayFile::encode(replay);
        if (format != 0) {
            bytes[4] = static_cast<std::uint8_t>(format);
        }
        if (rules != 0) {
            bytes[6] = static_cast<std::uint8_t>(rules);
        }
        // Built from the iterator range, so zero bytes in the replay do not cut the content short.
        scratch.write(name, std::string(bytes.begin(), bytes.end()));
    }
    // Includes rows scrolled out of view, so its size is the number of replays listed, not of
    // those visible.
    std::vector<std::string> rowTexts() {
        std::vector<std::string> texts;
        for (const auto& row : replays().rows().entries()) {
            texts.push_back(row->getText());
        }
        return texts;
    }
    ui::TextBox& row(int index) {
        return *replays().rows().entries().at(static_cast<std::size_t>(index));
    }
    // A fatal assertion in here ends only this helper; the calling test goes on after it.
    void open() {
        enter("menu");
        frame();
        screenAs<MenuState>("menu").selection = MenuState::replaysEntry;
        tapKey(sf::Keyboard::Enter);
        ASSERT_TRUE(showing("replays"));
    }

    ScratchFolder scratch{"replays-screen"};
    std::vector<std::string> watched;
};

}  // namespace

// Newest first, each row naming its arena, date, players and score; one of
// an older format or of other rules says so, greyed, and is not played.
TEST_F(ReplaysStateTest, TheRowsShowEachReplayNewestFirst) {
    // The second file is the newest, so the expected order cannot come from the order of writing.
    // A row's date is that of the file name: 20270105-090000 shows as 2027-01-05 09:00, without
    // the seconds.
    keep("20270104-153012-Crypt-22-11-4242-000.vkreplay", headerOf("Crypt", 22, 11));
    keep("20270105-090000-Old_Crypt-3-40-4242-000.vkreplay", headerOf("Old Crypt", 3, 40));
    keep("20261215-201530-4242-000.vkreplay", headerOf("Crypt", 1, 1), 4);
    keep("20261214-120000-4242-000.vkreplay", headerOf("Crypt", 1, 1), 0, sim::rulesVersion + 1);
    scratch.write("20261214-000000-4242-000.vkreplay", "not a replay at all");
    // Gets no row: six files are written and five rows expected, while the unreadable .vkreplay
    // above does get one.
    scratch.write("notes.txt", "not one either");
    open();
    frame();
    const std::string dot = "  \xC2\xB7  ";
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{
                              "Old Crypt" + dot + "2027-01-05 09:00" + dot +
                                  "keyboard and mouse 3 : 40 computer (hard)",
                              "Crypt" + dot + "2027-01-04 15:30" + dot +
                                  "keyboard and mouse 22 : 11 computer (hard)",
                              "2026-12-15 20:15" + dot + "older version",
                              "2026-12-14 12:00" + dot + "other rules",
                              "2026-12-14 00:00" + dot + "cannot be read",
                          }));
    // The screen opens with its first row selected. The older replay in row 2 has neither of the
    // two colours, which is how greyed is tested without fixing the shade.
    EXPECT_EQ(row(0).getTextColor(), highlight);
    EXPECT_EQ(row(1).getTextColor(), white);
    EXPECT_NE(row(2).getTextColor(), white);
    EXPECT_NE(row(2).getTextColor(), highlight);

    // Enter on the older one says why and plays nothing.
    tapKey(sf::Keyboard::Down);
    // The second step reaches row 2. Even when selected it does not turn white, so it cannot pass
    // for a playable one.
    tapKey(sf::Keyboard::Down);
    EXPECT_NE(row(2).getTextColor(), white);
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(watched.empty());
    EXPECT_NE(replays().note().find(
                  "older version of the game (replay format 4; this game plays format 5)"),
              std::string::npos)
        << replays().note();
    tapKey(sf::Keyboard::Down);
    EXPECT_NE(row(3).getTextColor(), white);
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(watched.empty());
    EXPECT_EQ(replays().note(),
              "This replay cannot be played: the replay was played by rules version " +
                  std::to_string(sim::rulesVersion + 1) + "; this game plays version " +
                  std::to_string(sim::rulesVersion));
    tapKey(sf::Keyboard::Down);
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(watched.empty());
    EXPECT_NE(replays().note().find("not a replay file"), std::string::npos) << replays().note();

    // A click plays the one under the pointer.
    click(row(1).getPosition() + sf::Vector2f(5.f, 5.f));
    EXPECT_EQ(watched, std::vector<std::string>{
                           scratch.path("20270104-153012-Crypt-22-11-4242-000.vkreplay")});
}

TEST_F(ReplaysStateTest, BackEscapeAndBackspaceReturnToTheMenu) {
    // Each round enters the screen anew through open(), since the one before ended in the menu.
    for (const std::string way : {"Escape", "Backspace", "click"}) {
        SCOPED_TRACE(way);
        open();
        frame();
        if (way == "Escape") {
            pressKey(sf::Keyboard::Escape);
            frame();
        } else if (way == "Backspace") {
            tapKey(sf::Keyboard::BackSpace);
        } else {
            ui::TextBox& back = *replays().gui.get<ui::TextBox>("back");
            click(back.getPosition() + sf::Vector2f(5.f, 5.f));
        }
        EXPECT_TRUE(showing("menu"));
    }
    // Leaving by Escape must not go on to quit the game from the menu.
    EXPECT_TRUE(app->window->isOpen());
}

TEST_F(ReplaysStateTest, AnEmptyFolderSaysSo) {
    // A name in the scratch folder under which the test writes nothing; it has to be set before
    // the screen is opened.
    replays().folder = scratch.path("none here");
    open();
    frame();
    EXPECT_TRUE(rowTexts().empty());
    EXPECT_EQ(replays().note(), "No replays yet: every match played is kept here");
    // With no row to play, Enter leaves the screen where it is.
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(showing("replays"));
}

// More rows than fit: the list scrolls to keep the highlighted one shown,
// and those out of view are hidden (a click cannot reach them).
TEST_F(ReplaysStateTest, ALongListScrollsWithTheHighlight) {
    for (int i = 0; i < 30; ++i) {
        // Padded to two digits, so 7 becomes "07" and the names sort by their seconds; the replay
        // of second 29 is the newest and takes row 0.
        const std::string second = (i < 10 ? "0" : "") + std::to_string(i);
        keep("20270104-1530" + second + "-Crypt-" + std::to_string(i) + "-0-4242-000.vkreplay",
             headerOf("Crypt", i, 0));
    }
    open();
    frame();
    ASSERT_EQ(rowTexts().size(), 30u);
    const int shown = ReplaysState::rowsShown;
    // Guards the lines below: if all 30 fitted, nothing would scroll and row(shown) would lie past
    // the end.
    ASSERT_LT(shown, 30);
    EXPECT_TRUE(row(0).isVisible());
    EXPECT_FALSE(row(shown).isVisible());
    const float firstTop = row(0).getPosition().y;
    // Ends on the first row that did not fit, so the list moves by exactly one: row 0 is hidden
    // and row 1 stands where row 0 was.
    for (int i = 0; i < shown; ++i) {
        tapKey(sf::Keyboard::Down);
    }
    EXPECT_EQ(replays().rows().selection(), shown);
    EXPECT_TRUE(row(shown).isVisible());
    EXPECT_FALSE(row(0).isVisible());
    EXPECT_EQ(row(1).getPosition().y, firstTop);
    // Up from the top wraps to the last, shown at the bottom.
    for (int i = 0; i < shown + 1; ++i) {
        // The first steps, as many as there are rows shown, lead back to row 0, and the one extra
        // step wraps to row 29.
        tapKey(sf::Keyboard::Up);
    }
    EXPECT_EQ(replays().rows().selection(), 29);
    EXPECT_TRUE(row(29).isVisible());
    // The row just above the view: if 10 were shown, rows 20 to 29 would be visible and row 19
    // hidden.
    EXPECT_FALSE(row(29 - shown).isVisible());
    for (const auto& entry : replays().rows().entries()) {
        if (entry->isVisible()) {
            // The lower edge of a visible row must end above the note, or the list would run into
            // its text.
            EXPECT_LT(entry->getPosition().y + entry->getSize().y,
                      replays().gui.get<ui::TextBox>("note")->getPosition().y);
        }
    }
}

// Each player in play beside their score, those of slots not in play left out.
TEST(ReplaysStateRowTest, EveryPlayerInPlayIsNamedWithTheirScore) {
    KeptReplays::Entry entry;
    entry.kind = KeptReplays::Entry::Kind::playable;
    entry.header = headerOf("Crypt", 3, -2);
    // The second slot is out of play, so its empty name and its score of 0 must leave no trace in
    // the text.
    entry.header->slotsInPlay = {true, false, true, true};
    entry.header->players = {"keyboard and mouse", "", "Pad Two", "computer (easy)"};
    entry.header->scores = {3, 0, -2, 40};
    const std::string dot = "  \xC2\xB7  ";
    // The first player's name stands before the score and the others' names after theirs. No date
    // was set on the entry, so neither a date nor a dot for it is expected.
    EXPECT_EQ(ReplaysState::rowText(entry),
              "Crypt" + dot + "keyboard and mouse 3 : -2 Pad Two : 40 computer (easy)");
}
