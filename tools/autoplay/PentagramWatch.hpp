#pragma once

#include <SFML/System/Vector2.hpp>
#include <optional>
#include <string>
#include <vector>

// Watches the travelling pentagram through one match. While shown it must be
// on the run between the two points of its route that it travels, and it
// must be hidden again once its route has had the time it takes.
class PentagramWatch {
public:
    // How far off its run the pentagram may be seen (float rounding), in px.
    static constexpr float offRouteTolerance = 0.5f;
    // Time beyond the route's length over its speed before an overstay counts.
    static constexpr double overstaySeconds = 0.1;

    // What one frame shows.
    // The pentagram's route as the match has it.
    struct Route {
        std::vector<int> route;
        int routeIndex = 0;
        std::vector<sf::Vector2f> routePoints;
        // Pixels per second.
        float speed = 0.f;
    };
    struct Sighting {
        bool shown = false;
        sf::Vector2f at;
        // Game time simulated so far, in seconds (the physics steps run).
        double simulated = 0.0;
    };

    // What is wrong with what this frame shows, if anything.
    std::optional<std::string> look(const Route& pentagram, const Sighting& sighting);

private:
    bool startsRoute(const Route& pentagram, bool shown) const;
    std::optional<std::string> offRoute(const Route& pentagram, sf::Vector2f at) const;

    bool shown_ = false;
    std::vector<int> route_;
    int routeIndex_ = 0;
    // Simulated seconds at the route's start, and what it takes.
    double routeStart_ = 0.0;
    double routeSeconds_ = 0.0;
    double lastSimulated_ = 0.0;
};
