#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/Link.hpp"
#include "rollback/EventLedger.hpp"
#include "rollback/RollbackWire.hpp"
#include "rollback/TimeSync.hpp"
#include "sim/MatchSimulation.hpp"

namespace rollback {

// How this side plays the match; both sides must agree on the delay, the
// match number and the checksum interval.
struct Settings {
    // This side's slot, 0 or 1; the other player holds the other.
    int localSlot = 0;
    // Frames between reading this side's input and playing it, 0..maxInputDelay.
    int inputDelay = 2;
    // Tells this match's packets from an earlier one's.
    std::uint8_t match = 0;
    // The frames whose checksums the two sides compare: every this many, and the last.
    std::uint32_t checksumEvery = 60;
    // Called once for each such frame, once both inputs of every frame up to
    // it are known, with the checksum of the state after it.
    std::function<void(std::uint32_t frame, std::uint64_t checksum)> confirmed;
};

// What one display frame did, for the presentation.
struct DisplayFrame {
    // Events to start now: each event once, even when its frame is played again.
    std::vector<sim::MatchEvent> fresh;
    // Ids of events started before that a frame played again no longer gave
    // (all within the last predictionFrames frames): to stop.
    std::vector<std::uint64_t> cancelled;
    // Frames played for the first time (0 while waiting or held back by
    // time sync, several while catching up).
    int played = 0;
    // Frames played again after a wrong guess; the frames gone back.
    int replayed = 0;
    // Held back one frame to let the other side catch up.
    bool heldBack = false;
    // No frame could be played: the other player's inputs are too far behind.
    bool waiting = false;
};

// A match for two players over a Link, played with rollback: this side's
// input plays after a short delay; the other player's is guessed as its
// last known one (held buttons and sticks: the simulation derives presses,
// so a guess never presses twice) for up to predictionFrames frames past the
// last frame whose inputs are all known, and never further. When the real
// input differs from the guess, the state saved before that frame is loaded
// and the frames since played again, within the same update(). Each side's
// inputs go out every display frame with every one the other side has not
// acknowledged, so a lost packet needs no resend. Time sync keeps the two
// sides on the same frame (see TimeSync); checksums of frames whose inputs
// are all known are compared, and a difference ends the match naming its
// frame. Plays the simulation it is given, which it alone advances.
class RollbackSession {
public:
    static constexpr int maxInputDelay = 4;
    static constexpr int predictionFrames = 8;
    // States kept: the frames from the oldest one guessed to the one playing.
    static constexpr int savedStates = predictionFrames + 1;

    using LocalInput = std::function<sim::SlotInput()>;

    struct Stats {
        std::uint64_t rollbacks = 0;
        std::uint64_t framesReplayed = 0;
        int deepestRollback = 0;
        std::uint64_t framesHeldBack = 0;
        std::uint64_t framesCaughtUp = 0;
        std::uint64_t displayFramesWaiting = 0;
        std::uint64_t packetsDropped = 0;
        std::uint64_t bytesSent = 0;
        std::uint64_t packetsSent = 0;
    };

    // Throws std::invalid_argument for a slot other than 0 or 1, a delay out
    // of range, or a simulation already played.
    RollbackSession(sim::MatchSimulation& match, Link& link, Settings settings,
                    std::function<double()> secondsNow);

    // A packet from the other side (wire::isRollbackMessage); anything else,
    // or anything out of place, is dropped and counted.
    void receive(const std::vector<std::uint8_t>& bytes);
    // Polls the link and receives what came, for a link this session has alone.
    void receiveFromLink();
    // One display frame: goes back and plays again what a wrong guess
    // changed, plays the next frames (reading this side's input through
    // readLocal once before each, never when a frame is played again) and
    // sends this side's inputs.
    DisplayFrame update(const LocalInput& readLocal);

    // Frames played (the simulation's state().frame).
    std::uint32_t frame() const;
    // Once finished(): the simulation may go (the match screen ends its
    // match); the session goes on telling the other side what it lacks.
    void letMatchGo();
    // Frames whose inputs are all known and played with them: for good.
    std::uint32_t confirmedFrames() const { return settled_; }
    // Every frame of the match played for good.
    bool finished() const { return settled_ >= matchFrames_; }
    // The other side has every input of this side's.
    bool otherSideHasAll() const { return peerAck_ >= localEnd_ && localEnd_ >= matchFrames_; }
    // The inputs of a frame played for good, in slot order.
    sim::MatchSimulation::Inputs confirmedInputs(std::uint32_t frame) const;

    // Seconds since the match last waited for the other player's inputs
    // without a break; 0 while it plays.
    double secondsWaiting() const;
    // The checksums differ from this frame on: the match is over on this side.
    std::optional<std::uint32_t> desyncFrame() const { return desync_; }
    // Why the match stopped, for the player; empty while it plays.
    const std::string& endMessage() const { return endMessage_; }
    // The round trip as this side's acknowledged inputs measure it.
    std::optional<double> roundTripSeconds() const;
    const TimeSync& timeSync() const { return sync_; }
    const Stats& stats() const { return stats_; }
    const Settings& settings() const { return settings_; }

private:
    using Inputs = sim::MatchSimulation::Inputs;

    void receive(const wire::PackedInputs& message);
    void receive(const wire::Checksum& message);
    void dropped() { ++stats_.packetsDropped; }
    bool checksumFrame(std::uint32_t frame) const;
    sim::SlotInput remoteOrGuess(std::uint32_t frame) const;
    Inputs inputsOf(std::uint32_t frame, const sim::SlotInput& remote) const;
    // Plays the simulation's next frame, saving the state before it.
    void playOne(std::vector<sim::MatchEvent>& fresh);
    void rollBack(DisplayFrame& out);
    bool mayPlay() const;
    void settle();
    void send();
    void compare(std::uint32_t frame);
    void desynchronised(std::uint32_t frame);

    // Null once the match has gone (letMatchGo).
    sim::MatchSimulation* match_;
    Link& link_;
    Settings settings_;
    std::function<double()> now_;
    std::uint32_t matchFrames_;
    std::uint32_t delay_;

    // Every input of the match: this side's read so far, the other's as known.
    std::vector<sim::SlotInput> local_;
    std::vector<sim::SlotInput> remote_;
    std::uint32_t localEnd_;
    std::uint32_t remoteEnd_;
    // When each of this side's inputs first went out, for the round trip.
    std::vector<double> sentAt_;
    std::vector<double> roundTrips_;
    // The first frame of this side's inputs the other side lacks.
    std::uint32_t peerAck_;
    // The other side's frames played, from its newest message.
    std::uint32_t theirFrame_ = 0;
    std::uint32_t theirEnd_ = 0;
    bool heardSinceSent_ = false;

    // The guess each played frame was played with, by frame.
    std::array<sim::SlotInput, 2 * savedStates> guesses_{};
    // The state before each of the last frames played, by frame.
    struct Saved {
        std::uint32_t frame = 0;
        bool valid = false;
        std::vector<std::uint8_t> bytes;
    };
    std::array<Saved, savedStates> saved_;
    // The first frame played with a guess the real input proved wrong.
    std::optional<std::uint32_t> wrongFrom_;
    std::uint32_t settled_ = 0;

    EventLedger ledger_;
    TimeSync sync_;
    std::optional<double> waitingSince_;

    // Checksums of frames played but not yet for good, and of frames for
    // good waiting for the other side's.
    std::map<std::uint32_t, std::uint64_t> played_;
    std::map<std::uint32_t, std::uint64_t> localSums_;
    std::map<std::uint32_t, std::uint64_t> remoteSums_;
    std::optional<std::uint32_t> desync_;
    std::string endMessage_;

    Stats stats_;
};

}  // namespace rollback
