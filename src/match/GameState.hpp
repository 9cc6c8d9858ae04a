#pragma once

#include <SFML/System/Vector2.hpp>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/InputRecord.hpp"
#include "core/State.hpp"
#include "match/LevelCheck.hpp"
#include "match/MatchEffects.hpp"
#include "match/MatchPresentation.hpp"
#include "match/MatchResult.hpp"
#include "match/MatchRules.hpp"
#include "match/PadRumble.hpp"
#include "match/PauseMenu.hpp"
#include "match/PointPopup.hpp"
#include "match/Scoreboard.hpp"
#include "screens/SettingsPanel.hpp"
#include "sim/Simulation.hpp"
#include "ui/TextBox.hpp"

// The "game" screen: one match. It loads the level, schedules the
// pentagram's routes, spawns birds at a rising rate, keeps the scores above
// the players and on the scoreboard, shows the points popups, runs the
// two-minute clock and, when the match is over, hands the result to the
// "end" screen. A player's pad pulled out pauses the match until a pad is
// back and a button is pressed. Escape, P, a pad's Start or the window's
// focus lost pause it with a menu; it plays on once every key and button is
// let go. The players keep their seats after the match. A match played over
// the network (see online) is never held here.
class GameState : public State {
public:
    // What the frames of a match played over the network gave in one display frame.
    struct OnlineFrames {
        // Events to start now, each once; ids of events started before that
        // a frame played again no longer gave, to stop.
        std::vector<sim::MatchEvent> fresh;
        std::vector<std::uint64_t> cancelled;
        // The inputs of the frames played for good since the last display
        // frame, in order: what the watch hears.
        std::vector<sim::MatchSimulation::Inputs> settled;
        // Every frame of the match is played for good: the match is over.
        bool finished = false;
    };
    // What a match played over the network needs from the one who plays it
    // (online/OnlineMatch). Nothing here holds such a match: the other
    // player plays on. Its pause menu ("Resume", "Leave match", "Quit game")
    // opens over the running match, and this side's inputs are left out
    // while it is open; focus lost and pads pulled out pause nothing.
    struct Online {
        // The slot this side's player holds.
        int localSlot = 0;
        // Plays the display frame's frames of the screen's match (none, one
        // or several, some maybe again), reading this side's input through
        // readLocal before each new one. Unset: the match waits.
        std::function<OnlineFrames(sim::MatchSimulation& match,
                                   const std::function<sim::SlotInput()>& readLocal)>
            play;
        // "Leave match": ends the session; the screen then goes to the menu.
        std::function<void()> leave;
        // Where both winner screen choices lead.
        std::string afterMatch = "menu";
    };

    // Loads the level and sets up the match. Throws std::runtime_error, naming
    // the file, when the level cannot be loaded or lacks what a match needs.
    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    void update(sf::Time dt) override;
    void draw(sf::RenderTarget& target) override;
    // Decides the winner for the "end" screen, then tears the match down.
    void cleanup() override;
    // The match stands still while paused and in the frame it resumes;
    // a match played over the network never does.
    bool holdsWorld() const override {
        return !online && (paused || resuming_ || pausedByPlayer());
    }
    // Opens the pause menu of a running match; Escape while paused asks
    // "Quit Vesperkin?", and Escape while it asks stays.
    bool takeEscape() override;
    void focusLost() override;
    // The pause menu is open, or its "Resume" waits for every key and button to be let go.
    bool pausedByPlayer() const {
        return pauseMenu_.isOpen() || settingsPanel_.isOpen() || waitingForRelease_;
    }
    const PauseMenu& pauseMenu() const { return pauseMenu_; }
    // True while this side's player must not act in a match played over the
    // network: its pause menu is open, or its "Resume" waits for a let-go.
    bool localInputHeld() const { return online && pausedByPlayer(); }
    // The line under the clock of a match played over the network ("delay
    // 3 frames, 48 ms", "waiting for the other player"); set from outside,
    // also while no frame runs.
    void showOnlineStatus(const std::string& text);
    // The settings, opened from the pause menu over the paused match.
    const SettingsPanel& settingsPanel() const { return settingsPanel_; }
    const Scoreboard& scoreboard() const { return scoreboard_; }
    const MatchEffects& effects() const { return effects_; }
    // The running match's result as it stands.
    MatchResult result() const;

    // The running match's number, noMatch between matches.
    static constexpr int noMatch = 0;
    int matchNumber() const { return playing_ ? matchNumber_ : noMatch; }
    // The running match, or null when none is being played.
    const sim::MatchSimulation* match() const { return match_.get(); }
    // The same to change, for tests that set a match up.
    sim::MatchSimulation* match() { return match_.get(); }
    // Shows the slot's "+points" popup centred on the position; nothing for
    // no points or a slot not in the match.
    void showPoints(int slot, int points, sf::Vector2f position);
    // The slot's popup; slots 0 and 1.
    const PointPopup& popup(int slot) const { return popups_.at(static_cast<std::size_t>(slot)); }

    // Read relative to the working directory; empty for the arena chosen in the menu.
    std::string levelPath;
    // The level file the running match was loaded from.
    std::string levelInPlay;
    // The problems the level check found in the level of the running screen; with errors
    // among them the screen lists them instead of starting a match.
    std::vector<LevelProblem> levelProblems;

    // The running match's length in simulation frames, counting the frame
    // that starts it (MatchRules::matchFrames).
    std::uint32_t matchFrames = 0;
    // Frames the clock runs on: one comes off in every frame of play, and
    // the match is over at 0.
    int framesLeft() const;
    // What the clock shows.
    float secondsLeft() const { return MatchRules::secondsOfFrames(framesLeft()); }
    // A player's pad went away; the clock, spawns and scene wait.
    bool paused = false;
    // The running match's seed of the random source: drawn from it as the
    // match starts, unless nextSeed is set (a replay), which is used once.
    std::uint32_t seed = 0;
    std::optional<std::uint32_t> nextSeed;
    // The next match's length in frames (see matchFrames) instead of the
    // settings' (a replay plays as long as it was recorded), used once.
    std::optional<std::uint32_t> nextMatchFrames;
    // Set before a match played over the network starts, for that match alone.
    std::optional<Online> online;
    // What hears of every match this screen plays (the replay recorder): its
    // start, every frame played for good with its inputs and the match as it
    // stands after it (online, not the one shown, which may run ahead on a
    // guess), and its end. Unset parts are not called.
    struct Watch {
        std::function<void(const GameState& game)> started;
        std::function<void(const GameState& game, const sim::MatchSimulation::Inputs& inputs,
                           const sim::MatchSimulation& after)>
            played;
        std::function<void(const GameState& game)> ended;
    };
    Watch watch;
    // After every frame the match played for good: its checksum and the
    // frames played so far.
    std::uint64_t checksum = 0;
    std::uint64_t playedFrames = 0;

private:
    void loadLevel(const std::string& path);
    void startMatch();
    void showLevelProblems(const std::string& path);
    // The label, also added to the gui under its name.
    ui::Label::Ptr addScoreLabel(int slot, const std::string& labelName);
    void addTimerLabel();
    void addPopup(int slot);
    void addPauseLabel();
    void addOnlineStatusLabel();
    // How scoring works, over the first match a player ever plays.
    void showScoringTip();
    void hideScoringTip(float seconds);

    void hideExpiredPopups(sf::Time dt);
    // The display frame's play, then what it shows.
    void playFrame();
    // One frame of the match from the slots' inputs.
    void playLocalFrame();
    // The frames an online match's session plays.
    void playOnlineFrames();
    // This side's input in an online match.
    sim::SlotInput localInput();
    // Stops what an event started, where it can: its sound, its popup.
    void takeBack(std::uint64_t eventId);
    sim::MatchSimulation::Inputs gatherInputs();
    // Every computer in a slot decides what it holds in the next frame.
    void letComputersDecide();
    // Sounds, rumble and popups of the frame's events.
    void present(const std::vector<sim::MatchEvent>& events);

    void placeScoreLabel(int slot, ui::Label* label);
    void showClock();
    void watchPads();
    // The player's pause; true when the match was left or started over.
    bool runPause(float seconds);
    bool pauseRequested() const;
    void openPause();
    // The pause menu again, as it was when the settings were opened from it.
    void backFromSettings();
    void waitForRelease(float seconds);
    void showSystemCursor(bool show);
    void showPause(const std::string& text);
    void feel(int slot, MatchFeel feel);
    // The later pulses of the feels whose time has come, in play time.
    void sendDuePulses(float seconds);
    // Buttons held as the match plays on again count only once let go.
    void holdButtonsBack();

    int matchNumber_ = noMatch;
    // Seconds the problem list has been shown; a button held from the menu must not leave it.
    float problemsShownFor_ = 0.f;
    bool playing_ = false;
    bool resuming_ = false;

    PauseMenu pauseMenu_;
    SettingsPanel settingsPanel_;
    bool waitingForRelease_ = false;
    float waitedSeconds_ = 0.f;
    // Slots that have held a connected pad in this match; only those pause it.
    std::array<bool, 2> slotInPlay_{};
    // The labels set in every frame, also in the gui under their names.
    std::array<ui::Label::Ptr, 2> scoreLabels_{};
    ui::Label::Ptr timerLabel_;
    ui::Label::Ptr onlineStatusLabel_;
    Scoreboard scoreboard_;
    std::shared_ptr<const sim::Arena> arena_;
    std::unique_ptr<sim::MatchSimulation> match_;
    // Online: the match of the frames played for good alone, for the watch.
    std::unique_ptr<sim::MatchSimulation> settled_;
    bool onlineFinished_ = false;
    // Online: what each event still open to a rollback started.
    struct Started {
        std::uint64_t sound = 0;
        int popupSlot = -1;
    };
    std::map<std::uint64_t, Started> started_;
    // The event whose points each popup shows.
    std::array<std::uint64_t, 2> popupEvent_{};
    MatchPresentation presentation_;
    MatchEffects effects_;
    // One popup per player of the running match.
    std::array<PointPopup, 2> popups_;
    // Per slot, buttons held when the match played on again: left out of its
    // inputs until let go, so the press that resumed is no throw.
    std::array<std::uint16_t, 2> heldBack_{};
    bool cursorHidden_ = false;
    ui::Label::Ptr tipLabel_;
    ui::TextBox::Ptr tipPanel_;
    float tipShownFor_ = 0.f;
    // Pulses of a feel after its first, due at a time of play.
    struct LaterPulse {
        int slot;
        float due;
        RumblePulse pulse;
    };
    std::vector<LaterPulse> laterPulses_;
    float feltFor_ = 0.f;
};
