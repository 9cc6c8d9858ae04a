#pragma once

#include "core/State.hpp"
#include "ui/TextBox.hpp"

// The main menu, driven by the gamepads only: either stick moves the
// highlight through "Play", "Controls & Gameplay" and "Exit", a button
// confirms, and the bottom corners name the pad each player slot holds. Pads
// come and go at any time; one without a mapping gets a line saying so.
class MenuState : public State {
public:
    // Entries of `selection`, top to bottom.
    static constexpr int playEntry = 1;
    static constexpr int controlsEntry = 2;
    static constexpr int exitEntry = 3;

    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    void cleanup() override;
    void update(sf::Time dt) override;

    // Kept between visits, so the menu remembers the last entry.
    int selection = playEntry;
    // Set while on the menu; used to close the window from "Exit".
    sf::RenderWindow* window = nullptr;
    // A stick movement is taken only while set; re-armed every 0.4 s.
    bool inputReady = true;
    // Confirming, and the highlight following the selection, wait for the start delay.
    bool started = false;
    // Seconds.
    float repeatTimer = 0.f;
    float startDelay = 2.f;

private:
    void addCaption(const std::string& name, const std::string& text, sf::Vector2f size,
                    unsigned int textSize, sf::Vector2f position, sf::Color colour);
    void countDown(float seconds);
    void showConnections();
    void showUnmappedPad();
    float stickValue() const;
    void moveSelection(float stick);
    void chooseArena();
    void highlightSelection();
    void confirmSelection();
    ui::TextBox::Ptr caption(const std::string& name) const;
};
