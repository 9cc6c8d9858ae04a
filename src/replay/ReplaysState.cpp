/*
 * Lists the kept replays as menu rows and has the chosen one played. init reads the folder, turns
 * each entry into a text and builds the rows from these; update then handles going back, moving
 * the highlight and choosing, in that order. entries_ and rows_ share their indexes, so a row's
 * number also picks its entry. The title, note and back boxes are found again by name in the gui,
 * so the methods that use them need init to have run.
 */
#include "replay/ReplaysState.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <algorithm>
#include <cmath>

#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "core/StateManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/ConfirmPress.hpp"
#include "screens/PictureScreen.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"

namespace {

const sf::Color white(255, 255, 255, 255);
const sf::Color greyed(128, 128, 128, 255);
// The highlight, dimmed, on a row that cannot be played.
const sf::Color greyedHighlight(140, 70, 80, 255);
const sf::Color warning(255, 200, 80, 255);
const sf::Color transparent(0, 0, 0, 0);

constexpr float centreX = 960.f;
constexpr float titleCentreY = 70.f;
constexpr unsigned int titleTextSize = 60;
// Sixteen rows (rowsShown) of 46 from 150 end at 886, above the note centred on 915.
constexpr float rowsTop = 150.f;
constexpr float rowSpacing = 46.f;
constexpr unsigned int rowTextSize = 30;
constexpr float noteCentreY = 915.f;
constexpr unsigned int noteTextSize = 28;
constexpr float backTop = 970.f;
constexpr unsigned int backTextSize = 44;

// The middle dot as its two UTF-8 bytes, with spaces on both sides.
const std::string dot = "  \xC2\xB7  ";

// The box has neither text nor size yet; centre gives it both.
ui::TextBox::Ptr addCaption(ui::Gui& gui, const std::string& name, unsigned int textSize,
                            sf::Color colour) {
    auto box = ui::TextBox::create();
    box->setTextSize(textSize);
    box->setTextColor(colour);
    box->setBackgroundColor(transparent);
    box->setBorderColor(transparent);
    gui.add(box, name);
    return box;
}

// Sizes the box to its text, so the text size must be set before. Rounding keeps it on whole
// pixels: a width of 301 gives 960 - 150.5 = 809.5, placed at 810.
void centre(ui::TextBox& box, const std::string& text, float centreY) {
    const sf::Vector2f size = ui::TextBox::fittedSize(text, box.getTextSize());
    box.setText(text);
    box.setSize(size.x, size.y);
    box.setPosition(std::round(centreX - size.x / 2.f), std::round(centreY - size.y / 2.f));
}

}  // namespace

std::string ReplaysState::rowText(const KeptReplays::Entry& entry) {
    using Kind = KeptReplays::Entry::Kind;
    const std::string written = entry.written.empty() ? "" : entry.written + dot;
    if (entry.kind == Kind::olderVersion) {
        return written + "older version";
    }
    if (entry.kind == Kind::otherRules) {
        return written + "other rules";
    }
    // A missing header ends here as well, which is why it can be dereferenced below.
    if (entry.kind == Kind::unreadable || !entry.header) {
        return written + "cannot be read";
    }
    const MatchReplay& replay = *entry.header;
    // "keyboard and mouse 22 : 11 computer (hard)": each score beside its player.
    std::string players;
    for (std::size_t slot = 0; slot < sim::maxSlots; ++slot) {
        if (!replay.slotsInPlay[slot]) {
            continue;
        }
        const std::string score = std::to_string(replay.scores[slot]);
        // The first slot in play puts its name before its score and later ones the score before
        // the name, so two players' scores meet at the colon. Testing for empty text instead of
        // slot 0 keeps this right when slot 0 is not in play.
        players += players.empty() ? replay.players[slot] + " " + score
                                   : " : " + score + " " + replay.players[slot];
    }
    return replay.arenaName + dot + written + players;
}

void ReplaysState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    gui.setTarget(*window);
    manager = &stateManager;
    // A pad's confirm still held from the menu plays nothing here.
    InputManager::instance().ignoreHeldPadConfirms();
    // Read anew at each entry, so replays written since the last visit appear.
    entries_ = KeptReplays::of(folder);
    showBackdrop();
    auto title = addCaption(gui, "title", titleTextSize, white);
    centre(*title, "Replays", titleCentreY);
    std::vector<std::string> texts;
    for (const KeptReplays::Entry& entry : entries_) {
        texts.push_back(rowText(entry));
    }
    rows_.build(gui, "row", texts, centreX, rowsTop, rowSpacing, rowTextSize);
    firstShown_ = 0;
    // The note box must be added before setNote, which looks it up and dereferences it.
    addCaption(gui, "note", noteTextSize, warning);
    setNote(entries_.empty() ? "No replays yet: every match played is kept here" : "");
    auto back = addCaption(gui, "back", backTextSize, white);
    centre(*back, "Back", backTop);
    // centre took backTop for the middle; this keeps its horizontal place and makes backTop the
    // upper edge.
    back->setPosition(back->getPosition().x, backTop);
    showRows();
}

const std::string& ReplaysState::note() const {
    // Gives the returned reference something lasting to point to while there is no note box, as
    // before init or after cleanup.
    static const std::string none;
    const auto box = gui.get<ui::TextBox>("note");
    return box != nullptr ? box->getText() : none;
}

void ReplaysState::setNote(const std::string& text) {
    centre(*gui.get<ui::TextBox>("note"), text, noteCentreY);
}

bool ReplaysState::takeEscape() {
    manager->switchState("menu");
    return true;
}

bool ReplaysState::backPressed() const {
    const InputManager& input = InputManager::instance();
    const auto back = gui.get<ui::TextBox>("back");
    return pressedInFrame({sf::Keyboard::BackSpace}, {controls::unusedEastButton}) ||
           (input.mousePressed(sf::Mouse::Left) && back->contains(input.pointer()));
}

void ReplaysState::update(sf::Time dt) {
    const InputManager& input = InputManager::instance();
    gui.get<ui::TextBox>("back")->setTextColor(
        gui.get<ui::TextBox>("back")->contains(input.pointer()) ? sf::Color(205, 8, 41, 255)
                                                                : white);
    // cleanup drops the entries and widgets, so nothing here touches them once the switch is made.
    if (backPressed()) {
        manager->switchState("menu");
        return;
    }
    // Without rows there is nothing to move or choose, and the note saying so stays.
    if (entries_.empty()) {
        return;
    }
    const int before = rows_.selection();
    const int chosen = rows_.update(dt.asSeconds());
    // The note speaks of the row chosen before, so it goes when the highlight moves.
    if (rows_.selection() != before) {
        setNote("");
    }
    showRows();
    if (chosen != ChoiceMenu::none) {
        // Last: watching leaves this screen and enters it again afterwards.
        choose(chosen);
    }
}

void ReplaysState::choose(int row) {
    const KeptReplays::Entry& entry = entries_.at(static_cast<std::size_t>(row));
    if (entry.kind != KeptReplays::Entry::Kind::playable) {
        setNote("This replay cannot be played: " + entry.problem);
        return;
    }
    if (!watch) {
        return;
    }
    // A copy, because watching leaves this screen: cleanup clears entries_, and entry would then
    // refer to nothing.
    const std::string path = entry.path;
    const std::string problem = watch(path);
    // By now the screen has been entered again, so the text goes into the new note box.
    if (!problem.empty()) {
        setNote("This replay cannot be played: " + problem);
    }
}

// The rows from firstShown_ on, the highlighted one among them; unplayable ones greyed.
void ReplaysState::showRows() {
    const int count = static_cast<int>(entries_.size());
    const int selected = rows_.selection();
    // Scrolls just far enough to show the highlight: from firstShown_ 0, selecting row 16 clamps
    // to 1..16 and gives 1; going back to row 0 gives 0. The next clamp keeps the last page full,
    // and a list shorter than rowsShown at 0.
    firstShown_ = std::clamp(firstShown_, selected - rowsShown + 1, selected);
    firstShown_ = std::clamp(firstShown_, 0, std::max(0, count - rowsShown));
    for (int index = 0; index < count; ++index) {
        ui::TextBox& box = *rows_.entries()[static_cast<std::size_t>(index)];
        const int place = index - firstShown_;
        // Rows outside the window are hidden but still placed, at a negative place or one past the
        // last shown.
        box.setVisible(place >= 0 && place < rowsShown);
        box.setPosition(box.getPosition().x, rowsTop + rowSpacing * static_cast<float>(place));
        // Only unplayable rows are coloured here; the others keep the colour they have.
        if (entries_[static_cast<std::size_t>(index)].kind != KeptReplays::Entry::Kind::playable) {
            box.setTextColor(index == selected ? greyedHighlight : greyed);
        }
    }
}

void ReplaysState::cleanup() {
    entries_.clear();
    gui.removeAllWidgets();
    GameObjectManager::instance().clear();
}
