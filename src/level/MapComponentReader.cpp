/*
 * Builds colliders, rigid bodies and sprites from a map object's shape and properties. A collider
 * is first checked by colliderFault in unscaled map pixels; only then does shapeOf multiply its
 * measures by worldScale, after which the layer and solidity are set. Bad input is reported on
 * standard error and answered with a default or a null pointer, so one faulty object does not stop
 * the load.
 */
#include "level/MapComponentReader.hpp"

#include <charconv>
#include <cmath>
#include <iostream>
#include <vector>

#include "level/NumberParsing.hpp"
#include "level/WorldScale.hpp"
#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/PolygonCollider.hpp"
#include "physics/RigidBody.hpp"
#include "scene/RenderManager.hpp"
#include "scene/SpriteRenderer.hpp"

namespace {

sf::Vector2f scaled(float x, float y) {
    return {x * worldScale, y * worldScale};
}

std::unique_ptr<Collider> shapeOf(const MapObject& object) {
    const sf::Vector2f position =
        scaled(static_cast<float>(object.x), static_cast<float>(object.y));
    if (object.type == "box") {
        const sf::Vector2f size =
            scaled(static_cast<float>(object.width), static_cast<float>(object.height));
        return std::make_unique<BoxCollider>(sf::FloatRect(position, size));
    }
    // A height of 32 gives a radius of 16 times worldScale.
    if (object.type == "circle") {
        // Tiled's ellipse: the height alone gives the radius.
        return std::make_unique<CircleCollider>(position, object.height * 0.5f * worldScale);
    }
    if (object.type == "polygon") {
        std::vector<sf::Vector2f> points;
        points.reserve(object.points.size());
        // The points are offsets from the object's position, so both are scaled alike and the
        // position is passed separately.
        for (const sf::Vector2f& point : object.points) {
            points.push_back(point * worldScale);
        }
        return std::make_unique<PolygonCollider>(position, points);
    }
    // Other types have no shape; collider passes this null on without a message.
    return nullptr;
}

// Solid without the property or with "true"; anything but "false" keeps it solid.
bool readHasPhysics(const MapObject& object) {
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

// The draw layer a map sprite asks for, or layer 0 with a line on standard
// error when the value is not a whole number from 0 to 99.
int mapLayer(const std::string& value) {
    int layer = -1;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, layer);
    // The parse must use up the whole text: "12a" yields 12 but stops at the 'a' and is refused,
    // as are an empty value and a leading space or plus sign.
    if (error != std::errc() || stop != end || layer < 0 || layer >= RenderManager::layerCount) {
        std::cerr << "Sprite layer is not a number from 0 to 99, using 0: \"" << value << "\"\n";
        return 0;
    }
    return layer;
}

}  // namespace

std::string MapComponentReader::colliderFault(const MapObject& object) {
    // The corners of a box or of the square around a circle, or a polygon's points.
    std::vector<sf::Vector2<double>> corners;
    if (object.type == "box" || object.type == "circle") {
        const double width = object.type == "box" ? object.width : object.height;
        // Two opposite corners are enough, since the other two share their coordinates. A circle
        // uses its height both ways, matching the radius shapeOf gives it.
        corners = {{0., 0.}, {width, static_cast<double>(object.height)}};
    } else if (object.type == "polygon") {
        for (const sf::Vector2f& point : object.points) {
            corners.emplace_back(point.x, point.y);
        }
    }
    // Types without corners skip this loop and pass as faultless. A coordinate exactly at the
    // limit is accepted.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const double x = static_cast<double>(object.x) + corners[i].x;
        const double y = static_cast<double>(object.y) + corners[i].y;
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
    // The modulo joins the last point to the first. For (0, 0), (4, 0), (0, 3) the terms are 0, 12
    // and 0, so the sum is 12 for an area of 6. A polygon without points never reaches the modulo
    // by zero and is refused with the sum 0.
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

// Null has two meanings for the caller: a faulty shape, reported here, or a type that is not a
// collider at all.
std::unique_ptr<Collider> MapComponentReader::collider(const MapObject& object) {
    if (const std::string fault = colliderFault(object); !fault.empty()) {
        std::cerr << "Collider object \"" << object.name << "\" (id " << object.id
                  << ") skipped: " << fault << std::endl;
        return nullptr;
    }
    std::unique_ptr<Collider> collider = shapeOf(object);
    if (collider != nullptr) {
        collider->layer = Collider::debugLayer;
        collider->hasPhysics = readHasPhysics(object);
    }
    return collider;
}

std::unique_ptr<RigidBody> MapComponentReader::rigidBody(const MapObject& object) {
    auto body = std::make_unique<RigidBody>();
    const auto mass = object.properties.find("c_rigidbody_mass");
    // Without the property the body keeps the inverse mass RigidBody starts with.
    if (mass == object.properties.end()) {
        std::cerr << "No mass found for rigidbody" << std::endl;
        return body;
    }
    const int value = parseInt(mass->second);
    if (value <= 0) {
        // An infinite or negative inverse mass would wreck every contact.
        std::cerr << "Rigidbody mass must be above 0, using 1 instead of " << value << std::endl;
        return body;
    }
    // The body stores the reciprocal, so a mass of 4 becomes 0.25; the check above rules out a
    // division by zero.
    body->inverseMass = 1.0f / static_cast<float>(value);
    return body;
}

std::unique_ptr<SpriteRenderer> MapComponentReader::spriteRenderer(const MapObject& object) {
    std::string filename;
    if (auto found = object.properties.find("filename"); found != object.properties.end()) {
        filename = found->second;
    }
    // A missing property and an empty one end alike.
    if (filename.empty()) {
        std::cerr << "c_spriteRenderer of map object \"" << object.name
                  << "\" has no filename: no sprite added" << std::endl;
        return nullptr;
    }
    auto sprite = std::make_unique<SpriteRenderer>(filename);
    // Without the property the renderer keeps its own default layer; an unusable value gives layer
    // 0 instead.
    if (auto found = object.properties.find("layer"); found != object.properties.end()) {
        sprite->layer = mapLayer(found->second);
    }
    return sprite;
}
