/*
 * Replays recorded inputs through a fresh simulation and stops at the first difference. Each step
 * advances one frame and compares checksums where the record has one; finish repeats step until
 * playing says no. outcome_ keeps the first difference, since playing turns false with it.
 */
#include "replay/MatchReplayVerifier.hpp"

#include "level/LevelArena.hpp"
#include "replay/ReplayLevel.hpp"

namespace {

// The content is checked before the level is read as an arena.
std::shared_ptr<const sim::Arena> arenaOf(const MatchReplay& replay, const std::string& path) {
    ReplayLevel::requireContent(path, replay.levelName, replay.levelHash);
    return std::make_shared<const sim::Arena>(LevelArena::read(path));
}

}  // namespace

// replay is passed on as a copy, not moved, because arenaOf reads it in the same call.
MatchReplayVerifier::MatchReplayVerifier(std::shared_ptr<const MatchReplay> replay,
                                         const std::string& levelPath)
    : MatchReplayVerifier(replay, arenaOf(*replay, levelPath)) {}

// replay_ is declared before simulation_ and so is set by the time config() is called on it.
MatchReplayVerifier::MatchReplayVerifier(std::shared_ptr<const MatchReplay> replay,
                                         std::shared_ptr<const sim::Arena> arena)
    : replay_(std::move(replay)), simulation_(std::move(arena), replay_->config()) {}

bool MatchReplayVerifier::playing() const {
    return outcome_.same && played_ < replay_->frames.size();
}

void MatchReplayVerifier::step() {
    if (!playing()) {
        return;
    }
    // Frames are left but the match is over: nothing is advanced or compared, so expected and
    // found stay 0.
    if (simulation_.over()) {
        outcome_.same = false;
        outcome_.endedEarly = true;
        outcome_.frame = played_;
        outcome_.second = static_cast<double>(played_) / sim::framesPerSecond;
        return;
    }
    simulation_.advance(replay_->frames[played_]);
    ++played_;
    if (played_ % MatchReplay::framesPerChecksum == 0) {
        // Frame 60 uses checksums[0], frame 120 checksums[1].
        compare(replay_->checksums[played_ / MatchReplay::framesPerChecksum - 1]);
    }
    if (outcome_.same && played_ == replay_->frames.size()) {
        compare(replay_->lastChecksum);
    }
}

void MatchReplayVerifier::compare(std::uint64_t expected) {
    const std::uint64_t found = simulation_.checksum();
    if (found == expected) {
        return;
    }
    outcome_.same = false;
    outcome_.frame = played_;
    outcome_.second = static_cast<double>(played_) / sim::framesPerSecond;
    outcome_.expected = expected;
    outcome_.found = found;
}

MatchReplayVerifier::Outcome MatchReplayVerifier::finish() {
    while (playing()) {
        step();
    }
    return outcome_;
}
