#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// What one autoplay run saw, and the checks it made along the way.
struct RunReport {
    struct Match {
        int knivesThrown = 0;
        int birdsSpawned = 0;
        int birdsHit = 0;
        int birdsDelivered = 0;
        int birdsTripled = 0;
        int score1 = 0;
        int score2 = 0;
        std::string winnerLine;
        // As the match decided it: "Player 1", "Player 2" or "Both".
        std::string winner;
        // The pads the players' slots held when the match began.
        std::string pad1;
        std::string pad2;
        // What happened to pads pulled out and plugged in during the match.
        std::vector<std::string> padEvents;
        // The world checksum after its last simulation frame, and how many it played.
        std::uint64_t checksum = 0;
        std::uint64_t simulationFrames = 0;
    };

    // A networked run's session, as this side saw it.
    struct Session {
        bool networked = false;
        int delayFrames = 0;
        int roundTripMs = -1;
        double seconds = 0.0;
        std::uint64_t bytesSent = 0;
        std::uint64_t bytesReceived = 0;
        std::uint64_t packetsDropped = 0;
        double longestStallSeconds = 0.0;
        // Of the last match: times it went back to play frames again, the most frames at once.
        std::uint64_t rollbacks = 0;
        int deepestRollback = 0;
        // Ended from the other side or the connection; else this side left.
        bool ended = false;
        std::string endMessage;
        double silentSecondsAtEnd = 0.0;
    };
    Session session;

    // (game seconds, name)
    std::vector<std::pair<double, std::string>> screens;
    std::vector<std::pair<double, std::string>> sounds;
    std::vector<Match> matches;
    // Display frames; the simulation's frames are the same at any display rate.
    std::uint64_t frames = 0;
    std::uint64_t simulationFrames = 0;
    double gameSeconds = 0.0;
    // Opening the window and the audio device and entering the first screen:
    // paid once per run, whatever its length.
    double startupSeconds = 0.0;
    // The frames, from the first to the last.
    double wallSeconds = 0.0;
    std::vector<std::string> failures;
    // With --record: the replay files written, one per match.
    std::vector<std::string> replays;

    void fail(const std::string& what) { failures.push_back(what); }
    void print(std::ostream& out) const;
    void printSession(std::ostream& out) const;
};

// The winner screen's result line for the scores, e.g. "Player 2 (computer,
// hard) won, 59 to 32" or "A draw, 4 to 4"; computers holds each slot's
// computer level, empty for a person.
std::string expectedWinnerLine(int score1, int score2, const std::array<std::string, 2>& computers);

// 16 hexadecimal digits.
std::string checksumText(std::uint64_t checksum);
