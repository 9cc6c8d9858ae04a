/*
 * Supplies the vector geometry for separating-axis tests: corners, edge normals, projections and
 * their overlap. Boxes have fixed axes, while polygon normals are computed from the edges.
 */
#include "physics/Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace geometry {

BoxCorners boxCorners(const sf::FloatRect& box) {
    const sf::Vector2f p(box.left, box.top);
    return {p, p + sf::Vector2f(box.width, 0.f), p + sf::Vector2f(box.width, box.height),
            p + sf::Vector2f(0.f, box.height)};
}

Vertices boxVertices(const sf::FloatRect& box) {
    const BoxCorners corners = boxCorners(box);
    return Vertices(corners.begin(), corners.end());
}

const Vertices& boxAxes() {
    // The directions edgeNormals yields for a box of positive size, though starting from its last
    // edge.
    static const Vertices axes{{1.f, 0.f}, {0.f, 1.f}, {-1.f, 0.f}, {0.f, -1.f}};
    return axes;
}

Vertices edgeNormals(VertexSpan vertices) {
    Vertices normals;
    edgeNormals(vertices, normals);
    return normals;
}

void edgeNormals(VertexSpan vertices, Vertices& normals) {
    normals.clear();
    normals.reserve(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const sf::Vector2f e = vertices[(i + 1) % vertices.size()] - vertices[i];
        const float length = std::sqrt(e.x * e.x + e.y * e.y);
        // A repeated vertex has no direction and would divide by zero; skipping it leaves fewer
        // normals than vertices.
        if (length == 0.f) {
            continue;
        }
        // Edge (3, 4) has length 5 and gives (-0.8, 0.6).
        normals.push_back(sf::Vector2f(-e.y, e.x) / length);
    }
}

sf::Vector2f centroid(VertexSpan vertices) {
    if (vertices.empty()) {
        return sf::Vector2f(0.f, 0.f);
    }
    sf::Vector2f sum;
    for (const sf::Vector2f& v : vertices) {
        sum += v;
    }
    const float count = static_cast<float>(vertices.size());
    // This averages the vertices without weighting by area.
    return sf::Vector2f(sum.x / count, sum.y / count);
}

Interval project(VertexSpan vertices, sf::Vector2f axis) {
    Interval interval;
    // Reads the first vertex unconditionally, so the span must not be empty.
    interval.min = interval.max = dot(vertices[0], axis);
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const float p = dot(vertices[i], axis);
        interval.min = std::min(interval.min, p);
        interval.max = std::max(interval.max, p);
    }
    return interval;
}

float intervalOverlap(Interval a, Interval b) {
    // [0, 5] and [3, 9] overlap by 5 - 3 = 2; gaps come out negative and are clamped to 0, the
    // same result as touching.
    return std::max(std::min(a.max, b.max) - std::max(a.min, b.min), 0.f);
}

}  // namespace geometry
