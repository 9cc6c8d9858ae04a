/*
 * Keeps two runs of records, local_ and remote_, and the acknowledgement counters that tie them
 * together. addLocal() appends what this side reads, outgoing() repeats everything from peerAck_
 * on until receive() learns that it arrived, and receive() checks and appends the other side's
 * records. ready() then tells whether both records of a frame are here, and played() trims the old
 * ones.
 */
#include "net/Lockstep.hpp"

#include <algorithm>

namespace {

// Presses are edges: one folded away must still count.
InputRecord mergedInto(const InputRecord& earlier, InputRecord later) {
    later.pressed = static_cast<std::uint16_t>(later.pressed | earlier.pressed);
    return later;
}

}  // namespace

Lockstep::Lockstep(int delayFrames, std::uint32_t matchFrames)
    : startDelay_(delayFrames), delay_(delayFrames), matchFrames_(matchFrames) {
    const auto delay = static_cast<std::uint32_t>(delay_);
    local_.base = delay;
    remote_.base = delay;
    peerAck_ = delay;
    ackSent_ = delay;
}

InputRecord Lockstep::Frames::at(std::uint32_t frame) const {
    return has(frame) ? records[frame - base] : InputRecord{};
}

// Stops when the records run out, so base never passes end() and the next record appended still
// gets the right frame.
void Lockstep::Frames::forgetBefore(std::uint32_t frame) {
    while (base < frame && !records.empty()) {
        records.pop_front();
        ++base;
    }
}

void Lockstep::setDelay(int delayFrames) {
    delay_ = std::clamp(delayFrames, 1, NetMessage::maxDelayFrames);
}

void Lockstep::addLocal(std::uint32_t frame, const InputRecord& record) {
    if (frame < nextRead_) {
        return;
    }
    nextRead_ = frame + 1;
    const InputRecord read = folded_ ? mergedInto(*folded_, record) : record;
    const std::uint32_t target = frame + static_cast<std::uint32_t>(delay_);
    // The delay came down and this slot is already filled. Going from 4 to 2 after frame 10 filled
    // slot 14, frames 11 and 12 aim at 13 and 14 and are folded; frame 13 aims at 15 and is stored
    // with their presses.
    if (target < local_.end()) {
        folded_ = read;
        return;
    }
    folded_.reset();
    const std::uint32_t end = matchFrames_ + static_cast<std::uint32_t>(startDelay_);
    InputRecord held = local_.at(local_.end() - 1);
    held.pressed = 0;
    // The delay went up: going from 2 to 4 after frame 10 filled slot 12, frame 11 aims at 15, so
    // 13 and 14 repeat slot 12 without its presses.
    while (local_.end() < target && local_.end() < end) {
        local_.records.push_back(held);
    }
    if (target < end) {
        local_.records.push_back(read);
    }
}

NetMessage::Inputs Lockstep::outgoing(std::uint8_t match) {
    NetMessage::Inputs inputs;
    inputs.match = match;
    inputs.ack = remote_.end();
    inputs.first = peerAck_;
    inputs.base = local_.at(peerAck_ - 1);
    for (std::uint32_t frame = peerAck_;
         frame < local_.end() && inputs.records.size() < NetMessage::maxInputRecords; ++frame) {
        inputs.records.push_back(local_.at(frame));
    }
    ackSent_ = remote_.end();
    ackLost_ = false;
    return inputs;
}

Lockstep::Arrival Lockstep::receive(const NetMessage::Inputs& inputs) {
    const auto count = static_cast<std::uint32_t>(inputs.records.size());
    const std::uint32_t ack = inputs.ack;
    const std::uint32_t first = inputs.first;
    const std::uint32_t end = first + count;
    const auto delay = static_cast<std::uint32_t>(startDelay_);
    // The other side may already play with a longer delay than this side knows of.
    const std::uint32_t possibleEnd =
        std::min(local_.end() + static_cast<std::uint32_t>(NetMessage::maxDelayFrames) + aheadSlack,
                 matchFrames_ + delay);
    // An acknowledgement may be older than peerAck_, as a late copy's is, but first may not lie
    // past remote_.end(), which would leave a gap.
    if (ack > local_.end() || ack < delay || first > remote_.end() || first < delay ||
        end > possibleEnd) {
        return Arrival::Bad;
    }
    // Records this side had: the sender has not seen its acknowledgement.
    ackLost_ = ackLost_ || first < remote_.end();
    // Written from the record before the first; one forgotten here already
    // means a copy far too old to be of use.
    if (first > delay && !remote_.has(first - 1)) {
        return Arrival::Stale;
    }
    const std::optional<std::vector<InputRecord>> rebased =
        NetMessage::rebased(inputs, remote_.at(first - 1));
    if (!rebased) {
        return Arrival::Bad;
    }
    const std::vector<InputRecord>& records = *rebased;
    // A record this side already has must be the same.
    for (std::uint32_t frame = std::max(first, remote_.base); frame < std::min(end, remote_.end());
         ++frame) {
        if (records[frame - first] != remote_.records[frame - remote_.base]) {
            return Arrival::Bad;
        }
    }
    bool news = false;
    // Reached only after every check, so a bad message changes neither peerAck_ nor the records.
    // With remote_ ending at 20, a message for 18 to 22 has 18 and 19 compared above and 20 to 22
    // appended below.
    if (ack > peerAck_) {
        peerAck_ = ack;
        news = true;
    }
    for (std::uint32_t frame = remote_.end(); frame < end; ++frame) {
        remote_.records.push_back(records[frame - first]);
        news = true;
    }
    return news ? Arrival::New : Arrival::Stale;
}

bool Lockstep::ready(std::uint32_t frame) const {
    if (frame < static_cast<std::uint32_t>(startDelay_)) {
        return true;
    }
    return local_.has(frame) && remote_.has(frame);
}

void Lockstep::played(std::uint32_t frame) {
    // Without this the subtraction below would wrap round for early frames and forget everything.
    if (frame < keptFrames) {
        return;
    }
    const std::uint32_t oldest = frame - keptFrames;
    remote_.forgetBefore(oldest);
    local_.forgetBefore(std::min(oldest, peerAck_ - 1));
}
