#include "app/ReplayCommands.hpp"

#include <SFML/Window/Event.hpp>
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>

#include "app/CommandLine.hpp"
#include "app/GameAssembly.hpp"
#include "app/ReplayViewer.hpp"
#include "core/Application.hpp"
#include "core/GameClock.hpp"
#include "core/StateManager.hpp"
#include "match/GameState.hpp"
#include "replay/MatchReplayFile.hpp"
#include "replay/MatchReplayVerifier.hpp"
#include "replay/ReplayFile.hpp"
#include "replay/ReplayLevel.hpp"
#include "replay/ReplayRecorder.hpp"
#include "replay/ReplayVerifier.hpp"

namespace {

struct Loaded {
    std::shared_ptr<const Replay> replay;
    std::unique_ptr<ReplayVerifier> verifier;
};

// Throws ReplayError for a replay this game cannot play.
Loaded load(const std::string& path) {
    Loaded loaded;
    loaded.replay = std::make_shared<const Replay>(ReplayFile::load(path));
    const std::string level = ReplayVerifier::findLevel(*loaded.replay);
    loaded.verifier =
        std::make_unique<ReplayVerifier>(loaded.replay, CommandLine::version(), level);
    return loaded;
}

// The loaded replay, or nothing after its reason went to out.
std::optional<Loaded> loadOrSay(const std::string& path, std::ostream& out) {
    try {
        return load(path);
    } catch (const ReplayError& error) {
        out << error.what() << "\n";
        return std::nullopt;
    }
}

std::string stoodStill(const ReplayVerifier::Outcome& outcome, std::size_t frames) {
    std::ostringstream text;
    text << "the match stood still at simulation frame " << outcome.frame << " (second "
         << std::fixed << std::setprecision(2) << outcome.second
         << ") and played on no more: " << outcome.frame << " of its " << frames
         << " recorded frames played in " << outcome.steps << " frames";
    return text.str();
}

std::string second(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

std::string hex(std::uint64_t value) {
    std::ostringstream text;
    text << std::hex << std::setw(16) << std::setfill('0') << value;
    return text.str();
}

// The match played through the simulation alone: no window, picture, font or sound.
int check(const std::string& path, std::ostream& out) {
    if (path.empty()) {
        out << "--verify-replay: the replay's file name is empty\n";
        return 2;
    }
    MatchReplayVerifier::Outcome outcome;
    std::shared_ptr<const MatchReplay> replay;
    try {
        // At once: a pipe would block the reading.
        ReplayFile::requireRegular(path);
        replay = std::make_shared<const MatchReplay>(MatchReplayFile::load(path));
        MatchReplayVerifier verifier(replay, ReplayLevel::find(replay->levelName));
        outcome = verifier.finish();
    } catch (const ReplayError& error) {
        out << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        out << path << ": cannot be played: " << error.what() << "\n";
        return 2;
    }
    const std::size_t frames = replay->frames.size();
    if (outcome.endedEarly) {
        out << path << ": the match was over at simulation frame " << outcome.frame << " (second "
            << second(outcome.second) << ") and played on no more: " << outcome.frame << " of its "
            << frames << " recorded frames played\n";
        return 1;
    }
    if (outcome.same) {
        out << path << ": the same world in all " << replay->checksums.size() + 1
            << " checksums of " << frames << " frames\n";
        return 0;
    }
    out << path << ": the world differs at simulation frame " << outcome.frame << " (second "
        << second(outcome.second) << "): checksum " << hex(outcome.found) << ", recorded "
        << hex(outcome.expected) << "\n";
    return 1;
}

}  // namespace

void ReplayCommands::recordInto(Application& application, ReplayRecorder& recorder) {
    auto before = std::move(application.afterSimulationFrame);
    application.afterSimulationFrame = [before, &recorder] {
        if (before) {
            before();
        }
        recorder.afterFrame(dynamic_cast<const GameState*>(StateManager::instance().current));
    };
}

int ReplayCommands::verify(const std::string& path, std::ostream& out) {
    const int code = check(path, out);
    // Said before anything at exit can end the process.
    out.flush();
    return code;
}

std::string ReplayCommands::show(Application& application, const std::string& path,
                                 std::ostream& out) {
    std::optional<ReplayViewer> viewer;
    std::shared_ptr<const Replay> replay;
    try {
        Loaded loaded = load(path);
        replay = loaded.replay;
        viewer.emplace(application, replay, ReplayVerifier::findLevel(*replay));
        viewer->start();
    } catch (const ReplayError& error) {
        return error.what();
    }
    bool toldStill = false;
    GameClock clock;
    sf::RenderWindow& window = *application.window;
    while (window.isOpen() && !viewer->done()) {
        sf::Event event;
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::Closed) {
                // The game's window closed quits the game, from the replays screen too.
                window.close();
            } else if (event.type == sf::Event::Resized) {
                Application::fitPicture(
                    window, sf::Vector2f(Application::pictureWidth, Application::pictureHeight));
            }
            viewer->handle(event);
        }
        viewer->advance(clock.restart());
        if (viewer->verifier().outcome().stoodStill && !toldStill) {
            toldStill = true;
            out << path << ": " << stoodStill(viewer->verifier().outcome(), replay->frames.size())
                << "\n";
        }
        application.render();
        viewer->draw(window);
        window.display();
    }
    return "";
}

int ReplayCommands::watch(const std::string& path, bool fullScreen, std::ostream& out) {
    if (path.empty()) {
        out << "--replay: the replay's file name is empty\n";
        return 2;
    }
    // Said before a window opens.
    if (!loadOrSay(path, out)) {
        return 2;
    }
    const auto application = GameAssembly::makeApplication(
        [fullScreen] { return Application::createGameWindow(fullScreen); });
    application->init();
    const std::string problem = show(*application, path, out);
    if (!problem.empty()) {
        out << problem << "\n";
    }
    application->shutdown();
    return problem.empty() ? 0 : 2;
}
