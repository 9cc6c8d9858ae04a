#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

// Plain single-precision geometry shared by the shape tests.
namespace geometry {

using Vertices = std::vector<sf::Vector2f>;
// A box's four corners in the order of boxVertices.
using BoxCorners = std::array<sf::Vector2f, 4>;

// A read-only view of consecutive points or axes, so that the shape tests can
// read a box's fixed corners and a polygon's reused buffers alike.
class VertexSpan {
public:
    VertexSpan() = default;
    VertexSpan(const sf::Vector2f* data, std::size_t size) : data_(data), size_(size) {}
    VertexSpan(const Vertices& vertices) : data_(vertices.data()), size_(vertices.size()) {}
    VertexSpan(const BoxCorners& corners) : data_(corners.data()), size_(corners.size()) {}

    const sf::Vector2f* begin() const { return data_; }
    const sf::Vector2f* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const sf::Vector2f& operator[](std::size_t i) const { return data_[i]; }

private:
    const sf::Vector2f* data_ = nullptr;
    std::size_t size_ = 0;
};

// The smallest and largest projection of a shape on an axis.
struct Interval {
    float min = 0.f;
    float max = 0.f;
};

// The largest finite float: the starting depth of a separating-axis search.
constexpr float farAway = 3.4028235e38f;

// The length of v, the same to the bit on every machine: each C library's
// hypot is its own, but the squares of floats are exact in double and the
// square root is rounded correctly everywhere. Infinite beats NaN, as in
// hypot. Actors decide their motion by it, every step.
inline float length(sf::Vector2f v) {
    if (std::isinf(v.x) || std::isinf(v.y)) {
        return INFINITY;
    }
    const double x = v.x;
    const double y = v.y;
    return static_cast<float>(std::sqrt(x * x + y * y));
}

inline float dot(sf::Vector2f a, sf::Vector2f b) {
    return a.x * b.x + a.y * b.y;
}

// Clockwise on screen from the top left corner: p, p + (w, 0), p + (w, h), p + (0, h).
BoxCorners boxCorners(const sf::FloatRect& box);
Vertices boxVertices(const sf::FloatRect& box);
// (1, 0), (0, 1), (-1, 0), (0, -1), in this order.
const Vertices& boxAxes();
// One unit axis (-e.y, e.x) / |e| per edge e = v[i + 1] - v[i], in vertex
// order; an edge of length 0 has no direction and gives no axis.
Vertices edgeNormals(VertexSpan vertices);
// The same axes written into `normals`, whose capacity is kept.
void edgeNormals(VertexSpan vertices, Vertices& normals);
// The mean of the vertices: the x values summed then divided by the count,
// likewise y; (0, 0) for no vertices.
sf::Vector2f centroid(VertexSpan vertices);
// Needs at least one vertex.
Interval project(VertexSpan vertices, sf::Vector2f axis);
// max(min(a.max, b.max) - max(a.min, b.min), 0): the length shared by both.
float intervalOverlap(Interval a, Interval b);

}  // namespace geometry
