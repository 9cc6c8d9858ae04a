#include "app/ReplayCommands.hpp"

#include <SFML/Window/Event.hpp>
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>

#include "app/CommandLine.hpp"
#include "app/DisplayCheck.hpp"
#include "app/GameAssembly.hpp"
#include "app/ReplayViewer.hpp"
#include "core/Application.hpp"
#include "core/GameClock.hpp"
#include "core/StateManager.hpp"
#include "match/GameState.hpp"
#include "replay/ReplayFile.hpp"
#include "replay/ReplayRecorder.hpp"
#include "replay/ReplayVerifier.hpp"
#include "scene/TextureCache.hpp"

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

std::shared_ptr<sf::RenderWindow> hiddenWindow() {
    auto window = std::make_shared<sf::RenderWindow>();
    // The screens need a window to attach their widgets to; nothing is drawn in it.
    window->create(sf::VideoMode(64, 64, 32), "Vesperkin replay check", sf::Style::None);
    window->setVisible(false);
    return window;
}

int check(const std::string& path, const char* display, std::ostream& out) {
    if (path.empty()) {
        out << "--verify-replay: the replay's file name is empty\n";
        return 2;
    }
    ReplayVerifier::Outcome outcome;
    std::size_t checksums = 0;
    std::size_t frames = 0;
    try {
        // At once, before a window: a pipe would block the reading.
        ReplayFile::requireRegular(path);
        // The screens need a window, if only a hidden one.
        DisplayCheck::require(display);
        const Loaded loaded = load(path);
        checksums = loaded.replay->checksums.size();
        frames = loaded.replay->frames.size();
        TextureCache::instance().setPixelsNeeded(false);
        const auto application = GameAssembly::makeApplication(hiddenWindow);
        application->init();
        outcome = loaded.verifier->verify(*application);
        application->shutdown();
        TextureCache::instance().setPixelsNeeded(true);
    } catch (const ReplayError& error) {
        out << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        out << path << ": cannot be played: " << error.what() << "\n";
        return 2;
    }
    if (outcome.stoodStill) {
        out << path << ": " << stoodStill(outcome, frames) << "\n";
        return 1;
    }
    if (outcome.same) {
        out << path << ": the same world in all " << checksums << " checksums of " << frames
            << " frames\n";
        return 0;
    }
    out << path << ": the world differs at simulation frame " << outcome.frame << " (second "
        << std::fixed << std::setprecision(2) << outcome.second << "): checksum " << std::hex
        << std::setw(16) << std::setfill('0') << outcome.found << ", recorded " << std::setw(16)
        << outcome.expected << "\n";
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

int ReplayCommands::verify(const std::string& path, const char* display, std::ostream& out) {
    const int code = check(path, display, out);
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
