#include "net/Lockstep.hpp"

#include <algorithm>

Lockstep::Lockstep(int delayFrames, std::uint32_t matchFrames)
    : delay_(delayFrames), matchFrames_(matchFrames) {
    const auto delay = static_cast<std::uint32_t>(delay_);
    local_.base = delay;
    remote_.base = delay;
    peerAck_ = delay;
    ackSent_ = delay;
}

InputRecord Lockstep::Frames::at(std::uint32_t frame) const {
    return has(frame) ? records[frame - base] : InputRecord{};
}

void Lockstep::Frames::forgetBefore(std::uint32_t frame) {
    while (base < frame && !records.empty()) {
        records.pop_front();
        ++base;
    }
}

void Lockstep::addLocal(std::uint32_t frame, const InputRecord& record) {
    const std::uint32_t target = frame + static_cast<std::uint32_t>(delay_);
    if (target < local_.end() || target >= matchFrames_ + static_cast<std::uint32_t>(delay_)) {
        return;
    }
    while (local_.end() < target) {
        local_.records.emplace_back();
    }
    local_.records.push_back(record);
}

std::vector<InputRecord> Lockstep::unacknowledged(std::size_t limit) const {
    std::vector<InputRecord> records;
    for (std::uint32_t frame = peerAck_; frame < local_.end() && records.size() < limit; ++frame) {
        records.push_back(local_.records[frame - local_.base]);
    }
    return records;
}

Lockstep::Arrival Lockstep::receive(std::uint32_t ack, std::uint32_t first,
                                    const std::vector<InputRecord>& records) {
    const auto count = static_cast<std::uint32_t>(records.size());
    const std::uint32_t end = first + count;
    const auto delay = static_cast<std::uint32_t>(delay_);
    const std::uint32_t possibleEnd =
        std::min(local_.end() + delay + aheadSlack, matchFrames_ + delay);
    if (ack > local_.end() || ack < delay || first > remote_.end() || first < delay ||
        end > possibleEnd) {
        return Arrival::Bad;
    }
    // A record this side already has must be the same; the older ones it
    // forgot cannot be checked.
    for (std::uint32_t frame = std::max(first, remote_.base); frame < std::min(end, remote_.end());
         ++frame) {
        if (records[frame - first] != remote_.records[frame - remote_.base]) {
            return Arrival::Bad;
        }
    }
    bool news = false;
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
    if (frame < static_cast<std::uint32_t>(delay_)) {
        return true;
    }
    return local_.has(frame) && remote_.has(frame);
}

void Lockstep::played(std::uint32_t frame) {
    if (frame < keptFrames) {
        return;
    }
    const std::uint32_t oldest = frame - keptFrames;
    remote_.forgetBefore(oldest);
    local_.forgetBefore(std::min(oldest, peerAck_));
}
