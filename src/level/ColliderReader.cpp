/*
 * Turns a map object into a collision shape in world units and a flag telling whether it is solid.
 * read runs fault first, on unscaled map pixels, then shapeOf, which applies worldScale, and
 * readHasPhysics last. A faulty object is reported on standard error, while one of a type other
 * than box, circle or polygon yields nothing without a message.
 */
#include "level/ColliderReader.hpp"

#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

#include "level/WorldScale.hpp"

namespace {

sf::Vector2f scaled(float x, float y) {
    return {x * worldScale, y * worldScale};
}

std::optional<ShapeSnapshot> shapeOf(const MapObject& object) {
    const sf::Vector2f position =
        scaled(static_cast<float>(object.x), static_cast<float>(object.y));
    if (object.type == "box") {
        const sf::Vector2f size =
            scaled(static_cast<float>(object.width), static_cast<float>(object.height));
        return ShapeSnapshot::box(sf::FloatRect(position, size));
    }
    // Only the height sets the size: 40 gives a radius of 20 before scaling, whatever the width.
    if (object.type == "circle") {
        // No owner: a wall's circle is centred on the world's origin against polygons.
        return ShapeSnapshot::circle(position, object.height * 0.5f * worldScale, {0.f, 0.f});
    }
    if (object.type == "polygon") {
        geometry::Vertices vertices;
        vertices.reserve(object.points.size());
        for (const sf::Vector2f& point : object.points) {
            // Points are relative to the object, and position is scaled already, so only the point
            // is multiplied here. Were the scale 2, a point at 3 in an object at 10 would land at
            // 3 * 2 + 20 = 26.
            vertices.push_back(point * worldScale + position);
        }
        return ShapeSnapshot::polygon(std::move(vertices));
    }
    return std::nullopt;
}

// Solid without the property or with "true"; anything but "false" keeps it solid.
bool readHasPhysics(const MapObject& object) {
    // The value is compared exactly, so "False" draws the warning and stays solid.
    const auto found = object.properties.find("hasPhysics");
    if (found == object.properties.end() || found->second == "true") {
        return true;
    }
    if (found->second == "false") {
        return false;
    }
    std::cerr << "Collider object \"" << object.name << "\" at " << object.x << ", " << object.y
              << ": hasPhysics is neither true nor false, keeping it solid: \"" << found->second
              << "\"" << std::endl;
    return true;
}

}  // namespace

std::string ColliderReader::fault(const MapObject& object) {
    // The corners of a box or of the square around a circle, or a polygon's points.
    std::vector<sf::Vector2<double>> corners;
    if (object.type == "box" || object.type == "circle") {
        const double width = object.type == "box" ? object.width : object.height;
        // Two opposite corners hold the extremes of an upright box, so the other two need no
        // check. A circle uses its height for both sides, as shapeOf does.
        corners = {{0., 0.}, {width, static_cast<double>(object.height)}};
    } else if (object.type == "polygon") {
        for (const sf::Vector2f& point : object.points) {
            corners.emplace_back(point.x, point.y);
        }
    }
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const double x = static_cast<double>(object.x) + corners[i].x;
        const double y = static_cast<double>(object.y) + corners[i].y;
        // A coordinate exactly at the limit still passes.
        if (std::abs(x) > maxLevelCoordinate || std::abs(y) > maxLevelCoordinate) {
            const std::string part = object.type == "polygon"
                                         ? "the polygon point " + std::to_string(i)
                                         : "a corner of the " + object.type;
            return part + " lies at " + std::to_string(static_cast<long long>(x)) + ", " +
                   std::to_string(static_cast<long long>(y)) + ", beyond the " +
                   std::to_string(static_cast<long long>(maxLevelCoordinate)) +
                   " pixels a level can use";
        }
    }
    if (object.type != "polygon") {
        return "";
    }
    // Twice the signed area, by the shoelace formula; in double, exact for whole pixels.
    double area = 0.;
    // The modulo joins the last point to the first. The points (0,0), (4,0), (4,3) add 0, 12 and
    // 0, twice the area of 6. The sign follows the winding, so only the size is tested; fewer than
    // three points sum to 0 and are refused too.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const sf::Vector2<double> a = corners[i];
        const sf::Vector2<double> b = corners[(i + 1) % corners.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // Half a square pixel at most: nothing could ever touch it.
    if (std::abs(area) < 1.) {
        return "the polygon has no area: its points lie on one line or repeat";
    }
    return "";
}

std::optional<MapCollider> ColliderReader::read(const MapObject& object) {
    if (const std::string problem = fault(object); !problem.empty()) {
        std::cerr << "Collider object \"" << object.name << "\" (id " << object.id
                  << ") skipped: " << problem << std::endl;
        return std::nullopt;
    }
    std::optional<ShapeSnapshot> shape = shapeOf(object);
    if (!shape) {
        return std::nullopt;
    }
    // Reading the property last means its warning appears only for objects that become colliders.
    return MapCollider{std::move(*shape), readHasPhysics(object)};
}
