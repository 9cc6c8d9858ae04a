#include "replay/RegularFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "replay/ReplayError.hpp"

namespace {

// What kind of file a path names that is not a regular one, for the message.
std::string kindOf(mode_t mode) {
    return S_ISDIR(mode)    ? "a folder"
           : S_ISFIFO(mode) ? "a named pipe"
           : S_ISSOCK(mode) ? "a socket"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
                            : "a special file";
}

}  // namespace

void RegularFile::require(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        throw ReplayError("cannot open " + path + ": " + std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        throw ReplayError(path + " is " + kindOf(status.st_mode) + ", not a regular file");
    }
}

// A pipe or a device would block or never end: only regular files are read.
std::vector<std::uint8_t> RegularFile::read(const std::string& path, std::size_t limit) {
    require(path);
    // Non-blocking, so a file swapped for a pipe since the check cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw ReplayError("cannot open " + path + ": " + std::strerror(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        throw ReplayError(path + " is " + kindOf(status.st_mode) + ", not a regular file");
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw ReplayError("cannot read " + path + ": " + std::strerror(errno));
        }
        if (got == 0) {
            return bytes;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > limit) {
            throw ReplayError(path + " is larger than " + std::to_string(limit) + " bytes");
        }
    }
}
