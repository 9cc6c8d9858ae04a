#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "app/CommandLine.hpp"
#include "core/Application.hpp"

class ComponentFactory;
class CurrentSettings;
class MatchReplayRecorder;
struct Settings;
class StateManager;

// Puts the game together from its layers: the screens the frame loop runs and
// the map builders of the actors and the match, which the level below them
// cannot name.
class GameAssembly {
public:
    // The game with its screens, in the window the factory opens, its frame
    // loop hooked to the online matches. It starts with the intro, or with
    // --host or --join on the online screen, the session opened (on the
    // menu, which says why, when it cannot be).
    // menuNotice: a line the menu shows on its first visit (the settings
    // file's problems). recorder: records every match played (none when
    // null); it must outlive the application's screens (its shutdown).
    static std::unique_ptr<Application> makeApplication(Application::WindowFactory makeWindow,
                                                        const GameOptions& options = {},
                                                        std::string menuNotice = {},
                                                        MatchReplayRecorder* recorder = nullptr);
    // The settings loader's report on the file, one problem a line, as one
    // line for the menu: "settings.toml line 3: music_volume: ...; kept the
    // rest; the old file is settings.toml.broken". Empty when it reported nothing.
    static std::string settingsNotice(const std::string& report, const std::string& file);
    // Opens the session --host or --join asks for; the first screen.
    static std::string openSession(const GameOptions& options, StateManager& states);

    // Puts the settings into effect now and whenever they change.
    static void followSettings(Application& application, CurrentSettings& settings);
    static void applySettings(Application& application, const Settings& settings);
    // Registers the screens and the map builders; returns the first screen's name.
    static std::string assemble(StateManager& states);
    static void registerScreens(StateManager& states);
    // Checks the level with the game's builders and prints its problems; 1 when there are
    // errors, else 0.
    static int checkLevel(const std::string& path, std::ostream& out);
};
