/*
 * Gives every shape of the arena an upright rectangle around it, widened by a margin, for ruling
 * out contacts cheaply. The rectangles are copies worked out once, so a shape changed later keeps
 * its old one until computeBounds runs again.
 */
#include "sim/Arena.hpp"

#include <algorithm>

namespace sim {

namespace {

// Wide enough that rounding in the exact tests never reaches past it.
constexpr float margin = 1.f;

sf::FloatRect boundsOf(const ShapeSnapshot& shape) {
    float minX = 0.f;
    float minY = 0.f;
    float maxX = 0.f;
    float maxY = 0.f;
    switch (shape.kind) {
        case ShapeSnapshot::Kind::Box:
            minX = shape.rectangle.left;
            minY = shape.rectangle.top;
            maxX = shape.rectangle.left + shape.rectangle.width;
            maxY = shape.rectangle.top + shape.rectangle.height;
            break;
        case ShapeSnapshot::Kind::Circle:
            minX = shape.circlePosition.x;
            minY = shape.circlePosition.y;
            // The position is the corner of the circle's square, not its centre: x 100 with radius
            // 16 spans 100 to 132.
            maxX = minX + 2.f * shape.radius;
            maxY = minY + 2.f * shape.radius;
            break;
        case ShapeSnapshot::Kind::Polygon:
            if (shape.vertices.empty()) {
                // No first vertex to start from; the rectangle is empty, without a margin.
                return {};
            }
            minX = maxX = shape.vertices.front().x;
            minY = maxY = shape.vertices.front().y;
            for (const sf::Vector2f& v : shape.vertices) {
                minX = std::min(minX, v.x);
                minY = std::min(minY, v.y);
                maxX = std::max(maxX, v.x);
                maxY = std::max(maxY, v.y);
            }
            break;
    }
    // The size grows by two margins because the corner moves out by one: left 10, width 20 becomes
    // left 9, width 22.
    return {minX - margin, minY - margin, maxX - minX + 2.f * margin, maxY - minY + 2.f * margin};
}

}  // namespace

void Arena::computeBounds() {
    for (ArenaShape& shape : shapes) {
        shape.bounds = boundsOf(shape.shape);
    }
}

}  // namespace sim
