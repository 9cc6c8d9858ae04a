#pragma once

#include <SFML/System/Time.hpp>
#include <memory>
#include <string>

#include "core/Application.hpp"
#include "core/StateManager.hpp"
#include "match/GameState.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/EndState.hpp"
#include "support/ScriptedState.hpp"
#include "support/TestWorld.hpp"

// The game started on a small window with both pads plugged in, its match
// screen reading the fixture arena: a test enters the match and runs frames
// of the real frame loop on the manual clock.
class MatchWorld {
public:
    // The throw trigger and the aiming stick, in standard terms.
    static constexpr PadAxis throwTrigger = PadAxis::TriggerRight;
    static constexpr PadAxis aimX = PadAxis::RightX;
    static constexpr PadAxis aimY = PadAxis::RightY;

    // Both players sweep left and right under the bird wall, aiming up and
    // throwing about twice a second, out of step with each other: birds are
    // spawned, chase, are carried and score.
    static void sweepAndThrow(FakeGamepadBackend& pads, int frame) {
        for (PadId pad = 0; pad < 2; ++pad) {
            const bool goingRight = (frame / 150 + pad) % 2 == 0;
            pads.setAxis(pad, PadAxis::LeftX, goingRight ? 0.7f : -0.7f);
            pads.setAxis(pad, aimX, 0.f);
            pads.setAxis(pad, aimY, -1.f);
            pads.setAxis(pad, throwTrigger, (frame + 16 * pad) % 31 == 0 ? 1.f : 0.f);
        }
    }

    static std::string fixture(const std::string& name) {
        return std::string(VESPERKIN_FIXTURES_DIR) + "/match/" + name;
    }

    MatchWorld() {
        world.pads.connect(0, "Pad One");
        world.pads.connect(1, "Pad Two");
        application = world.startApplication();
        game().levelPath = fixture("arena.tmx");
        // A neutral screen stands in for the menu; its first frame starts the
        // frame clock, so every frame of the match has its full length.
        states().addState("bench", std::make_unique<ScriptedState>("bench", log));
        states().switchState("bench");
        frame();
    }

    GameState& game() { return static_cast<GameState&>(*states().getState("game")); }
    EndState& end() { return static_cast<EndState&>(*states().getState("end")); }
    StateManager& states() { return StateManager::instance(); }

    // Enters the match as the menu does, inside a frame's screen update.
    void startMatch() { states().switchState("game"); }
    void frame(sf::Time dt = sf::seconds(1.f / 60.f)) { world.step(*application, dt); }
    void frames(int count, sf::Time dt = sf::seconds(1.f / 60.f)) {
        for (int i = 0; i < count; ++i) {
            frame(dt);
        }
    }
    // Frames of dt until the match clock has run for at least the given time.
    void playFor(float seconds, sf::Time dt = sf::seconds(1.f / 60.f)) {
        const float until = game().secondsLeft() - seconds;
        while (game().secondsLeft() > until && states().current == &game()) {
            frame(dt);
        }
    }

    // A key going down or up, as the window reports it.
    void key(sf::Keyboard::Key code, bool down) {
        sf::Event event;
        event.type = down ? sf::Event::KeyPressed : sf::Event::KeyReleased;
        event.key = sf::Event::KeyEvent{code, false, false, false, false};
        application->handleEvent(event);
    }
    void tapKey(sf::Keyboard::Key code) {
        key(code, true);
        frame();
        key(code, false);
        frame();
    }

    static GameObject* object(const std::string& name) {
        return GameObjectManager::instance().find(name);
    }

    // The running match's state, to look at or set up.
    sim::MatchState& state() { return game().match()->editState(); }
    // The next frame is the match's last, and the one after it ends the match.
    void endMatch() {
        state().framesLeft = 0;
        frames(2);
    }
    // A match with no bat spawned but those a test asks for.
    void startQuietMatch() {
        startMatch();
        state().spawnInterval = 1000.f;
        frame();
    }
    // A bat spawned in a frame of its own; null when none was.
    sim::BirdState* spawnBird() {
        const std::uint32_t serial = state().birdsMade;
        state().framesSinceSpawn = 100'000;
        frame();
        for (sim::BirdState& bird : state().birds) {
            if (bird.alive && bird.serial == serial) {
                return &bird;
            }
        }
        return nullptr;
    }
    sf::Vector2f birdWallCentre() {
        for (const sim::ArenaShape& shape : game().match()->arena().shapes) {
            if (shape.birdWall) {
                return {shape.bounds.left + shape.bounds.width / 2.f,
                        shape.bounds.top + shape.bounds.height / 2.f};
            }
        }
        ADD_FAILURE() << "the arena has no Bird Wall";
        return {};
    }
    // A knife of the slot already flying from the point, as the match throws
    // them; null when every knife is out.
    sim::KnifeState* throwKnife(int thrower, sf::Vector2f from, sf::Vector2f direction) {
        for (sim::KnifeState& knife : state().knives) {
            if (knife.alive) {
                continue;
            }
            const auto generation = static_cast<std::uint16_t>(knife.generation + 1);
            knife = sim::KnifeState{};
            knife.generation = generation;
            knife.alive = true;
            knife.thrower = static_cast<std::int8_t>(thrower);
            knife.serial = state().knivesMade++;
            knife.origin = from;
            knife.direction = direction;
            knife.body.position = from;
            knife.body.velocity = direction * 700.f;
            knife.body.radius = 7.03125f;
            knife.body.layer = sim::layer::other;
            knife.body.ignoredLayers = sim::layerBit(sim::layer::map);
            knife.body.solid = false;
            return &knife;
        }
        return nullptr;
    }
    // The bat, carried by a knife of the slot that is already gone, put on the
    // Bird Wall: the next frame delivers it.
    void carryIntoTheWall(sim::BirdState& bird, int thrower, bool throughThePentagram = false) {
        bird.hit = true;
        bird.thrower = static_cast<std::int8_t>(thrower);
        bird.inPentagram = throughThePentagram;
        bird.body.solid = false;
        bird.body.position = birdWallCentre();
        bird.body.velocity = {};
        bird.throwOrigin = bird.body.position;
    }

    CallLog log;
    TestWorld world;
    std::unique_ptr<Application> application;
};
