#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "physics/ShapeSnapshot.hpp"

class Collider;

// Finds, for one detection pass, the pairs of registered colliders whose
// shapes may overlap. A pair it leaves out is one whose shape test would
// return false, or one of two quiet bodies (RigidBody::quiet), so leaving it out
// changes no result. Every collider's
// partners come out in ascending order, which keeps the all-pairs order of
// notifications and contacts.
//
// Each shape gets bounds that enclose everything its tests can reach, widened
// beyond the rounding of those tests; pairs whose bounds meet are found by
// sweeping them sorted along x. Colliders of any class other than the three
// shapes, circles without an owner, non-convex or degenerate polygons and
// shapes with coordinates that are not finite (or beyond 2^60) get no bounds
// and meet every other collider.
class BroadPhase {
public:
    // Collider indices, ascending.
    struct Partners {
        const std::uint32_t* begin;
        const std::uint32_t* end;
        std::size_t size() const { return static_cast<std::size_t>(end - begin); }
    };

    // Reads the colliders' geometry, reusing what has not changed since the
    // last build, and collects the pairs whose bounds meet.
    void build(const std::vector<Collider*>& colliders);
    // False when the list changed length since the build, or a collider at
    // `from` or later was replaced, its geometry changed or its body became
    // quiet or stopped being so.
    bool unchangedFrom(const std::vector<Collider*>& colliders, std::size_t from) const;

    std::size_t size() const { return slots_.size(); }
    // The colliders j > i whose bounds meet those of collider i.
    Partners partners(std::size_t i) const {
        const std::uint32_t* data = partners_.data();
        return Partners{data + start_[i], data + start_[i + 1]};
    }
    // The position in partners(i) of the first partner above j.
    std::size_t partnersAfter(std::size_t i, std::size_t j) const;
    // The geometry of collider i; null for a collider of another class,
    // whose own testCollision must run.
    const ShapeSnapshot* shape(std::size_t i) const {
        return slots_[i].kind == Kind::Other ? nullptr : &slots_[i].shape;
    }

    // Forgets every collider (tests).
    void clear();

private:
    enum class Kind : std::uint8_t { Box, Circle, Polygon, Other };

    struct Bounds {
        float minX = 0.f;
        float minY = 0.f;
        float maxX = 0.f;
        float maxY = 0.f;
    };

    struct Slot {
        Collider* collider = nullptr;
        // The collider's body was quiet at the build.
        bool quiet = false;
        // The collider's class, and the kind it gives; a class seen before
        // needs no lookup.
        const std::type_info* type = nullptr;
        Kind typeKind = Kind::Other;
        Kind kind = Kind::Other;
        // False: no bounds, the collider meets every other one.
        bool bounded = false;
        ShapeSnapshot shape;
        // The shape; for a circle the square around the centre that the box
        // and circle tests use.
        Bounds bounds;
        // Circles: the square around the owner's position, the centre that
        // the polygon test uses.
        Bounds centre;
    };

    // One entry of the sweep along x, in sorted order.
    struct SweepEntry {
        Bounds bounds;
        std::uint32_t slot;
        std::uint8_t kind;
    };

    static Kind kindOf(const std::type_info& type);
    static bool matches(const Slot& slot);
    static void take(Slot& slot);
    // Brings the slot up to date; true when its kind or boundedness changed.
    static bool refresh(Slot& slot, Collider* collider);

    void sortAlongX(bool rebuild);
    void sweep();
    void sweepAcross(const std::vector<SweepEntry>& from, const std::vector<SweepEntry>& to,
                     bool after);
    void meetIfOverlapping(const SweepEntry& first, const SweepEntry& second);
    void meetCircleCentres();
    void meetUnbounded();
    void gatherPartners();
    void emit(std::uint32_t a, std::uint32_t b);

    std::vector<Slot> slots_;
    // Bounded slots sorted by bounds.minX, kept from build to build.
    std::vector<std::uint32_t> order_;
    // The bounded slots of quiet bodies and of the others, in x order.
    std::vector<SweepEntry> loud_;
    std::vector<SweepEntry> quiet_;
    // Bounded circles sorted by centre.minX, and bounded polygons.
    std::vector<std::uint32_t> centres_;
    std::vector<std::uint32_t> polygons_;
    std::vector<std::uint32_t> unbounded_;
    // Pairs as (lower index << 32 | higher index), in no order.
    std::vector<std::uint64_t> pairs_;
    // partners_[start_[i] .. start_[i + 1]) are the partners of collider i.
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> partners_;
};
