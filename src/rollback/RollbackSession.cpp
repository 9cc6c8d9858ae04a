/*
 * Runs one side of a two-player match by playing ahead on guessed inputs and repairing the guesses
 * later. Received packets fill the input and checksum tables, feed time sync and mark the first
 * frame a wrong guess spoiled; the simulation itself moves only inside update(), which repairs
 * from that frame, settles, plays, settles again and sends. A packet received after update()
 * therefore takes effect at the next one. The frame counters tie the steps together: settled_
 * never passes remoteEnd_, and frame() stays within predictionFrames of it. Once two checksums
 * differ, later calls to update() return an empty result.
 */
#include "rollback/RollbackSession.hpp"

#include <algorithm>
#include <stdexcept>

namespace rollback {

namespace {

// Round trips kept for the shortest of them: about a second of acknowledgements.
constexpr std::size_t roundTripsKept = 60;
// Checksums of the other side's kept for frames this side has not played
// for good: far more than one side can be ahead.
constexpr std::size_t remoteSumsKept = 1024;
constexpr double framesPerSecond = 60;

}  // namespace

// Keeps a pointer to the match and a reference to the link, so both must outlive their use here.
// The input tables are sized for the whole match at once and are indexed by frame from then on.
RollbackSession::RollbackSession(sim::MatchSimulation& match, Link& link, Settings settings,
                                 std::function<double()> secondsNow)
    : match_(&match),
      link_(link),
      settings_(std::move(settings)),
      now_(std::move(secondsNow)),
      matchFrames_(match.config().frames) {
    if (settings_.localSlot != 0 && settings_.localSlot != 1) {
        throw std::invalid_argument("a rollback match has slots 0 and 1, not " +
                                    std::to_string(settings_.localSlot));
    }
    if (settings_.inputDelay < 0 || settings_.inputDelay > maxInputDelay) {
        throw std::invalid_argument("an input delay of " + std::to_string(settings_.inputDelay) +
                                    " frames is outside 0.." + std::to_string(maxInputDelay));
    }
    // The tables count from frame 0, so a simulation already under way would read the wrong
    // entries.
    if (match.state().frame != 0) {
        throw std::invalid_argument("a rollback match starts from a match not yet played");
    }
    // An interval of 0 would make checksumFrame() divide by zero; it becomes 1, which compares
    // every frame.
    settings_.checksumEvery = std::max<std::uint32_t>(settings_.checksumEvery, 1);
    delay_ = static_cast<std::uint32_t>(settings_.inputDelay);
    local_.resize(matchFrames_);
    remote_.resize(matchFrames_);
    sentAt_.assign(matchFrames_, -1);
    // The frames before the delay have no input on either side.
    localEnd_ = std::min(delay_, matchFrames_);
    // Both sides know the empty frames before the delay without being told. With a delay of 2,
    // frames 0 and 1 count as received and acknowledged, and the first input sent is that of frame
    // 2.
    remoteEnd_ = localEnd_;
    peerAck_ = localEnd_;
}

// Without a simulation the match counts as fully played, so update() skips its playing branch and
// only settles and sends.
std::uint32_t RollbackSession::frame() const {
    return match_ != nullptr ? match_->state().frame : matchFrames_;
}

void RollbackSession::letMatchGo() {
    if (!finished()) {
        throw std::logic_error(
            "rollback: the match goes before its last frame was played for good");
    }
    match_ = nullptr;
}

// With an interval of 60 and a match of 150 frames this picks 0, 60, 120 and 149.
bool RollbackSession::checksumFrame(std::uint32_t frame) const {
    return frame % settings_.checksumEvery == 0 || frame + 1 == matchFrames_;
}

// Reads only the input tables, so it still works after letMatchGo().
sim::MatchSimulation::Inputs RollbackSession::confirmedInputs(std::uint32_t frame) const {
    if (frame >= remoteEnd_ || frame >= localEnd_) {
        throw std::out_of_range("the inputs of frame " + std::to_string(frame) +
                                " are not all known yet");
    }
    return inputsOf(frame, remote_[frame]);
}

double RollbackSession::secondsWaiting() const {
    return waitingSince_ ? now_() - *waitingSince_ : 0;
}

// The shortest sample is the nearest to the bare link time: a lost packet or a wait for the other
// side's next send can only lengthen the others.
std::optional<double> RollbackSession::roundTripSeconds() const {
    if (roundTrips_.empty()) {
        return std::nullopt;
    }
    return *std::min_element(roundTrips_.begin(), roundTrips_.end());
}

void RollbackSession::receiveFromLink() {
    for (const Link::Event& event : link_.poll()) {
        if (event.type == Link::Event::Type::Received) {
            receive(event.bytes);
        }
    }
}

void RollbackSession::receive(const std::vector<std::uint8_t>& bytes) {
    std::optional<wire::Received> message = wire::decode(bytes);
    if (!message || desync_) {
        dropped();
        return;
    }
    // Picks the overload for the message kind that was decoded.
    std::visit([this](const auto& m) { receive(m); }, *message);
}

void RollbackSession::receive(const wire::PackedInputs& message) {
    const std::uint32_t first = message.first;
    const std::uint32_t end = first + message.count();
    const std::uint32_t noInputBefore = std::min(delay_, matchFrames_);
    // The other side plays at most predictionFrames past the inputs it has
    // of this side's, and reads its inputs the delay ahead.
    const std::uint32_t furthest = localEnd_ + predictionFrames + delay_;
    // All bounds are checked before a table is touched. An acknowledgement past localEnd_ names
    // inputs never read here, and a first frame past remoteEnd_ would leave a gap. As for the
    // furthest end, with localEnd_ at 12 and a delay of 2 the other side plays frame 19 at most,
    // reads its input for frame 21, and so ends at 22 = 12 + 8 + 2.
    if (message.match != settings_.match || message.ack > localEnd_ ||
        message.ack < noInputBefore || first > remoteEnd_ || first < noInputBefore ||
        end > matchFrames_ || end > furthest) {
        dropped();
        return;
    }
    // The records are changes from the input before them, which is known here because first is at
    // most remoteEnd_.
    const sim::SlotInput base = first > 0 ? remote_[first - 1] : sim::SlotInput{};
    const std::optional<std::vector<sim::SlotInput>> records = message.records(base);
    if (!records) {
        dropped();
        return;
    }
    // Inputs sent again must match the ones already held, since frames may have been settled with
    // them. One difference drops the whole message before anything is stored.
    for (std::uint32_t f = first; f < std::min(end, remoteEnd_); ++f) {
        if ((*records)[f - first] != remote_[f]) {
            dropped();
            return;
        }
    }
    for (std::uint32_t f = remoteEnd_; f < end; ++f) {
        const sim::SlotInput& input = (*records)[f - first];
        remote_[f] = input;
        // Only frames already played can have been guessed wrong. Frames arrive in rising order,
        // so the first mismatch found is the earliest, and a later one must not replace it.
        if (f < frame() && input != guesses_[f % guesses_.size()] && !wrongFrom_) {
            wrongFrom_ = f;
        }
    }
    remoteEnd_ = std::max(remoteEnd_, end);
    // Acknowledgements may arrive out of order; only one that moves forward gives a sample, timed
    // from the first sending of the newest input it covers.
    if (message.ack > peerAck_) {
        const double sentAt = sentAt_[message.ack - 1];
        if (sentAt >= 0) {
            roundTrips_.push_back(now_() - sentAt);
            if (roundTrips_.size() > roundTripsKept) {
                roundTrips_.erase(roundTrips_.begin());
            }
        }
        peerAck_ = message.ack;
    }
    heardSinceSent_ = true;
    // A message older than the newest one heard still counts for its inputs, but its stale frame
    // figures stay out of time sync.
    if (end >= theirEnd_) {
        theirEnd_ = end;
        // Inputs are read the delay ahead of play, so an end of 22 with a delay of 2 means 20
        // frames played.
        theirFrame_ = end > delay_ ? end - delay_ : 0;
        TimeSync::Heard heard;
        heard.theirFrame = theirFrame_;
        heard.ourFrameKnown = message.ack - std::min(message.ack, delay_);
        heard.theirAdvantage = message.advantage;
        heard.theyWaited = theirFrame_ >= message.ack + predictionFrames;
        // Half the round trip, in frames: 0.1 seconds gives 0.05 * 60 = 3. Before the first sample
        // it is 0.
        sync_.heard(frame(), heard, roundTripSeconds().value_or(0) / 2 * framesPerSecond);
    }
}

void RollbackSession::receive(const wire::Checksum& message) {
    const std::uint32_t f = message.frame;
    // Refuses frames that are never compared and a second checksum for a frame still waiting; the
    // size limit keeps the table from growing without end.
    if (message.match != settings_.match || f >= matchFrames_ || !checksumFrame(f) ||
        remoteSums_.count(f) != 0 || remoteSums_.size() >= remoteSumsKept) {
        dropped();
        return;
    }
    remoteSums_[f] = message.value;
    compare(f);
}

sim::SlotInput RollbackSession::remoteOrGuess(std::uint32_t frame) const {
    if (frame < remoteEnd_) {
        return remote_[frame];
    }
    return remoteEnd_ > 0 ? remote_[remoteEnd_ - 1] : sim::SlotInput{};
}

sim::MatchSimulation::Inputs RollbackSession::inputsOf(std::uint32_t frame,
                                                       const sim::SlotInput& remote) const {
    Inputs inputs{};
    const auto local = static_cast<std::size_t>(settings_.localSlot);
    inputs[local] = local_[frame];
    inputs[1 - local] = remote;
    return inputs;
}

// Plays new frames and replayed ones alike. A replay overwrites the saved state, guess and
// checksum of its frame, so nothing from the wrong timeline remains.
void RollbackSession::playOne(std::vector<sim::MatchEvent>& fresh) {
    const std::uint32_t f = frame();
    // Frames with known inputs are never gone back to, so they need no saved state. At most 8
    // frames are guessed at a time, so the 9 slots never overwrite one still needed.
    if (f >= remoteEnd_) {
        // A guessed frame: what to go back to when the guess proves wrong.
        Saved& saved = saved_[f % saved_.size()];
        match_->save(saved.bytes);
        saved.frame = f;
        saved.valid = true;
    }
    const sim::SlotInput remote = remoteOrGuess(f);
    guesses_[f % guesses_.size()] = remote;
    match_->advance(inputsOf(f, remote));
    if (checksumFrame(f)) {
        played_[f] = match_->checksum();
    }
    ledger_.played(match_->events(), fresh);
}

void RollbackSession::rollBack(DisplayFrame& out) {
    if (!wrongFrom_) {
        return;
    }
    // The mark is cleared first, as the replay uses the real inputs. With frame 100 wrong and 105
    // next to play, the state before 100 is loaded and frames 100 to 104 are played again, a depth
    // of 5.
    const std::uint32_t from = *wrongFrom_;
    wrongFrom_.reset();
    const std::uint32_t current = frame();
    const Saved& saved = saved_[from % saved_.size()];
    // The slot is shared by frames 9 apart, so its frame number must be checked before loading.
    if (!saved.valid || saved.frame != from) {
        throw std::logic_error("rollback: no state saved before frame " + std::to_string(from));
    }
    match_->load(saved.bytes);
    ledger_.rewind(from);
    while (frame() < current) {
        playOne(out.fresh);
    }
    // Only after the whole replay is it known which events did not come back.
    ledger_.settle(out.cancelled);
    const int depth = static_cast<int>(current - from);
    out.replayed = depth;
    ++stats_.rollbacks;
    stats_.framesReplayed += static_cast<std::uint64_t>(depth);
    stats_.deepestRollback = std::max(stats_.deepestRollback, depth);
}

// With remote inputs known up to frame 39, remoteEnd_ is 40 and frames up to 47 may be played;
// frame 48 has to wait.
bool RollbackSession::mayPlay() const {
    return frame() < matchFrames_ && frame() < remoteEnd_ + predictionFrames;
}

DisplayFrame RollbackSession::update(const LocalInput& readLocal) {
    DisplayFrame out;
    if (desync_) {
        return out;
    }
    // Must come before any new frame, which would otherwise build on a state played with a wrong
    // input.
    rollBack(out);
    settle();
    if (frame() < matchFrames_) {
        const int asked = sync_.framesToPlay(frame());
        while (out.played < asked && mayPlay()) {
            const sim::SlotInput input = readLocal();
            const std::uint32_t target = frame() + delay_;
            // Near the end of the match the input is still read, but its frame lies past the last
            // one and it is discarded.
            if (target < matchFrames_) {
                local_[target] = input;
                localEnd_ = target + 1;
            }
            playOne(out.fresh);
            ++out.played;
        }
        // Time sync needs both figures: fewer frames than asked tells it that the inputs ran out.
        sync_.played(asked, out.played, frame());
        out.heldBack = asked == 0;
        out.waiting = asked > 0 && out.played == 0;
        stats_.framesHeldBack += out.heldBack ? 1 : 0;
        stats_.framesCaughtUp += static_cast<std::uint64_t>(std::max(0, out.played - 1));
        stats_.displayFramesWaiting += out.waiting ? 1 : 0;
        // A frame held back by time sync also ends the wait, since it was not caused by lacking
        // inputs.
        if (!out.waiting) {
            waitingSince_.reset();
        } else if (!waitingSince_) {
            waitingSince_ = now_();
        }
    }
    // Covers the frames just played whose inputs were already known.
    settle();
    send();
    return out;
}

// Moves settled_ up to the first frame that is unplayed, guessed or wrong. With remoteEnd_ at 62
// and frame() at 65, frames up to 61 become final, and the checksum of frame 60 goes out if the
// interval is 60.
void RollbackSession::settle() {
    std::uint32_t upTo = std::min(remoteEnd_, frame());
    if (wrongFrom_) {
        upTo = std::min(upTo, *wrongFrom_);
    }
    for (std::uint32_t f = settled_; f < upTo && !desync_; ++f) {
        if (!checksumFrame(f)) {
            continue;
        }
        const std::uint64_t sum = played_.at(f);
        localSums_[f] = sum;
        link_.send(Link::Channel::Control, wire::encode(wire::Checksum{settings_.match, f, sum}));
        if (settings_.confirmed) {
            settings_.confirmed(f, sum);
        }
        compare(f);
    }
    if (upTo > settled_) {
        settled_ = upTo;
        ledger_.confirm(upTo);
        played_.erase(played_.begin(), played_.lower_bound(upTo));
    }
}

void RollbackSession::send() {
    // A finished side whose inputs all arrived speaks only in answer to a message, because the
    // other side may still need the acknowledgement.
    if (desync_ || (finished() && peerAck_ >= localEnd_ && !heardSinceSent_)) {
        return;
    }
    wire::Inputs inputs;
    inputs.match = settings_.match;
    inputs.ack = remoteEnd_;
    // Starts from the first unacknowledged input each time. With nothing left to repeat the
    // message still carries the acknowledgement and the advantage.
    inputs.first = peerAck_;
    inputs.advantage = static_cast<int>(static_cast<std::int64_t>(frame()) - theirFrame_);
    const std::uint32_t end = std::min<std::uint32_t>(
        localEnd_, peerAck_ + static_cast<std::uint32_t>(NetMessage::maxInputRecords));
    inputs.records.assign(local_.begin() + peerAck_, local_.begin() + end);
    const sim::SlotInput base = peerAck_ > 0 ? local_[peerAck_ - 1] : sim::SlotInput{};
    const std::vector<std::uint8_t> bytes = wire::encode(inputs, base);
    link_.send(Link::Channel::Inputs, bytes);
    ++stats_.packetsSent;
    stats_.bytesSent += bytes.size();
    const double now = now_();
    for (std::uint32_t f = peerAck_; f < end; ++f) {
        // Only the first sending is timed; repeats keep the earlier time.
        if (sentAt_[f] < 0) {
            sentAt_[f] = now;
        }
    }
    heardSinceSent_ = false;
}

// Called when either checksum arrives, so whichever comes second triggers the comparison, and both
// entries are then removed.
void RollbackSession::compare(std::uint32_t frame) {
    const auto local = localSums_.find(frame);
    const auto remote = remoteSums_.find(frame);
    if (local == localSums_.end() || remote == remoteSums_.end()) {
        return;
    }
    const bool same = local->second == remote->second;
    localSums_.erase(local);
    remoteSums_.erase(remote);
    if (!same) {
        desynchronised(frame);
    }
}

void RollbackSession::desynchronised(std::uint32_t frame) {
    if (desync_ && *desync_ <= frame) {
        return;
    }
    desync_ = frame;
    // Either side's checksum may be the wrong one: neither is blamed.
    endMessage_ = "the two games no longer agree (frame " + std::to_string(frame) + ")";
}

}  // namespace rollback
