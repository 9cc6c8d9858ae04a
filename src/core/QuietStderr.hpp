#pragma once

// Sends what is written to the process's standard error (file descriptor 2)
// to nowhere while it lives. Libraries written in C (ALSA, OpenAL Soft) print
// their complaints there directly, past any C++ stream; where the game says
// the same thing in one line of its own, their lines only bury it.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    // The real standard error, restored at the end; -1 when it could not be held.
    int saved_ = -1;
};
