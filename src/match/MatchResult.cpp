#include "match/MatchResult.hpp"

MatchResult MatchResult::decide(int playerOneScore, int playerTwoScore) {
    if (playerOneScore > playerTwoScore) {
        return {"Player 1", playerOneScore};
    }
    if (playerTwoScore > playerOneScore) {
        return {"Player 2", playerTwoScore};
    }
    return {"Both", playerOneScore};
}
