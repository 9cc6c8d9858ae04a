#pragma once

#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>
#include <vector>

#include "scene/Checksummed.hpp"
#include "scene/Component.hpp"

class RigidBody;

// The travelling pentagram: hidden until the match sends it along a route of
// "Pentagram Point" indices, shown at the route's first point, carried by its
// body from point to point, and hidden again on arrival at the last one.
// Arrival is tested in every physics step and counts once the point is within
// the arrival distance or the step's move, so no frame length carries it past.
// Its circle is a trigger that birds recognise.
class Pentagram : public Component, public Checksummed {
public:
    void addState(StateDigest& digest) const override;
    static constexpr float arrivalDistance = 3.f;
    static constexpr int frameSize = 54;
    static constexpr float spriteScale = 2.8125f;
    static constexpr float radius = 76.3125f;
    static constexpr float framesPerSecond = 8.f;
    static constexpr int spriteLayer = 4;

    // Adds the blinking sprite and the trigger circle centred on the owner.
    void attach(GameObject& owner) override;
    // Collects the points and hides the owner.
    void start() override;
    // On arrival at a point: placed on it, then off to the next one, or hidden
    // after the last.
    void fixedUpdate(sf::Time step) override;

    // The level's "speed" when it gives none, in pixels per second: the match's routes are
    // timed for it.
    static constexpr float standardSpeed = 50.f;
    // The fastest level speed: its fast routes then cross the arena in a fifth of a second.
    // Far faster, the steps grow so long that float positions lose their way.
    static constexpr int maxLevelSpeed = 10'000;

    // Shows the pentagram at the route's first point and starts the route, replacing any
    // route under way, at routeSpeed (pixels per second for a pentagram of the standard
    // speed) scaled by levelSpeed / standardSpeed. A route that is empty or names a point
    // that does not exist is refused with one line on standard error, and nothing changes.
    void followRoute(float routeSpeed, const std::vector<int>& route);

    // True when the object is a pentagram the players can see: a hidden one
    // still reports contacts where it vanished.
    static bool isShown(const GameObject& object);

    // Positions of the "Pentagram Point" objects, in the order the scene holds them.
    std::vector<sf::Vector2f> routePoints;
    // Indices into routePoints, visited in order.
    std::vector<int> route;
    // Index into routePoints of the point being approached.
    int target = 0;
    // Position in route of the current target.
    int routeIndex = 0;
    // Pixels per second along the route.
    float speed = 0.f;
    // The level's "speed", 1 to maxLevelSpeed: how fast the slow routes go, in pixels per
    // second.
    float levelSpeed = standardSpeed;
    // The owner's body, from start on.
    RigidBody* rigidBody = nullptr;

private:
    bool refuses(const std::vector<int>& newRoute) const;
    bool arrivesAt(sf::Vector2f point, sf::Time step) const;
    void headForNextPoint();
};
