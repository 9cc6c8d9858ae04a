/*
 * Writes bytes to disk through POSIX calls and hands failures back as text instead of throwing.
 * write leaves a flushed file under the path it is given and renames nothing, so a rename comes
 * after it, and syncFolder after the rename. temporaryFor and temporaryOf mirror each other, so a
 * leftover name leads back to a process that processRunning can check.
 */
#include "core/SyncedFile.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace {

const std::string temporaryEnd = ".tmp";
// More digits than any process id has.
constexpr std::size_t longestProcess = 10;

bool writeAll(int descriptor, const char* data, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        // A single call may take fewer bytes than asked, so each round continues after those
        // already written; an interrupted call wrote nothing and is repeated.
        const ssize_t step = ::write(descriptor, data + written, size - written);
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(step);
    }
    return true;
}

}  // namespace

fs::path SyncedFile::temporaryFor(const fs::path& file, long process) {
    fs::path temporary = file;
    temporary += "." + std::to_string(process) + temporaryEnd;
    return temporary;
}

std::optional<SyncedFile::Temporary> SyncedFile::temporaryOf(const std::string& name) {
    if (name.size() <= temporaryEnd.size() ||
        name.compare(name.size() - temporaryEnd.size(), temporaryEnd.size(), temporaryEnd) != 0) {
        return std::nullopt;
    }
    const std::string rest = name.substr(0, name.size() - temporaryEnd.size());
    // The last dot splits off the process, so "save.dat.412.tmp" gives "save.dat" and 412.
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return std::nullopt;
    }
    const std::string digits = rest.substr(dot + 1);
    if (digits.empty() || digits.size() > longestProcess ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return Temporary{rest.substr(0, dot), std::stol(digits)};
}

bool SyncedFile::processRunning(long process) {
    // Signal 0 delivers nothing and only tests existence. Zero and negative numbers would address
    // process groups, so they are refused first.
    return process > 0 && (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH);
}

std::string SyncedFile::write(const fs::path& path, const char* data, std::size_t size,
                              std::optional<mode_t> replacing) {
    ::unlink(path.c_str());
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    if (descriptor < 0) {
        return std::strerror(errno);
    }
    // Unlike the mode given to open, fchmod ignores the user's mask; 07777 drops the file type
    // bits.
    const bool kept = !replacing || ::fchmod(descriptor, *replacing & 07777) == 0;
    const bool whole = kept && writeAll(descriptor, data, size) && ::fsync(descriptor) == 0;
    // Read before close, which may overwrite errno.
    std::string reason = whole ? "" : std::strerror(errno);
    if (::close(descriptor) != 0 && whole) {
        reason = std::strerror(errno);
    }
    if (!reason.empty()) {
        ::unlink(path.c_str());
    }
    return reason;
}

void SyncedFile::syncFolder(const fs::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}
