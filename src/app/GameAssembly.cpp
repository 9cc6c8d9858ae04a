/*
 * Wires the screens, the settings and the online matches to one Application. makeApplication hands
 * the Application a callback that registers the screens, ties the recorder, the replay watching
 * and the menu's notice to them, and picks the first screen; it looks the screens up by name, so
 * assemble has to run before the rest of it. Settings reach the running game through the callback
 * followSettings installs, which passes them to the application and to shared, process-wide
 * objects. Two text jobs stand beside this: shortening the settings report to one menu line, and
 * checking a level file.
 */
#include "app/GameAssembly.hpp"

#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/ReplayCommands.hpp"
#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "core/KeyboardLayout.hpp"
#include "core/PlayerColours.hpp"
#include "core/RandomSource.hpp"
#include "core/RumbleStrength.hpp"
#include "core/SoundManager.hpp"
#include "core/StateManager.hpp"
#include "level/ComponentFactory.hpp"
#include "level/MapLoader.hpp"
#include "level/NumberParsing.hpp"
#include "match/ComputerOpponent.hpp"
#include "match/GameState.hpp"
#include "match/LevelCheck.hpp"
#include "online/OnlineMatch.hpp"
#include "online/OnlineState.hpp"
#include "replay/MatchReplayRecorder.hpp"
#include "replay/ReplaysState.hpp"
#include "scene/AssetFolder.hpp"
#include "screens/CreditsState.hpp"
#include "screens/EndState.hpp"
#include "screens/InfoState.hpp"
#include "screens/IntroState.hpp"
#include "screens/MenuState.hpp"
#include "screens/SettingsState.hpp"
#include "settings/CurrentSettings.hpp"

namespace {

}  // namespace

std::unique_ptr<Application> GameAssembly::makeApplication(Application::WindowFactory makeWindow,
                                                           const GameOptions& options,
                                                           std::string menuNotice,
                                                           MatchReplayRecorder* recorder) {
    // The replays screen shows a replay in this application, made below.
    auto made = std::make_shared<Application*>(nullptr);
    // The application's address is not known while its own callback is being built, so the
    // callback gets a shared cell, still null here and filled once the application exists. It may
    // be read only later, when a replay is chosen, and not while the screens are being set up.
    auto application = std::make_unique<Application>(
        std::move(makeWindow), [options, menuNotice, made, recorder](StateManager& states) {
            const std::string first = assemble(states);
            // The cast gives null for a screen of another type, and the link to it is then left
            // out without stopping the start.
            auto* game = dynamic_cast<GameState*>(states.getState("game"));
            if (recorder != nullptr && game != nullptr) {
                ReplayCommands::recordInto(*game, *recorder);
            }
            if (auto* replays = dynamic_cast<ReplaysState*>(states.getState("replays"))) {
                // show runs a frame loop of its own, so this call returns only when the viewer is
                // left or the replay was refused. In both cases the current screen is set back to
                // the replays, and the returned text, empty when all went well, lets that screen
                // say why nothing was shown.
                replays->watch = [made](const std::string& path) {
                    const std::string problem = ReplayCommands::show(**made, path, std::cerr);
                    StateManager::instance().switchState("replays");
                    return problem;
                };
            }
            if (auto* menu = dynamic_cast<MenuState*>(states.getState("menu"))) {
                menu->notice = menuNotice;
            }
            const bool online = options.hostPort || !options.joinAddress.empty();
            // openSession comes after the notice was set above, so a session that cannot be opened
            // replaces the settings notice with its own message.
            return online ? openSession(options, states) : first;
        });
    *made = application.get();
    OnlineMatch& online = OnlineMatch::instance();
    online.gameVersion = CommandLine::version();
    if (options.lobby) {
        online.lobbyAddress = options.lobby;
    }
    // The version and the lobby address are set before the frame loop is hooked up; without a
    // lobby option the address OnlineMatch already has stays.
    online.attach(*application);
    return application;
}

std::string GameAssembly::settingsNotice(const std::string& report, const std::string& file) {
    const std::string name = std::filesystem::path(file).filename().string();
    std::istringstream lines(report);
    std::string first;
    int problems = 0;
    // The file as it was could not be kept beside it.
    std::string ending = "; kept the rest";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(file + ":", 0) != 0) {
            continue;
        }
        if (line.rfind(file + ": kept as ", 0) == 0) {
            // Lines about keeping the old file only choose the ending and are not counted as
            // problems. The count rises only once a line has passed both tests for them, so the
            // first real problem is the one shown wherever those lines stand.
            ending = "; kept the rest; the old file is " + name + ".broken";
        } else if (line.find(": cannot be kept as ") == std::string::npos && problems++ == 0) {
            first = line.substr(file.size() + 1);
        }
    }
    if (problems == 0) {
        return "";
    }
    // "3: key: what" names a line; a problem of the whole file does not.
    const std::size_t digits = first.find_first_not_of("0123456789");
    // A problem of the whole file starts with a space after the path's colon, so the first
    // non-digit is at 0 and no line number is printed. A text of digits alone, or an empty one,
    // gives npos and is not numbered either.
    const bool numbered = digits != 0 && digits != std::string::npos && first[digits] == ':';
    std::string notice =
        numbered ? name + " line " + first.substr(0, digits) + ":" + first.substr(digits + 1)
                 : name + ":" + first;
    // The first problem is already spelled out, so three problems read "(and 2 more)".
    if (problems > 1) {
        notice += " (and " + std::to_string(problems - 1) + " more)";
    }
    return notice + ending;
}

std::string GameAssembly::openSession(const GameOptions& options, StateManager& states) {
    OnlineMatch& online = OnlineMatch::instance();
    // A host port wins when both a port and an address are given.
    const bool opened =
        options.hostPort ? online.host(*options.hostPort) : online.join(options.joinAddress);
    if (opened) {
        if (auto* screen = dynamic_cast<OnlineState*>(states.getState("online"))) {
            // When joining there is no host port, so the screen keeps the port it already has.
            screen->follow(options.hostPort.value_or(screen->port), options.joinAddress);
        }
        // Until the game has an online screen the session waits behind the menu.
        return states.states.count("online") != 0 ? "online" : "menu";
    }
    if (auto* menu = dynamic_cast<MenuState*>(states.getState("menu"))) {
        menu->notice = online.message();
    }
    return "menu";
}

void GameAssembly::followSettings(Application& application, CurrentSettings& settings) {
    // The callback holds a reference to the application, so the application must still exist
    // whenever settings are applied. It is installed before applyAll so that the present values go
    // through it too.
    settings.apply = [&application](const Settings& values) { applySettings(application, values); };
    settings.applyAll();
}

void GameAssembly::applySettings(Application& application, const Settings& settings) {
    SoundManager& sound = SoundManager::instance();
    sound.setMusicVolume(static_cast<float>(settings.musicVolume));
    sound.setEffectsVolume(static_cast<float>(settings.effectsVolume));
    application.setFullScreen(settings.fullScreen);
    application.setFrameLimit(settings.frameLimit);
    // The keys are indexed by player, so the settings must hold an entry for each of the
    // keyboardPlayers.
    for (int player = 0; player < KeyboardLayout::keyboardPlayers; ++player) {
        KeyboardLayout::bind(player, settings.keys[static_cast<std::size_t>(player)]);
    }
    Controller::swapThrowAndDash = settings.swapThrowAndDash;
    rumbleStrength::set(settings.rumbleStrength);
    playerColours::setColourBlindSafe(settings.colourBlindColours);
}

std::string GameAssembly::assemble(StateManager& states) {
    registerScreens(states);
    return "intro";
}

void GameAssembly::registerScreens(StateManager& states) {
    // The names given here are the ones the lookups in makeApplication and openSession use;
    // renaming a screen means changing them there as well.
    states.addState("intro", std::make_unique<IntroState>());
    auto menu = std::make_unique<MenuState>();
    for (const ComputerLevel& level : ComputerLevel::all()) {
        menu->computerLevels.push_back(level.name);
    }
    menu->makeComputer = [](const std::string& level) {
        // From the game's random seam, so a fixed seed gives the same opponent.
        return std::make_unique<ComputerOpponent>(ComputerLevel::named(level),
                                                  RandomSource::engine()());
    };
    states.addState("menu", std::move(menu));
    states.addState("game", std::make_unique<GameState>());
    states.addState("end", std::make_unique<EndState>());
    states.addState("info", std::make_unique<InfoState>());
    states.addState("credits", std::make_unique<CreditsState>());
    states.addState("settings", std::make_unique<SettingsState>());
    states.addState("online", std::make_unique<OnlineState>());
    auto replays = std::make_unique<ReplaysState>();
    replays->folder = MatchReplayRecorder::defaultFolder();
    states.addState("replays", std::move(replays));
}

int GameAssembly::checkLevel(const std::string& path, std::ostream& out) {
    const std::vector<LevelProblem> problems =
        LevelCheck::check(path, ComponentFactory(), AssetFolder::get());
    out << LevelCheck::describe(path, problems);
    // Problems that are not errors are printed and still give 0; the "no problems" line appears
    // only when the list is empty.
    if (problems.empty()) {
        out << path << ": no problems\n";
    }
    return LevelCheck::hasErrors(problems) ? 1 : 0;
}

