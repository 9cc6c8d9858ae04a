#pragma once

#include <string>
#include <vector>

#include "core/State.hpp"
#include "screens/ChoiceMenu.hpp"

// The winner screen after every match, over the crypt: both players' idle
// figures, the winner taller and higher (a draw: both alike, side by side),
// the result ("Player 2 (computer, hard) won, 59 to 32"), who played and
// two choices, "Rematch" (highlighted) and "Menu", worked as the main menu
// is; Backspace or a seated pad's B choose "Menu" at once. A rematch plays
// the same arena again with the players in their seats; "Menu" keeps the
// seats too. The choices wait a moment first, so that a throw meant for the
// match's last second starts nothing.
class EndState : public State {
public:
    static constexpr int rematchEntry = 0;
    static constexpr int menuEntry = 1;
    // Seconds the screen shows before a choice is taken.
    static constexpr float settleSeconds = 1.f;

    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    // "Rematch (P1 Cross or P2 Enter)" and "Menu (P1 Circle or P2 Backspace)",
    // by the seated players' devices.
    static std::vector<std::string> choiceTexts();
    void cleanup() override;
    void update(sf::Time dt) override;

    // Written by the match as it ends, before this screen is entered:
    // "Player 1", "Player 2" or "Both" for a draw, and that score.
    std::string winnerName;
    int winnerScore = 0;
    // The result in words, and who played ("Player 1: keyboard and mouse ...").
    std::string resultLine;
    std::string playersLine;
    // After a match played over the network both choices lead to this
    // screen (the online one); empty: "Rematch" and "Menu" as usual.
    std::string bothChoicesLead;

    const ChoiceMenu& choices() const { return choices_; }

private:
    void showLine(const std::string& name, const std::string& text, unsigned int textSize,
                  float centreY);
    void showFigures();
    // Back to the match with the same seats; the menu says what is missing
    // when a seat was emptied meanwhile.
    void rematch();
    bool menuPressed() const;

    ChoiceMenu choices_;
    float shownFor_ = 0.f;
};
