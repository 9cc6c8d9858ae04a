#pragma once

#include <ostream>
#include <string>

class Application;
class GameState;
class MatchReplayRecorder;

// What the game does with replays: every match recorded, one shown, one checked.
class ReplayCommands {
public:
    // Every match the screen plays is recorded, from its start to its end,
    // but a replay being watched (a ReplayDevice in a slot). The recorder
    // must live as long as the screen.
    static void recordInto(GameState& game, MatchReplayRecorder& recorder);
    // Plays the replay's match through the simulation alone, with no
    // window, display, font or sound, and compares every recorded checksum:
    // 0 when all agree, 1 naming the first frame and second where the world
    // differs (or the match was over before its record), 2 with the reason
    // when it cannot be played: no file name, no regular file, a damaged or
    // foreign replay, a level that is not the one it was played on.
    static int verify(const std::string& path, std::ostream& out);
    // Shows the replay in the game's window (see ReplayViewer) until the
    // player goes back: its end's "Back" or Escape quit.
    // 2 with the reason when it cannot be played, else 0.
    static int watch(const std::string& path, bool fullScreen, std::ostream& out);
    // Shows the replay in the running game's window, its own frame loop
    // running until the player goes back; the seats are as they were
    // afterwards. Why it cannot be played, or empty; a match that stands
    // still is told on out.
    static std::string show(Application& application, const std::string& path, std::ostream& out);
};
