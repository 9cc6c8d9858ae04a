/*
 * Reads a level file whole into memory after checking its kind and size. fault returns the reason
 * for a refusal as the end of a sentence, and read puts the path in front of it and throws.
 */
#include "level/LevelFile.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "level/TmxReader.hpp"
#include "scene/ContentFile.hpp"

std::string LevelFile::fault(const std::string& path) {
    const std::string problem = ContentFile::fault(path, "level file");
    // With an error code the filesystem calls report failure here instead of throwing.
    std::error_code error;
    if (!problem.empty()) {
        return std::filesystem::exists(path, error) ? problem : "cannot be opened: it " + problem;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return "cannot be read (" + error.message() + ")";
    }
    // A file of exactly maxBytes is still accepted.
    if (size > maxBytes) {
        return "is larger than " + std::to_string(maxBytes / (1024u * 1024u)) + " MB (" +
               std::to_string(size) + " bytes); no level is that large";
    }
    return "";
}

std::string LevelFile::read(const std::string& path) {
    const std::string problem = fault(path);
    if (!problem.empty()) {
        throw TmxError(path + " " + problem);
    }
    std::ifstream file(path, std::ios::binary);
    std::string text;
    char chunk[65536];
    // The file may have grown since it was measured: never more than the limit.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        // The last read usually fails for want of a full chunk but still delivers bytes: 70000
        // bytes arrive as 65536 and then 4464.
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
        if (text.size() > maxBytes) {
            throw TmxError(path + " grew past " + std::to_string(maxBytes / (1024u * 1024u)) +
                           " MB while it was read");
        }
    }
    return text;
}
