#include "replay/ReplayFolder.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "replay/ReplayFile.hpp"

namespace fs = std::filesystem;

namespace {

const std::string extension = ".vkreplay";
const std::string temporaryEnd = ".tmp";
// Names tried for one replay before the folder is given up on.
constexpr int namesTried = 1000;

std::string failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

void writeSynced(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw ReplayError(failure("cannot create", path));
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            const std::string why = failure("cannot write", path);
            ::close(fd);
            ::unlink(path.c_str());
            throw ReplayError(why);
        }
        written += static_cast<std::size_t>(count);
    }
    // On the disk before its name is: a crash leaves a whole replay or none.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string why = failure("cannot write", path);
        ::unlink(path.c_str());
        throw ReplayError(why);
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
    return true;
}

// The folder's entry is on the disk too; not every file system can say so.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The writer's process id in a temporary's name "NAME.vkreplay.PID.tmp", or 0.
int temporaryWriter(const std::string& name) {
    if (!endsWith(name, temporaryEnd)) {
        return 0;
    }
    const std::string rest = name.substr(0, name.size() - temporaryEnd.size());
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string::npos || !endsWith(rest.substr(0, dot), extension)) {
        return 0;
    }
    const std::string digits = rest.substr(dot + 1);
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    return std::stoi(digits);
}

}  // namespace

ReplayFolder::ReplayFolder(std::string path)
    : processId(static_cast<int>(::getpid())), running(processRunning), path_(std::move(path)) {}

bool ReplayFolder::processRunning(int pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

std::string ReplayFolder::add(const std::vector<std::uint8_t>& bytes, std::time_t written) {
    std::error_code error;
    fs::create_directories(path_, error);
    if (error) {
        throw ReplayError("cannot make the folder " + path_ + ": " + error.message());
    }
    std::tm utc{};
    gmtime_r(&written, &utc);
    std::ostringstream stem;
    stem << std::put_time(&utc, "%Y%m%d-%H%M%S") << "-" << processId << "-";
    const auto name = [&](int number) {
        std::ostringstream full;
        full << stem.str() << std::setw(3) << std::setfill('0') << number << extension;
        return (fs::path(path_) / full.str()).string();
    };
    const std::string temporary = name(counter_) + "." + std::to_string(processId) + temporaryEnd;
    writeSynced(bytes, temporary);
    for (int tried = 0; tried < namesTried; ++tried) {
        const std::string target = name(counter_++);
        bool named = false;
        try {
            named = nameWithoutReplacing(temporary, target);
        } catch (const ReplayError&) {
            ::unlink(temporary.c_str());
            throw;
        }
        if (named) {
            syncFolder(path_);
            return target;
        }
    }
    ::unlink(temporary.c_str());
    throw ReplayError("no free name for a replay in " + path_ + " after " +
                      std::to_string(namesTried) + " tries");
}

void ReplayFolder::tidy(std::size_t keep) const {
    std::vector<fs::path> replays;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(path_, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error)) {
            continue;
        }
        if (endsWith(name, extension)) {
            replays.push_back(entry.path());
        } else if (const int writer = temporaryWriter(name); writer > 0 && !running(writer)) {
            fs::remove(entry.path(), error);
        }
    }
    if (keep == 0 || replays.size() <= keep) {
        return;
    }
    // Names begin with the time written, so the oldest sort first.
    std::sort(replays.begin(), replays.end());
    for (std::size_t i = 0; i + keep < replays.size(); ++i) {
        fs::remove(replays[i], error);
    }
}
