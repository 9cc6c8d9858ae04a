/*
 * Reads a small file whole within a size limit, and replaces one in a single step. File-system
 * failures come back as text for the caller to show, with an empty string for success. New text
 * goes to a ".tmp" file beside the target, which takes the real name only after it is written and
 * closed; until then the old file stays as it was.
 */
#include "settings/WholeFile.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

WholeFile::Reading WholeFile::read(const fs::path& path, std::uintmax_t maxBytes) {
    std::error_code error;
    if (!fs::exists(path, error)) {
        return {};
    }
    Reading reading;
    const auto size = fs::file_size(path, error);
    if (error) {
        reading.problem = "cannot be read (" + error.message() + ")";
        return reading;
    }
    if (size > maxBytes) {
        reading.problem = "larger than " + std::to_string(maxBytes / 1024) + " KiB, not read";
        return reading;
    }
    std::ifstream in(path, std::ios::binary);
    // Read no further than the limit, should the file have grown since.
    std::string text(static_cast<std::size_t>(maxBytes) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail flags, which is the normal case here,
    // so only bad() or a failed open counts.
    if (in.bad() || !in.is_open()) {
        reading.problem = "cannot be read";
        return reading;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    // The buffer has one byte to spare: a file of exactly maxBytes passes, and one byte more shows
    // here.
    if (text.size() > maxBytes) {
        reading.problem = "larger than " + std::to_string(maxBytes / 1024) + " KiB, not read";
        return reading;
    }
    reading.text = std::move(text);
    return reading;
}

std::string WholeFile::write(const fs::path& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) {
        return "cannot make the folder " + path.parent_path().string() + " (" + error.message() +
               ")";
    }
    fs::path temporary = path;
    temporary += ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            // Copied first, since removing the file may change errno.
            const std::string reason = std::strerror(errno);
            fs::remove(temporary, error);
            return "cannot write " + temporary.string() + " (" + reason + ")";
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        // Taken before the removal below reuses the error code.
        const std::string reason = error.message();
        fs::remove(temporary, error);
        return "cannot replace " + path.string() + " (" + reason + ")";
    }
    return "";
}
