#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace rollback {

// Keeps two sides playing the same frame at the same time. Each side tells
// the other how many frames it is ahead of it as it last heard of it; half
// the difference of the two figures is how far this side is ahead, whatever
// the round trip. The side ahead holds back one display frame at most every
// 60 frames; a side behind by two frames or more (its process stood still,
// its machine is slow) plays a few frames more per display frame until it
// has caught up. After either it waits for figures from the other side that
// count it, so the same lead is never corrected twice.
class TimeSync {
public:
    static constexpr std::uint32_t framesBetweenHolds = 60;
    static constexpr int maxExtraFrames = 4;
    static constexpr std::size_t samplesKept = 8;
    static constexpr std::size_t samplesNeeded = 4;

    struct Heard {
        // Frames the other side had played, and this side's as it knew them.
        std::uint32_t theirFrame = 0;
        std::uint32_t ourFrameKnown = 0;
        // The other side's own figure.
        int theirAdvantage = 0;
        // It was waiting for this side's inputs.
        bool theyWaited = false;
    };

    // A message from the other side, newer than any before it.
    void heard(std::uint32_t ourFrame, const Heard& heard, double oneWayFrames);
    // Frames to play in this display frame: 0 to hold one back, 1, or more to catch up.
    int framesToPlay(std::uint32_t ourFrame);
    // What was played of framesToPlay() (fewer when the inputs ran out).
    void played(int asked, int frames, std::uint32_t ourFrame);

    // Frames this side is ahead of the other (behind: below 0), as far as it knows.
    double framesAhead() const;
    // This side's own figure for the other side.
    int advantage() const { return advantage_; }

private:
    void waitForFiguresAfter(std::uint32_t ourFrame);

    std::deque<int> samples_;
    int advantage_ = 0;
    // A correction ended at this frame; figures that do not count it yet are left out.
    bool correcting_ = false;
    std::uint32_t correctedAt_ = 0;
    std::uint32_t lastHold_ = 0;
    int catchUpLeft_ = 0;
    bool theyWaited_ = false;
    double oneWayFrames_ = 0;
};

}  // namespace rollback
