#include "physics/BroadPhase.hpp"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/Collider.hpp"
#include "physics/ColliderShape.hpp"
#include "physics/PolygonCollider.hpp"
#include "physics/RigidBody.hpp"

namespace {

// Coordinates at or beyond 2^60 (or not finite) get no bounds: squaring a
// difference of two such values could overflow inside a test.
constexpr float coordinateLimit = 1.152921504606846976e18f;

// Every bound is widened by 2^-16 of its largest coordinate plus 2^-20
// pixels. The box and circle tests lose a few units in the last place of the
// values they combine, about 2^-22 of them, so shapes whose widened bounds do
// not meet are far enough apart for any of those tests to return false.
constexpr float roundingShare = 1.f / 65536.f;
constexpr float roundingFloor = 1.f / 1048576.f;
// Polygons are widened further. Separated convex polygons whose corners are
// all at least 1 degree wide are parted along one of their edge normals by at
// least sin(0.5 degree) of their distance, so 2^-11 of the largest coordinate
// covers the rounding of projections on those normals. Against a circle the
// axis toward the nearest vertex may, after rounding of the squared
// distances, point at another vertex and tilt by up to 6e-4 radians, which
// costs up to 6e-4 of the polygon's size: 2^-8 of its width plus height.
constexpr float polygonRoundingShare = 1.f / 2048.f;
constexpr float polygonSizeShare = 1.f / 256.f;
// A polygon corner must turn by 1 to 179 degrees (sin 1 degree = 0.017452).
constexpr double minimumTurnSine = 0.017452406437283512;

constexpr std::uint8_t boxBit = 1;
constexpr std::uint8_t circleBit = 2;
constexpr std::uint8_t polygonBit = 4;

// Circles meet polygons through their centre square, never in the sweep.
std::uint8_t sweepMeets(std::uint8_t kind) {
    switch (kind) {
        case boxBit:
            return boxBit | circleBit | polygonBit;
        case circleBit:
            return boxBit | circleBit;
        default:
            return boxBit | polygonBit;
    }
}

bool within(float value) {
    return std::abs(value) < coordinateLimit;
}

bool within(sf::Vector2f v) {
    return within(v.x) && within(v.y);
}

float magnitude(float minX, float minY, float maxX, float maxY) {
    return std::max(std::max(std::abs(minX), std::abs(maxX)),
                    std::max(std::abs(minY), std::abs(maxY)));
}

template <class Bounds>
Bounds widened(float minX, float minY, float maxX, float maxY, float extra) {
    const float pad = magnitude(minX, minY, maxX, maxY) * roundingShare + roundingFloor + extra;
    return Bounds{minX - pad, minY - pad, maxX + pad, maxY + pad};
}

// Convex, with every corner turning the same way by 1 to 179 degrees, once
// around in all, and an edge normal for every edge.
bool convexEnough(const geometry::Vertices& vertices, const geometry::Vertices& axes) {
    const std::size_t n = vertices.size();
    if (n < 3 || axes.size() != n) {
        return false;
    }
    double turning = 0.0;
    int side = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const sf::Vector2f& previous = vertices[(i + n - 1) % n];
        const sf::Vector2f& corner = vertices[i];
        const sf::Vector2f& next = vertices[(i + 1) % n];
        const double ax = static_cast<double>(corner.x) - previous.x;
        const double ay = static_cast<double>(corner.y) - previous.y;
        const double bx = static_cast<double>(next.x) - corner.x;
        const double by = static_cast<double>(next.y) - corner.y;
        const double cross = ax * by - ay * bx;
        const double lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
        if (!(std::abs(cross) >= minimumTurnSine * lengths) || lengths == 0.0) {
            return false;
        }
        const int turn = cross > 0.0 ? 1 : -1;
        if (side != 0 && turn != side) {
            return false;
        }
        side = turn;
        turning += std::atan2(cross, ax * bx + ay * by);
    }
    const double once = 6.283185307179586;
    return std::abs(std::abs(turning) - once) < 1e-3;
}

bool quietBody(const RigidBody* body) {
    return body != nullptr && body->quiet();
}

}  // namespace

BroadPhase::Kind BroadPhase::kindOf(const std::type_info& type) {
    if (type == typeid(BoxCollider)) {
        return Kind::Box;
    }
    if (type == typeid(CircleCollider)) {
        return Kind::Circle;
    }
    if (type == typeid(PolygonCollider)) {
        return Kind::Polygon;
    }
    return Kind::Other;
}

bool BroadPhase::matches(const Slot& slot) {
    switch (slot.kind) {
        case Kind::Box:
            return colliderShape::matches(slot.shape, static_cast<const BoxCollider&>(*slot.collider));
        case Kind::Circle:
            return colliderShape::matches(slot.shape, static_cast<const CircleCollider&>(*slot.collider));
        case Kind::Polygon:
            return colliderShape::matches(slot.shape, static_cast<const PolygonCollider&>(*slot.collider));
        case Kind::Other:
            break;
    }
    return true;
}

void BroadPhase::take(Slot& slot) {
    ShapeSnapshot& shape = slot.shape;
    switch (slot.kind) {
        case Kind::Box: {
            colliderShape::take(shape, static_cast<const BoxCollider&>(*slot.collider));
            const sf::Vector2f& start = shape.corners[0];
            const sf::Vector2f& end = shape.corners[2];
            slot.bounded = within(start) && within(end) && within(shape.rectangle.width) &&
                           within(shape.rectangle.height);
            slot.bounds = widened<Bounds>(std::min(start.x, end.x), std::min(start.y, end.y),
                                          std::max(start.x, end.x), std::max(start.y, end.y), 0.f);
            break;
        }
        case Kind::Circle: {
            colliderShape::take(shape, static_cast<const CircleCollider&>(*slot.collider));
            const float r = std::abs(shape.radius);
            // The centre as the box and circle tests compute it.
            const sf::Vector2f c = shape.circlePosition + sf::Vector2f(shape.radius, shape.radius);
            const sf::Vector2f o = shape.ownerPosition;
            slot.bounded = within(shape.circlePosition) && within(r) && within(c) && within(o) &&
                           within(c + sf::Vector2f(r, r)) && within(c - sf::Vector2f(r, r)) &&
                           within(o + sf::Vector2f(r, r)) && within(o - sf::Vector2f(r, r));
            slot.bounds = widened<Bounds>(c.x - r, c.y - r, c.x + r, c.y + r, 0.f);
            slot.centre = widened<Bounds>(o.x - r, o.y - r, o.x + r, o.y + r, 0.f);
            break;
        }
        case Kind::Polygon: {
            colliderShape::take(shape, static_cast<const PolygonCollider&>(*slot.collider));
            slot.bounded = convexEnough(shape.vertices, shape.axes);
            if (!slot.bounded) {
                break;
            }
            Bounds b{shape.vertices[0].x, shape.vertices[0].y, shape.vertices[0].x,
                     shape.vertices[0].y};
            for (const sf::Vector2f& v : shape.vertices) {
                slot.bounded = slot.bounded && within(v);
                b.minX = std::min(b.minX, v.x);
                b.minY = std::min(b.minY, v.y);
                b.maxX = std::max(b.maxX, v.x);
                b.maxY = std::max(b.maxY, v.y);
            }
            const float extra = magnitude(b.minX, b.minY, b.maxX, b.maxY) * polygonRoundingShare +
                                ((b.maxX - b.minX) + (b.maxY - b.minY)) * polygonSizeShare;
            slot.bounds = widened<Bounds>(b.minX, b.minY, b.maxX, b.maxY, extra);
            break;
        }
        case Kind::Other:
            slot.bounded = false;
            break;
    }
}

bool BroadPhase::refresh(Slot& slot, Collider* collider) {
    const std::type_info& type = typeid(*collider);
    if (&type != slot.type) {
        slot.type = &type;
        slot.typeKind = kindOf(type);
    }
    Kind kind = slot.typeKind;
    // The polygon test reads a circle's owner position.
    if (kind == Kind::Circle && collider->gameObject == nullptr) {
        kind = Kind::Other;
    }
    const Kind oldKind = slot.kind;
    const bool oldBounded = slot.bounded;
    const bool same = slot.collider == collider && oldKind == kind && matches(slot);
    slot.collider = collider;
    slot.quiet = quietBody(collider->body);
    slot.kind = kind;
    if (!same) {
        take(slot);
    }
    return slot.kind != oldKind || slot.bounded != oldBounded;
}

void BroadPhase::build(const std::vector<Collider*>& colliders) {
    bool layoutChanged = colliders.size() != slots_.size();
    slots_.resize(colliders.size());
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        layoutChanged = refresh(slots_[i], colliders[i]) || layoutChanged;
    }
    if (layoutChanged) {
        order_.clear();
        centres_.clear();
        polygons_.clear();
        unbounded_.clear();
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            const auto index = static_cast<std::uint32_t>(i);
            if (!slots_[i].bounded) {
                unbounded_.push_back(index);
                continue;
            }
            order_.push_back(index);
            if (slots_[i].kind == Kind::Circle) {
                centres_.push_back(index);
            } else if (slots_[i].kind == Kind::Polygon) {
                polygons_.push_back(index);
            }
        }
    }
    pairs_.clear();
    sortAlongX(layoutChanged);
    sweep();
    meetCircleCentres();
    meetUnbounded();
    gatherPartners();
}

void BroadPhase::sortAlongX(bool rebuild) {
    const auto sortBy = [&](std::vector<std::uint32_t>& list, auto key) {
        const auto less = [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); };
        if (rebuild) {
            std::sort(list.begin(), list.end(), less);
            return;
        }
        // Kept from the last build: shapes move little, so few entries move.
        for (std::size_t i = 1; i < list.size(); ++i) {
            const std::uint32_t entry = list[i];
            std::size_t j = i;
            while (j > 0 && less(entry, list[j - 1])) {
                list[j] = list[j - 1];
                --j;
            }
            list[j] = entry;
        }
    };
    sortBy(order_, [&](std::uint32_t i) { return slots_[i].bounds.minX; });
    if (!polygons_.empty()) {
        sortBy(centres_, [&](std::uint32_t i) { return slots_[i].centre.minX; });
    }
}

void BroadPhase::sweep() {
    // Written field by field into place: an entry built aside and copied in
    // whole stalls the copy on the halves just written.
    loud_.resize(order_.size());
    quiet_.resize(order_.size());
    std::size_t louds = 0;
    std::size_t quiets = 0;
    for (const std::uint32_t i : order_) {
        const Slot& slot = slots_[i];
        SweepEntry& entry = slot.quiet ? quiet_[quiets++] : loud_[louds++];
        entry.bounds = slot.bounds;
        entry.slot = i;
        entry.kind = slot.kind == Kind::Box      ? boxBit
                     : slot.kind == Kind::Circle ? circleBit
                                                 : polygonBit;
    }
    loud_.resize(louds);
    quiet_.resize(quiets);
    // Two quiet slots never pair: the level's walls, which meet one another
    // all along, are only swept against the moving shapes.
    const std::size_t count = loud_.size();
    for (std::size_t a = 0; a < count; ++a) {
        const SweepEntry& first = loud_[a];
        for (std::size_t b = a + 1; b < count && loud_[b].bounds.minX <= first.bounds.maxX; ++b) {
            meetIfOverlapping(first, loud_[b]);
        }
    }
    sweepAcross(loud_, quiet_, false);
    sweepAcross(quiet_, loud_, true);
}

// Each entry of `from` meets the entries of `to` that start along x within
// it; ties go to the first call, so that every pair is found once.
void BroadPhase::sweepAcross(const std::vector<SweepEntry>& from, const std::vector<SweepEntry>& to,
                             bool after) {
    std::size_t start = 0;
    for (const SweepEntry& first : from) {
        const float left = first.bounds.minX;
        while (start < to.size() &&
               (after ? to[start].bounds.minX <= left : to[start].bounds.minX < left)) {
            ++start;
        }
        for (std::size_t b = start; b < to.size() && to[b].bounds.minX <= first.bounds.maxX; ++b) {
            meetIfOverlapping(first, to[b]);
        }
    }
}

void BroadPhase::meetIfOverlapping(const SweepEntry& first, const SweepEntry& second) {
    if (second.bounds.minY <= first.bounds.maxY && first.bounds.minY <= second.bounds.maxY &&
        (sweepMeets(first.kind) & second.kind) != 0) {
        emit(first.slot, second.slot);
    }
}

void BroadPhase::meetCircleCentres() {
    if (polygons_.empty() || centres_.empty()) {
        return;
    }
    float widest = 0.f;
    for (const std::uint32_t i : centres_) {
        widest = std::max(widest, slots_[i].centre.maxX - slots_[i].centre.minX);
    }
    const auto minX = [&](std::uint32_t i) { return slots_[i].centre.minX; };
    for (const std::uint32_t p : polygons_) {
        const Bounds& polygon = slots_[p].bounds;
        // Centre squares that start after the polygon ends, or end before it
        // starts, cannot meet it.
        // (A little lower than the exact reach, for the rounding of this sum.)
        const float reach = polygon.minX - widest - (std::abs(polygon.minX) + widest) * 0x1p-20f;
        auto it = std::lower_bound(centres_.begin(), centres_.end(), reach,
                                   [&](std::uint32_t i, float value) { return minX(i) < value; });
        for (; it != centres_.end() && minX(*it) <= polygon.maxX; ++it) {
            const Bounds& centre = slots_[*it].centre;
            if (centre.maxX >= polygon.minX && centre.minY <= polygon.maxY &&
                polygon.minY <= centre.maxY) {
                emit(p, *it);
            }
        }
    }
}

void BroadPhase::meetUnbounded() {
    for (const std::uint32_t u : unbounded_) {
        for (std::size_t k = 0; k < slots_.size(); ++k) {
            // A pair of two unbounded colliders comes from the lower one.
            if (k == u || (!slots_[k].bounded && k < u)) {
                continue;
            }
            emit(u, static_cast<std::uint32_t>(k));
        }
    }
}

void BroadPhase::emit(std::uint32_t a, std::uint32_t b) {
    if (slots_[a].quiet && slots_[b].quiet) {
        return;
    }
    const std::uint64_t low = std::min(a, b);
    const std::uint64_t high = std::max(a, b);
    pairs_.push_back(low << 32 | high);
}

void BroadPhase::gatherPartners() {
    const std::size_t n = slots_.size();
    start_.assign(n + 1, 0);
    for (const std::uint64_t pair : pairs_) {
        ++start_[(pair >> 32) + 1];
    }
    for (std::size_t i = 0; i < n; ++i) {
        start_[i + 1] += start_[i];
    }
    partners_.resize(pairs_.size());
    // start_ counts up while filling and is set back from the end below.
    for (const std::uint64_t pair : pairs_) {
        partners_[start_[pair >> 32]++] = static_cast<std::uint32_t>(pair);
    }
    for (std::size_t i = n; i > 0; --i) {
        start_[i] = start_[i - 1];
    }
    start_[0] = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t* first = partners_.data() + start_[i];
        std::uint32_t* last = partners_.data() + start_[i + 1];
        if (last - first > 16) {
            std::sort(first, last);
            continue;
        }
        for (std::uint32_t* it = first + 1; it < last; ++it) {
            const std::uint32_t value = *it;
            std::uint32_t* hole = it;
            while (hole > first && value < *(hole - 1)) {
                *hole = *(hole - 1);
                --hole;
            }
            *hole = value;
        }
    }
}

bool BroadPhase::unchangedFrom(const std::vector<Collider*>& colliders, std::size_t from) const {
    if (colliders.size() != slots_.size()) {
        return false;
    }
    for (std::size_t i = from; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        if (colliders[i] != slot.collider || quietBody(slot.collider->body) != slot.quiet ||
            &typeid(*slot.collider) != slot.type || !matches(slot)) {
            return false;
        }
    }
    return true;
}

std::size_t BroadPhase::partnersAfter(std::size_t i, std::size_t j) const {
    const Partners list = partners(i);
    return static_cast<std::size_t>(
        std::upper_bound(list.begin, list.end, static_cast<std::uint32_t>(j)) - list.begin);
}

void BroadPhase::clear() {
    slots_.clear();
    order_.clear();
    loud_.clear();
    quiet_.clear();
    centres_.clear();
    polygons_.clear();
    unbounded_.clear();
    pairs_.clear();
    start_.clear();
    partners_.clear();
}
