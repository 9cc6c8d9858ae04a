// vesperkin-sync-test: the rollback check over many seeded matches.
//
//   vesperkin-sync-test [--matches N] [--seconds S] [--first-seed X]
//                       [--rollback K] [--jobs J] [--level path/to/level.tmx]
//
// Prints one line per match and the count of matches that differ; exits 1
// when any does, 2 when it cannot run.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Hunters.hpp"
#include "SyncCheck.hpp"
#include "level/LevelArena.hpp"

namespace {

struct Settings {
    int matches = 200;
    int seconds = 120;
    std::uint32_t firstSeed = 1;
    int rollback = 8;
    int jobs = 1;
    std::string level = VESPERKIN_DEFAULT_LEVEL;
};

// Refuses empty text, where strtol moves nowhere, and trailing characters, as in "12x", where it
// stops at the x. A number too large for long comes back as the largest long and fails the range
// test. The bounds are ints, so the final cast loses nothing.
int number(const std::string& option, const char* text, int low, int high) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) {
        throw std::invalid_argument(option + " takes a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high) + ", not \"" + text + "\"");
    }
    return static_cast<int>(value);
}

Settings parse(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Options come in pairs, so a name in last place has no value to read. This is tested
        // before the name is looked at, which is why one message covers both an unknown option and
        // a missing value. When an option is repeated, the last value stands.
        if (i + 1 >= argc) {
            throw std::invalid_argument("unknown option or missing value: " + option);
        }
        const char* value = argv[++i];
        if (option == "--matches") {
            settings.matches = number(option, value, 1, 100000);
        } else if (option == "--seconds") {
            settings.seconds = number(option, value, 1, 3600);
        } else if (option == "--first-seed") {
            // With the first seed at most 1073741824 and at most 100000 matches, the seeds counted
            // up from it stay within 32 bits.
            settings.firstSeed = static_cast<std::uint32_t>(number(option, value, 0, 1 << 30));
        } else if (option == "--rollback") {
            settings.rollback = number(option, value, 1, 64);
        } else if (option == "--jobs") {
            settings.jobs = number(option, value, 1, 64);
        } else if (option == "--level") {
            settings.level = value;
        } else {
            throw std::invalid_argument("unknown option: " + option);
        }
    }
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    std::shared_ptr<const sim::Arena> arena;
    // Bad options and an unreadable level both end here with exit code 2, before any thread
    // starts, which keeps them apart from a match that differs.
    try {
        settings = parse(argc, argv);
        arena = std::make_shared<const sim::Arena>(LevelArena::read(settings.level));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vesperkin-sync-test: %s\n", e.what());
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    // Sized in full before the threads start, so no element moves while they write, and each
    // thread writes only to the indices it has claimed.
    std::vector<synccheck::Result> results(static_cast<std::size_t>(settings.matches));
    std::atomic<int> nextMatch{0};
    const auto work = [&] {
        // The atomic increment hands out each index once, so a thread that finishes early takes
        // the next match instead of waiting. With 3 matches and 2 jobs, the threads share out 0, 1
        // and 2, and each stops on drawing 3 or more.
        for (int i = nextMatch++; i < settings.matches; i = nextMatch++) {
            sim::MatchConfig config;
            config.seed = settings.firstSeed + static_cast<std::uint32_t>(i);
            config.frames = sim::matchFrames(settings.seconds);
            synccheck::Options options;
            options.longestRollback = settings.rollback;
            // The producer is made anew for each match from that match's seed, so the inputs do
            // not depend on which thread runs it or on what ran before.
            results[static_cast<std::size_t>(i)] =
                synccheck::run(arena, config, synccheck::hunters(config.seed), options);
        }
    };
    std::vector<std::thread> threads;
    // Counts from 1 because the main thread is a worker too: one job starts no extra thread.
    for (int j = 1; j < settings.jobs; ++j) {
        threads.emplace_back(work);
    }
    work();
    // The results may be read only after every worker has ended.
    for (std::thread& thread : threads) {
        thread.join();
    }
    int differing = 0;
    std::uint64_t replayed = 0;
    // Reporting by index gives the lines in seed order, whatever order the matches finished in.
    for (int i = 0; i < settings.matches; ++i) {
        const synccheck::Result& result = results[static_cast<std::size_t>(i)];
        replayed += result.replayed;
        const unsigned seed = settings.firstSeed + static_cast<unsigned>(i);
        if (result.same()) {
            std::printf("seed %u: %u frames, %llu played again, checksum %016llx, the same\n", seed,
                        result.frames, static_cast<unsigned long long>(result.replayed),
                        static_cast<unsigned long long>(result.checksum));
        } else {
            ++differing;
            std::printf("seed %u: DIFFERS at %s\n", seed, result.difference.c_str());
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "%d matches of %d s on %s, loads up to %d frames back, %llu frames played again "
        "in %.1f s: %d differ\n",
        settings.matches, settings.seconds, arena->name.c_str(), settings.rollback,
        static_cast<unsigned long long>(replayed), seconds, differing);
    return differing == 0 ? 0 : 1;
}
