#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>

#include "settings/Settings.hpp"
#include "settings/SettingsFile.hpp"

// The settings the game runs with: read from the settings file at start,
// changed by the settings screen, saved whole after every change. A file
// that cannot be written is reported once and the game plays on with the
// settings in memory.
class CurrentSettings {
public:
    static CurrentSettings& instance();

    // Reads the file; each problem is one line on messages. A file with
    // problems is kept beside it as "settings.toml.broken" and written anew
    // with what could be read. A file that cannot be read, or kept so, is
    // left as it is: nothing is saved this run. An empty path (no folder for
    // settings): the defaults, nothing saved, and messages say so.
    void load(const std::filesystem::path& file, std::ostream& messages);
    // The same with the file already read (tests: a file that cannot be read).
    void load(const std::filesystem::path& file, const SettingsFile::Reading& reading,
              std::ostream& messages);
    // For this run only, as a command-line option asks: the file keeps its own.
    void overrideFullScreen(bool fullScreen);
    // Takes new values, applies them and saves them.
    void change(const Settings& next);
    // Applies the values as they are (start-up).
    void applyAll() const;
    const Settings& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }
    // Back to the defaults, no file and nothing applied (tests).
    void reset();

    // Puts the values into effect: volumes, window, keys, pads. Set by the program.
    std::function<void(const Settings&)> apply;

private:
    void save();
    void keepBroken();
    void leaveAsItIs();

    Settings values_;
    // What the file holds: values_ without this run's overrides.
    Settings saved_;
    std::optional<bool> fullScreenOverride_;
    std::filesystem::path file_;
    std::ostream* messages_ = nullptr;
    bool saveFailureReported_ = false;
    // The file could not be read or kept: writing would lose it.
    bool fileLeftAsItIs_ = false;
};
