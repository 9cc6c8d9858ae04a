// Plays a newcomer bot against each computer level, headless, and prints how
// often the newcomer wins: the levels are tuned so a newcomer beats "easy",
// is even with "normal" and rarely beats "hard".
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "NewcomerPlayer.hpp"
#include "level/LevelArena.hpp"
#include "match/ComputerLevel.hpp"
#include "match/ComputerPlayer.hpp"

namespace {

// The final scores of one match, by player and not by slot.
struct Result {
    int newcomer = 0;
    int computer = 0;
};

// Plays one match to its end. newcomerSlot must be 0 or 1, as the computer takes 1 - newcomerSlot.
Result play(std::shared_ptr<const sim::Arena> arena, const ComputerLevel& level, std::uint32_t seed,
            int seconds, int newcomerSlot) {
    sim::MatchConfig config;
    config.seed = seed;
    config.frames = sim::matchFrames(seconds);
    sim::MatchSimulation match(std::move(arena), config);
    // Each bot gets a seed of its own derived from the match's: match seed 1 gives 32 here and 20
    // for the computer.
    NewcomerPlayer newcomer(newcomerSlot, seed * 31u + 1u);
    ComputerPlayer computer(1 - newcomerSlot, level, seed * 17u + 3u);
    while (!match.over()) {
        sim::MatchSimulation::Inputs inputs{};
        // Both inputs are taken from the same state before advance(), so neither bot sees the
        // other's move first.
        inputs[static_cast<std::size_t>(newcomerSlot)] = newcomer.input(match);
        inputs[static_cast<std::size_t>(1 - newcomerSlot)] = computer.input(match);
        match.advance(inputs);
    }
    const auto& players = match.state().players;
    return {players[static_cast<std::size_t>(newcomerSlot)].score,
            players[static_cast<std::size_t>(1 - newcomerSlot)].score};
}

// Sums over many matches. Losses are not stored: they are matches less wins and draws.
struct Tally {
    int matches = 0;
    int wins = 0;
    int draws = 0;
    long newcomerPoints = 0;
    long computerPoints = 0;

    void add(const Result& result) {
        ++matches;
        wins += result.newcomer > result.computer ? 1 : 0;
        draws += result.newcomer == result.computer ? 1 : 0;
        newcomerPoints += result.newcomer;
        computerPoints += result.computer;
    }
    std::string describe() const {
        return std::to_string(wins) + " of " + std::to_string(matches) + " (" +
               std::to_string(draws) + " drawn), points " + std::to_string(newcomerPoints) +
               " to " + std::to_string(computerPoints);
    }
};

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string assets = argc > 1 ? argv[1] : "assets";
        // std::atoi gives 0 for text that is no number; no match is then played and the tallies
        // print as 0 of 0.
        const int matches = argc > 2 ? std::atoi(argv[2]) : 20;
        const int seconds = argc > 3 ? std::atoi(argv[3]) : 120;
        // Read once and shared by all matches as const. A map that cannot be read throws and ends
        // the run with exit code 2.
        const std::shared_ptr<const sim::Arena> arenas[] = {
            std::make_shared<const sim::Arena>(LevelArena::read(assets + "/Map.tmx")),
            std::make_shared<const sim::Arena>(LevelArena::read(assets + "/Cloister.tmx"))};
        const char* const arenaNames[] = {"Map.tmx", "Cloister.tmx"};
        // Each level meets the same seeds, arenas and slots, so differences in the results come
        // from the level.
        for (const ComputerLevel& level : ComputerLevel::all()) {
            // The whole run, then each arena.
            Tally total;
            Tally byArena[2];
            for (int i = 0; i < matches; ++i) {
                // The arena changes every match and the slot every second one. Four matches in a
                // row therefore cover each pairing once: Map in slot 0, Cloister in slot 0, Map in
                // slot 1, Cloister in slot 1. A count divisible by 4 keeps this even; the default
                // 20 gives five of each.
                const Result result = play(arenas[i % 2], level, static_cast<std::uint32_t>(i + 1),
                                           seconds, i % 4 < 2 ? 0 : 1);
                // Being set is enough, whatever the value, to print each match as it ends.
                if (std::getenv("NEWCOMER_EACH") != nullptr) {
                    std::cout << "  " << level.name << " match " << i + 1 << ": newcomer "
                              << result.newcomer << ", computer " << result.computer << "\n";
                }
                total.add(result);
                // Uses the same index as the arena choice above, so the two tallies add up to the
                // total.
                byArena[i % 2].add(result);
            }
            std::cout << level.name << ": the newcomer won " << total.describe() << "\n";
            for (int a = 0; a < 2; ++a) {
                std::cout << "  on " << arenaNames[a] << ": " << byArena[a].describe() << "\n";
            }
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "newcomer: " << error.what() << "\n";
        return 2;
    }
}
