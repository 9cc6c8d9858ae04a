#include "rollback/TimeSync.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace rollback {

void TimeSync::heard(std::uint32_t ourFrame, const Heard& heard, double oneWayFrames) {
    advantage_ = static_cast<int>(static_cast<std::int64_t>(ourFrame) - heard.theirFrame);
    oneWayFrames_ = oneWayFrames;
    if (correcting_) {
        if (heard.ourFrameKnown < correctedAt_) {
            return;
        }
        correcting_ = false;
        samples_.clear();
    }
    samples_.push_back(advantage_ - heard.theirAdvantage);
    if (samples_.size() > samplesKept) {
        samples_.pop_front();
    }
    theyWaited_ = heard.theyWaited;
}

double TimeSync::framesAhead() const {
    if (samples_.empty()) {
        return 0;
    }
    const double sum = std::accumulate(samples_.begin(), samples_.end(), 0.0);
    return sum / static_cast<double>(samples_.size()) / 2;
}

int TimeSync::framesToPlay(std::uint32_t ourFrame) {
    if (catchUpLeft_ > 0) {
        return 1 + std::min(catchUpLeft_, maxExtraFrames);
    }
    if (correcting_ || samples_.size() < samplesNeeded) {
        return 1;
    }
    const double ahead = framesAhead();
    if (ahead >= 1 && ourFrame >= lastHold_ + framesBetweenHolds) {
        return 0;
    }
    if (ahead <= -2) {
        // A side waiting for this one's inputs stands still until they
        // reach it, half a round trip after they leave.
        const double behind = -ahead - (theyWaited_ ? oneWayFrames_ : 0);
        catchUpLeft_ = static_cast<int>(std::lround(std::max(0.0, behind)));
        if (catchUpLeft_ > 0) {
            // No figure counts the catching up until it is done.
            waitForFiguresAfter(std::numeric_limits<std::uint32_t>::max());
            return 1 + std::min(catchUpLeft_, maxExtraFrames);
        }
    }
    return 1;
}

void TimeSync::played(int asked, int frames, std::uint32_t ourFrame) {
    if (asked == 0) {
        lastHold_ = ourFrame;
        waitForFiguresAfter(ourFrame);
        return;
    }
    if (catchUpLeft_ == 0) {
        return;
    }
    // Inputs that ran out end the catching up: this side is no longer behind.
    catchUpLeft_ = frames < asked ? 0 : catchUpLeft_ - (frames - 1);
    if (catchUpLeft_ <= 0) {
        catchUpLeft_ = 0;
        waitForFiguresAfter(ourFrame);
    }
}

void TimeSync::waitForFiguresAfter(std::uint32_t ourFrame) {
    correcting_ = true;
    correctedAt_ = ourFrame;
}

}  // namespace rollback
