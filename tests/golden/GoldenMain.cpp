// Plays the golden match and prints what it ended on; exits 1 when its
// checksum is not the stored one. Linked with the simulation alone, so that
// it builds with any compiler and standard library.
#include <cinttypes>
#include <cstdio>

#include "GoldenMatch.hpp"

int main() {
    const golden::Outcome outcome = golden::play();
    std::printf("checksum %016" PRIx64 "\n", outcome.checksum);
    std::printf("stored %016" PRIx64 "\n", golden::storedChecksum);
    std::printf(
        "frames %u scores %d %d bats %d delivered %d tripled %d shoved %d dashes %d thrown %d\n",
        outcome.frames, outcome.scores[0], outcome.scores[1], outcome.birdsMade, outcome.delivered,
        outcome.tripled, outcome.shoved, outcome.dashes, outcome.thrown);
    return outcome.checksum == golden::storedChecksum ? 0 : 1;
}
