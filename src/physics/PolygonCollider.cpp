/*
 * Turns an SFML convex shape into the world vertices, edge axes and centroid that the narrow phase
 * works on. All three are computed from the current points and position on each call, so a moved
 * or reshaped polygon needs no refresh.
 */
#include "physics/PolygonCollider.hpp"

#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/NarrowPhase.hpp"
#include "scene/GameObject.hpp"

PolygonCollider::PolygonCollider(sf::Vector2f position, const std::vector<sf::Vector2f>& points) {
    // setPoint needs an index below the count, so the count comes first.
    setPointCount(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        setPoint(i, points[i]);
    }
    setFillColor(sf::Color(0, 255, 0, 0));
    setPosition(position);
    placedFromMap = true;
}

void PolygonCollider::start() {
    findBody();
    if (placedFromMap) {
        takeOffsetFromOwner();
    }
    drawDebug = false;
}

bool PolygonCollider::testSat(const geometry::Vertices& otherVertices,
                              const geometry::Vertices& otherAxes, CollisionInfo& info) const {
    // The spans passed here only point into the temporary vectors, which live until the call has
    // returned.
    return narrowphase::separatingAxes(worldVertices(), edgeNormals(), otherVertices, otherAxes,
                                       info);
}

bool PolygonCollider::testCircle(const CircleCollider& circle, CollisionInfo& info) const {
    return narrowphase::polygonCircle(worldVertices(), edgeNormals(),
                                      circle.gameObject->getPosition(), circle.getRadius(), info);
}

geometry::Vertices PolygonCollider::worldVertices() const {
    geometry::Vertices vertices;
    worldVertices(vertices);
    return vertices;
}

void PolygonCollider::worldVertices(geometry::Vertices& vertices) const {
    const std::size_t count = getPointCount();
    const sf::Vector2f position = getPosition();
    vertices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Only the position is added: point (10, 0) at position (100, 50) gives (110, 50). The
        // shape's rotation, scale and origin do not enter the outline.
        vertices[i] = getPoint(i) + position;
    }
}

geometry::Vertices PolygonCollider::edgeNormals() const {
    return geometry::edgeNormals(worldVertices());
}

sf::Vector2f PolygonCollider::centroid() const {
    return geometry::centroid(worldVertices());
}
