/*
 * Turns the figures gathered during a run into plain text, one fact or group of facts to a line.
 * print writes the whole report in a fixed order and calls printSession for networked runs, after
 * the matches. Nothing here changes the report; the two free functions build a result line and a
 * checksum's text from their arguments alone.
 */
#include "RunReport.hpp"

#include <algorithm>
#include <iomanip>
#include <sstream>

// The higher score always comes first, whoever won: 32 and 59 with "hard" in the second slot give
// "Player 2 (computer, hard) won, 59 to 32". An empty level leaves out the bracket.
std::string expectedWinnerLine(int score1, int score2,
                               const std::array<std::string, 2>& computers) {
    if (score1 == score2) {
        return "A draw, " + std::to_string(score1) + " to " + std::to_string(score2);
    }
    const std::size_t winner = score1 > score2 ? 0 : 1;
    const std::string& level = computers[winner];
    return "Player " + std::to_string(winner + 1) +
           (level.empty() ? "" : " (computer, " + level + ")") + " won, " +
           std::to_string(std::max(score1, score2)) + " to " +
           std::to_string(std::min(score1, score2));
}

// Formats in a stream of its own, so the hexadecimal base and the zero fill don't stick to the
// caller's stream. 255 becomes 00000000000000ff.
std::string checksumText(std::uint64_t checksum) {
    std::ostringstream text;
    text << std::hex << std::setw(16) << std::setfill('0') << checksum;
    return text.str();
}

void RunReport::printSession(std::ostream& out) const {
    // Keeps the byte rates below from dividing by zero when the session had no length; the
    // duration printed is still the unclamped one.
    const double seconds = std::max(session.seconds, 1e-3);
    out << "session: delay " << session.delayFrames << " frames, round trip " << session.roundTripMs
        << " ms, " << session.seconds << " s, sent "
        << static_cast<double>(session.bytesSent) / seconds << " B/s, received "
        << static_cast<double>(session.bytesReceived) / seconds << " B/s, longest stall "
        << session.longestStallSeconds << " s, dropped packets " << session.packetsDropped
        << ", rollbacks " << session.rollbacks << " (deepest " << session.deepestRollback
        << " frames)\n";
    if (session.ended) {
        out << "session ended: \"" << session.endMessage << "\", " << session.silentSecondsAtEnd
            << " s after the last packet\n";
    } else {
        out << "session left by this side\n";
    }
}

// Fixed notation with three decimals is set once here and holds for every number that follows,
// printSession's included. It stays set on the caller's stream afterwards.
void RunReport::print(std::ostream& out) const {
    out << std::fixed << std::setprecision(3);
    out << "screens:\n";
    for (const auto& [time, name] : screens) {
        out << "  " << std::setw(9) << time << " s  " << name << "\n";
    }
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const Match& m = matches[i];
        out << "match " << i + 1 << ": knives " << m.knivesThrown << ", birds spawned "
            << m.birdsSpawned << ", hit " << m.birdsHit << ", delivered " << m.birdsDelivered
            << ", tripled " << m.birdsTripled << "; Player 1 " << m.score1 << ", Player 2 "
            << m.score2 << "; winner screen: \"" << m.winnerLine << "\"\n";
        out << "match " << i + 1 << ": simulation frames " << m.simulationFrames
            << ", world checksum " << checksumText(m.checksum) << "\n";
        // Gives the winner as the match decided it, apart from the winner screen's text printed
        // above.
        if (session.networked) {
            out << "match " << i + 1 << " outcome: " << m.score1 << " to " << m.score2
                << ", winner " << m.winner << ", world checksum " << checksumText(m.checksum)
                << "\n";
        }
        out << "match " << i + 1 << " pads: P1 \"" << m.pad1 << "\", P2 \"" << m.pad2 << "\"\n";
        for (const std::string& event : m.padEvents) {
            out << "match " << i + 1 << " pads: " << event << "\n";
        }
    }
    if (session.networked) {
        printSession(out);
    }
    for (const std::string& replay : replays) {
        out << "replay " << replay << "\n";
    }
    out << "sounds (" << sounds.size() << "):\n";
    std::size_t shown = 0;
    for (const auto& [time, name] : sounds) {
        // Lists at most 40 sounds; the 41st only triggers the summary, so 45 sounds end with "...
        // 5 more". The heading still gives the full count.
        if (++shown > 40) {
            out << "  ... " << sounds.size() - 40 << " more\n";
            break;
        }
        out << "  " << std::setw(9) << time << " s  " << name << "\n";
    }
    // Without a match there is no last element to read, so the line shows sixteen zeros.
    out << "final checksum " << checksumText(matches.empty() ? 0 : matches.back().checksum) << "\n";
    out << "simulation frames " << simulationFrames << "\n";
    out << "display frames " << frames << "\n";
    out << "start-up " << startupSeconds << " s (window, audio device, first screen)\n";
    // The ratio tells how many times faster than real time the run went: 120 s of game time in 30
    // s gives 4.000. It is 0 when no wall-clock time was measured.
    out << "game time " << gameSeconds << " s, wall-clock time " << wallSeconds << " s, ratio "
        << (wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0) << "\n";
    // The verdict rests on failures alone, which fail fills; each entry gets its own line.
    if (failures.empty()) {
        out << "checks: all passed\n";
    } else {
        for (const std::string& failure : failures) {
            out << "check failed: " << failure << "\n";
        }
    }
}
