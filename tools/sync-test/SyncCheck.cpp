/*
 * Plays a match once from start to end, recording inputs, checksums and events, then plays it
 * again from those inputs while loading earlier states and replaying up to the present frame.
 * run() ties the two together: playStraight() makes the record, Check walks through it and stops
 * at the first difference, and the record's length and last checksum complete the result. The
 * input producer is asked only during the first pass, so a difference cannot come from a producer
 * deciding otherwise the second time.
 */
#include "SyncCheck.hpp"

#include <algorithm>
#include <sstream>
#include <vector>

namespace synccheck {

namespace {

// What the straight run saw after each frame; index 0 is the start.
struct Straight {
    // inputs[f] is what led from frame f - 1 to frame f, so entry 0 is only a filler that keeps
    // the three lists in step.
    std::vector<Inputs> inputs;
    std::vector<std::uint64_t> checksums;
    std::vector<std::vector<sim::MatchEvent>> events;
};

Straight playStraight(const std::shared_ptr<const sim::Arena>& arena,
                      const sim::MatchConfig& config, const InputProducer& produce) {
    Straight straight;
    sim::MatchSimulation match(arena, config);
    straight.inputs.emplace_back();
    straight.checksums.push_back(match.checksum());
    straight.events.emplace_back();
    while (!match.over()) {
        const Inputs inputs = produce(match);
        match.advance(inputs);
        straight.inputs.push_back(inputs);
        straight.checksums.push_back(match.checksum());
        straight.events.push_back(match.events());
    }
    return straight;
}

// Order counts, and lists of different lengths are unequal because both ends are given to
// std::equal.
bool sameEvents(const std::vector<sim::MatchEvent>& a, const std::vector<sim::MatchEvent>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const sim::MatchEvent& x, const sim::MatchEvent& y) {
                          return x.id() == y.id() && x.slot == y.slot && x.points == y.points &&
                                 x.score == y.score && x.tripled == y.tripled &&
                                 x.position == y.position;
                      });
}

// The straight run's state at a frame, played once more from its inputs.
sim::MatchState straightState(const std::shared_ptr<const sim::Arena>& arena,
                              const sim::MatchConfig& config, const Straight& straight,
                              std::uint32_t frame) {
    // Starting from frame 0 costs time but is needed only to describe a difference, and it spares
    // keeping a state for each frame of the straight run.
    sim::MatchSimulation match(arena, config);
    for (std::uint32_t f = 1; f <= frame; ++f) {
        match.advance(straight.inputs[f]);
    }
    return match.state();
}

// Keeps references to the straight run and the options, so both must outlive it. match_ is built
// from arena_ and config_, which therefore have to stay declared before it.
class Check {
public:
    Check(std::shared_ptr<const sim::Arena> arena, const sim::MatchConfig& config,
          const Straight& straight, const Options& options)
        : arena_(std::move(arena)),
          config_(config),
          straight_(straight),
          options_(options),
          match_(arena_, config_),
          saved_(static_cast<std::size_t>(options.longestRollback) + 1) {}

    void run() {
        save(0);
        const auto frames = static_cast<std::uint32_t>(straight_.checksums.size() - 1);
        // Each round starts and ends with match_ at the frame in hand, since every replay runs
        // back up to it. With a longest rollback of 8, a later frame costs 1 + 2 + ... + 8 = 36
        // replayed frames.
        for (std::uint32_t frame = 1; frame <= frames && result.same(); ++frame) {
            match_.advance(straight_.inputs[frame]);
            if (!compare(frame, 0)) {
                return;
            }
            save(frame);
            // Early frames have less to go back to: at frame 3 the loads stop at 3 back, which is
            // the start.
            const int longest = std::min<int>(options_.longestRollback, static_cast<int>(frame));
            for (int back = 1; back <= longest && result.same(); ++back) {
                playAgain(frame, back);
            }
        }
    }

    Result result;

private:
    // One slot more than the longest rollback keeps the oldest needed state alive. With 8 there
    // are 9 slots: frame 20 goes into slot 2, while frame 12, 8 back, still sits in slot 3 until
    // frame 21 replaces it.
    std::vector<std::uint8_t>& slot(std::uint32_t frame) { return saved_[frame % saved_.size()]; }

    void save(std::uint32_t frame) { match_.save(slot(frame)); }

    void playAgain(std::uint32_t frame, int back) {
        const std::uint32_t from = frame - static_cast<std::uint32_t>(back);
        match_.load(slot(from));
        if (options_.afterLoad) {
            options_.afterLoad(match_);
        }
        for (std::uint32_t f = from + 1; f <= frame; ++f) {
            match_.advance(straight_.inputs[f]);
            // Counted before the comparison, so a frame that differs is included.
            ++result.replayed;
            if (!compare(f, back)) {
                return;
            }
        }
    }

    // False, with the difference described, when the frame just played is
    // not the straight run's.
    bool compare(std::uint32_t frame, int back) {
        const bool sameState = match_.checksum() == straight_.checksums[frame];
        if (sameState && sameEvents(match_.events(), straight_.events[frame])) {
            return true;
        }
        std::ostringstream text;
        text << "frame " << frame;
        if (back > 0) {
            text << ", played again after loading the state of " << back << " frame"
                 << (back == 1 ? "" : "s") << " before";
        } else {
            text << ", played after the loads before it";
        }
        if (!sameState) {
            // An empty answer means no differing field was named although the checksums disagree,
            // so the text falls back to saying just that.
            const std::string field = sim::firstDifference(
                straightState(arena_, config_, straight_, frame), match_.state());
            text << ": " << (field.empty() ? "the checksums differ" : field);
        } else {
            text << ": the same state, other events (" << straight_.events[frame].size() << " / "
                 << match_.events().size() << ")";
        }
        // The text is never empty here, and that is what turns result.same() false and ends the
        // loops in run().
        result.difference = text.str();
        result.differenceFrame = frame;
        return false;
    }

    std::shared_ptr<const sim::Arena> arena_;
    sim::MatchConfig config_;
    const Straight& straight_;
    const Options& options_;
    sim::MatchSimulation match_;
    // The saved states of the last frames, by frame modulo their count.
    std::vector<std::vector<std::uint8_t>> saved_;
};

}  // namespace

Result run(std::shared_ptr<const sim::Arena> arena, const sim::MatchConfig& config,
           const InputProducer& produce, const Options& options) {
    const Straight straight = playStraight(arena, config, produce);
    Check check(arena, config, straight, options);
    check.run();
    Result result = check.result;
    // The first checksum belongs to the start, not to a played frame, hence the one less. This is
    // the straight run's length even when the check stopped early.
    result.frames = static_cast<std::uint32_t>(straight.checksums.size() - 1);
    result.checksum = straight.checksums.back();
    return result;
}

}  // namespace synccheck
