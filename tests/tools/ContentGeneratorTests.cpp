/*
 * Runs the content generator into scratch folders and compares what it writes byte for byte:
 * between two runs, with the committed assets, and around files that were there before. The
 * generator's own list of files drives the comparison and also gives the number of files expected.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ContentGenerator.hpp"
#include "support/RealAssets.hpp"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchFolder {
public:
    // The process id keeps test programs running at once apart, and the name keeps folders within
    // one test apart. Whatever already lies at that path is deleted first.
    explicit ScratchFolder(const std::string& name)
        : path(fs::temp_directory_path() /
               ("vesperkin-content-" + std::to_string(::getpid()) + "-" + name)) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() { fs::remove_all(path); }

    const fs::path path;
};

TEST(ContentGeneratorTest, TwoRunsWriteTheSameBytesAsTheCommittedContent) {
    ScratchFolder first("first");
    ScratchFolder second("second");
    generateContent(first.path.string());
    generateContent(second.path.string());

    for (const std::string& file : contentFiles()) {
        const std::string bytes = bytesOf(first.path / file);
        EXPECT_FALSE(bytes.empty()) << file;
        // Compared inside EXPECT_TRUE so that a failure prints the file's name rather than its
        // binary content.
        EXPECT_TRUE(bytes == bytesOf(second.path / file)) << file << " differs between runs";
        // Content changed in the generator but not written again with tools/content/run.sh.
        EXPECT_TRUE(bytes == bytesOf(RealAssets::path(file))) << file << " is not up to date";
    }
}

TEST(ContentGeneratorTest, WritesOnlyItsOwnFilesAndNeverTheLevel) {
    ScratchFolder folder("level");
    const std::string level = "<map>edited in Tiled</map>";
    std::ofstream(folder.path / "Map.tmx", std::ios::binary) << level;
    std::ofstream(folder.path / "Textures-note.txt", std::ios::binary) << "an artist's file";

    generateContent(folder.path.string());

    EXPECT_EQ(bytesOf(folder.path / "Map.tmx"), level);
    EXPECT_EQ(bytesOf(folder.path / "Textures-note.txt"), "an artist's file");
    const auto files = contentFiles();
    EXPECT_EQ(std::count(files.begin(), files.end(), "Map.tmx"), 0);
    // The generator must write its listed files and nothing more; the 2 added below are the map
    // and the note placed here beforehand.
    std::size_t written = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path)) {
        written += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(written, files.size() + 2);
}

}  // namespace
