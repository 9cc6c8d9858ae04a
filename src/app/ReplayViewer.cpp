/*
 * Drives a ReplayPlayback from real time and player input and draws the controls over the picture.
 * Real time becomes owed simulation time in advance, which pays it off in whole steps, while seek
 * calls the same step in a tight loop to reach a frame without drawing. Going back means starting
 * the match again and playing forward. The constructor takes the devices out of the two player
 * slots and the destructor returns them, so the viewer must be destroyed before the players can
 * use their seats again. start has to be called before the other controls mean anything.
 */
#include "app/ReplayViewer.hpp"

#include "match/MatchRules.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <algorithm>
#include <cmath>

#include "core/Application.hpp"
#include "core/InputManager.hpp"
#include "ui/DefaultFont.hpp"

namespace {

const sf::Color highlight(205, 8, 41, 255);
const sf::Color white(255, 255, 255, 255);
const sf::Color outline(0, 0, 0, 255);
const sf::Color shade(0, 0, 0, 170);
const sf::Vector2f labelPosition(24.f, 10.f);
constexpr unsigned int labelTextSize = 30;
constexpr float choicesTop = 470.f;
constexpr float choiceHeight = 70.f;
constexpr float choiceWidth = 420.f;
constexpr unsigned int choiceTextSize = 48;
// The order is fixed by choose: index 0 plays the replay again, index 1 leaves the viewer.
const char* const choiceTexts[] = {"Watch again", "Back"};
const sf::Color timelineEmpty(0, 0, 0, 170);
const sf::Color timelineFilled(205, 8, 41, 220);
const sf::Vector2f timePosition(24.f, 46.f);
constexpr unsigned int timeTextSize = 24;

sf::Text textOf(const std::string& text, unsigned int size, sf::Color colour) {
    sf::Text shown;
    // Without a font the text is still built, and SFML then draws nothing for it.
    if (const sf::Font* font = ui::DefaultFont::get()) {
        shown.setFont(*font);
    }
    // The label holds a dot that takes two bytes in UTF-8; a plain std::string would be converted
    // byte by byte and show wrong characters.
    shown.setString(sf::String::fromUtf8(text.begin(), text.end()));
    shown.setCharacterSize(size);
    shown.setFillColor(colour);
    shown.setOutlineColor(outline);
    shown.setOutlineThickness(2.f);
    return shown;
}

}  // namespace

ReplayViewer::ReplayViewer(Application& application, std::shared_ptr<const MatchReplay> replay,
                           const std::string& levelPath)
    : application_(application), playback_(std::move(replay), levelPath) {
    // The playback was built in the initialiser list, so if it refuses the replay the exception
    // leaves before a seat has been touched.
    InputManager& input = InputManager::instance();
    for (int slot = 0; slot < 2; ++slot) {
        seats_[static_cast<std::size_t>(slot)] = std::move(input.slot(slot).device);
    }
}

ReplayViewer::~ReplayViewer() {
    InputManager& input = InputManager::instance();
    for (int slot = 0; slot < 2; ++slot) {
        // Moving the old device back destroys whatever device the replay had left in the slot.
        input.slot(slot).device = std::move(seats_[static_cast<std::size_t>(slot)]);
    }
}

void ReplayViewer::start() {
    playback_.start(application_);
    // Set only after the playback has started, so a start that throws does not make the viewer
    // count as ended. Speed and pause are left alone: "Watch again" keeps the speed chosen before.
    started_ = true;
    owed_ = sf::Time::Zero;
    endSelection_ = 0;
}

bool ReplayViewer::ended() const {
    // Before the first start nothing is playing either, so started_ tells that state from a replay
    // that has played out.
    return started_ && !playback_.playing();
}

std::string ReplayViewer::label() const {
    const std::string dot = " \xC2\xB7 ";
    return "Replay" + dot + std::to_string(speed_) + "x" + (paused_ ? dot + "paused" : "");
}

sf::FloatRect ReplayViewer::timelineArea() {
    return {160.f, 1040.f, 1600.f, 18.f};
}

std::string ReplayViewer::timeText() const {
    const auto clock = [](std::uint64_t frames) {
        return MatchRules::clockText(static_cast<float>(frames) /
                                     static_cast<float>(Application::simulationRate));
    };
    return clock(playedFrames()) + " / " + clock(recordedFrames());
}

sf::FloatRect ReplayViewer::choiceArea(int choice) {
    // The rows are centred on x 960: with a width of 420 both begin at 750, the first at y 470 and
    // the second at 540.
    return {960.f - choiceWidth / 2.f, choicesTop + choiceHeight * static_cast<float>(choice),
            choiceWidth, choiceHeight};
}

// The timeline is tested before the end choices, so a click on it still jumps when the replay has
// played out. Escape is taken before either key handler and works in both states.
void ReplayViewer::handle(const sf::Event& event) {
    if (event.type == sf::Event::Closed) {
        done_ = true;
    } else if (event.type == sf::Event::KeyPressed) {
        if (event.key.code == sf::Keyboard::Escape) {
            done_ = true;
        } else if (ended()) {
            handleEndKey(event.key.code);
        } else {
            handleKey(event.key.code);
        }
    } else if (event.type == sf::Event::MouseButtonPressed &&
               event.mouseButton.button == sf::Mouse::Left &&
               timelineArea().contains(application_.window->mapPixelToCoords(
                   {event.mouseButton.x, event.mouseButton.y}))) {
        const sf::Vector2f point =
            application_.window->mapPixelToCoords({event.mouseButton.x, event.mouseButton.y});
        const sf::FloatRect bar = timelineArea();
        // A click at x 960 on the bar from 160 to 1760 gives a share of 0.5. In a replay of 125
        // seconds that is second 62.5, cut down to 62, and the seek goes to the first frame of
        // that second.
        const double share = std::clamp((point.x - bar.left) / bar.width, 0.f, 1.f);
        // Whole seconds, as the clock shows them.
        const auto second = static_cast<std::uint64_t>(
            share * static_cast<double>(recordedFrames()) / Application::simulationRate);
        seek(second * Application::simulationRate);
    } else if (ended() && (event.type == sf::Event::MouseMoved ||
                           event.type == sf::Event::MouseButtonPressed)) {
        const sf::Vector2i pixel = event.type == sf::Event::MouseMoved
                                       ? sf::Vector2i(event.mouseMove.x, event.mouseMove.y)
                                       : sf::Vector2i(event.mouseButton.x, event.mouseButton.y);
        const sf::Vector2f point = application_.window->mapPixelToCoords(pixel);
        for (int choice = 0; choice < 2; ++choice) {
            // A rectangle does not contain its lower edge, so y 540 belongs to the second row
            // alone and one click cannot choose both.
            if (choiceArea(choice).contains(point)) {
                endSelection_ = choice;
                if (event.type == sf::Event::MouseButtonPressed &&
                    event.mouseButton.button == sf::Mouse::Left) {
                    choose(choice);
                }
            }
        }
    }
}

void ReplayViewer::handleKey(sf::Keyboard::Key key) {
    using Key = sf::Keyboard;
    const std::uint64_t jump =
        static_cast<std::uint64_t>(jumpSeconds) * Application::simulationRate;
    switch (key) {
        case Key::Space:
            paused_ = !paused_;
            break;
        case Key::Period:
            // Only noted here; advance plays the frame, even while paused.
            stepOnce_ = true;
            break;
        case Key::Num1:
        case Key::Num2:
        case Key::Num4:
            speed_ = key == Key::Num1 ? 1 : key == Key::Num2 ? 2 : 4;
            break;
        case Key::Left:
            // Frame counts are unsigned, so subtracting the jump near the start would wrap round
            // to a huge number; the first ten seconds go to frame 0.
            seek(playedFrames() > jump ? playedFrames() - jump : 0);
            break;
        case Key::Right:
            // This may lie past the end; seek stops where the playback does.
            seek(playedFrames() + jump);
            break;
        default:
            break;
    }
}

void ReplayViewer::handleEndKey(sf::Keyboard::Key key) {
    using Key = sf::Keyboard;
    if (key == Key::Up || key == Key::W || key == Key::Down || key == Key::S) {
        // With two choices, up and down both mean the other one: 0 becomes 1 and 1 becomes 0.
        endSelection_ = 1 - endSelection_;
    } else if (key == Key::Enter || key == Key::Space) {
        choose(endSelection_);
    } else if (key == Key::Left) {
        // Back into the match from its end, as from anywhere else.
        handleKey(key);
    }
}

void ReplayViewer::choose(int choice) {
    if (choice == 0) {
        start();
    } else {
        done_ = true;
    }
}

void ReplayViewer::step() {
    playback_.step(application_);
}

void ReplayViewer::seek(std::uint64_t frame) {
    // The playback only runs forward, so an earlier frame needs a fresh start from frame 0. The
    // frame already reached needs no step at all.
    if (frame < playedFrames()) {
        start();
    }
    // Steps are taken directly, not through advance, so seeking works while paused. The loop also
    // ends when the match stops short of the frame or the window is closed.
    while (playback_.playing() && playedFrames() < frame && application_.window->isOpen()) {
        step();
    }
    // Time owed from before the jump would otherwise be played on top of the frame asked for.
    owed_ = sf::Time::Zero;
}

void ReplayViewer::advance(sf::Time passed) {
    // The passed time is capped before it is multiplied, so after a long stall or seek the replay
    // catches up by at most the cap times the speed. What is owed beyond whole steps is kept: two
    // and a half steps' time at 1x plays two frames and leaves half a step for the next call.
    owed_ += std::min(passed, Application::maxFrameTime()) * static_cast<float>(speed_);
    if (paused_) {
        // Cleared after adding, so time spent paused is not made up for when play goes on.
        owed_ = sf::Time::Zero;
    }
    while (playback_.playing() && (stepOnce_ || owed_ >= Application::simulationStep())) {
        step();
        // A single step asked for by key is not charged to the owed time; it is an extra frame.
        owed_ = stepOnce_ ? owed_ : owed_ - Application::simulationStep();
        stepOnce_ = false;
    }
    // Cleared even when nothing was playing, or a key pressed at the end would add a frame after a
    // restart.
    stepOnce_ = false;
}

void ReplayViewer::draw(sf::RenderTarget& target) const {
    sf::Text shown = textOf(label(), labelTextSize, white);
    shown.setPosition(labelPosition);
    target.draw(shown);
    sf::Text time = textOf(timeText(), timeTextSize, white);
    time.setPosition(timePosition);
    target.draw(time);
    const sf::FloatRect bar = timelineArea();
    sf::RectangleShape empty({bar.width, bar.height});
    empty.setPosition(bar.left, bar.top);
    empty.setFillColor(timelineEmpty);
    target.draw(empty);
    // A replay without frames shows an empty bar and does not divide by zero.
    const float share = recordedFrames() > 0 ? static_cast<float>(playedFrames()) /
                                                   static_cast<float>(recordedFrames())
                                             : 0.f;
    sf::RectangleShape filled({bar.width * std::min(share, 1.f), bar.height});
    filled.setPosition(bar.left, bar.top);
    filled.setFillColor(timelineFilled);
    target.draw(filled);
    if (!ended()) {
        return;
    }
    // One backdrop, twice a row's height, covers both choices.
    sf::RectangleShape backdrop({choiceWidth, choiceHeight * 2.f});
    backdrop.setPosition(choiceArea(0).left, choiceArea(0).top);
    backdrop.setFillColor(shade);
    target.draw(backdrop);
    for (int choice = 0; choice < 2; ++choice) {
        sf::Text text = textOf(choiceTexts[choice], choiceTextSize,
                               choice == endSelection_ ? highlight : white);
        const sf::FloatRect bounds = text.getLocalBounds();
        const sf::FloatRect area = choiceArea(choice);
        // SFML's text bounds may begin a few pixels away from the text's origin, so that offset is
        // subtracted. For bounds of width 100 that begin at 2, the text goes to 750 + 160 - 2 =
        // 908. Rounding puts it on whole pixels, where the letters stay sharp.
        text.setPosition(std::round(area.left + (area.width - bounds.width) / 2.f - bounds.left),
                         std::round(area.top + (area.height - bounds.height) / 2.f - bounds.top));
        target.draw(text);
    }
}
