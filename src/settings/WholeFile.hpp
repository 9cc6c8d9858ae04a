#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// The game's small files of its own (settings, recent addresses): read
// only up to a size, written whole through a temporary file and a rename so
// that a crash never leaves half a file.
class WholeFile {
public:
    struct Reading {
        // Empty for a missing file.
        std::string text;
        // Why it was not read ("larger than 4 KiB, not read"); empty when it was, or is missing.
        std::string problem;
        // The file is there but its bytes could not be had (no permission,
        // a folder, a loop of links); a file too large is not unreadable.
        bool unreadable = false;
    };

    // What writing asks of the system about processes. Two games sharing a
    // folder each write through a temporary file named after their own
    // process, so neither renames the other's away.
    struct Processes {
        long own;
        // Whether the process is still running: a temporary file of one that
        // is not was left by a crash and is removed.
        std::function<bool(long process)> running;
        // Called once the temporary file is whole, just before the rename
        // (tests: another writer between the two).
        std::function<void()> beforeRename;
    };
    static Processes thisProcess();

    static Reading read(const std::filesystem::path& path, std::uintmax_t maxBytes);
    // Writes "NAME.PROCESS.tmp" beside the file, flushes it to the disk and
    // renames it over the file; through a symbolic link, the link's target
    // is replaced and the link stays. Makes the folder when missing. The
    // reason when it cannot, else empty.
    static std::string write(const std::filesystem::path& path, const std::string& text,
                             const Processes& processes = thisProcess());
    // The temporary file a process writes for the file.
    static std::filesystem::path temporaryFor(const std::filesystem::path& file, long process);
};
