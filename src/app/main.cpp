#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/CommandLine.hpp"
#include "app/CopyingStream.hpp"
#include "app/DisplayCheck.hpp"
#include "app/GameAssembly.hpp"
#include "app/ReplayCommands.hpp"
#include "core/GuardedRun.hpp"
#include "level/Arenas.hpp"
#include "net/RouterPortMapper.hpp"
#include "online/OnlineMatch.hpp"
#include "replay/MatchReplayRecorder.hpp"
#include "scene/AssetFolder.hpp"
#include "scene/GameObjectManager.hpp"
#include "settings/ConfigFolder.hpp"
#include "settings/CurrentSettings.hpp"
#include "ui/DefaultFont.hpp"

int main(int argc, char** argv) {
    int checkResult = 0;
    const int code = GuardedRun::run(
        [argc, argv, &checkResult] {
            const GameOptions options = CommandLine::parse(argc, argv);
            if (options.help) {
                std::cout << CommandLine::usage();
                return;
            }
            if (options.version) {
                std::cout << CommandLine::versionText();
                return;
            }
            // The content beside the executable's folder, whatever the working directory.
            AssetFolder::set(
                AssetFolder::locate(AssetFolder::candidates(AssetFolder::executablePath())));
            if (!options.checkLevel.empty()) {
                checkResult = GameAssembly::checkLevel(options.checkLevel, std::cout);
                return;
            }
            // The arenas live in the folder just found.
            Arenas::instance().reset();
            // Its own exit codes; no display needed.
            if (options.verifyReplay) {
                checkResult = ReplayCommands::verify(*options.verifyReplay, std::cout);
                return;
            }
            // Everything from here on opens a window.
            DisplayCheck::require(std::getenv("DISPLAY"));
            if (options.replay) {
                checkResult = ReplayCommands::watch(*options.replay, options.fullScreen, std::cerr);
                return;
            }
            if (!options.level.empty()) {
                Arenas::instance().choose(options.level);
            }
            // Without text no menu can be read: stop here, as without the level.
            ui::DefaultFont::require();
            CurrentSettings& settings = CurrentSettings::instance();
            // Kept for the whole run: the settings report a failed save there later.
            static CopyingStream settingsReport(std::cerr);
            settings.load(ConfigFolder::settingsFile(), settingsReport);
            const std::string notice =
                GameAssembly::settingsNotice(settingsReport.copy(), settings.file().string());
            // --windowed wins over the file for this run.
            if (!options.fullScreen) {
                settings.overrideFullScreen(false);
            }
            const bool fullScreen = settings.values().fullScreen;
            MatchReplayRecorder recorder(MatchReplayRecorder::defaultFolder(),
                                         CommandLine::version());
            const auto application = GameAssembly::makeApplication(
                [fullScreen] { return Application::createGameWindow(fullScreen); }, options, notice,
                &recorder);
            application->manageDisplay(fullScreen);
            GameAssembly::followSettings(*application, settings);
            // The program's hosting asks the home router for its port; the
            // tests and tools, which put the game together too, ask none.
            OnlineMatch::instance().makePortMapper = [] {
                return std::make_unique<RouterPortMapper>();
            };
            application->run();
            recorder.finish();
        },
        std::cerr);
    // Objects still alive after an error leave the draw layers now, while
    // their manager still exists.
    GameObjectManager::instance().reset();
    return code != 0 ? code : checkResult;
}
