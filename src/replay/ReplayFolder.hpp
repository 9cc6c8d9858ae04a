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

    // Writes the file as a new replay named after the time written (UTC)
    // and this process, e.g. 20261215-201530-4242-000.vkreplay; returns
    // its path. Throws ReplayError naming what failed.
    std::string add(const std::vector<std::uint8_t>& bytes, std::time_t written);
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
