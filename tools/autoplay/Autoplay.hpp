#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BotPads.hpp"
#include "KeyboardBot.hpp"
#include "Options.hpp"
#include "PentagramWatch.hpp"
#include "RunReport.hpp"
#include "match/MatchBot.hpp"
#include "sim/MatchState.hpp"

class Application;
class BotPads;
class GameState;
class ManualTimeSource;
class MatchReplayRecorder;

// Drives the real game from the intro to the last winner screen and out
// through the menu's "Exit", with bots on both pads (or the game's computer
// opponent in a slot), the manual clock and a fixed seed, and reports what
// happened.
class Autoplay {
public:
    explicit Autoplay(Options options);
    ~Autoplay();

    // Plays the whole run; the report's failures say whether its checks held.
    RunReport run();

private:
    // Frames between two polls of a hidden window's events.
    static constexpr std::uint64_t eventPollFrames = 60;
    // How long a networked run sleeps in a display frame while it waits for
    // the other side, and the longest step its clock then takes (as long as
    // a display frame may simulate).
    static constexpr std::int64_t waitMicroseconds = 1000;
    static constexpr std::int64_t longestWaitStepMicroseconds = 250000;

    // What the watch has noted of one knife or bat.
    struct Seen {
        bool counted = false;
        bool hit = false;
        bool scored = false;
        int points = 0;
    };

    std::shared_ptr<sf::RenderWindow> makeWindow() const;
    // How far the clock moves on in this display frame.
    sf::Time frameStep();
    // One display frame: the clock moves on, the game runs the simulation
    // frames it calls for and draws.
    void frame();
    // After every simulation frame: the screen and the match as they stand.
    void watchFrame();
    void pollWindowEvents();
    void driveBots();
    void driveMenu();
    void seatComputers();
    std::uint32_t botSeed(int slot) const;
    // Seats the keyboard player in its slot and the pad in the other, as
    // people would: the pad leaves with Back, Enter joins, A joins again.
    // False once both sit where they should.
    bool seatKeyboardPlayer();
    // Frames in which the bots may press: each press is let go in the next.
    bool tapFrame() const;
    void tapPadButton(PadId pad, PadButton button);
    // Arrow keys towards the wanted entry, then Enter.
    void pressMenuKeys(int selection, int wanted);
    // Hands the keys and buttons the keyboard bot holds this frame to the game.
    void sendKeyboardEvents();
    void driveWinnerScreen();
    // A networked run, between matches.
    void driveOnline();
    // The session's figures, into the report.
    void tellRoom();
    void noteSession();
    void checkNetworked();
    void driveMatch();
    void pullAndReplug();
    // True while the pause step holds the match (the bots then hold nothing).
    bool pauseAndPlayOn();
    void pressPause();
    void watchScreen();
    void enterScreen(const std::string& name);
    void watchMatch();
    // The last match's world checksum and frames played, into the report.
    void noteChecksum();
    void watchPentagram();
    void takeScreenshot(const std::string& what);
    void takeFeelShots(const sim::MatchState& state);
    // The arena's shapes over the match's picture (--colliders).
    void drawColliders();
    double gameSeconds() const;
    double screenSeconds() const;
    // The clock a networked run's session goes by: the manual clock, in seconds.
    double sessionSeconds() const;
    // A networked run waits for the other side once its session is open,
    // between matches, and when its match could play no frame in the last
    // display frame (the other side's inputs too far behind to guess on).
    bool waitingForTheOtherSide() const;
    void checkOrder();

    // Player 1's pad pulled out and plugged in again during one match.
    struct Unplug {
        double pulledAt = -1.0;
        std::string layout;
        float clockLeft = 0.f;
        sf::Vector2f otherPlayerAt;
        PadId newPad = -1;
        bool resumed = false;
    };

    // The pause menu opened and closed again by a player during one match.
    struct PlayerPause {
        double openedAt = -1.0;
        float clockLeft = 0.f;
        bool resumed = false;
    };

    Options options_;
    ManualTimeSource* clock_ = nullptr;
    std::unique_ptr<BotPads> pads_;
    // Before the application: its screens record into it until they are gone.
    std::unique_ptr<MatchReplayRecorder> recorder_;
    std::unique_ptr<Application> application_;
    RunReport report_;
    std::string screen_;
    double screenEnteredAt_ = 0.0;
    int matchesStarted_ = 0;
    bool confirmHeld_ = false;
    // The pad bots of "Player 1" and "Player 2"; none for a player the computer plays.
    std::array<std::optional<MatchBot>, 2> bots_;
    // With --keyboard: its hands, and what they hold in this frame.
    KeyboardBot keyboard_;
    KeyboardBot::Held keysWanted_;
    // By object id.
    std::vector<Seen> seen_;
    std::vector<sf::FloatRect> walls_;
    bool wallsKnown_ = false;
    // Players already reported outside the arena this match.
    std::set<std::string> escaped_;
    PentagramWatch pentagramWatch_;
    // The pentagram's faults are reported once per match.
    bool pentagramFailed_ = false;
    int shotsTaken_ = 0;
    // --feel-shots: the frame a big delivery's hold started, deliveries shot, the last frame shot.
    std::uint32_t deliveryStart_ = 0;
    int deliveriesShot_ = 0;
    std::uint32_t feelShotFrame_ = 0;
    bool menuShot_ = false;
    // With screenshots: the info screen is being shown once for its picture.
    bool infoVisit_ = false;
    bool infoShot_ = false;
    Unplug unplug_;
    PlayerPause pause_;
    int screenshotIndex_ = 0;
    // The screen entered whose screenshot waits for its first drawn frame.
    std::string pendingScreenshot_;
    std::chrono::steady_clock::time_point wallStart_;
    // When the clock last moved on.
    std::chrono::steady_clock::time_point lastStepAt_;
    // A networked run: the session was opened; the host asked for the next
    // match; when the host left; when the window closes.
    std::string roomCodeTold_;
    std::string roomLineTold_;
    bool netOpened_ = false;
    bool startAsked_ = false;
    std::optional<double> leftAt_;
    std::optional<double> lobbyFrom_;
    std::optional<double> closeAt_;
};
