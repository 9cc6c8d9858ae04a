/*
 * Keeps a short list of unique addresses, newest first, and mirrors it in a text file. load()
 * fills the list from the file, dropping what usable() refuses; remember() puts an address in
 * front through add() and then writes the whole list back. With an empty path load() just clears
 * the list and remember() changes memory alone.
 */
#include "online/RecentHosts.hpp"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <utility>

#include "net/NetAddress.hpp"
#include "settings/WholeFile.hpp"

namespace fs = std::filesystem;

namespace {

std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

}  // namespace

RecentHosts::RecentHosts(fs::path file) : file_(std::move(file)) {}

fs::path RecentHosts::besideSettings(const fs::path& settingsFile) {
    // The empty path is passed on as it is, since joining fileName to it would name a file in the
    // working directory.
    return settingsFile.empty() ? fs::path() : settingsFile.parent_path() / fileName;
}

bool RecentHosts::usable(const std::string& address) {
    std::string whyNot;
    return address.size() <= maxAddressLength && NetAddress::parse(address, whyNot).has_value();
}

void RecentHosts::load(std::ostream& messages) {
    addresses_.clear();
    if (file_.empty()) {
        return;
    }
    const WholeFile::Reading reading = WholeFile::read(file_, maxFileBytes);
    if (!reading.problem.empty()) {
        messages << file_.string() << ": " << reading.problem << "; no recent addresses\n";
        return;
    }
    std::istringstream lines(reading.text);
    std::string line;
    // The size is tested first, so no further line is read once five are held.
    while (addresses_.size() < kept && std::getline(lines, line)) {
        const std::string address = trimmed(line);
        // The first of two equal lines wins, which keeps the newer place.
        if (usable(address) &&
            std::find(addresses_.begin(), addresses_.end(), address) == addresses_.end()) {
            addresses_.push_back(address);
        }
    }
}

void RecentHosts::remember(const std::string& address, std::ostream& messages) {
    if (!usable(address)) {
        return;
    }
    add(address);
    if (file_.empty()) {
        return;
    }
    std::string text;
    for (const std::string& kept : addresses_) {
        text += kept + "\n";
    }
    const std::string problem = WholeFile::write(file_, text);
    if (!problem.empty() && !writeFailureReported_) {
        writeFailureReported_ = true;
        messages << "The recent addresses are not kept: " << problem << "\n";
    }
}

void RecentHosts::add(const std::string& address) {
    // Removing the address first moves a known one to the front: B joined again in A, B, C gives
    // B, A, C.
    addresses_.erase(std::remove(addresses_.begin(), addresses_.end(), address), addresses_.end());
    addresses_.insert(addresses_.begin(), address);
    if (addresses_.size() > kept) {
        addresses_.resize(kept);
    }
}
