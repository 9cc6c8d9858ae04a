#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "core/InputRecord.hpp"
#include "net/NetMessage.hpp"

// Both players' input records of one match, frame by frame: the local ones
// until the other side acknowledges them, the other side's as they come.
// Frames below the starting delay are empty records on both sides. The
// delay may change during the match: each side's records stay one per
// frame, so both still play the same pairs. Plain bookkeeping: NetSession
// moves the records over the link.
class Lockstep {
public:
    // What one incoming inputs message brought.
    enum class Arrival {
        // New records or a newer acknowledgement.
        New,
        // Nothing the session did not have already (a duplicate or late copy).
        Stale,
        // Impossible from an honest sender: a gap, frames far outside the
        // match, an acknowledgement of records never sent, or a record that
        // differs from the one already here.
        Bad,
    };

    // Records kept after their frame was played, for late questions.
    static constexpr std::uint32_t keptFrames = 120;
    // The other side cannot read its input for a frame before it played the
    // one before, which took this side's record: its records stop at the
    // delay past this side's last, give or take this much.
    static constexpr std::uint32_t aheadSlack = 2;

    Lockstep(int delayFrames, std::uint32_t matchFrames);

    int delayFrames() const { return delay_; }
    std::uint32_t matchFrames() const { return matchFrames_; }
    // From the next record read on. A longer delay gives the frames in
    // between the last record held on (without its presses); a shorter one
    // folds the next reads into one record, their presses kept.
    void setDelay(int delayFrames);
    // The frame whose local record is read next.
    std::uint32_t nextRead() const { return nextRead_; }

    // The local record read in `frame`, for frame + delay. A frame skipped
    // is filled as for a longer delay; one given twice keeps the first.
    void addLocal(std::uint32_t frame, const InputRecord& record);
    // The message for the other side: the local records it has not
    // acknowledged (as many as fit) and this side's acknowledgement.
    NetMessage::Inputs outgoing(std::uint8_t match);
    bool hasUnacknowledged() const { return peerAck_ < local_.end(); }
    // True when this side learnt records the other does not know it has,
    // or the other sent records this side had (its acknowledgement was lost).
    bool owesAcknowledgement() const { return ackSent_ != remote_.end() || ackLost_; }

    Arrival receive(const NetMessage::Inputs& inputs);

    bool ready(std::uint32_t frame) const;
    InputRecord local(std::uint32_t frame) const { return local_.at(frame); }
    InputRecord remote(std::uint32_t frame) const { return remote_.at(frame); }
    // Frames up to `frame` were played: older records beyond what is kept
    // are forgotten, but for the local ones the other side lacks and the
    // one before them (what the next message's records are written from).
    void played(std::uint32_t frame);

private:
    // Records of the contiguous frames [base, end()).
    struct Frames {
        std::uint32_t base = 0;
        std::deque<InputRecord> records;

        std::uint32_t end() const { return base + static_cast<std::uint32_t>(records.size()); }
        bool has(std::uint32_t frame) const { return frame >= base && frame < end(); }
        // Empty for frames below the delay, forgotten or not yet known.
        InputRecord at(std::uint32_t frame) const;
        void forgetBefore(std::uint32_t frame);
    };

    int startDelay_;
    int delay_;
    std::uint32_t matchFrames_;
    std::uint32_t nextRead_ = 0;
    // Reads folded while the delay came down, for the next frame free.
    std::optional<InputRecord> folded_;
    Frames local_;
    Frames remote_;
    std::uint32_t peerAck_;
    std::uint32_t ackSent_;
    bool ackLost_ = false;
};
