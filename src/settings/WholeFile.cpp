/*
 * Reads small files up to a byte limit and replaces them whole, so that the path holds either the
 * old text or the new. A read ends as text, as missing (an empty result), as too large (a problem
 * alone) or as unreadable (a problem and the flag). A write first follows links to the real file
 * and then works in that file's folder: make it, clear stale temporaries, write the new one,
 * rename it. Both names share a folder, so the rename need not cross file systems.
 */
#include "settings/WholeFile.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "core/SyncedFile.hpp"

namespace fs = std::filesystem;

namespace {

std::string tooLarge(std::uintmax_t maxBytes) {
    // Whole KiB, rounded down: 65536 gives "64 KiB", 1500 gives "1 KiB".
    return "larger than " + std::to_string(maxBytes / 1024) + " KiB, not read";
}

WholeFile::Reading unreadable(const std::string& reason) {
    WholeFile::Reading reading;
    reading.problem = "cannot be read (" + reason + ")";
    reading.unreadable = true;
    return reading;
}

// The file a chain of symbolic links ends at; the path itself when it is no link.
std::optional<fs::path> finalTarget(fs::path path, std::error_code& error) {
    // As many links as the system itself follows.
    for (int hop = 0; hop < 40; ++hop) {
        const fs::file_status status = fs::symlink_status(path, error);
        // A missing file also sets the error, yet it is a valid end: a first save has nothing to
        // replace.
        if (error && status.type() != fs::file_type::not_found) {
            return std::nullopt;
        }
        error.clear();
        if (status.type() != fs::file_type::symlink) {
            return path;
        }
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            return std::nullopt;
        }
        // A relative target counts from the link's own folder: /a/s.toml pointing to ../b/s.toml
        // becomes /a/../b/s.toml.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    // Reached by a loop such as a to b to a, which has no end to write to.
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return std::nullopt;
}

// Temporary files of processes gone, and this process's own from an earlier
// process that had its number: nobody will rename them.
void removeStale(const fs::path& file, const WholeFile::Processes& processes) {
    // An error ends the scan without a report; the write goes on regardless.
    std::error_code error;
    const std::string name = file.filename().string();
    for (fs::directory_iterator entry(file.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        const auto temporary = SyncedFile::temporaryOf(entry->path().filename().string());
        if (temporary && temporary->file == name &&
            (temporary->process == processes.own || !processes.running(temporary->process))) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
}

// Writes the new file, flushed to the disk, with the permissions of the one it replaces.
std::string writeTemporary(const fs::path& temporary, const fs::path& file,
                           const std::string& text) {
    struct stat old {};
    // The rename puts a new file in place of the old one, so the old mode has to be carried over;
    // with no old file there is none to pass.
    const std::optional<mode_t> replacing =
        ::stat(file.c_str(), &old) == 0 ? std::optional<mode_t>(old.st_mode) : std::nullopt;
    return SyncedFile::write(temporary, text.data(), text.size(), replacing);
}

}  // namespace

WholeFile::Processes WholeFile::thisProcess() {
    return {static_cast<long>(::getpid()), SyncedFile::processRunning, nullptr};
}

fs::path WholeFile::temporaryFor(const fs::path& file, long process) {
    return SyncedFile::temporaryFor(file, process);
}

WholeFile::Reading WholeFile::read(const fs::path& path, std::uintmax_t maxBytes) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // Tested before the error, which a missing file sets too.
    if (status.type() == fs::file_type::not_found) {
        return {};
    }
    if (error) {
        return unreadable(error.message());
    }
    const auto size = fs::file_size(path, error);
    if (error) {
        return unreadable(error.message());
    }
    if (size > maxBytes) {
        return {"", tooLarge(maxBytes), false};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return unreadable(std::strerror(errno));
    }
    // Read no further than the limit, should the file have grown since.
    std::string text(static_cast<std::size_t>(maxBytes) + 1, '\0');
    // One byte over the limit is asked for: with a limit of 4096, getting 4097 bytes means too
    // large, while 4096 still fits.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail bits, so only the bad bit means a real
    // error.
    if (in.bad()) {
        return unreadable(std::strerror(errno));
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) {
        return {"", tooLarge(maxBytes), false};
    }
    Reading reading;
    reading.text = std::move(text);
    return reading;
}

std::string WholeFile::write(const fs::path& path, const std::string& text,
                             const Processes& processes) {
    std::error_code error;
    const std::optional<fs::path> file = finalTarget(path, error);
    if (!file) {
        return "cannot replace " + path.string() + " (" + error.message() + ")";
    }
    fs::create_directories(file->parent_path(), error);
    if (error) {
        return "cannot make the folder " + file->parent_path().string() + " (" + error.message() +
               ")";
    }
    // Must come before the new temporary is written: it removes files under this process's own
    // number too.
    removeStale(*file, processes);
    const fs::path temporary = temporaryFor(*file, processes.own);
    const std::string failure = writeTemporary(temporary, *file, text);
    if (!failure.empty()) {
        fs::remove(temporary, error);
        return "cannot write " + temporary.string() + " (" + failure + ")";
    }
    if (processes.beforeRename) {
        processes.beforeRename();
    }
    if (::rename(temporary.c_str(), file->c_str()) != 0) {
        // Taken before the removal, which may change errno.
        const std::string reason = std::strerror(errno);
        fs::remove(temporary, error);
        return "cannot replace " + file->string() + " (" + reason + ")";
    }
    // The new file is already in place, so the write counts as done whatever happens here.
    SyncedFile::syncFolder(file->parent_path());
    return "";
}
