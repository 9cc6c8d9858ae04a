/*
 * Builds arena shapes and player starts from plain rectangles, circles and points, filling in the
 * derived geometry that goes with them. The four wall functions share box() and then set the layer
 * and flags that tell their walls apart; spawn() and mapPolygon() fill their shapes themselves.
 */
#include "ArenaShapes.hpp"

#include "physics/Geometry.hpp"

namespace arenashapes {

namespace {

// Corners and centroid are worked out from the rectangle here, so the three agree. A caller that
// changes the rectangle afterwards has to renew both.
sim::ArenaShape box(sf::FloatRect rectangle, int layer) {
    sim::ArenaShape shape;
    shape.shape.kind = ShapeSnapshot::Kind::Box;
    shape.shape.rectangle = rectangle;
    shape.shape.corners = geometry::boxCorners(rectangle);
    shape.shape.centroid = geometry::centroid(shape.shape.corners);
    shape.layer = layer;
    return shape;
}

}  // namespace

sim::ArenaShape mapWall(sf::FloatRect rectangle) {
    sim::ArenaShape shape = box(rectangle, sim::layer::map);
    // The map and "Bird Wall" layers ignore each other, and birdWall() sets the opposite bit; the
    // two belong together.
    shape.ignoredLayers = sim::layerBit(sim::layer::birdWall);
    return shape;
}

sim::ArenaShape knifeWall(sf::FloatRect rectangle) {
    sim::ArenaShape shape = box(rectangle, sim::layer::other);
    shape.knifeWall = true;
    return shape;
}

sim::ArenaShape birdWall(sf::FloatRect rectangle) {
    sim::ArenaShape shape = box(rectangle, sim::layer::birdWall);
    shape.ignoredLayers = sim::layerBit(sim::layer::map);
    shape.birdWall = true;
    return shape;
}

sim::ArenaShape noPointWall(sf::FloatRect rectangle) {
    sim::ArenaShape shape = box(rectangle, sim::layer::other);
    shape.noPointWall = true;
    shape.knifeEnd = true;
    return shape;
}

sim::ArenaShape spawn(sf::Vector2f centre, float radius) {
    sim::ArenaShape shape;
    shape.shape.kind = ShapeSnapshot::Kind::Circle;
    // A circle's position is the corner of its bounding square: centre (960, 172.5) with radius 45
    // gives (915, 127.5).
    shape.shape.circlePosition = centre - sf::Vector2f(radius, radius);
    shape.shape.radius = radius;
    shape.shape.ownerPosition = centre;
    shape.solid = false;
    shape.spawn = true;
    return shape;
}

sim::ArenaShape mapPolygon(const std::vector<sf::Vector2f>& points) {
    sim::ArenaShape shape;
    shape.shape.kind = ShapeSnapshot::Kind::Polygon;
    shape.shape.vertices = points;
    // The axes come from the vertices, so the points must be in place first.
    geometry::edgeNormals(shape.shape.vertices, shape.shape.axes);
    shape.shape.centroid = geometry::centroid(shape.shape.vertices);
    shape.layer = sim::layer::map;
    shape.ignoredLayers = sim::layerBit(sim::layer::birdWall);
    return shape;
}

sim::PlayerStart playerStart(sf::Vector2f position, float radius) {
    sim::PlayerStart start;
    start.position = position;
    start.circleOffset = {-radius, -radius};
    start.radius = radius;
    return start;
}

}  // namespace arenashapes
