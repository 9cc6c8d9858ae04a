/*
 * Gathers what the overlap tests read about a shape and picks the test for each pairing of box,
 * circle and polygon. The factories derive corners, edge normals and centroid up front, and
 * testShapes() only reads them. Two boxes or two circles get their normal from the test itself;
 * the other pairings pass through orient() after a hit, while a miss returns before it.
 */
#include "physics/ShapeSnapshot.hpp"

#include <utility>

#include "physics/NarrowPhase.hpp"

// Corners and centroid are derived here once, so changing rectangle afterwards would leave them
// stale.
ShapeSnapshot ShapeSnapshot::box(const sf::FloatRect& rectangle) {
    ShapeSnapshot shape;
    shape.kind = Kind::Box;
    shape.rectangle = rectangle;
    shape.corners = geometry::boxCorners(rectangle);
    shape.centroid = geometry::centroid(shape.corners);
    return shape;
}

// The centroid of a circle stays at (0, 0), so a normal must be oriented by ownerPosition or
// circlePosition instead.
ShapeSnapshot ShapeSnapshot::circle(sf::Vector2f position, float radius,
                                    sf::Vector2f ownerPosition) {
    ShapeSnapshot shape;
    shape.kind = Kind::Circle;
    shape.circlePosition = position;
    shape.radius = radius;
    shape.ownerPosition = ownerPosition;
    return shape;
}

ShapeSnapshot ShapeSnapshot::polygon(geometry::Vertices vertices) {
    ShapeSnapshot shape;
    shape.kind = Kind::Polygon;
    shape.vertices = std::move(vertices);
    // Reads shape.vertices because the parameter has been moved from.
    geometry::edgeNormals(shape.vertices, shape.axes);
    shape.centroid = geometry::centroid(shape.vertices);
    return shape;
}

namespace narrowphase {

bool testShapes(const ShapeSnapshot& self, const ShapeSnapshot& other, CollisionInfo& info) {
    using Kind = ShapeSnapshot::Kind;
    switch (self.kind) {
        case Kind::Box:
            switch (other.kind) {
                case Kind::Box:
                    return boxBox(self.rectangle, other.rectangle, info);
                case Kind::Circle:
                    if (!boxCircle(self.rectangle, other.circlePosition, other.radius, info)) {
                        return false;
                    }
                    orient(self.centroid, other.ownerPosition, info);
                    return true;
                case Kind::Polygon:
                    // The polygon goes first although it is other: this is the same call as in the
                    // polygon-box case below, so a tie in overlap picks the same axis whichever
                    // shape is self.
                    if (!separatingAxes(other.vertices, other.axes, self.corners,
                                        geometry::boxAxes(), info)) {
                        return false;
                    }
                    orient(self.centroid, other.centroid, info);
                    return true;
            }
            break;
        case Kind::Circle:
            switch (other.kind) {
                case Kind::Box:
                    if (!boxCircle(other.rectangle, self.circlePosition, self.radius, info)) {
                        return false;
                    }
                    // The normal runs from box to circle, backwards when the circle is self. For a
                    // box (0, 0, 10, 10) and a circle of radius 6 centred on its owner at (15, 5)
                    // it is (1, 0); (15 - 5, 0) . (1, 0) = 10 >= 0, so it becomes (-1, 0).
                    orient(self.ownerPosition, other.centroid, info);
                    return true;
                case Kind::Circle:
                    return circleCircle(self.circlePosition, self.radius, other.circlePosition,
                                        other.radius, info);
                case Kind::Polygon:
                    if (!polygonCircle(other.vertices, other.axes, self.ownerPosition, self.radius,
                                       info)) {
                        return false;
                    }
                    orient(self.ownerPosition, other.centroid, info);
                    return true;
            }
            break;
        case Kind::Polygon:
            switch (other.kind) {
                // One call serves both kinds, since outline() and outlineAxes() pick a box's
                // corners or a polygon's vertices.
                case Kind::Polygon:
                case Kind::Box:
                    if (!separatingAxes(self.vertices, self.axes, other.outline(),
                                        other.outlineAxes(), info)) {
                        return false;
                    }
                    orient(self.centroid, other.centroid, info);
                    return true;
                case Kind::Circle:
                    if (!polygonCircle(self.vertices, self.axes, other.ownerPosition, other.radius,
                                       info)) {
                        return false;
                    }
                    orient(self.centroid, other.circlePosition, info);
                    return true;
            }
            break;
    }
    // Reached only by a kind outside the enumerators; each pairing above returns.
    return false;
}

}  // namespace narrowphase
