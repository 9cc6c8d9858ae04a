/*
 * Keeps a folder of replay files that several processes may write into at once. A new replay is
 * written under a temporary name, moved to the first numbered name that is free, and the folder is
 * then synced. Listing picks out finished replays by their extension, and tidying removes the
 * older ones and the temporaries of processes that have ended. Names start with the UTC time in
 * fixed width, which is what makes sorting by name sort by age.
 */
#include "replay/ReplayFolder.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "core/SyncedFile.hpp"
#include "replay/ReplayError.hpp"

namespace fs = std::filesystem;

namespace {

const std::string extension = ".vkreplay";
// Names tried for one replay before the folder is given up on.
constexpr int namesTried = 1000;

// Reads errno, so it has to be called straight after the call that failed.
std::string failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

void writeSynced(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    // On the disk before its name is: a crash leaves a whole replay or none.
    const std::string reason =
        SyncedFile::write(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!reason.empty()) {
        throw ReplayError("cannot write " + path + ": " + reason);
    }
}

// Gives the file the name unless a file has it; false when one has.
bool nameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    // EINVAL and ENOSYS mean the flag or the call is not supported here, and go on to the link
    // below; other errors are final.
    if (errno != EINVAL && errno != ENOSYS) {
        throw ReplayError(failure("cannot name the replay " + from + " as", to));
    }
    // A file system that cannot rename so: a second link fails as well on a taken name.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) {
            return false;
        }
        throw ReplayError(failure("cannot name the replay " + from + " as", to));
    }
    ::unlink(from.c_str());
    // Both names stood for the same file after the link, so dropping the temporary one leaves the
    // replay whole.
    return true;
}

bool endsWith(const std::string& text, const std::string& end) {
    // The size test comes first: with a shorter text the subtraction would wrap around.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The writer's process id in a temporary's name "NAME.vkreplay.PID.tmp", or 0.
long temporaryWriter(const std::string& name) {
    const auto temporary = SyncedFile::temporaryOf(name);
    // Temporaries of other kinds of file give 0 too, so tidy leaves them alone.
    return temporary && endsWith(temporary->file, extension) ? temporary->process : 0;
}

}  // namespace

ReplayFolder::ReplayFolder(std::string path)
    : processId(static_cast<long>(::getpid())),
      running(SyncedFile::processRunning),
      path_(std::move(path)) {}

std::string ReplayFolder::fileSafe(const std::string& text) {
    constexpr std::size_t longest = 32;
    std::string safe;
    bool gap = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            continue;
        }
        if (std::isalnum(byte) == 0) {
            gap = true;
            continue;
        }
        // The underscore waits for the next kept character, so a run at the start or end adds
        // none: "  The -- Crypt!" becomes "The_Crypt". Bytes from 0x80 up do not even count as a
        // gap.
        if (gap && !safe.empty()) {
            safe += '_';
        }
        gap = false;
        safe += c;
    }
    safe = safe.substr(0, longest);
    return safe.empty() ? "arena" : safe;
}

std::vector<std::string> ReplayFolder::replays() const {
    std::vector<std::string> found;
    std::error_code error;
    // With the error code passed in, a folder that does not exist yet gives an empty list instead
    // of an exception.
    for (const auto& entry : fs::directory_iterator(path_, error)) {
        if (entry.is_regular_file(error) && endsWith(entry.path().filename().string(), extension)) {
            found.push_back(entry.path().string());
        }
    }
    // Names begin with the time written.
    std::sort(found.rbegin(), found.rend());
    return found;
}

std::string ReplayFolder::add(const std::vector<std::uint8_t>& bytes, std::time_t written,
                              const std::vector<std::string>& label) {
    std::error_code error;
    fs::create_directories(path_, error);
    if (error) {
        throw ReplayError("cannot make the folder " + path_ + ": " + error.message());
    }
    std::tm utc{};
    gmtime_r(&written, &utc);
    std::ostringstream stem;
    stem << std::put_time(&utc, "%Y%m%d-%H%M%S") << "-";
    for (const std::string& part : label) {
        stem << fileSafe(part) << "-";
    }
    stem << processId << "-";
    // Pads to three digits: 7 gives "007", while 1000 stays "1000".
    const auto name = [&](int number) {
        std::ostringstream full;
        full << stem.str() << std::setw(3) << std::setfill('0') << number << extension;
        return (fs::path(path_) / full.str()).string();
    };
    // Uses the counter without advancing it, so the first name tried below has the same number.
    const std::string temporary = SyncedFile::temporaryFor(name(counter_), processId).string();
    writeSynced(bytes, temporary);
    for (int tried = 0; tried < namesTried; ++tried) {
        // A number is spent even when its name is taken, so the next replay added goes on from
        // there instead of trying it again.
        const std::string target = name(counter_++);
        bool named = false;
        try {
            named = nameWithoutReplacing(temporary, target);
        } catch (const ReplayError&) {
            ::unlink(temporary.c_str());
            throw;
        }
        if (named) {
            // Makes the new name itself last through a crash; writeSynced covered the content
            // alone.
            SyncedFile::syncFolder(path_);
            return target;
        }
    }
    ::unlink(temporary.c_str());
    throw ReplayError("no free name for a replay in " + path_ + " after " +
                      std::to_string(namesTried) + " tries");
}

void ReplayFolder::tidy(std::size_t keep) const {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(path_, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error)) {
            continue;
        }
        if (const long writer = temporaryWriter(name); writer > 0 && !running(writer)) {
            fs::remove(entry.path(), error);
        }
    }
    const std::vector<std::string> newestFirst = replays();
    // Starts at the first replay beyond those kept: with keep 3 and 5 replays, indexes 3 and 4 go.
    // Failed removals are passed over.
    for (std::size_t i = keep; keep != 0 && i < newestFirst.size(); ++i) {
        fs::remove(newestFirst[i], error);
    }
}
