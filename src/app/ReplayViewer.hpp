#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/Window/Event.hpp>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/InputDevice.hpp"
#include "replay/MatchReplay.hpp"
#include "replay/ReplayPlayback.hpp"

class Application;

// Shows a replay in the application's match screen: a label in the corner
// says "Replay", its speed and whether it is paused ("Replay · 2x ·
// paused"); Space pauses, "." steps one frame while paused, 1, 2 and 4 set
// the speed, Left and Right jump 10 s back or on (back plays the match again
// unseen from its start, there being no other way to its earlier world).
// Under the label the time played and the replay's length; a timeline along
// the bottom fills as it plays, and a click on it jumps to that second.
// When the replay has played out, "Watch again" and "Back" are offered
// (Up, Down, Enter, a click); Escape or the window closed is Back at any time.
// The players' seats are put back as they were when it is done with.
class ReplayViewer {
public:
    static constexpr int jumpSeconds = 10;

    // Throws ReplayError when the replay cannot be played (see ReplayPlayback).
    ReplayViewer(Application& application, std::shared_ptr<const MatchReplay> replay,
                 const std::string& levelPath);
    ~ReplayViewer();
    ReplayViewer(const ReplayViewer&) = delete;
    ReplayViewer& operator=(const ReplayViewer&) = delete;

    // Starts the replay's match (again) from its first frame.
    void start();
    void handle(const sf::Event& event);
    // Plays the frames the real time passed calls for at the speed chosen.
    void advance(sf::Time passed);
    // The label and, at the end, the choices, over the picture.
    void draw(sf::RenderTarget& target) const;

    // "Replay · 1x", "Replay · 4x · paused".
    std::string label() const;
    // The replay has played out: the choices are offered.
    bool ended() const;
    // Back was chosen (or Escape, or the window closed).
    bool done() const { return done_; }
    // At the end: 0 "Watch again", 1 "Back".
    int endSelection() const { return endSelection_; }
    // Plays unseen from wherever the match is (or from the start, for an
    // earlier frame) to the frame, or as near as the replay goes.
    void seek(std::uint64_t frame);
    // The frames the replay holds: the timeline's whole length.
    std::uint64_t recordedFrames() const { return playback_.replay().frames.size(); }
    // "0 : 42 / 2 : 0": where the replay stands and how long it is.
    std::string timeText() const;
    // The timeline along the bottom, in picture coordinates: a click on it
    // jumps to the second under the pointer.
    static sf::FloatRect timelineArea();
    std::uint64_t playedFrames() const { return playback_.playedFrames(); }
    const ReplayPlayback& playback() const { return playback_; }

    // Rows of the end choices, in picture coordinates (for the pointer).
    static sf::FloatRect choiceArea(int choice);

private:
    void handleKey(sf::Keyboard::Key key);
    void handleEndKey(sf::Keyboard::Key key);
    void choose(int choice);
    void step();

    Application& application_;
    ReplayPlayback playback_;
    std::array<std::unique_ptr<InputDevice>, 2> seats_;
    bool started_ = false;
    bool paused_ = false;
    bool stepOnce_ = false;
    int speed_ = 1;
    sf::Time owed_;
    int endSelection_ = 0;
    bool done_ = false;
};
