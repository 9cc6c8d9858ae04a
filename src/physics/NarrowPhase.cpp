/*
 * Decides whether two shapes overlap and, if so, in which direction and how deep, working on plain
 * values alone. Boxes and circles are compared directly through their centres and sizes; polygons
 * go through a separating-axis walk, where AxisSearch keeps the axis of least overlap and a single
 * gap ends the test. The sign of an axis from such a walk says nothing about which shape lies
 * where, so orient has to run afterwards. A false result leaves the info as it was.
 */
#include "physics/NarrowPhase.hpp"

#include <cmath>

namespace narrowphase {

using geometry::Interval;
using geometry::VertexSpan;

namespace {

// The axis of least overlap seen so far in a separating-axis walk.
struct AxisSearch {
    float depth = geometry::farAway;
    sf::Vector2f normal{0.f, 0.f};
    bool anyAxis = false;

    // False when this axis separates the shapes; strictly smaller overlaps
    // win, so among equal ones the first axis stays.
    bool take(float overlap, sf::Vector2f axis) {
        // Shapes that merely touch have overlap 0 and count as separated.
        if (overlap <= 0.f) {
            return false;
        }
        if (overlap < depth) {
            depth = overlap;
            normal = axis;
        }
        // Tells a walk that met no axis at all, which must not report an overlap, from one where
        // every axis overlapped.
        anyAxis = true;
        return true;
    }

    bool finish(CollisionInfo& info) const {
        if (!anyAxis) {
            return false;
        }
        info.normal = normal;
        info.depth = depth;
        return true;
    }
};

// The box's closest coordinate to c on one axis, from start to start + size.
float clampToBox(float start, float size, float c) {
    // With start 10 and size 20, c = 5 gives 10, c = 35 gives 30 and c = 17 stays 17.
    if (start > c) {
        return start;
    }
    if (c > start + size) {
        return start + size;
    }
    return c;
}

}  // namespace

// The axis with the smaller overlap gives the normal. Boxes of 10 by 10 at (0, 0) and (8, 1) have
// centres (8, 1) apart, so ox = 2 and oy = 9: the normal is (1, 0) and the depth 2. Equal overlaps
// go to y, and equal centres give a negative direction.
bool boxBox(const sf::FloatRect& self, const sf::FloatRect& other, CollisionInfo& info) {
    const sf::Vector2f hA = sf::Vector2f(self.width, self.height) / 2.f;
    const sf::Vector2f hB = sf::Vector2f(other.width, other.height) / 2.f;
    const sf::Vector2f cA = sf::Vector2f(self.left, self.top) + hA;
    const sf::Vector2f cB = sf::Vector2f(other.left, other.top) + hB;
    const sf::Vector2f d = cB - cA;
    const float ox = hA.x + hB.x - std::abs(d.x);
    if (ox <= 0.f) {
        return false;
    }
    const float oy = hA.y + hB.y - std::abs(d.y);
    if (oy <= 0.f) {
        return false;
    }
    if (oy > ox) {
        info.normal = sf::Vector2f(d.x <= 0.f ? -1.f : 1.f, 0.f);
        info.depth = ox;
    } else {
        info.normal = sf::Vector2f(0.f, d.y <= 0.f ? -1.f : 1.f);
        info.depth = oy;
    }
    return true;
}

bool boxCircle(const sf::FloatRect& box, sf::Vector2f circlePosition, float radius,
               CollisionInfo& info) {
    const sf::Vector2f c = circlePosition + sf::Vector2f(radius, radius);
    const sf::Vector2f k(clampToBox(box.left, box.width, c.x),
                         clampToBox(box.top, box.height, c.y));
    const sf::Vector2f d = c - k;
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    // Unlike two boxes, a circle that just touches the box passes, with depth 0.
    if (radius < dist) {
        return false;
    }
    // The normal snaps to the axis of the larger difference, while the depth uses the true
    // distance. At a corner with d = (3, 4) and radius 6, the normal is (0, 1) and the depth 1.
    if (std::abs(d.x) > std::abs(d.y)) {
        info.normal = sf::Vector2f(d.x / std::abs(d.x), 0.f);
    } else {
        // Here d.y = 0 means d.x is 0 too; returning early avoids 0 / 0 and leaves normal and
        // depth as the caller set them.
        if (d.y == 0.f) {
            // The centre is inside the box: an overlap without a direction.
            return true;
        }
        info.normal = sf::Vector2f(0.f, d.y / std::abs(d.y));
    }
    info.depth = radius - dist;
    return true;
}

bool circleCircle(sf::Vector2f selfPosition, float selfRadius, sf::Vector2f otherPosition,
                  float otherRadius, CollisionInfo& info) {
    const sf::Vector2f cS = selfPosition + sf::Vector2f(selfRadius, selfRadius);
    const sf::Vector2f cO = otherPosition + sf::Vector2f(otherRadius, otherRadius);
    const sf::Vector2f d = cS - cO;
    const float dist = std::sqrt(d.y * d.y + d.x * d.x);
    const float sum = selfRadius + otherRadius;
    // Coinciding centres must be caught before the division by dist below.
    if (dist == 0.f) {
        info.normal = sf::Vector2f(-1.f, -1.f);
        info.depth = -1.f;
        return true;
    }
    if (dist < sum) {
        // normal = (cO - cS) / dist, written as d * (-1 / dist)
        info.normal = d * (-1.f / dist);
        info.depth = sum - dist;
        return true;
    }
    return false;
}

bool separatingAxes(VertexSpan a, VertexSpan axesA, VertexSpan b, VertexSpan axesB,
                    CollisionInfo& info) {
    if (a.empty() || b.empty()) {
        return false;
    }
    AxisSearch search;
    // The axes of a come first, so on equal overlaps they win over those of b.
    for (const VertexSpan& axes : {axesA, axesB}) {
        for (const sf::Vector2f& axis : axes) {
            const float overlap =
                geometry::intervalOverlap(geometry::project(a, axis), geometry::project(b, axis));
            if (!search.take(overlap, axis)) {
                return false;
            }
        }
    }
    return search.finish(info);
}

// Squared distances order the vertices as distances would, without a root. Ties keep the lowest
// index; -1 means there was no vertex, or none with a squared distance below farAway.
int nearestVertex(VertexSpan vertices, sf::Vector2f point) {
    float nearest = geometry::farAway;
    int found = -1;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const float dx = vertices[i].x - point.x;
        const float dy = vertices[i].y - point.y;
        // The squares in double precision, their sum rounded to float.
        const auto distance =
            static_cast<float>(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
        if (distance < nearest) {
            nearest = distance;
            found = static_cast<int>(i);
        }
    }
    return found;
}

bool polygonCircle(VertexSpan polygon, VertexSpan axes, sf::Vector2f centre, float radius,
                   CollisionInfo& info) {
    if (polygon.empty()) {
        return false;
    }
    AxisSearch search;
    const auto take = [&](sf::Vector2f axis) {
        const Interval polygonSpan = geometry::project(polygon, axis);
        // A circle reaches exactly its radius to both sides of its projected centre, which holds
        // only for axes of length 1.
        const float s = geometry::dot(centre, axis);
        const Interval circleSpan{s - radius, s + radius};
        return search.take(geometry::intervalOverlap(polygonSpan, circleSpan), axis);
    };
    for (const sf::Vector2f& axis : axes) {
        if (!take(axis)) {
            return false;
        }
    }
    // Last, the axis from the centre toward the nearest vertex.
    const int nearest = nearestVertex(polygon, centre);
    if (nearest >= 0) {
        const sf::Vector2f e = polygon[static_cast<std::size_t>(nearest)] - centre;
        const float length = std::sqrt(e.x * e.x + e.y * e.y);
        // A centre lying on the vertex gives no direction, so the edge axes alone decide.
        if (length != 0.f && !take(e / length)) {
            return false;
        }
    }
    return search.finish(info);
}

// Makes the normal point from self toward the other. With self at (0, 0) and the other at (10, 0),
// d is (-10, 0): a normal of (1, 0) gives -10 and stays, while (-1, 0) gives 10 and is flipped. A
// product of 0 flips as well.
void orient(sf::Vector2f selfPoint, sf::Vector2f otherPoint, CollisionInfo& info) {
    const sf::Vector2f d = selfPoint - otherPoint;
    if (geometry::dot(d, info.normal) >= 0.f) {
        info.normal = -info.normal;
    }
}

}  // namespace narrowphase
