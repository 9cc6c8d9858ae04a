/*
 * Lays current text over a fixed help picture and waits for a press that leads back to the menu.
 * The controls table, the lines in the bottom band and the match length are all composed in init()
 * from the seats and settings of that moment, so a later change shows only when the screen is
 * entered again. Covers are opaque and go in before the text that stands on them. cleanup()
 * removes the widgets, which init() builds anew under the same names.
 */
#include "screens/InfoState.hpp"

#include <SFML/Window/Keyboard.hpp>

#include "core/ControlNames.hpp"
#include "core/LogicalControls.hpp"
#include "core/StateManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/ConfirmPress.hpp"
#include "screens/ControlsTable.hpp"
#include "screens/PictureScreen.hpp"
#include "screens/SeatCaption.hpp"
#include "settings/CurrentSettings.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"

namespace {

// A dark band over the picture's own line on leaving, which names only the
// pad and Space.
constexpr float bandTop = 950.f;
const sf::Color bandColour(8, 6, 14, 255);
constexpr unsigned int backTextSize = 34;
constexpr float backLineCentreY = 975.f;
const sf::Color backColour(240, 230, 210, 255);

// Below the picture's two panels: how to get into a match, and how points are made.
std::string joinLine() {
    return "In the menu, join with " + joinWays() + ", or choose the computer as \"Opponent\".";
}
const char* const scoringLine =
    "Bats gather around whoever stands near: one knife carries every bat it strikes into the "
    "Bird Wall, triple after the pentagram.";

// The picture's last rule names the default length; the one set is written over it.
const sf::FloatRect lengthCover(1020.f, 726.f, 810.f, 52.f);
// Lies 10 right of and 8 below the cover's corner, so the text of size 32 stays inside the cover's
// height of 52. Move the two together.
const sf::Vector2f lengthAt(1030.f, 734.f);
constexpr unsigned int lengthTextSize = 32;
const sf::Color panelFill(13, 9, 19, 255);
const sf::Color lengthColour(176, 164, 170, 255);

// The seated players' confirm buttons; with nobody seated, the keys anyone may use.
std::string backLine() {
    // This only chooses the wording. update() accepts Enter, Space and a click from anyone, even
    // when the line names just the seated players' buttons.
    const std::string seated = seatedWays({Control::Confirm});
    const std::string anyone = controlNames::onKey(sf::Keyboard::Enter) + ", " +
                               controlNames::onKey(sf::Keyboard::Space) + " or " +
                               controlNames::anyClick();
    return "Press " + (seated.empty() ? anyone : seated) + " to go back";
}
constexpr unsigned int joinTextSize = 26;
// The three lines in the band are centred at 975, 1018 and 1054, all below its top at 950; moving
// the band means moving them too.
constexpr float joinLineCentreY = 1018.f;
constexpr float scoringLineCentreY = 1054.f;
const sf::Color joinColour(200, 190, 170, 255);

}  // namespace

void InfoState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    gui.setTarget(*window);
    manager = &stateManager;
    showPicture("infoscreen", "info.png");
    // The table's panel ends at 280 + 660 = 940, just above the band, so the two do not overlap.
    ControlsTable::addTo(gui);
    const float width = static_cast<float>(window->getView().getSize().x);
    auto band = ui::TextBox::create();
    // The band reaches from its top to the lower edge of the view: 130 high in a view of 1080.
    band->setSize(width, static_cast<float>(window->getView().getSize().y) - bandTop);
    band->setPosition(0.f, bandTop);
    band->setBackgroundColor(bandColour);
    band->setBorderColor(bandColour);
    gui.add(band, "band");
    addCentredLine("back", backLine(), backTextSize, backColour, {width / 2.f, backLineCentreY});
    addCentredLine("join", joinLine(), joinTextSize, joinColour, {width / 2.f, joinLineCentreY});
    addCentredLine("scoring", scoringLine, joinTextSize, joinColour,
                   {width / 2.f, scoringLineCentreY});
    showMatchLength();
}

// The length is read from the settings at each call: a setting of 90 gives "90 seconds. Most
// points wins."
std::string InfoState::matchLengthLine() {
    return std::to_string(CurrentSettings::instance().values().matchSeconds) +
           " seconds. Most points wins.";
}

void InfoState::showMatchLength() {
    auto cover = ui::TextBox::create();
    cover->setSize(lengthCover.width, lengthCover.height);
    cover->setPosition(lengthCover.left, lengthCover.top);
    cover->setBackgroundColor(panelFill);
    cover->setBorderColor(panelFill);
    // The cover must hide the length printed in the picture before the real one is written there;
    // without it both would show.
    gui.add(cover, "lengthCover");
    auto line = ui::Label::create();
    line->setTextSize(lengthTextSize);
    line->setTextColor(lengthColour);
    line->setText(matchLengthLine());
    line->setPosition(lengthAt);
    gui.add(line, "length");
}

void InfoState::addCentredLine(const std::string& name, const std::string& text,
                               unsigned int textSize, sf::Color colour, sf::Vector2f centre) {
    auto line = ui::Label::create();
    line->setTextSize(textSize);
    line->setTextColor(colour);
    line->setText(text);
    const sf::Vector2f size = line->getFullSize();
    line->setPosition(centre.x - size.x / 2.f, centre.y - size.y / 2.f);
    gui.add(line, name);
}

// The elapsed time is not used: the screen has no timeout and stays until one of these presses
// arrives.
void InfoState::update(sf::Time) {
    // Only new presses: the one that opened the screen is still held.
    if (confirmPressedByAnyone() ||
        pressedInFrame({sf::Keyboard::BackSpace}, {controls::unusedEastButton})) {
        manager->switchState("menu");
    }
}

void InfoState::cleanup() {
    // Both the widgets and the scene's objects go, so nothing of this screen is left under the
    // next one.
    gui.removeAllWidgets();
    GameObjectManager::instance().clear();
}
