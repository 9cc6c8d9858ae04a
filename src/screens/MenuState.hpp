#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/State.hpp"
#include "screens/QuitQuestion.hpp"
#include "ui/TextBox.hpp"

class InputDevice;

// The main menu: "Play", "Opponent", "Online", "Replays", "Controls &
// Gameplay", "Settings" and "Exit".
// Pad sticks, the arrow keys or W and S move the highlight, the pointer
// highlights the entry or arrow under it; a pad's A, Enter, Space or a click
// confirms. Players join a slot with their device's confirm, which also acts
// on the entry, and leave it with its leave button; the bottom corners name
// what each slot holds. "Opponent" seats the computer in a free slot; it and
// the arena beside "Play" step both ways by the sideways keys or their "<"
// and ">". Pads come and go at any time; one without a mapping gets a line
// saying so. It answers from its first frame, the highlight always on the
// entry a confirm acts on; a press still held from the screen before does nothing.
class MenuState : public State {
public:
    // Entries of `selection`, top to bottom.
    static constexpr int playEntry = 1;
    static constexpr int opponentEntry = 2;
    static constexpr int onlineEntry = 3;
    static constexpr int replaysEntry = 4;
    static constexpr int controlsEntry = 5;
    static constexpr int settingsEntry = 6;
    static constexpr int exitEntry = 7;

    // Makes the computer opponent of a level ("easy", "normal", "hard"); a
    // device whose yieldsSlot is true, named with its level ("computer (easy)").
    using ComputerMaker = std::function<std::unique_ptr<InputDevice>(const std::string& level)>;

    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    void cleanup() override;
    void update(sf::Time dt) override;
    // Asks "Quit Vesperkin?"; Escape again while it asks stays.
    bool takeEscape() override;

    const QuitQuestion& quitQuestion() const { return quitQuestion_; }

    // Set by the program's assembly; without it "Opponent" stays "person".
    ComputerMaker makeComputer;
    // The levels makeComputer takes, in the order "Opponent" steps through them.
    std::vector<std::string> computerLevels;

    // Kept between visits, so the menu remembers the last entry.
    int selection = playEntry;
    // A line above the entries saying why the game came back here (e.g. an
    // online session that ended); shown until the menu is left.
    std::string notice;
    // The level of the computer last seated from here.
    std::string computerLevel = "normal";
    // Set while on the menu; used to close the window from "Exit".
    sf::RenderWindow* window = nullptr;
    // A stick movement is taken only while set; re-armed every 0.4 s.
    bool inputReady = true;
    // Seconds.
    float repeatTimer = 0.f;

private:
    void addCaption(const std::string& name, const std::string& text, sf::Vector2f size,
                    unsigned int textSize, sf::Vector2f position, sf::Color colour);
    // The "<" and ">" captions nameBack and nameOn, stepping what name shows.
    void addArrows(const std::string& name, unsigned int textSize);
    // Puts them on either side of name's caption, centred on centre, as far
    // apart as its widest text.
    void placeArrows(const std::string& name, float centre);
    float widestOf(const std::vector<std::string>& texts, unsigned int textSize);
    void addEntry(const std::string& name, const std::string& text, float top,
                  unsigned int textSize);
    void setEntryText(const std::string& name, const std::string& text);
    void countDown(float seconds);
    void showSeats();
    void showUnmappedPad();
    void showOpponent();
    void showMissingPlayers();
    void showNotice();
    // The entry or arrow under the pointer, as an index into the menu's
    // pointer targets, or -1.
    int targetAt(sf::Vector2f point) const;
    void followPointer();
    void moveByKeys();
    float stickValue() const;
    void moveSelection(float stick);
    void stepSideways();
    // Steps the arena on "Play", the opponent on "Opponent".
    void stepChoice(int entry, int step);
    void stepArena(int step);
    void showArena();
    void stepOpponent(int step);
    // The slot the computer holds, or -1.
    int computerSlot() const;
    void highlightSelection();
    // joined: a newcomer was seated by a confirm in this frame.
    // replacedComputer: a person took the computer's place in it.
    void confirmSelection(bool joined, bool replacedComputer);
    void act(int entry, bool pressed);
    ui::TextBox::Ptr caption(const std::string& name) const;
    // A caption's box for the text, kept per text and size.
    sf::Vector2f measuredSize(const std::string& text, unsigned int textSize);
    // Shows the text in the box, sized just around it; the size.
    sf::Vector2f fitText(ui::TextBox& box, const std::string& text);

    // Why the computer could not be seated, while "Opponent" stays highlighted
    // and nobody joins or leaves.
    std::string opponentNote_;
    QuitQuestion quitQuestion_;
    std::map<std::pair<std::string, unsigned int>, sf::Vector2f> measuredSizes_;
    // Per caption with arrows, the width of the widest text it shows.
    std::map<std::string, float> arrowSpans_;
};
