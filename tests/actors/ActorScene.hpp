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

    // Connects the next pad and binds it to the first free player slot;
    // null when both slots are taken (the pad is lastPad all the same).
    InputSlot* bindPad() {
        lastPad = nextPad++;
        world.pads.connect(lastPad);
        InputManager& input = InputManager::instance();
        input.bindPads();
        for (int index = 0; index < InputManager::slotCount; ++index) {
            if (padIn(input.slot(index)) == lastPad) {
                return &input.slot(index);
            }
        }
        return nullptr;
    }

    static PadId padIn(const InputSlot& slot) {
        const auto* pad = dynamic_cast<const Controller*>(slot.device.get());
        return pad != nullptr ? pad->padId : -1;
    }

    // A player object as the level makes it: a body, a circle of radius 20
    // centred on the position, and the Player bound to the controller. It
    // joins with the next frame.
    Player* addPlayer(const std::string& name, sf::Vector2f position, const InputSlot* slot,
                      float inverseMass = 1.f) {
        auto object = std::make_unique<GameObject>(name);
        object->setPosition(position);
        auto body = std::make_unique<RigidBody>();
        body->inverseMass = inverseMass;
        object->addComponent(std::move(body));
        addCircle(*object, 20.f);
        auto player = std::make_unique<Player>();
        player->input = slot;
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

    // Stick position in [-100, 100] on the slot's pad: move is the left
    // stick, aim the right one.
    void setAxis(const InputSlot& slot, int logicalAxis, float position) {
        setAxis(padIn(slot), logicalAxis, position);
    }
    void setAxis(PadId pad, int logicalAxis, float position) {
        const bool aim = logicalAxis == aimX || logicalAxis == aimY;
        const bool x = logicalAxis == aimX || logicalAxis == moveX;
        const PadAxis axis =
            aim ? (x ? PadAxis::RightX : PadAxis::RightY) : (x ? PadAxis::LeftX : PadAxis::LeftY);
        world.pads.setAxis(pad, axis, position / 100.f);
    }
    // Confirm is the south button, throw the right trigger, dash the left one.
    void setButton(const InputSlot& slot, int logicalButton, bool down) {
        setButton(padIn(slot), logicalButton, down);
    }
    void setButton(PadId pad, int logicalButton, bool down) {
        if (logicalButton == throwButton || logicalButton == dashButton) {
            world.pads.setAxis(
                pad, logicalButton == throwButton ? PadAxis::TriggerRight : PadAxis::TriggerLeft,
                down ? 1.f : 0.f);
        } else {
            world.pads.setButton(pad, PadButton::South, down);
        }
    }
    // Holds the button for one frame of dt, then lets it go for a frame of no time.
    void press(const InputSlot& slot, int logicalButton, sf::Time dt = stepTime()) {
        setButton(slot, logicalButton, true);
        frame(dt);
        setButton(slot, logicalButton, false);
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
    PadId nextPad = 0;
    // The pad bindPad connected last.
    PadId lastPad = -1;
};
