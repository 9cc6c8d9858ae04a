/*
 * Words the first reason a content file cannot be used, going from its status to its type to a
 * trial opening.
 */
#include "scene/ContentFile.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

std::string ContentFile::fault(const std::string& path, const std::string& kind) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_type type = fs::status(path, error).type();
    // Tested before error, which a missing file can set as well.
    if (type == fs::file_type::not_found) {
        return "does not exist";
    }
    if (error) {
        return "cannot be read (" + error.message() + ")";
    }
    if (type == fs::file_type::directory) {
        return "is a folder, not a " + kind;
    }
    if (type != fs::file_type::regular) {
        return "is not a regular file (a device or a pipe)";
    }
    // Cleared so that an older failure is not reported as this one's reason.
    errno = 0;
    if (!std::ifstream(path, std::ios::binary)) {
        return std::string("cannot be read (") + (errno != 0 ? std::strerror(errno) : "refused") +
               ")";
    }
    return "";
}
