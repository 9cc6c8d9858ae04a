#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/State.hpp"
#include "replay/KeptReplays.hpp"
#include "screens/ChoiceMenu.hpp"

// The replays kept, opened from the menu: one row per replay, newest first,
// naming its arena, date, players and score ("Crypt  ·  2027-01-04 15:30  ·
// keyboard and mouse 22 : 11 computer (hard)"); one of an older format is
// greyed as "older version", one played by other rules as "other rules". Rows are chosen as the
// menu's entries are (keys, pads, the pointer); a chosen replay is watched, one that cannot be
// played says why under the list. The list scrolls with the highlight when it holds more than
// rowsShown. "Back", Escape, Backspace or a pad's B return to the menu.
class ReplaysState : public State {
public:
    static constexpr int rowsShown = 16;

    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    void cleanup() override;
    void update(sf::Time dt) override;
    bool takeEscape() override;

    static std::string rowText(const KeptReplays::Entry& entry);

    const ChoiceMenu& rows() const { return rows_; }
    // The line under the list: why the chosen one cannot be played, or that there is none.
    const std::string& note() const;

    // The folder the replays are kept in (set by the program's assembly).
    std::string folder;
    // Shows the replay at the path; it returns when the player is done with
    // it, with why it could not be played (empty when it was).
    std::function<std::string(const std::string& path)> watch;

private:
    void showRows();
    void setNote(const std::string& text);
    bool backPressed() const;
    // Chooses the row: watched, or why not said.
    void choose(int row);

    std::vector<KeptReplays::Entry> entries_;
    ChoiceMenu rows_;
    // The first row shown.
    int firstShown_ = 0;
};
