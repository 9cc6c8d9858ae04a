/*
 * Records matches through the match screen's watch callbacks, and plays recorded ones back either
 * in a window or through the simulation alone. recordInto chains onto the callbacks already set;
 * verify loads a file, lets a MatchReplayVerifier run it to its end and turns the outcome into an
 * exit code. show runs a frame loop around a ReplayViewer in an application whose window is
 * already open, while watch first builds and starts such an application and then calls show. A
 * replay that cannot be played surfaces as a ReplayError, which these functions turn into text or
 * the code 2.
 */
#include "app/ReplayCommands.hpp"

#include <SFML/Window/Event.hpp>
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>

#include "app/GameAssembly.hpp"
#include "app/ReplayViewer.hpp"
#include "core/Application.hpp"
#include "core/GameClock.hpp"
#include "core/InputManager.hpp"
#include "match/GameState.hpp"
#include "replay/MatchReplayFile.hpp"
#include "replay/MatchReplayRecorder.hpp"
#include "replay/MatchReplayVerifier.hpp"
#include "replay/RegularFile.hpp"
#include "replay/ReplayDevice.hpp"
#include "replay/ReplayLevel.hpp"
#include "replay/ReplayPlayback.hpp"

namespace {

// A replay whose match the match screen can play, and its level file;
// throws ReplayError for one it cannot.
struct Playable {
    std::shared_ptr<const MatchReplay> replay;
    std::string levelPath;

    // The steps depend on each other: the level is looked up by the name stored in the loaded
    // replay, and the playback needs both. The playback built here is dropped at once, as only its
    // constructor's checks are wanted.
    static Playable of(const std::string& path) {
        Playable playable;
        playable.replay = std::make_shared<const MatchReplay>(MatchReplayFile::load(path));
        playable.levelPath = ReplayLevel::find(playable.replay->levelName);
        // Refuses what the match screen would play otherwise than recorded.
        ReplayPlayback(playable.replay, playable.levelPath);
        return playable;
    }
};

std::string stoodStill(const ReplayPlayback& playback) {
    std::ostringstream text;
    const std::uint64_t frame = playback.playedFrames();
    text << "the match stood still at simulation frame " << frame << " (second " << std::fixed
         << std::setprecision(2) << static_cast<double>(frame) / sim::framesPerSecond
         << ") and played on no more: " << frame << " of its " << playback.replay().frames.size()
         << " recorded frames played in " << playback.steps() << " frames";
    return text.str();
}

// A replay in a slot: the match is one being watched.
bool watchingAReplay() {
    // An empty slot holds a null device, for which the cast gives null too, so it simply does not
    // count as a replay.
    const InputManager& input = InputManager::instance();
    for (int slot = 0; slot < InputManager::slotCount; ++slot) {
        if (dynamic_cast<const ReplayDevice*>(input.slot(slot).device.get()) != nullptr) {
            return true;
        }
    }
    return false;
}

// What sits in each slot, as the menu names it ("online (Robin, 42 ms)").
MatchReplayRecorder::Names slotNames() {
    MatchReplayRecorder::Names names;
    for (std::size_t slot = 0; slot < 2; ++slot) {
        names[slot] = InputManager::instance().slot(static_cast<int>(slot)).deviceName();
    }
    return names;
}

// Who played each side, as the winner screen names them.
MatchReplayRecorder::Names playerNames(const GameState& game) {
    // These names come from the match's result, so they are asked for when the match has ended,
    // while slotNames reads the seats as they are at its start.
    const MatchResult result = game.result();
    MatchReplayRecorder::Names names;
    for (std::size_t side = 0; side < result.sides.size(); ++side) {
        names[side] = result.sides[side].device;
    }
    return names;
}

std::string second(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

std::string hex(std::uint64_t value) {
    std::ostringstream text;
    // The value is padded to sixteen digits so that the found and the recorded checksum have the
    // same width and can be compared by eye: 42 becomes 000000000000002a.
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
        RegularFile::require(path);
        replay = std::make_shared<const MatchReplay>(MatchReplayFile::load(path));
        MatchReplayVerifier verifier(replay, ReplayLevel::find(replay->levelName));
        outcome = verifier.finish();
    } catch (const ReplayError& error) {
        // A ReplayError's text is printed as it stands; other exceptions know nothing of the
        // replay, so the file's path is put before theirs.
        out << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        out << path << ": cannot be played: " << error.what() << "\n";
        return 2;
    }
    const std::size_t frames = replay->frames.size();
    // Tested before the checksums: a match that was over before its record counts as a difference,
    // whatever the checksums compared so far said.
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

void ReplayCommands::recordInto(GameState& game, MatchReplayRecorder& recorder) {
    // The callbacks already set are copied before they are replaced, and each new one calls its
    // predecessor first. Calling this again with a second recorder therefore adds it and keeps the
    // first.
    GameState::Watch before = game.watch;
    game.watch.started = [before, &recorder](const GameState& match) {
        if (before.started) {
            before.started(match);
        }
        // Only the start is held back for a replay being watched. Frames and the end are passed on
        // without this test, so the recorder has to cope with them when no start came before.
        if (!watchingAReplay()) {
            recorder.start(match.levelInPlay, match.match()->config(), slotNames());
        }
    };
    game.watch.played = [before, &recorder](const GameState& match,
                                            const sim::MatchSimulation::Inputs& inputs,
                                            const sim::MatchSimulation& after) {
        if (before.played) {
            before.played(match, inputs, after);
        }
        recorder.recordFrame(inputs, after);
    };
    game.watch.ended = [before, &recorder](const GameState& match) {
        if (before.ended) {
            before.ended(match);
        }
        // The simulation is dereferenced here, so the match must still exist when the screen
        // reports its end.
        recorder.finish(*match.match(), playerNames(match));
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
    // The optional lets the viewer be built inside the try block and live on through the loop. Its
    // destructor gives the seats back on each way out, also when start throws after the viewer has
    // already taken them.
    std::optional<ReplayViewer> viewer;
    try {
        const Playable playable = Playable::of(path);
        viewer.emplace(application, playable.replay, playable.levelPath);
        viewer->start();
    } catch (const ReplayError& error) {
        return error.what();
    }
    // Told once for the whole showing, even if the replay is started again and stands still a
    // second time.
    bool toldStill = false;
    GameClock clock;
    // The window must exist by now, which is why watch calls init before show.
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
            // The viewer gets the event after the window has dealt with it, so a close both closes
            // the window and marks the viewer as done.
            viewer->handle(event);
        }
        viewer->advance(clock.restart());
        if (viewer->playback().stoodStill() && !toldStill) {
            toldStill = true;
            out << path << ": " << stoodStill(viewer->playback()) << "\n";
        }
        application.render();
        // Drawn after the game's picture, as the label, timeline and choices lie over it.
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
    try {
        // The result is thrown away; show loads the replay again. This early pass exists so that a
        // bad file ends with a message and code 2 and no window flashes up.
        Playable::of(path);
    } catch (const ReplayError& error) {
        out << error.what() << "\n";
        return 2;
    }
    // No recorder is passed, so nothing is recorded in this application.
    const auto application = GameAssembly::makeApplication(
        [fullScreen] { return Application::createGameWindow(fullScreen); });
    application->init();
    const std::string problem = show(*application, path, out);
    if (!problem.empty()) {
        out << problem << "\n";
    }
    // Reached after a refused replay too, so the application that init started is shut down in
    // both cases.
    application->shutdown();
    return problem.empty() ? 0 : 2;
}
