/*
 * Keeps two copies of the settings: the values in force and those meant for the file, which differ
 * only while a full-screen override stands. A change updates both, applies the first and saves the
 * second. An override has to come after load(), since reading a file overwrites both copies.
 */
#include "settings/CurrentSettings.hpp"

#include <ostream>

#include "settings/SettingsFile.hpp"

namespace fs = std::filesystem;

CurrentSettings& CurrentSettings::instance() {
    static CurrentSettings settings;
    return settings;
}

void CurrentSettings::load(const fs::path& file, std::ostream& messages) {
    file_ = file;
    // Later save failures are reported here too, so the stream must outlive every save or be
    // dropped by reset().
    messages_ = &messages;
    saveFailureReported_ = false;
    if (file_.empty()) {
        return;
    }
    const SettingsFile::Reading reading = SettingsFile::read(file_);
    values_ = saved_ = reading.settings;
    if (reading.problems.empty()) {
        return;
    }
    for (const std::string& problem : reading.problems) {
        messages << problem << "\n";
    }
    fs::path broken = file_;
    broken += ".broken";
    std::error_code error;
    fs::copy_file(file_, broken, fs::copy_options::overwrite_existing, error);
    if (error) {
        messages << file_.string() << ": cannot be kept as " << broken.string() << " ("
                 << error.message() << ")\n";
        // Without a copy the damaged file is left alone rather than written over.
        return;
    }
    messages << file_.string() << ": kept as " << broken.string()
             << "; the settings read are written anew\n";
    save();
}

void CurrentSettings::overrideFullScreen(bool fullScreen) {
    fullScreenOverride_ = fullScreen;
    values_.fullScreen = fullScreen;
}

// With true in the file and an override of false, a volume change arrives with false and the file
// keeps true; choosing true ends the override and is saved.
void CurrentSettings::change(const Settings& next) {
    Settings toSave = next;
    // An overridden value the player has not changed stays as the file has it.
    if (fullScreenOverride_ && next.fullScreen == *fullScreenOverride_) {
        toSave.fullScreen = saved_.fullScreen;
    } else {
        fullScreenOverride_.reset();
    }
    values_ = next;
    saved_ = toSave;
    applyAll();
    save();
}

void CurrentSettings::applyAll() const {
    if (apply) {
        apply(values_);
    }
}

void CurrentSettings::save() {
    if (file_.empty()) {
        return;
    }
    const std::string failure = SettingsFile::write(file_, saved_);
    if (failure.empty() || saveFailureReported_) {
        return;
    }
    // Stays set until the next load() or reset().
    saveFailureReported_ = true;
    if (messages_ != nullptr) {
        *messages_ << "settings not saved: " << failure << "; they last until the game ends"
                   << std::endl;
    }
}

void CurrentSettings::reset() {
    values_ = saved_ = Settings();
    fullScreenOverride_.reset();
    file_.clear();
    messages_ = nullptr;
    saveFailureReported_ = false;
    apply = nullptr;
}
