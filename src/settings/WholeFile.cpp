#include "settings/WholeFile.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

std::string tooLarge(std::uintmax_t maxBytes) {
    return "larger than " + std::to_string(maxBytes / 1024) + " KiB, not read";
}

WholeFile::Reading unreadable(const std::string& reason) {
    WholeFile::Reading reading;
    reading.problem = "cannot be read (" + reason + ")";
    reading.unreadable = true;
    return reading;
}

bool processRunning(long process) {
    // EPERM: it runs, under another user.
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

// The file a chain of symbolic links ends at; the path itself when it is no link.
std::optional<fs::path> finalTarget(fs::path path, std::error_code& error) {
    // As many links as the system itself follows.
    for (int hop = 0; hop < 40; ++hop) {
        const fs::file_status status = fs::symlink_status(path, error);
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
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return std::nullopt;
}

// The process a temporary file of the file is named after, if it is one.
std::optional<long> temporaryOf(const std::string& file, const std::string& candidate) {
    const std::string prefix = file + ".";
    const std::string suffix = ".tmp";
    if (candidate.size() <= prefix.size() + suffix.size() || candidate.rfind(prefix, 0) != 0 ||
        candidate.compare(candidate.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return std::nullopt;
    }
    const std::string digits =
        candidate.substr(prefix.size(), candidate.size() - prefix.size() - suffix.size());
    if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stol(digits);
}

// Temporary files of processes gone, and this process's own from an earlier
// process that had its number: nobody will rename them.
void removeStale(const fs::path& file, const WholeFile::Processes& processes) {
    std::error_code error;
    const std::string name = file.filename().string();
    for (fs::directory_iterator entry(file.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        const auto process = temporaryOf(name, entry->path().filename().string());
        if (process && (*process == processes.own || !processes.running(*process))) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
}

bool writeAll(int descriptor, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t step = ::write(descriptor, text.data() + written, text.size() - written);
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

// Writes, flushes to the disk and closes the new file; the reason when it cannot.
std::string writeTemporary(const fs::path& temporary, const fs::path& file,
                           const std::string& text) {
    // A new file gets the usual permissions, less the user's mask.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    if (descriptor < 0) {
        return std::strerror(errno);
    }
    // The file being replaced keeps its permissions.
    struct stat old {};
    const bool kept =
        ::stat(file.c_str(), &old) != 0 || ::fchmod(descriptor, old.st_mode & 07777) == 0;
    const bool whole = kept && writeAll(descriptor, text) && ::fsync(descriptor) == 0;
    const std::string reason = whole ? "" : std::strerror(errno);
    if (::close(descriptor) != 0 && whole) {
        return std::strerror(errno);
    }
    return reason;
}

// So that the rename itself survives a power cut; nothing is lost when it fails.
void flushFolder(const fs::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

}  // namespace

WholeFile::Processes WholeFile::thisProcess() {
    return {static_cast<long>(::getpid()), processRunning, nullptr};
}

fs::path WholeFile::temporaryFor(const fs::path& file, long process) {
    fs::path temporary = file;
    temporary += "." + std::to_string(process) + ".tmp";
    return temporary;
}

WholeFile::Reading WholeFile::read(const fs::path& path, std::uintmax_t maxBytes) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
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
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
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
        const std::string reason = std::strerror(errno);
        fs::remove(temporary, error);
        return "cannot replace " + file->string() + " (" + reason + ")";
    }
    flushFolder(file->parent_path());
    return "";
}
