/*
 * Plays through the settings screen by key presses and checks three things after them: the text of
 * the entries, the panel's note, and the values in CurrentSettings. Each test starts with
 * openFromMenu, which connects changes to the rest of the game and brings up the screen that the
 * other helpers look into. From there goTo moves the highlight, a key acts on the highlighted
 * entry, and the outcome is read back. The expected numbers count from the default settings, so a
 * changed default or step size changes them too.
 */
#include <gtest/gtest.h>

#include "app/GameAssembly.hpp"
#include "core/SoundManager.hpp"
#include "screens/MenuState.hpp"
#include "screens/ScreenTest.hpp"
#include "screens/SettingsState.hpp"
#include "settings/CurrentSettings.hpp"

namespace {

class SettingsStateTest : public ScreenTest {
protected:
    // The settings screen entered from the menu's entry, as a player would.
    void openFromMenu() {
        // As the game wires them: changes reach the sound, the keys and the pads.
        GameAssembly::followSettings(*app, CurrentSettings::instance());
        // The highlight is set directly, so the order of the menu's entries does not matter here;
        // only the Enter is a real key press.
        enter("menu");
        frame();
        screenAs<MenuState>("menu").selection = MenuState::settingsEntry;
        tapKey(sf::Keyboard::Enter);
        ASSERT_TRUE(showing("settings"));
    }
    // Looked up anew at each call, so it needs the settings screen to exist: call openFromMenu
    // first.
    const SettingsPanel& panel() { return screenAs<SettingsState>("settings").panel(); }
    const Settings& values() { return CurrentSettings::instance().values(); }
    // Presses Down until the entry is highlighted. The limit of entryCount presses turns an entry
    // that is never reached into a failed check instead of an endless loop. It returns void
    // because gtest's ASSERT macros need that.
    void goTo(int entry) {
        for (int step = 0;
             step < SettingsPanel::entryCount && panel().choices().selection() != entry; ++step) {
            tapKey(sf::Keyboard::Down);
        }
        ASSERT_EQ(panel().choices().selection(), entry);
    }
    std::string entryText(int entry) {
        return panel().choices().entries().at(static_cast<std::size_t>(entry))->getText();
    }
};

}  // namespace

TEST_F(SettingsStateTest, TheSidewaysKeysAndEnterChangeAValueHeardAtOnce) {
    openFromMenu();
    // No goTo is needed: the screen opens with the music volume highlighted. One step is 10, so
    // the default 80 becomes 70.
    tapKey(sf::Keyboard::Left);
    EXPECT_EQ(values().musicVolume, 70);
    // Read from the sound manager, not from the settings, so this fails if followSettings no
    // longer passes a change on.
    EXPECT_FLOAT_EQ(SoundManager::instance().musicVolume(), 70.f);
    EXPECT_EQ(entryText(SettingsPanel::musicEntry), "Music volume: 70");

    goTo(SettingsPanel::effectsEntry);
    tapKey(sf::Keyboard::Right);
    EXPECT_EQ(values().effectsVolume, 100) << "stops at 100";
    // Enter and Right differ at the end of the range: Right stays at 100, while Enter starts again
    // from 0.
    tapKey(sf::Keyboard::Enter);
    EXPECT_EQ(values().effectsVolume, 0) << "a confirm goes round";
    EXPECT_FLOAT_EQ(SoundManager::instance().effectsVolume(), 0.f);

    goTo(SettingsPanel::matchLengthEntry);
    tapKey(sf::Keyboard::Right);
    EXPECT_EQ(values().matchSeconds, 180);

    goTo(SettingsPanel::inputDelayEntry);
    // The default is 2, so one step left gives 1, the value for which the text must say "frame" in
    // the singular.
    tapKey(sf::Keyboard::Left);
    EXPECT_EQ(values().onlineInputDelay, 1);
    EXPECT_EQ(entryText(SettingsPanel::inputDelayEntry), "Online input delay: 1 frame");
    // The first press goes from 1 to 0, the second has nowhere to go and must not wrap round.
    tapKey(sf::Keyboard::Left);
    tapKey(sf::Keyboard::Left);
    EXPECT_EQ(values().onlineInputDelay, 0) << "stops at 0";

    goTo(SettingsPanel::resetEntry);
    tapKey(sf::Keyboard::Enter);
    // The whole struct is compared, so a single value from the steps above that the reset forgot
    // would fail here.
    EXPECT_TRUE(values() == Settings());

    tapKey(sf::Keyboard::Escape);
    EXPECT_TRUE(showing("menu"));
    EXPECT_TRUE(app->window->isOpen());
}

TEST_F(SettingsStateTest, ScreenShakeAndFlashesAreOnTheScreenAndKept) {
    openFromMenu();
    EXPECT_EQ(entryText(SettingsPanel::shakeEntry), "Screen shake: on");
    EXPECT_EQ(entryText(SettingsPanel::flashesEntry), "Flashes: full");
    goTo(SettingsPanel::shakeEntry);
    tapKey(sf::Keyboard::Enter);
    EXPECT_FALSE(values().screenShake);
    EXPECT_EQ(entryText(SettingsPanel::shakeEntry), "Screen shake: off");
    goTo(SettingsPanel::flashesEntry);
    tapKey(sf::Keyboard::Right);
    EXPECT_TRUE(values().reducedFlashes);
    EXPECT_EQ(entryText(SettingsPanel::flashesEntry), "Flashes: reduced");
}

TEST_F(SettingsStateTest, AKeyOfTheOtherPlayerOrEscapeIsRefusedAndAFreeKeyIsTaken) {
    openFromMenu();
    goTo(SettingsPanel::secondKeysEntry);
    // On a keys entry the sideways keys choose which action to rebind and leave the bindings
    // alone. One step goes from up, index 0, to left, index 1.
    tapKey(sf::Keyboard::Right);
    EXPECT_EQ(panel().chosenAction(1), KeyAction::left);

    tapKey(sf::Keyboard::Enter);
    // Players count from 0 here and -1 means that no key is awaited, while the texts on the screen
    // count them from 1.
    ASSERT_EQ(panel().awaitingKeyOf(), 1);
    tapKey(sf::Keyboard::A);
    EXPECT_EQ(panel().note(), "A is player 1's key: not taken");
    // The first index is the player, the second the action: player 2's walk left still has its old
    // key after the refusal.
    EXPECT_EQ(values().keys[1][1], sf::Keyboard::Left);

    tapKey(sf::Keyboard::Enter);
    tapKey(sf::Keyboard::Escape);
    EXPECT_TRUE(showing("settings")) << "Escape while a key is awaited only refuses";
    EXPECT_EQ(panel().note(), "Escape is kept for the game itself");
    EXPECT_EQ(panel().awaitingKeyOf(), -1);

    tapKey(sf::Keyboard::Enter);
    tapKey(sf::Keyboard::Comma);
    EXPECT_EQ(values().keys[1][1], sf::Keyboard::Comma) << panel().note();
    // The layout used for play must follow the new binding, not just the stored settings.
    EXPECT_EQ(KeyboardLayout::arrowKeys().walkKeys[1].key, sf::Keyboard::Comma);
    EXPECT_EQ(entryText(SettingsPanel::secondKeysEntry), "Player 2 keys: < Walk left = Comma >");
}

TEST_F(SettingsStateTest, TheNameIsTypedBackspacedAndKeptWithEnter) {
    openFromMenu();
    goTo(SettingsPanel::nameEntry);
    EXPECT_EQ(entryText(SettingsPanel::nameEntry), "Name: player");
    tapKey(sf::Keyboard::Right);
    EXPECT_FALSE(panel().typingName()) << "the sideways keys change nothing here";

    tapKey(sf::Keyboard::Enter);
    ASSERT_TRUE(panel().typingName());
    // The underscore marks the place of typing. It belongs to the shown text only and is not part
    // of the name.
    EXPECT_EQ(entryText(SettingsPanel::nameEntry), "Name: player_");
    // Six presses empty the six letters of "player".
    for (int i = 0; i < 6; ++i) {
        tapKey(sf::Keyboard::BackSpace);
    }
    ASSERT_TRUE(showing("settings")) << "Backspace takes a character back, it does not leave";
    EXPECT_EQ(entryText(SettingsPanel::nameEntry), "Name: _");
    typeText("  ");
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(panel().typingName()) << "no name of spaces only";
    EXPECT_EQ(panel().note(), "A name needs a character other than a space");
    EXPECT_EQ(values().name, "player");

    // Letters are typed, not steps of the highlight; a name stops at 16
    // characters and takes only printable ones.
    tapKey(sf::Keyboard::BackSpace);
    // The refused name is still being edited, so its two spaces have to go before the next one is
    // typed.
    tapKey(sf::Keyboard::BackSpace);
    // The control character is dropped. "Wes S~ " takes 7 of the 16 places, so the digits 1 to 9
    // fit and the final 0 is refused.
    typeText("Wes\x01 S~ 1234567890");
    EXPECT_EQ(panel().choices().selection(), SettingsPanel::nameEntry);
    EXPECT_EQ(entryText(SettingsPanel::nameEntry), "Name: Wes S~ 123456789_");
    // Ten presses remove the nine digits and the space before them, leaving "Wes S~".
    for (int i = 0; i < 10; ++i) {
        tapKey(sf::Keyboard::BackSpace);
    }
    tapKey(sf::Keyboard::Enter);
    EXPECT_FALSE(panel().typingName());
    EXPECT_EQ(values().name, "Wes S~");
    EXPECT_EQ(entryText(SettingsPanel::nameEntry), "Name: Wes S~");

    // Escape keeps the name there was and stays on the screen.
    tapKey(sf::Keyboard::Enter);
    typeText("xyz");
    tapKey(sf::Keyboard::Escape);
    EXPECT_TRUE(showing("settings"));
    EXPECT_FALSE(panel().typingName());
    EXPECT_EQ(values().name, "Wes S~");
    EXPECT_EQ(panel().note(), "The name stays Wes S~");
    EXPECT_EQ(entryText(SettingsPanel::nameEntry), "Name: Wes S~");

    goTo(SettingsPanel::resetEntry);
    tapKey(sf::Keyboard::Enter);
    EXPECT_EQ(values().name, "player");
    tapKey(sf::Keyboard::Escape);
    EXPECT_TRUE(showing("menu"));
}
