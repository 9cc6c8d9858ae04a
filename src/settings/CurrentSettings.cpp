/*
 * Holds the settings twice: values_ is what the game plays with, saved_ what goes to the file, and
 * they part only over the full-screen override. load fills both and settles whether the file may
 * be written at all; change stores new values, applies them and then saves. save does nothing
 * without a path or once the file is to be left alone, so its callers need not ask first.
 */
#include "settings/CurrentSettings.hpp"

#include <ostream>

#include "settings/ConfigFolder.hpp"

namespace fs = std::filesystem;

CurrentSettings& CurrentSettings::instance() {
    static CurrentSettings settings;
    return settings;
}

void CurrentSettings::load(const fs::path& file, std::ostream& messages) {
    load(file, file.empty() ? SettingsFile::Reading() : SettingsFile::read(file), messages);
}

void CurrentSettings::load(const fs::path& file, const SettingsFile::Reading& reading,
                           std::ostream& messages) {
    file_ = file;
    // Only the address is kept: the stream has to outlive later changes, until reset or another
    // load.
    messages_ = &messages;
    saveFailureReported_ = false;
    fileLeftAsItIs_ = false;
    // This overwrites an override set earlier, so overrideFullScreen has to come after load.
    values_ = saved_ = reading.settings;
    if (file_.empty()) {
        messages << "settings are not kept: " << ConfigFolder::noFolder
                 << "; the game plays with the defaults\n";
        return;
    }
    for (const std::string& problem : reading.problems) {
        messages << problem << "\n";
    }
    if (reading.unreadable) {
        leaveAsItIs();
    } else if (!reading.problems.empty()) {
        keepBroken();
    }
}

void CurrentSettings::keepBroken() {
    fs::path broken = file_;
    broken += ".broken";
    std::error_code error;
    // The copy comes before save, which writes over the original; when it fails, saving is barred
    // for the run.
    fs::copy_file(file_, broken, fs::copy_options::overwrite_existing, error);
    if (error) {
        *messages_ << file_.string() << ": cannot be kept as " << broken.string() << " ("
                   << error.message() << ")\n";
        leaveAsItIs();
        return;
    }
    *messages_ << file_.string() << ": kept as " << broken.string()
               << "; the settings read are written anew\n";
    save();
}

void CurrentSettings::leaveAsItIs() {
    fileLeftAsItIs_ = true;
    *messages_ << file_.string() << ": left as it is; changes last until the game ends\n";
}

void CurrentSettings::overrideFullScreen(bool fullScreen) {
    fullScreenOverride_ = fullScreen;
    values_.fullScreen = fullScreen;
}

void CurrentSettings::change(const Settings& next) {
    // With true in the file and an override of false, a new volume with full screen still false
    // saves true; choosing true ends the override and is saved as chosen.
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
    if (file_.empty() || fileLeftAsItIs_) {
        return;
    }
    const std::string failure = SettingsFile::write(file_, saved_);
    // Later changes still try to write; only the message is held back.
    if (failure.empty() || saveFailureReported_) {
        return;
    }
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
    fileLeftAsItIs_ = false;
    apply = nullptr;
}
