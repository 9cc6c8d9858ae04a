/*
 * Finds contacts by testing each pair of the collider list in order, without a broad phase.
 * testPair filters a pair by bodies, static state and ignore lists, then testCollision picks a
 * shape test by the class of the first collider. The shape test writes a normal and depth, and
 * where the axis search leaves the sign open, orient turns the normal from the first collider
 * toward the second. Observers of both bodies are told before the contact is stored.
 */
#include "physics/ReferenceDetector.hpp"

#include <algorithm>
#include <cmath>

#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/CollisionInfo.hpp"
#include "physics/PolygonCollider.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"

namespace reference {

namespace {

using Vertices = std::vector<sf::Vector2f>;

struct Interval {
    float min = 0.f;
    float max = 0.f;
};

constexpr float farAway = 3.4028235e38f;

float dot(sf::Vector2f a, sf::Vector2f b) {
    return a.x * b.x + a.y * b.y;
}

Vertices boxVertices(const sf::FloatRect& box) {
    const sf::Vector2f p(box.left, box.top);
    return {p, p + sf::Vector2f(box.width, 0.f), p + sf::Vector2f(box.width, box.height),
            p + sf::Vector2f(0.f, box.height)};
}

const Vertices& boxAxes() {
    static const Vertices axes{{1.f, 0.f}, {0.f, 1.f}, {-1.f, 0.f}, {0.f, -1.f}};
    return axes;
}

// Turns each edge by 90 degrees and scales it to length 1: (10, 0) becomes (0, 1).
Vertices edgeNormals(const Vertices& vertices) {
    Vertices normals;
    normals.reserve(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const sf::Vector2f e = vertices[(i + 1) % vertices.size()] - vertices[i];
        const float length = std::sqrt(e.x * e.x + e.y * e.y);
        // Dividing by 0 would give a NaN axis. The result can therefore be shorter than the
        // outline, and normal i need not belong to edge i.
        if (length == 0.f) {
            continue;
        }
        normals.push_back(sf::Vector2f(-e.y, e.x) / length);
    }
    return normals;
}

sf::Vector2f centroid(const Vertices& vertices) {
    if (vertices.empty()) {
        return sf::Vector2f(0.f, 0.f);
    }
    sf::Vector2f sum;
    for (const sf::Vector2f& v : vertices) {
        sum += v;
    }
    const float count = static_cast<float>(vertices.size());
    return sf::Vector2f(sum.x / count, sum.y / count);
}

// Needs at least one vertex, which the callers check first.
Interval project(const Vertices& vertices, sf::Vector2f axis) {
    Interval interval;
    interval.min = interval.max = dot(vertices.front(), axis);
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const float p = dot(vertices[i], axis);
        interval.min = std::min(interval.min, p);
        interval.max = std::max(interval.max, p);
    }
    return interval;
}

// Spans 0 to 10 and 8 to 15 share 10 - 8 = 2; a gap would come out negative and becomes 0.
float intervalOverlap(Interval a, Interval b) {
    return std::max(std::min(a.max, b.max) - std::max(a.min, b.min), 0.f);
}

// Keeps the axis of least overlap for one pair of shapes; of equal overlaps the first stays. A
// false from take proves a gap, and the caller must stop there; finish writes the result only once
// the axes are through.
struct AxisSearch {
    float depth = farAway;
    sf::Vector2f normal{0.f, 0.f};
    bool anyAxis = false;

    bool take(float overlap, sf::Vector2f axis) {
        // Shapes that merely touch share 0 and count as apart.
        if (overlap <= 0.f) {
            return false;
        }
        if (overlap < depth) {
            depth = overlap;
            normal = axis;
        }
        anyAxis = true;
        return true;
    }

    bool finish(CollisionInfo& info) const {
        // Without an axis nothing has been shown, so there is no hit and info stays as it was.
        if (!anyAxis) {
            return false;
        }
        info.normal = normal;
        info.depth = depth;
        return true;
    }
};

float clampToBox(float start, float size, float c) {
    if (start > c) {
        return start;
    }
    if (c > start + size) {
        return start + size;
    }
    return c;
}

// Overlap per axis is the sum of the half sizes minus the distance of the centres. Boxes of 10 by
// 10 at (0, 0) and (8, 2) give 10 - 8 = 2 on x and 10 - 2 = 8 on y, so the normal is (1, 0) and
// the depth 2.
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
    // circlePosition is the corner of the circle's bounding square, so the radius is added to get
    // the centre. The distance is measured from there to k, the nearest point of the box, which is
    // the centre itself when that lies inside.
    const sf::Vector2f c = circlePosition + sf::Vector2f(radius, radius);
    const sf::Vector2f k(clampToBox(box.left, box.width, c.x),
                         clampToBox(box.top, box.height, c.y));
    const sf::Vector2f d = c - k;
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    // A circle that just touches counts as a hit here, unlike in boxBox.
    if (radius < dist) {
        return false;
    }
    if (std::abs(d.x) > std::abs(d.y)) {
        info.normal = sf::Vector2f(d.x / std::abs(d.x), 0.f);
    } else {
        // d.x is 0 here as well, so the centre lies in the box and there is no direction. The hit
        // is reported with info left as the caller passed it.
        if (d.y == 0.f) {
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
    // Coincident centres have no direction to divide out, so a fixed normal is given, with a
    // negative depth that leads to no correction.
    if (dist == 0.f) {
        info.normal = sf::Vector2f(-1.f, -1.f);
        info.depth = -1.f;
        return true;
    }
    if (dist < sum) {
        // d points from other to self, so the factor is negative to turn the normal toward other.
        // Positions (0, 0) and (3, 4) with radius 5 give (0.6, 0.8) and depth 10 - 5 = 5.
        info.normal = d * (-1.f / dist);
        info.depth = sum - dist;
        return true;
    }
    return false;
}

bool separatingAxes(const Vertices& a, const Vertices& axesA, const Vertices& b,
                    const Vertices& axesB, CollisionInfo& info) {
    if (a.empty() || b.empty()) {
        return false;
    }
    AxisSearch search;
    for (const Vertices* axes : {&axesA, &axesB}) {
        for (const sf::Vector2f& axis : *axes) {
            const float overlap = intervalOverlap(project(a, axis), project(b, axis));
            if (!search.take(overlap, axis)) {
                return false;
            }
        }
    }
    return search.finish(info);
}

int nearestVertex(const Vertices& vertices, sf::Vector2f point) {
    float nearest = farAway;
    int found = -1;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const float dx = vertices[i].x - point.x;
        const float dy = vertices[i].y - point.y;
        // Squares keep the order of distances, so no root is needed. The sum is formed in double
        // and rounded to float at the end.
        const auto distance =
            static_cast<float>(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
        if (distance < nearest) {
            nearest = distance;
            found = static_cast<int>(i);
        }
    }
    return found;
}

// Edge normals alone would report a circle just off a corner. For a square from 0 to 10 and centre
// (12.5, 12.5) with radius 3 they see an overlap of 0.5; on the axis to the nearest vertex the
// distance of about 3.54 exceeds 3 and shows the gap.
bool polygonCircle(const Vertices& polygon, const Vertices& axes, sf::Vector2f centre, float radius,
                   CollisionInfo& info) {
    if (polygon.empty()) {
        return false;
    }
    Vertices allAxes = axes;
    const int nearest = nearestVertex(polygon, centre);
    if (nearest >= 0) {
        const sf::Vector2f e = polygon[static_cast<std::size_t>(nearest)] - centre;
        const float length = std::sqrt(e.x * e.x + e.y * e.y);
        if (length != 0.f) {
            allAxes.push_back(e / length);
        }
    }
    AxisSearch search;
    for (const sf::Vector2f& axis : allAxes) {
        const Interval polygonSpan = project(polygon, axis);
        const float s = dot(centre, axis);
        // The span is the radius to either side only because the axes have length 1.
        const Interval circleSpan{s - radius, s + radius};
        if (!search.take(intervalOverlap(polygonSpan, circleSpan), axis)) {
            return false;
        }
    }
    return search.finish(info);
}

// Makes the normal point from self to other. With self at 0 and other at 6 on x, d is (-6, 0); a
// normal of (-1, 0) gives 6 and is flipped to (1, 0). A product of 0 flips as well.
void orient(sf::Vector2f selfPoint, sf::Vector2f otherPoint, CollisionInfo& info) {
    const sf::Vector2f d = selfPoint - otherPoint;
    if (dot(d, info.normal) >= 0.f) {
        info.normal = -info.normal;
    }
}

sf::FloatRect rectangle(const BoxCollider& box) {
    return sf::FloatRect(box.getPosition(), box.getSize());
}

Vertices worldVertices(const BoxCollider& box) {
    return boxVertices(rectangle(box));
}

Vertices worldVertices(const PolygonCollider& polygon) {
    Vertices vertices;
    vertices.reserve(polygon.getPointCount());
    for (std::size_t i = 0; i < polygon.getPointCount(); ++i) {
        vertices.push_back(polygon.getPoint(i) + polygon.getPosition());
    }
    return vertices;
}

bool polygonSat(const PolygonCollider& self, const Vertices& otherVertices,
                const Vertices& otherAxes, CollisionInfo& info) {
    const Vertices vertices = worldVertices(self);
    return separatingAxes(vertices, edgeNormals(vertices), otherVertices, otherAxes, info);
}

bool polygonCircle(const PolygonCollider& self, const CircleCollider& circle, CollisionInfo& info) {
    const Vertices vertices = worldVertices(self);
    return polygonCircle(vertices, edgeNormals(vertices), circle.gameObject->getPosition(),
                         circle.getRadius(), info);
}

bool boxTest(BoxCollider& self, Collider& other, CollisionInfo& info) {
    if (auto* box = dynamic_cast<BoxCollider*>(&other)) {
        return boxBox(rectangle(self), rectangle(*box), info);
    }
    if (auto* circle = dynamic_cast<CircleCollider*>(&other)) {
        if (!boxCircle(rectangle(self), circle->getPosition(), circle->getRadius(), info)) {
            return false;
        }
        orient(centroid(worldVertices(self)), circle->gameObject->getPosition(), info);
        return true;
    }
    if (auto* polygon = dynamic_cast<PolygonCollider*>(&other)) {
        // The polygon goes in first, so its axes win ties although the box is self; orient below
        // sets the direction with the box as self.
        if (!polygonSat(*polygon, worldVertices(self), boxAxes(), info)) {
            return false;
        }
        orient(centroid(worldVertices(self)), centroid(worldVertices(*polygon)), info);
        return true;
    }
    return false;
}

bool circleTest(CircleCollider& self, Collider& other, CollisionInfo& info) {
    if (auto* box = dynamic_cast<BoxCollider*>(&other)) {
        if (!boxCircle(rectangle(*box), self.getPosition(), self.getRadius(), info)) {
            return false;
        }
        orient(self.gameObject->getPosition(), centroid(worldVertices(*box)), info);
        return true;
    }
    if (auto* circle = dynamic_cast<CircleCollider*>(&other)) {
        return circleCircle(self.getPosition(), self.getRadius(), circle->getPosition(),
                            circle->getRadius(), info);
    }
    if (auto* polygon = dynamic_cast<PolygonCollider*>(&other)) {
        if (!polygonCircle(*polygon, self, info)) {
            return false;
        }
        orient(self.gameObject->getPosition(), centroid(worldVertices(*polygon)), info);
        return true;
    }
    return false;
}

bool polygonTest(PolygonCollider& self, Collider& other, CollisionInfo& info) {
    if (auto* polygon = dynamic_cast<PolygonCollider*>(&other)) {
        const Vertices vertices = worldVertices(*polygon);
        if (!polygonSat(self, vertices, edgeNormals(vertices), info)) {
            return false;
        }
        orient(centroid(worldVertices(self)), centroid(vertices), info);
        return true;
    }
    if (auto* circle = dynamic_cast<CircleCollider*>(&other)) {
        if (!polygonCircle(self, *circle, info)) {
            return false;
        }
        orient(centroid(worldVertices(self)), circle->getPosition(), info);
        return true;
    }
    if (auto* box = dynamic_cast<BoxCollider*>(&other)) {
        if (!polygonSat(self, worldVertices(*box), boxAxes(), info)) {
            return false;
        }
        orient(centroid(worldVertices(self)), centroid(worldVertices(*box)), info);
        return true;
    }
    return false;
}

// The shipped dispatch for the three shape classes; any other class runs its own test.
bool testCollision(Collider& self, Collider& other, CollisionInfo& info) {
    // typeid matches the exact class, while the dynamic_casts on other also accept derived ones.
    if (typeid(self) == typeid(BoxCollider)) {
        return boxTest(static_cast<BoxCollider&>(self), other, info);
    }
    if (typeid(self) == typeid(CircleCollider)) {
        return circleTest(static_cast<CircleCollider&>(self), other, info);
    }
    if (typeid(self) == typeid(PolygonCollider)) {
        return polygonTest(static_cast<PolygonCollider&>(self), other, info);
    }
    return self.testCollision(other, info);
}

template <class T, class V>
bool contains(const std::vector<T>& list, const V& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool ignoresEachOther(const RigidBody& a, const RigidBody& b) {
    if (contains(a.ignoredLayers, b.layer) || contains(b.ignoredLayers, a.layer)) {
        return true;
    }
    return contains(a.ignoredBodies, &b) || contains(b.ignoredBodies, &a);
}

void notify(const RigidBody& body, Collider& other) {
    // By index, with the size read each round: an observer may add to the list while it runs, and
    // iterators could be invalidated.
    for (std::size_t i = 0; i < body.observers.size(); ++i) {
        body.observers[i]->onCollision(other);
    }
}

void testPair(Collider& a, Collider& b, std::vector<Contact>& contacts) {
    RigidBody* bodyA = a.body;
    RigidBody* bodyB = b.body;
    if (bodyA == nullptr || bodyB == nullptr || bodyA == bodyB) {
        return;
    }
    // Two static bodies without observers: nobody to tell, no response.
    if (bodyA->isStatic && bodyA->observers.empty() && bodyB->isStatic &&
        bodyB->observers.empty()) {
        return;
    }
    if (ignoresEachOther(*bodyA, *bodyB)) {
        return;
    }
    // Made new for each pair, so nothing carries over when a test leaves it untouched.
    CollisionInfo info;
    if (!testCollision(a, b, info)) {
        return;
    }
    // The observers run before hasPhysics is read, so a change they make to it counts for this
    // pair.
    notify(*bodyA, b);
    notify(*bodyB, a);
    if (a.hasPhysics && b.hasPhysics) {
        contacts.push_back(Contact{bodyA, bodyB, info.normal, info.depth});
    }
}

}  // namespace

void detectContacts(const std::vector<Collider*>& colliders, std::vector<Contact>& contacts) {
    // i + 1 < size() is also right for an empty list, where size() - 1 would wrap. Both loops read
    // the size each round, so a collider that an observer appends to this list during the pass is
    // still paired with the current collider and those after it.
    for (std::size_t i = 0; i + 1 < colliders.size(); ++i) {
        for (std::size_t j = i + 1; j < colliders.size(); ++j) {
            testPair(*colliders[i], *colliders[j], contacts);
        }
    }
}

}  // namespace reference
