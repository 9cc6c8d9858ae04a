#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The folder replays are kept in, which several games may record into at
// once. Each replay is written whole under a temporary name of its writer's
// process (NAME.PID.tmp), synced to the disk, and then given a name no file
// has yet: two writers never replace each other's replays, whatever their
// clocks and process ids.
class ReplayFolder {
public:
    explicit ReplayFolder(std::string path);

    // Writes the file as a new replay named after the time written (UTC),
    // the label (made file-safe part by part: the arena and the score) and
    // this process, e.g. 20261215-201530-Crypt-22-11-4242-000.vkreplay;
    // returns its path. Throws ReplayError naming what failed.
    std::string add(const std::vector<std::uint8_t>& bytes, std::time_t written,
                    const std::vector<std::string>& label = {});
    // The replays kept, newest first: by name, which begins with the time.
    std::vector<std::string> replays() const;
    // The text with only ASCII letters and digits, any run of others as one
    // "_" (none at the ends; bytes of other scripts dropped), at most 32
    // long; "arena" when nothing is left.
    static std::string fileSafe(const std::string& text);
    // Removes all but the newest `keep` replays (0 keeps all), and the
    // temporaries whose writing process has gone; one still being written
    // by a running game stays.
    void tidy(std::size_t keep) const;

    const std::string& path() const { return path_; }

    // The process id in this game's names, and whether a process id in a
    // temporary's name is still running (both seams for the tests).
    long processId;
    std::function<bool(long)> running;

private:
    std::string path_;
    int counter_ = 0;
};
