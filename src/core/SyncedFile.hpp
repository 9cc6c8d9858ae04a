#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// The pieces of writing a file so that neither a crash nor a second game
// writing into the same folder loses it: each writer makes its file whole
// under a temporary name of its own process ("NAME.PID.tmp"), flushed to the
// disk, before it gets its real name; a temporary whose process has gone was
// left by a crash and may be removed.
class SyncedFile {
public:
    // The temporary name a process writes the file under.
    static std::filesystem::path temporaryFor(const std::filesystem::path& file, long process);

    struct Temporary {
        // The name of the file it is written for.
        std::string file;
        long process;
    };
    // What a file name says when it is a temporary ("NAME.PID.tmp").
    static std::optional<Temporary> temporaryOf(const std::string& name);

    // Whether the process runs: true unless the system says there is no such
    // process (one of another user runs too).
    static bool processRunning(long process);

    // Makes the file anew (one of that name goes first: temporary names are
    // this process's own), writes all of it and flushes it to the disk. It
    // gets the permissions of the file it is to replace, where given, else
    // the usual ones less the user's mask. The reason when it cannot, the
    // file then removed; empty when it worked.
    static std::string write(const std::filesystem::path& path, const char* data, std::size_t size,
                             std::optional<mode_t> replacing = std::nullopt);

    // Flushes the folder's entries, so a rename in it survives a power cut;
    // best effort, as not every file system can.
    static void syncFolder(const std::filesystem::path& folder);
};
