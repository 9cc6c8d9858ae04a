#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/State.hpp"
#include "net/NetSession.hpp"
#include "online/RecentHosts.hpp"
#include "screens/ChoiceMenu.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"
#include "ui/TextField.hpp"

// The "online" screen, from the menu's "Online": host a match or join one,
// then the lobby where each side seats its one player and the host chooses
// the arena and starts. Worked as the menu is, by keys, pointer and pads;
// the join view's address field takes typed text. What it shows follows the
// online session: hosting and waiting, connecting, the lobby, or why the
// session ended. "Back", Escape or a pad's B leave the session and return
// to the menu (from the address field, to the first choice).
class OnlineState : public State {
public:
    // Join: by address. JoinCode: by a room's code, with a lobby set.
    enum class View { Choose, Join, JoinCode, Hosting, Connecting, Lobby, Ended };

    // Characters an address is typed with.
    static bool addressCharacter(char typed);
    // Characters a room's code is typed with, either case.
    static bool codeCharacter(char typed);
    // The on-screen keyboard's rows, for a pad to pick a code's characters
    // from; the last one ends with its delete key.
    static const std::vector<std::string>& keyboardRows();
    static constexpr const char* deleteKey = "Del";

    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    void cleanup() override;
    void update(sf::Time dt) override;
    bool takeEscape() override;

    // The session the command line opened shows here next: the port it
    // hosts on, or the address it joins (kept among the recent ones once
    // the host answers).
    void follow(std::uint16_t hostedPort, const std::string& joinedAddress);

    View view() const { return view_; }
    // The lines under the title, top to bottom (empty ones left out).
    std::vector<std::string> lines() const;
    // The warning line: a refused address, a port in use, what Start needs.
    std::string note() const;
    const ChoiceMenu& choices() const { return choices_; }
    std::string typedAddress() const { return field_ != nullptr ? field_->value() : ""; }
    std::string typedCode() const { return typedAddress(); }
    // The room's code as the host's view shows it large; empty elsewhere.
    std::string shownCode() const;
    // The on-screen keyboard's highlighted key in its row.
    int keyColumn() const { return keyColumn_; }
    const RecentHosts& recentHosts() const { return recent_; }

    // The port "Host" listens on; the command line's --host PORT sets it.
    std::uint16_t port = NetSession::defaultPort;
    // Where the recent addresses are kept; unset: beside the settings file
    // (none when the settings are kept in memory only).
    std::optional<std::filesystem::path> recentHostsFile;

private:
    // The view the session calls for; without one, the player's own choice.
    View wantedView() const;
    void show(View view);
    void addLine(const std::string& name, unsigned int textSize, float top);
    void setLine(const std::string& name, const std::string& text);
    void addSeatCaptions();
    void showSeats();
    void setNote(const std::string& text);
    void refresh();
    // True when a player sat down or left in this frame.
    bool seatPlayers();
    void actOnChoice(int chosen);
    void chooseFirst(int chosen);
    void chooseInJoin(int chosen);
    void chooseInLobby(int chosen);
    void stepArena(int step);
    void host();
    void join(const std::string& address);
    void joinCode(const std::string& code);
    void chooseInJoinCode(int chosen);
    // A pad's pick on the on-screen keyboard: its row's highlighted key.
    void pressKey(int row);
    void showKeyboard();
    void buildField(std::size_t maxLength, bool (*accepts)(char), float width);
    // Back on the join view after the host could not be reached or refused:
    // why, and the address as it was.
    void showFailedJoin();
    void start();
    // Back one view, or out of the session to the menu.
    void goBack();
    void leaveToMenu();
    bool localPlayerSeated() const;
    std::vector<std::string> entriesOf(View view) const;

    View view_ = View::Choose;
    // Choose or Join: the player's own choice while there is no session.
    View ownView_ = View::Choose;
    ChoiceMenu choices_;
    ui::TextField::Ptr field_;
    RecentHosts recent_;
    bool recentLoaded_ = false;
    // The address joined from this screen, kept once the host answers.
    std::string joining_;
    // The address the command line joined, for the next visit.
    std::string followed_;
    std::string note_;
    // The field's text as the last frame saw it.
    std::string typedBefore_;
    // This machine's addresses, shown while hosting.
    std::vector<std::string> addresses_;
    // The arena under the entry when it was built, so the arrows' text follows a step.
    std::string shownArena_;
    // The last join was by a room's code: a failed one comes back to that view.
    bool joinedByCode_ = false;
    int keyColumn_ = 0;
    std::string shownCode_;
};
