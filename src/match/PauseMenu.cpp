#include "match/PauseMenu.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <cmath>

#include "core/Application.hpp"
#include "core/ControlNames.hpp"
#include "core/LogicalControls.hpp"
#include "screens/ConfirmPress.hpp"
#include "screens/SeatCaption.hpp"

namespace {

const sf::Color shadeColor(0, 0, 0, 160);
const sf::Color transparent(0, 0, 0, 0);
constexpr float centreX = 960.f;
constexpr unsigned int titleTextSize = 80;
constexpr float titleTop = 250.f;
constexpr unsigned int entryTextSize = 50;
constexpr float entriesTop = 420.f;
constexpr float entrySpacing = 75.f;
constexpr unsigned int hintTextSize = 30;
constexpr float hintTop = 812.f;

struct Entry {
    PauseMenu::Choice choice;
    const char* text;
};
const std::vector<Entry> entries = {{PauseMenu::Choice::resume, "Resume"},
                                    {PauseMenu::Choice::rematch, "Rematch"},
                                    {PauseMenu::Choice::menu, "Back to menu"},
                                    {PauseMenu::Choice::settings, "Settings"},
                                    {PauseMenu::Choice::quit, "Quit game"}};
// Nobody here can stop or restart a match the other player plays too.
const std::vector<Entry> onlineEntries = {{PauseMenu::Choice::resume, "Resume"},
                                          {PauseMenu::Choice::menu, "Leave match"},
                                          {PauseMenu::Choice::quit, "Quit game"}};

ui::Label::Ptr centredLabel(ui::Gui& gui, const std::string& name, const std::string& text,
                            unsigned int textSize, float top) {
    auto label = ui::Label::create();
    label->setTextSize(textSize);
    label->setText(text);
    label->setPosition(std::round(centreX - label->getFullSize().x / 2.f), top);
    gui.add(label, name);
    return label;
}

}  // namespace

std::string PauseMenu::hintText() {
    const std::string ways = seatedWays({Control::Pause, Control::Cancel});
    return (ways.empty() ? controlNames::onKey(sf::Keyboard::P) : ways) + " plays on; " +
           controlNames::onKey(sf::Keyboard::Escape) + " again asks to quit";
}

void PauseMenu::build(ui::Gui& gui, bool online) {
    shade_ = ui::TextBox::create();
    shade_->setText("");
    shade_->setSize(static_cast<float>(Application::pictureWidth),
                    static_cast<float>(Application::pictureHeight));
    shade_->setBackgroundColor(shadeColor);
    shade_->setBorderColor(transparent);
    gui.add(shade_, "pauseShade");
    // Over the network nothing holds the match: it plays on behind the menu.
    title_ = centredLabel(gui, "pauseTitle", online ? "The match goes on" : "Paused", titleTextSize,
                          titleTop);
    std::vector<std::string> texts;
    shown_.clear();
    for (const Entry& entry : online ? onlineEntries : entries) {
        texts.emplace_back(entry.text);
        shown_.push_back(entry.choice);
    }
    choices_.build(gui, "pauseEntry", texts, centreX, entriesTop, entrySpacing, entryTextSize);
    hint_ = centredLabel(gui, "pauseHint", hintText(), hintTextSize, hintTop);
    quitQuestion_.build(gui);
    close();
}

void PauseMenu::open() {
    open_ = true;
    if (hint_ != nullptr) {
        // A pad plugged in since the match began may be of another maker.
        hint_->setText(hintText());
        hint_->setPosition(std::round(centreX - hint_->getFullSize().x / 2.f), hintTop);
    }
    choices_.select(0);
    setVisible(true);
}

void PauseMenu::reopen() {
    open_ = true;
    setVisible(true);
}

void PauseMenu::close() {
    open_ = false;
    quitQuestion_.close();
    setVisible(false);
}

void PauseMenu::takeEscape() {
    if (quitQuestion_.isOpen()) {
        quitQuestion_.takeEscape();
    } else if (open_) {
        quitQuestion_.open();
    }
}

void PauseMenu::setVisible(bool visible) {
    if (shade_ == nullptr) {
        return;
    }
    shade_->setVisible(visible);
    title_->setVisible(visible);
    hint_->setVisible(visible);
    choices_.setVisible(visible);
}

PauseMenu::Choice PauseMenu::update(float seconds) {
    if (!open_) {
        return Choice::none;
    }
    if (quitQuestion_.isOpen()) {
        return quitQuestion_.update(seconds) == QuitQuestion::Answer::quit ? Choice::quit
                                                                           : Choice::none;
    }
    if (pressedInFrame({sf::Keyboard::P, sf::Keyboard::BackSpace},
                       {controls::pauseButton, controls::unusedEastButton})) {
        return Choice::resume;
    }
    const int chosen = choices_.update(seconds);
    return chosen >= 0 && static_cast<std::size_t>(chosen) < shown_.size()
               ? shown_[static_cast<std::size_t>(chosen)]
               : Choice::none;
}

void PauseMenu::clear() {
    open_ = false;
    quitQuestion_.clear();
    shade_ = nullptr;
    title_ = nullptr;
    hint_ = nullptr;
}
