#include <array>

#include "physics/Geometry.hpp"
#include "sim/SimRules.hpp"
#include "sim/World.hpp"

namespace sim {

namespace {

constexpr float arrivalDistance = 3.f;

struct Route {
    // When the match sends the pentagram on it.
    int startSecond;
    // Pixels per second for a pentagram of the standard speed.
    float speed;
    std::array<std::uint8_t, 6> points;
    std::uint8_t length;
};

// Routes 4 and 5 fall due together; the fifth replaces the fourth at once.
constexpr Route routes[] = {
    {30, 150.f, {2, 3, 2, 3}, 4}, {60, 50.f, {1, 2, 1, 2, 1, 2}, 6}, {70, 150.f, {0, 1, 0, 1}, 4},
    {10, 50.f, {3, 4, 3, 4}, 4},  {10, 50.f, {4, 5, 4, 5}, 4},
};

bool arrivesAt(const PentagramState& pentagram, sf::Vector2f point) {
    const sf::Vector2f ahead = point - pentagram.body.position;
    const float distance = geometry::length(ahead);
    if (distance - arrivalDistance <= 0.f) {
        return true;
    }
    // This step's move would reach the point or carry it past; a pentagram
    // moving away from the point is already past it.
    const sf::Vector2f velocity = pentagram.body.velocity;
    return distance <= geometry::length(velocity) * stepSeconds ||
           geometry::dot(ahead, velocity) < 0.f;
}

sf::Vector2f pointOf(const World& world, int routeIndex) {
    const PentagramState& pentagram = world.state.pentagram;
    return world.arena.pentagramPoints[pentagram.route[static_cast<std::size_t>(routeIndex)]];
}

void headForNextPoint(World& world) {
    PentagramState& pentagram = world.state.pentagram;
    ++pentagram.routeIndex;
    const sf::Vector2f run = pointOf(world, pentagram.routeIndex) - pentagram.body.position;
    const float distance = geometry::length(run);
    // A point repeated in the route is a run of length zero: the pentagram waits
    // there one step instead of dividing by zero.
    pentagram.body.velocity =
        distance > 0.f ? run / distance * pentagram.speed : sf::Vector2f(0.f, 0.f);
}

}  // namespace

void scheduleRoutes(World& world) {
    for (std::size_t i = 0; i < std::size(routes); ++i) {
        world.addTimer(static_cast<std::uint32_t>(routes[i].startSecond * framesPerSecond),
                       Timer::Action::StartRoute, static_cast<std::uint16_t>(i), EntityId{});
    }
}

void startRoute(World& world, int routeNumber) {
    if (routeNumber < 0 || routeNumber >= static_cast<int>(std::size(routes))) {
        return;
    }
    const Route& route = routes[routeNumber];
    const std::size_t points = world.arena.pentagramPoints.size();
    for (std::uint8_t i = 0; i < route.length; ++i) {
        // A level with fewer points lets the routes that need them pass (the level check says so).
        if (route.points[i] >= points) {
            return;
        }
    }
    PentagramState& pentagram = world.state.pentagram;
    pentagram.speed = route.speed * world.arena.pentagramSpeed / standardPentagramSpeed;
    pentagram.shown = true;
    pentagram.routeLength = route.length;
    pentagram.route = {};
    for (std::uint8_t i = 0; i < route.length; ++i) {
        pentagram.route[i] = route.points[i];
    }
    pentagram.routeIndex = 0;
    pentagram.body.position = pointOf(world, 0);
}

void pentagramStep(World& world) {
    PentagramState& pentagram = world.state.pentagram;
    if (pentagram.routeLength == 0 || !pentagram.shown) {
        return;
    }
    const sf::Vector2f goal = pointOf(world, pentagram.routeIndex);
    if (!arrivesAt(pentagram, goal)) {
        return;
    }
    pentagram.body.position = goal;
    if (pentagram.routeIndex == pentagram.routeLength - 1) {
        pentagram.shown = false;
        pentagram.body.velocity = {0.f, 0.f};
        return;
    }
    headForNextPoint(world);
}

}  // namespace sim
