/*
 * Judges a moving pentagram frame by frame, from where it is drawn and how much game time has been
 * simulated. Each call to look compares the frame with what the previous call stored, to notice a
 * route beginning, then tests the position against the current run and the elapsed time against
 * the route's duration. Calls must therefore come in frame order, hidden frames included. The
 * first fault found is returned as text, position before time.
 */
#include "PentagramWatch.hpp"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace {

float length(sf::Vector2f v) {
    return std::hypot(v.x, v.y);
}

// Projects p onto the segment and clamps to its ends: from (0, 0) to (10, 0), p (13, 4) gives
// along 1.3, clamped to 1, so the distance is 5. Equal ends would divide by zero, hence the early
// return.
float distanceToSegment(sf::Vector2f p, sf::Vector2f from, sf::Vector2f to) {
    const sf::Vector2f run = to - from;
    const float squared = run.x * run.x + run.y * run.y;
    if (squared == 0.f) {
        return length(p - from);
    }
    const float along = ((p.x - from.x) * run.x + (p.y - from.y) * run.y) / squared;
    return length(p - (from + run * std::clamp(along, 0.f, 1.f)));
}

std::string describe(sf::Vector2f v) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(3) << "(" << v.x << ", " << v.y << ")";
    return out.str();
}

}  // namespace

std::optional<std::string> PentagramWatch::look(const Route& pentagram, const Sighting& sighting) {
    if (startsRoute(pentagram, sighting.shown)) {
        // The route began in this frame, before its physics steps.
        routeStart_ = lastSimulated_;
        // Sums the lengths of the runs, then divides by the speed: 300 px at 150 px/s takes 2 s,
        // so an overstay counts past 2.1 s.
        routeSeconds_ = 0.0;
        for (std::size_t i = 1; i < pentagram.route.size(); ++i) {
            const auto from = static_cast<std::size_t>(pentagram.route[i - 1]);
            const auto to = static_cast<std::size_t>(pentagram.route[i]);
            routeSeconds_ += length(pentagram.routePoints[to] - pentagram.routePoints[from]);
        }
        routeSeconds_ /= pentagram.speed > 0.f ? pentagram.speed : 1.f;
    }
    // Stored even for a hidden frame, before any return, so that the next showing counts as a new
    // start. It must follow startsRoute and the use of lastSimulated_ above, which need the
    // previous frame's values.
    shown_ = sighting.shown;
    route_ = pentagram.route;
    routeIndex_ = pentagram.routeIndex;
    lastSimulated_ = sighting.simulated;
    if (!sighting.shown) {
        return std::nullopt;
    }
    if (auto fault = offRoute(pentagram, sighting.at)) {
        return fault;
    }
    const double out = sighting.simulated - routeStart_;
    if (out > routeSeconds_ + overstaySeconds) {
        std::ostringstream what;
        what << std::fixed << std::setprecision(3) << "the pentagram is still shown at "
             << describe(sighting.at) << ", " << out << " s of game time after its route began; "
             << "the route takes " << routeSeconds_ << " s";
        return what.str();
    }
    return std::nullopt;
}

// A falling index reveals the same route begun again with no hidden frame seen between.
bool PentagramWatch::startsRoute(const Route& pentagram, bool shown) const {
    return shown && (!shown_ || pentagram.route != route_ || pentagram.routeIndex < routeIndex_);
}

std::optional<std::string> PentagramWatch::offRoute(const Route& pentagram, sf::Vector2f at) const {
    const int index = pentagram.routeIndex;
    if (pentagram.route.empty() || index < 0 || index >= static_cast<int>(pentagram.route.size())) {
        return "the pentagram is shown at " + describe(at) + " without a route";
    }
    // At index 0 both ends are the first point, so the pentagram must be within the tolerance of
    // that point.
    const int fromPoint = pentagram.route[static_cast<std::size_t>(std::max(index - 1, 0))];
    const int toPoint = pentagram.route[static_cast<std::size_t>(index)];
    const sf::Vector2f from = pentagram.routePoints[static_cast<std::size_t>(fromPoint)];
    const sf::Vector2f to = pentagram.routePoints[static_cast<std::size_t>(toPoint)];
    if (distanceToSegment(at, from, to) <= offRouteTolerance) {
        return std::nullopt;
    }
    return "the pentagram left its route: at " + describe(at) + ", off the run from point " +
           std::to_string(fromPoint) + " " + describe(from) + " to point " +
           std::to_string(toPoint) + " " + describe(to);
}
