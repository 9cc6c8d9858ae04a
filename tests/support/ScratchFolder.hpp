#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A path in the system's temporary folder that no other test process uses:
// test programs run side by side, and a shared name would let one overwrite
// a file another is reading.
inline std::string privateTempPath(const std::string& name) {
    return std::filesystem::temp_directory_path().string() + "/vesperkin-" +
           std::to_string(::getpid()) + "-" + name;
}

// The names of the files in the folder, sorted.
inline std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A private folder for the files a test makes, removed with it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : root_(std::filesystem::temp_directory_path() /
                ("vesperkin-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path(const std::string& name = "") const { return (root_ / name).string(); }

    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }

    // What the file holds; empty when there is none.
    std::string read(const std::string& name) const {
        std::ifstream file(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    // The start of the source file, the fraction kept of its bytes: a file cut short.
    std::string writeCutOf(const std::string& source, const std::string& name,
                           double kept = 0.5) const {
        std::ifstream file(source, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        return write(
            name,
            text.substr(0, static_cast<std::size_t>(static_cast<double>(text.size()) * kept)));
    }

private:
    std::filesystem::path root_;
};
