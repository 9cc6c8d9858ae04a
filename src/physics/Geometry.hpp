#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <vector>

// Plain single-precision geometry shared by the shape tests.
namespace geometry {

using Vertices = std::vector<sf::Vector2f>;

// The smallest and largest projection of a shape on an axis.
struct Interval {
    float min = 0.f;
    float max = 0.f;
};

// The largest finite float: the starting depth of a separating-axis search.
constexpr float farAway = 3.4028235e38f;

inline float dot(sf::Vector2f a, sf::Vector2f b) {
    return a.x * b.x + a.y * b.y;
}

// Clockwise on screen from the top left corner: p, p + (w, 0), p + (w, h), p + (0, h).
Vertices boxVertices(const sf::FloatRect& box);
// (1, 0), (0, 1), (-1, 0), (0, -1), in this order.
const Vertices& boxAxes();
// One unit axis (-e.y, e.x) / |e| per edge e = v[i + 1] - v[i], in vertex
// order; an edge of length 0 has no direction and gives no axis.
Vertices edgeNormals(const Vertices& vertices);
// The mean of the vertices: the x values summed then divided by the count,
// likewise y; (0, 0) for no vertices.
sf::Vector2f centroid(const Vertices& vertices);
// Needs at least one vertex.
Interval project(const Vertices& vertices, sf::Vector2f axis);
// max(min(a.max, b.max) - max(a.min, b.min), 0): the length shared by both.
float intervalOverlap(Interval a, Interval b);

}  // namespace geometry
