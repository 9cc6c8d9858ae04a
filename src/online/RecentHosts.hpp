#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// The addresses this game joined last, newest first, kept in a small file
// of the config folder ("recent-hosts.txt", one address a line) so that a
// player on a pad picks one instead of typing it.
class RecentHosts {
public:
    static constexpr std::size_t kept = 5;
    // Five addresses are a few hundred bytes; a larger file is not read.
    static constexpr std::uintmax_t maxFileBytes = 4 * 1024;
    static constexpr const char* fileName = "recent-hosts.txt";
    // The longest address kept, and typed: a host name and a port fit.
    static constexpr std::size_t maxAddressLength = 48;

    // file: where they are kept; empty keeps them in memory only.
    explicit RecentHosts(std::filesystem::path file = {});

    // The file beside the settings file; empty when the settings have none.
    static std::filesystem::path besideSettings(const std::filesystem::path& settingsFile);
    // An address the game can join (an IPv4 address or host name, with or
    // without a port) and no longer than maxAddressLength.
    static bool usable(const std::string& address);

    // Reads the file again. A missing file is no addresses; a file larger
    // than maxFileBytes is not read; lines that are not usable addresses,
    // repeats and lines past the fifth are left out. Problems are one line
    // each on messages.
    void load(std::ostream& messages);
    // Newest first, at most `kept`.
    const std::vector<std::string>& addresses() const { return addresses_; }
    // Puts the address first (once), keeps the newest five and writes the
    // file whole. An unusable address changes nothing. A file that cannot be
    // written is reported on messages the first time only; the addresses
    // are kept in memory.
    void remember(const std::string& address, std::ostream& messages);
    const std::filesystem::path& file() const { return file_; }

private:
    void add(const std::string& address);

    std::filesystem::path file_;
    std::vector<std::string> addresses_;
    bool writeFailureReported_ = false;
};
