/*
 * Turns two sides' scores into a stored result and the texts about it. decide() copies both sides
 * and settles the winner; headline() and lineUp() build their text from the stored sides alone, so
 * changing winnerName or winnerScore afterwards does not alter them.
 */
#include "match/MatchResult.hpp"

namespace {

// Indexed like MatchResult::sides, so both must keep player 1 first.
const char* const playerNames[] = {"Player 1", "Player 2"};

}  // namespace

MatchResult MatchResult::decide(const Side& playerOne, const Side& playerTwo) {
    MatchResult result;
    result.sides = {playerOne, playerTwo};
    if (playerOne.score > playerTwo.score) {
        result.winnerName = playerNames[0];
        result.winnerScore = playerOne.score;
    } else if (playerTwo.score > playerOne.score) {
        result.winnerName = playerNames[1];
        result.winnerScore = playerTwo.score;
    } else {
        result.winnerName = "Both";
        result.winnerScore = playerOne.score;
    }
    return result;
}

// Device and computerLevel stay empty here, so lineUp() gives an empty string and headline()
// mentions no computer.
MatchResult MatchResult::decide(int playerOneScore, int playerTwoScore) {
    Side one;
    one.score = playerOneScore;
    Side two;
    two.score = playerTwoScore;
    return decide(one, two);
}

std::string MatchResult::headline() const {
    const int one = sides[0].score;
    const int two = sides[1].score;
    if (one == two) {
        return "A draw, " + std::to_string(one) + " to " + std::to_string(two);
    }
    // At 32 to 59, winner is 1 and 1 - winner picks side 0, so the text reads "59 to 32".
    const std::size_t winner = one > two ? 0 : 1;
    const Side& side = sides[winner];
    const std::string who =
        playerNames[winner] +
        (side.computerLevel.empty() ? std::string() : " (computer, " + side.computerLevel + ")");
    return who + " won, " + std::to_string(side.score) + " to " +
           std::to_string(sides[1 - winner].score);
}

std::string MatchResult::lineUp() const {
    if (sides[0].device.empty() && sides[1].device.empty()) {
        return "";
    }
    std::string line;
    for (std::size_t index = 0; index < sides.size(); ++index) {
        const std::string& device = sides[index].device;
        // The escaped bytes are a middle dot in UTF-8. A player without a device is still listed,
        // by name alone.
        line += (index == 0 ? "" : "   \xC2\xB7   ") + std::string(playerNames[index]) +
                (device.empty() ? "" : ": " + device);
    }
    return line;
}
