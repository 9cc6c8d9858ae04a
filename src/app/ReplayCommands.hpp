#pragma once

#include <ostream>
#include <string>

class Application;
class ReplayRecorder;

// What the game does with replays: every match recorded, one shown, one checked.
class ReplayCommands {
public:
    // After every simulation frame the recorder follows the match.
    static void recordInto(Application& application, ReplayRecorder& recorder);
    // Plays the replay unseen as fast as it can and compares every recorded
    // checksum: 0 when all agree, 1 naming the first frame and second where
    // the world differs (or the match stood still), 2 with the reason when
    // it cannot be played: no file name, no regular file, a damaged or
    // foreign replay, no display (the DISPLAY variable's value) for its window.
    static int verify(const std::string& path, const char* display, std::ostream& out);
    // Shows the replay in the game's window at 1x: Space pauses, "." steps
    // one frame while paused, 1, 2 and 4 set the speed, Escape quits.
    // 2 with the reason when it cannot be played, else 0.
    static int watch(const std::string& path, bool fullScreen, std::ostream& out);
};
