/*
 * Shows the settings as menu entries and turns each frame's input into a changed copy of the
 * current settings, which is handed back to CurrentSettings. An open panel is in one of three
 * modes: choosing entries, awaiting a new key (awaiting_ holds the player) or typing the name (the
 * hidden text field has the focus). update and takeEscape check the mode first, because the same
 * key means something else in each. Entry texts are derived from the settings and the mode, so
 * both must be up to date before showValues runs. build comes before open, and clear drops the
 * widgets at the end.
 */
#include "screens/SettingsPanel.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <algorithm>
#include <cmath>

#include "core/Application.hpp"
#include "core/InputManager.hpp"
#include "core/KeyNames.hpp"
#include "core/LogicalControls.hpp"
#include "core/SoundManager.hpp"
#include "screens/ConfirmPress.hpp"
#include "settings/CurrentSettings.hpp"

namespace {

const sf::Color shadeColor(0, 0, 0, 200);
const sf::Color transparent(0, 0, 0, 0);
const sf::Color noteColor(255, 200, 60, 255);
constexpr float centreX = 960.f;
constexpr unsigned int titleTextSize = 64;
constexpr float titleTop = 70.f;
constexpr unsigned int entryTextSize = 34;
constexpr float entriesTop = 180.f;
constexpr float entrySpacing = 46.f;
constexpr unsigned int noteTextSize = 32;
constexpr float noteTop = 930.f;
constexpr unsigned int hintTextSize = 26;
constexpr float hintTop = 1000.f;

// The effect heard while the effects volume changes.
const std::string sampleEffect = "knife";

// The label starts empty with its left edge at the centre; setCentredText moves it once there is a
// text to measure.
ui::Label::Ptr centredLabel(ui::Gui& gui, const std::string& name, unsigned int textSize,
                            float top) {
    auto label = ui::Label::create();
    label->setTextSize(textSize);
    label->setPosition(centreX, top);
    gui.add(label, name);
    return label;
}

void setCentredText(ui::Label& label, const std::string& text) {
    // The text is set first because the position depends on its width. Rounding keeps the label on
    // whole pixels: a width of 301 gives 960 - 150.5 = 809.5, placed at 810. The height stays as
    // it was.
    label.setText(text);
    label.setPosition(std::round(centreX - label.getFullSize().x / 2.f), label.getPosition().y);
}

// The next of the choices from the present one, by step; past either end it
// wraps when asked, otherwise stays.
template <typename T>
T stepThrough(const std::vector<T>& choices, const T& present, int step, bool wrap) {
    const auto found = std::find(choices.begin(), choices.end(), present);
    const int count = static_cast<int>(choices.size());
    // A present value that is not in the list counts as the first choice, so a step on from it
    // lands on the second.
    const int at = found == choices.end() ? 0 : static_cast<int>(found - choices.begin());
    // In C++ the remainder of a negative number is negative, hence the added count: from 0 back by
    // 1 in a list of 3 gives -1, then 2, the last choice. Without wrapping, the same step stays at
    // 0.
    const int next =
        wrap ? ((at + step) % count + count) % count : std::clamp(at + step, 0, count - 1);
    return choices[static_cast<std::size_t>(next)];
}

std::vector<int> volumeSteps() {
    std::vector<int> steps;
    // The step must be above zero for the loop to end. 100 is among the choices when the step
    // divides it evenly.
    for (int volume = 0; volume <= 100; volume += Settings::volumeStep) {
        steps.push_back(volume);
    }
    return steps;
}

std::vector<int> frameLimitChoices() {
    // The two special values stand at the ends of the list, around the fixed limits, so stepping
    // past unlimited comes round to the display's rate.
    std::vector<int> choices = {FramePacer::displayLimit};
    choices.insert(choices.end(), Settings::frameLimits().begin(), Settings::frameLimits().end());
    choices.push_back(FramePacer::unlimited);
    return choices;
}

std::string frameLimitText(int limit) {
    if (limit == FramePacer::displayLimit) {
        return "the display's rate";
    }
    return limit == FramePacer::unlimited ? "unlimited" : std::to_string(limit) + " per second";
}

std::string onOff(bool on) {
    return on ? "on" : "off";
}

// What the player's key for the action is, as the entry shows it.
std::string boundText(int player, KeyAction action, const Settings& settings) {
    const sf::Keyboard::Key key =
        settings.keys[static_cast<std::size_t>(player)][static_cast<std::size_t>(action)];
    if (key != sf::Keyboard::Unknown) {
        return KeyNames::name(key);
    }
    // Unknown stands for no key. For the first player's throw that still leaves the mouse button,
    // so the entry names it instead of "none".
    return player == 0 && action == KeyAction::throwing ? "left mouse button" : "none";
}

}  // namespace

void SettingsPanel::build(ui::Gui& gui) {
    shade_ = ui::TextBox::create();
    shade_->setText("");
    shade_->setSize(static_cast<float>(Application::pictureWidth),
                    static_cast<float>(Application::pictureHeight));
    shade_->setBackgroundColor(shadeColor);
    shade_->setBorderColor(transparent);
    gui.add(shade_, "settingsShade");
    title_ = centredLabel(gui, "settingsTitle", titleTextSize, titleTop);
    setCentredText(*title_, "Settings");
    const Settings& settings = CurrentSettings::instance().values();
    std::vector<std::string> texts;
    for (int entry = 0; entry < entryCount; ++entry) {
        // This runs before nameField_ is made; entryText copes because typingName checks the
        // pointer first.
        texts.push_back(entryText(entry, settings));
    }
    choices_.build(gui, "settingsEntry", texts, centreX, entriesTop, entrySpacing, entryTextSize);
    // Never drawn: the name's entry shows what it holds.
    nameField_ = ui::TextField::create(Settings::maxNameLength, Settings::nameCharacter);
    nameField_->setTextColor(transparent);
    nameField_->setBackgroundColor(transparent);
    nameField_->setBorderColor(transparent);
    gui.add(nameField_, "settingsNameField");
    note_ = centredLabel(gui, "settingsNote", noteTextSize, noteTop);
    note_->setTextColor(noteColor);
    hint_ = centredLabel(gui, "settingsHint", hintTextSize, hintTop);
    setCentredText(*hint_,
                   "Up and down choose; left and right, Enter or a click change; Escape goes back");
    // Last, since hiding touches the widgets made above, and setVisible takes a shade that exists
    // as the sign that the others do too.
    close();
}

std::string SettingsPanel::entryText(int entry, const Settings& settings) const {
    switch (entry) {
        case musicEntry:
            return "Music volume: " + std::to_string(settings.musicVolume);
        case effectsEntry:
            return "Effects volume: " + std::to_string(settings.effectsVolume);
        case displayEntry:
            return std::string("Display: ") + (settings.fullScreen ? "full screen" : "window");
        case frameLimitEntry:
            return "Frame limit: " + frameLimitText(settings.frameLimit);
        case matchLengthEntry:
            return "Match length: " + std::to_string(settings.matchSeconds) + " s";
        case computerEntry:
            return "Computer's level: " + settings.computerLevel;
        case firstKeysEntry:
        case secondKeysEntry: {
            // The two key entries must stay next to each other in the enum: their distance from
            // firstKeysEntry is the player's index, 0 or 1.
            const int player = entry - firstKeysEntry;
            const KeyAction action = chosenAction(player);
            const std::string who = "Player " + std::to_string(player + 1) + " keys: ";
            // Only the player whose key is awaited gets the prompt; the other one's entry keeps
            // showing its binding.
            if (awaiting_ == player) {
                return who + "press the new key for " + KeyboardLayout::actionName(action);
            }
            return who + "< " + KeyboardLayout::actionName(action) + " = " +
                   boundText(player, action, settings) + " >";
        }
        case padSwapEntry:
            return settings.swapThrowAndDash ? "Pads: right trigger dashes, left throws"
                                             : "Pads: right trigger throws, left dashes";
        case rumbleEntry:
            return "Pad rumble: " +
                   (settings.rumbleStrength == 0 ? "off" : std::to_string(settings.rumbleStrength));
        case colourBlindEntry:
            return "Colour-blind player colours: " + onOff(settings.colourBlindColours);
        case shakeEntry:
            return "Screen shake: " + onOff(settings.screenShake);
        case flashesEntry:
            return std::string("Flashes: ") + (settings.reducedFlashes ? "reduced" : "full");
        case nameEntry:
            // While typing, the entry shows the field's unsaved text with an underscore as cursor;
            // otherwise it shows the stored name.
            return "Name: " + (typingName() ? nameField_->value() + "_" : settings.name);
        case inputDelayEntry:
            return "Online input delay: " + std::to_string(settings.onlineInputDelay) +
                   (settings.onlineInputDelay == 1 ? " frame" : " frames");
        case resetEntry:
            return "Reset to defaults";
        default:
            return "Back";
    }
}

void SettingsPanel::open() {
    open_ = true;
    awaiting_ = -1;
    showNote("");
    // The settings may have changed since build, so the texts are made anew. awaiting_ is reset
    // before this, or a key entry could still show its prompt.
    showValues();
    choices_.select(0);
    setVisible(true);
}

void SettingsPanel::close() {
    open_ = false;
    awaiting_ = -1;
    // The typing ends before the widgets are hidden, and whatever was typed without Enter is not
    // saved.
    stopTypingName();
    setVisible(false);
}

void SettingsPanel::setVisible(bool visible) {
    // Without widgets, before build or after clear, there is nothing to show or hide, so close can
    // be called at those times too.
    if (shade_ == nullptr) {
        return;
    }
    shade_->setVisible(visible);
    title_->setVisible(visible);
    note_->setVisible(visible);
    hint_->setVisible(visible);
    choices_.setVisible(visible);
    // Only while typing: the gui hands typed text to visible widgets.
    nameField_->setVisible(visible && typingName());
}

void SettingsPanel::showValues() {
    const Settings& settings = CurrentSettings::instance().values();
    for (int entry = 0; entry < entryCount; ++entry) {
        choices_.setText(entry, entryText(entry, settings));
    }
}

void SettingsPanel::showNote(const std::string& text) {
    if (note_ != nullptr) {
        setCentredText(*note_, text);
    }
}

std::string SettingsPanel::note() const {
    return note_ == nullptr ? "" : note_->getText();
}

bool SettingsPanel::update(float seconds) {
    if (!open_) {
        return false;
    }
    // The two special modes come before everything else: here Backspace is a candidate for the new
    // key, and in the name it deletes a character, so neither may reach the check that leaves the
    // panel.
    if (awaiting_ >= 0) {
        awaitKey();
        return false;
    }
    if (typingName()) {
        typeName();
        return false;
    }
    if (pressedInFrame({sf::Keyboard::BackSpace}, {controls::unusedEastButton})) {
        close();
        return true;
    }
    const int chosen = choices_.update(seconds);
    if (chosen == backEntry) {
        close();
        return true;
    }
    if (chosen != ChoiceMenu::none) {
        // Cleared before the step, because step may set a note of its own, such as the prompt for
        // a key.
        showNote("");
        step(chosen, 1, false);
        return false;
    }
    // Reached when no entry was confirmed or clicked, so one frame makes at most one step.
    if (const int by = choices_.sideways(seconds); by != 0) {
        showNote("");
        // Asks for the highlighted entry, while a confirm or click above acts on the entry it
        // returned.
        step(choices_.selection(), by, true);
    }
    return false;
}

bool SettingsPanel::takeEscape() {
    if (!open_) {
        return false;
    }
    // Escape ends the typing but not the panel. The field loses the focus before showValues, as
    // entryText would otherwise go on showing the typed text.
    if (typingName()) {
        stopTypingName();
        showNote("The name stays " + CurrentSettings::instance().values().name);
        showValues();
        return false;
    }
    if (awaiting_ >= 0) {
        // The player is remembered before the wait is ended, since the refusal's text still needs
        // to know whose key was asked for. The old binding stays.
        const int player = awaiting_;
        awaiting_ = -1;
        showNote(KeyboardLayout::refusal(player, chosenAction(player), sf::Keyboard::Escape));
        showValues();
        return false;
    }
    close();
    return true;
}

void SettingsPanel::step(int entry, int by, bool bySideways) {
    CurrentSettings& current = CurrentSettings::instance();
    // All changes are made on a copy and passed on in one go below; the cases that return early
    // leave the settings as they are.
    Settings next = current.values();
    // A confirm steps a volume round and round, the sideways keys stop at the ends.
    const bool wrap = !bySideways;
    switch (entry) {
        case musicEntry:
            next.musicVolume = stepThrough(volumeSteps(), next.musicVolume, by, wrap);
            break;
        case effectsEntry:
            next.effectsVolume = stepThrough(volumeSteps(), next.effectsVolume, by, wrap);
            break;
        case displayEntry:
            // A choice of two flips in either direction, so the size and sign of the step do not
            // matter.
            next.fullScreen = !next.fullScreen;
            break;
        case frameLimitEntry:
            next.frameLimit = stepThrough(frameLimitChoices(), next.frameLimit, by, true);
            break;
        case matchLengthEntry:
            next.matchSeconds = stepThrough(Settings::matchLengths(), next.matchSeconds, by, true);
            break;
        case computerEntry:
            next.computerLevel =
                stepThrough(Settings::computerLevels(), next.computerLevel, by, true);
            break;
        case firstKeysEntry:
        case secondKeysEntry: {
            const int player = entry - firstKeysEntry;
            KeyAction& action = actions_[static_cast<std::size_t>(player)];
            if (bySideways) {
                // Wraps in both directions: back from the first action leads to the last. The
                // choice belongs to the panel and is not a setting, so nothing is saved.
                action = static_cast<KeyAction>(
                    ((static_cast<int>(action) + by) % keyActionCount + keyActionCount) %
                    keyActionCount);
            } else {
                // The key is read from the next update on, so the press that confirmed the entry
                // is not looked at by awaitKey in this same call.
                awaiting_ = player;
                showNote("Press the key; Escape keeps the one there is");
            }
            showValues();
            // Returns past the common end, since neither choosing an action nor starting to wait
            // alters a setting.
            return;
        }
        case padSwapEntry:
            next.swapThrowAndDash = !next.swapThrowAndDash;
            break;
        case rumbleEntry:
            next.rumbleStrength = stepThrough(volumeSteps(), next.rumbleStrength, by, wrap);
            break;
        case colourBlindEntry:
            next.colourBlindColours = !next.colourBlindColours;
            break;
        case shakeEntry:
            next.screenShake = !next.screenShake;
            break;
        case flashesEntry:
            next.reducedFlashes = !next.reducedFlashes;
            break;
        case nameEntry:
            if (!bySideways) {
                startTypingName();
            }
            return;
        case inputDelayEntry:
            next.onlineInputDelay =
                stepThrough(Settings::inputDelays(), next.onlineInputDelay, by, wrap);
            break;
        case resetEntry:
            // Replaces the whole set, so the keys and the name go back as well. The actions chosen
            // on the key entries are not settings and stay.
            next = Settings();
            showNote("Every setting is back to its default");
            break;
        default:
            return;
    }
    current.change(next);
    showValues();
    SoundManager& sound = SoundManager::instance();
    // Played after the change, so that the sample is heard at the new volume. The sample is
    // skipped when its buffer is not loaded.
    if (entry == effectsEntry && sound.buffers.count(sampleEffect) != 0) {
        sound.playSound(sampleEffect);
    }
}

void SettingsPanel::awaitKey() {
    const InputManager& input = InputManager::instance();
    // Takes the first pressed key in the order of the key codes, so when two go down in one frame
    // the lower code wins. With no press the wait goes on.
    for (int code = 0; code < sf::Keyboard::KeyCount; ++code) {
        if (input.keyPressed(code)) {
            changeKey(awaiting_, static_cast<sf::Keyboard::Key>(code));
            return;
        }
    }
}

void SettingsPanel::changeKey(int player, sf::Keyboard::Key key) {
    // The wait ends whether or not the key is taken; after a refusal the player confirms the entry
    // again to retry. It ends before showValues, which would otherwise show the prompt still.
    awaiting_ = -1;
    const KeyAction action = chosenAction(player);
    const std::string refusal = KeyboardLayout::refusal(player, action, key);
    if (!refusal.empty()) {
        showNote(refusal + ": not taken");
        showValues();
        return;
    }
    CurrentSettings& current = CurrentSettings::instance();
    Settings next = current.values();
    // Only the one binding of this player and action is replaced in the copy.
    next.keys[static_cast<std::size_t>(player)][static_cast<std::size_t>(action)] = key;
    current.change(next);
    showNote("");
    showValues();
}

void SettingsPanel::startTypingName() {
    // Starts from the stored name, which also discards text left over from a typing that was
    // broken off.
    nameField_->setValue(CurrentSettings::instance().values().name);
    // The focus is what typingName reads, so this line switches the panel into typing mode.
    nameField_->setFocused(true);
    nameField_->setVisible(true);
    showNote("Type the name, up to " + std::to_string(Settings::maxNameLength) +
             " characters; Enter keeps it, Escape the old one");
    showValues();
}

void SettingsPanel::typeName() {
    if (!InputManager::instance().keyPressed(sf::Keyboard::Enter)) {
        // What was typed since the last frame.
        choices_.setText(nameEntry, entryText(nameEntry, CurrentSettings::instance().values()));
        return;
    }
    const std::string typed = nameField_->value();
    if (!Settings::isName(typed)) {
        showNote("A name needs a character other than a space");
        // The field keeps the focus, so the player can go on typing after a refused name.
        return;
    }
    // The text was copied out above. The focus goes before showValues, so that the entry shows the
    // saved name without the cursor.
    stopTypingName();
    CurrentSettings& current = CurrentSettings::instance();
    Settings next = current.values();
    next.name = typed;
    current.change(next);
    showNote("");
    showValues();
}

void SettingsPanel::stopTypingName() {
    // close calls this as well, possibly without a field, so the pointer is checked.
    if (nameField_ != nullptr) {
        nameField_->setFocused(false);
        nameField_->setVisible(false);
    }
}

// Dropping the shade and the field puts the panel back to its unbuilt state, in which setVisible
// does nothing and typingName is false.
void SettingsPanel::clear() {
    open_ = false;
    awaiting_ = -1;
    nameField_ = nullptr;
    shade_ = nullptr;
    title_ = nullptr;
    note_ = nullptr;
    hint_ = nullptr;
}
