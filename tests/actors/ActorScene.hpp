#pragma once

#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>
#include <memory>
#include <string>

#include "actors/Player.hpp"
#include "core/Application.hpp"
#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "core/SoundManager.hpp"
#include "core/StateManager.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "support/ScriptedState.hpp"
#include "support/TestWorld.hpp"

// A scene for actors driven by the real frame loop: pads through the fake
// backend, time through the manual clock, one physics step per frame().
class ActorScene {
public:
    // The physics step: 8333 microseconds.
    static constexpr float stepSeconds = 0.008333f;
    // Logical controls of a player.
    static constexpr int dashButton = controls::dashButton;
    static constexpr int throwButton = controls::throwButton;
    static constexpr int moveX = controls::moveXAxis;
    static constexpr int moveY = controls::moveYAxis;
    static constexpr int aimX = controls::aimXAxis;
    static constexpr int aimY = controls::aimYAxis;

    explicit ActorScene(TestWorld& world) : world(world), app(world.startStage()) {
        // The first update starts the frame clock; the 1 us makes every later
        // frame of one step run exactly one physics step.
        world.step(*app, sf::Time::Zero);
        world.step(*app, sf::microseconds(1));
    }

    // Connects the next pad (a Sony pad unless told otherwise) and binds it.
    Controller* bindPad(unsigned int vendor = 1356) {
        const auto id = static_cast<unsigned int>(InputManager::instance().controllers.size());
        world.pads.connect(id, vendor);
        return InputManager::instance().addController();
    }

    // A player object as the level makes it: a body, a circle of radius 20
    // centred on the position, and the Player bound to the controller. It
    // joins with the next frame.
    Player* addPlayer(const std::string& name, sf::Vector2f position, Controller* controller,
                      float inverseMass = 1.f) {
        auto object = std::make_unique<GameObject>(name);
        object->setPosition(position);
        auto body = std::make_unique<RigidBody>();
        body->inverseMass = inverseMass;
        object->addComponent(std::move(body));
        addCircle(*object, 20.f);
        auto player = std::make_unique<Player>();
        player->controller = controller;
        Player* raw = object->addComponent(std::move(player));
        GameObjectManager::instance().add(std::move(object));
        return raw;
    }

    static CircleCollider* addCircle(GameObject& owner, float radius) {
        auto circle = std::make_unique<CircleCollider>();
        circle->setRadius(radius);
        circle->offset = {-radius, -radius};
        circle->setPosition(owner.getPosition() + circle->offset);
        return owner.addComponent(std::move(circle));
    }

    // Stick position in [-100, 100] on the pad of the controller.
    void setAxis(const Controller& controller, int logicalAxis, float position) {
        world.pads.setAxis(controller.joystickId, controller.axisMap.at(logicalAxis), position);
    }
    void setButton(const Controller& controller, int logicalButton, bool down) {
        const int physical = controller.buttonMap.at(logicalButton);
        world.pads.setButton(controller.joystickId, static_cast<unsigned int>(physical), down);
    }
    // Holds the button for one frame of dt, then lets it go for a frame of no time.
    void press(const Controller& controller, int logicalButton, sf::Time dt = stepTime()) {
        setButton(controller, logicalButton, true);
        frame(dt);
        setButton(controller, logicalButton, false);
        frame(sf::Time::Zero);
    }

    // One frame of the loop; a frame of stepTime() runs exactly one physics step.
    void frame(sf::Time dt = stepTime()) { world.step(*app, dt); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    // Lets the time pass in frames no longer than the frame loop simulates at once.
    void wait(sf::Time time) {
        const sf::Time longest = Application::maxFrameTime();
        for (; time > longest; time -= longest) {
            frame(longest);
        }
        frame(time);
    }

    static sf::Time stepTime() { return sf::microseconds(8333); }

    TestWorld& world;
    std::unique_ptr<Application> app;
};
