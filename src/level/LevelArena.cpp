/*
 * Builds a match's arena from a parsed level in two passes over its object groups. The first notes
 * players, the pentagram, its points and the order of the objects; the second takes the
 * "Colliders" groups and gives each shape to the body its "boundTo" names. The order matters, as a
 * collider may name an object of a later group. A closing check throws when something a match
 * needs is lacking, and only after it are the bounds computed and the arena handed out.
 */
#include "level/LevelArena.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "level/ColliderReader.hpp"
#include "level/MapLoader.hpp"
#include "level/NumberParsing.hpp"
#include "level/TileMap.hpp"
#include "level/WorldScale.hpp"

namespace {

const char* const colliderGroupName = "Colliders";
const char* const mapName = "map";
const char* const birdWallName = "Bird Wall";
const char* const noPointWallName = "No Point Wall";
const char* const pentagramPointName = "Pentagram Point";

bool has(const MapObject& object, const char* property) {
    return object.properties.count(property) != 0;
}

sf::Vector2f placeOf(const MapObject& object) {
    return {static_cast<float>(object.x) * worldScale, static_cast<float>(object.y) * worldScale};
}

std::string propertyOf(const MapObject& object, const char* name) {
    const auto found = object.properties.find(name);
    return found == object.properties.end() ? std::string() : found->second;
}

// The result is 1 without "c_rigidbody", and also for a mass that is absent, zero or negative, so
// there is no division by zero. A mass of 4 gives 0.25.
float inverseMassOf(const MapObject& object) {
    if (!has(object, "c_rigidbody")) {
        return 1.f;
    }
    const std::string mass = propertyOf(object, "c_rigidbody_mass");
    const int value = mass.empty() ? 1 : parseInt(mass);
    return value > 0 ? 1.f / static_cast<float>(value) : 1.f;
}

float pentagramSpeedOf(const MapObject& object) {
    const std::string speed = propertyOf(object, "speed");
    if (speed.empty()) {
        return sim::standardPentagramSpeed;
    }
    // Standing still or running its routes backwards, it would never arrive;
    // the level check tells the designer.
    int value = 0;
    try {
        value = parseInt(speed);
    } catch (const std::exception&) {
        return sim::standardPentagramSpeed;
    }
    // Only 1 up to sim::maxPentagramSpeed is taken as written; 0, a negative or a larger number
    // gets the standard speed, just as unreadable text does.
    return value > 0 && value <= sim::maxPentagramSpeed ? static_cast<float>(value)
                                                        : sim::standardPentagramSpeed;
}

class Reader {
public:
    // The map is held by reference and the lists point into its objects, so it must outlive the
    // reader and stay unchanged while it reads.
    Reader(const TileMap& map, const std::string& name) : map_(map) { arena_.name = name; }

    sim::Arena read() {
        for (const ObjectGroup& group : map_.objectGroups) {
            for (const MapObject& object : group.objects) {
                note(object);
            }
        }
        for (const ObjectGroup& group : map_.objectGroups) {
            if (group.name != colliderGroupName) {
                continue;
            }
            for (const MapObject& object : group.objects) {
                bind(object);
            }
        }
        requireWhole();
        arena_.computeBounds();
        // The arena is a member, so it needs the explicit move to avoid a copy. It leaves the
        // reader emptied, which makes a reader good for one read.
        return std::move(arena_);
    }

private:
    void note(const MapObject& object) {
        objects_.push_back(&object);
        if (has(object, "c_player")) {
            sim::PlayerStart start;
            start.position = placeOf(object);
            start.inverseMass = inverseMassOf(object);
            arena_.players.push_back(start);
            // Pushed together with the player's start, so both lists share one index; bindPlayer
            // and requireWhole rely on that.
            playerObjects_.push_back(&object);
        }
        // The first object with "c_pentagram" sets start and speed; later ones change neither.
        if (has(object, "c_pentagram") && pentagram_ == nullptr) {
            pentagram_ = &object;
            arena_.pentagramStart = placeOf(object);
            arena_.pentagramSpeed = pentagramSpeedOf(object);
        }
        if (object.name == pentagramPointName) {
            arena_.pentagramPoints.push_back(placeOf(object));
        }
    }

    // The first object of the name, as the scene finds it; null for the level's own body.
    const MapObject* named(const std::string& name) const {
        // The list keeps the level's order, so of several objects with the same name the first one
        // gets the colliders.
        const auto found = std::find_if(objects_.begin(), objects_.end(),
                                        [&](const MapObject* o) { return o->name == name; });
        return found != objects_.end() ? *found : nullptr;
    }

    void bind(const MapObject& object) {
        const std::string boundTo = propertyOf(object, "boundTo");
        const bool toMap = boundTo == mapName;
        const MapObject* target = toMap ? nullptr : named(boundTo);
        // A collider bound to an unknown name is dropped before its shape is read. Past this point
        // a null target can only mean the level's own body.
        if (!toMap && target == nullptr) {
            return;
        }
        std::optional<MapCollider> collider = ColliderReader::read(object);
        if (!collider) {
            return;
        }
        if (target != nullptr) {
            // Compared by address, not by name: an object that shares a player's name but comes
            // later is not taken for the player.
            const auto player = std::find(playerObjects_.begin(), playerObjects_.end(), target);
            if (player != playerObjects_.end()) {
                bindPlayer(static_cast<std::size_t>(player - playerObjects_.begin()), *collider);
                return;
            }
            // The pentagram brings its own circle.
            if (target == pentagram_) {
                return;
            }
        }
        addShape(target, std::move(*collider));
    }

    void bindPlayer(std::size_t index, const MapCollider& collider) {
        sim::PlayerStart& start = arena_.players[index];
        // A player is one circle: the first one bound to it.
        if (collider.shape.kind != ShapeSnapshot::Kind::Circle || start.radius > 0.f) {
            return;
        }
        start.radius = collider.shape.radius;
        // Turns the circle's place in the level into one relative to the player: a start at (100,
        // 50) and a circle at (110, 50) give (10, 0).
        start.circleOffset = collider.shape.circlePosition - start.position;
    }

    void addShape(const MapObject* target, MapCollider collider) {
        sim::ArenaShape shape;
        shape.shape = std::move(collider.shape);
        shape.solid = collider.solid;
        if (target == nullptr) {
            shape.layer = sim::layer::map;
            // The level's own shapes and those of "c_birdWall" bodies ignore each other's layer;
            // the branch below sets the other half. Change both together.
            shape.ignoredLayers = sim::layerBit(sim::layer::birdWall);
        } else {
            if (has(*target, "c_birdWall")) {
                shape.layer = sim::layer::birdWall;
                shape.ignoredLayers = sim::layerBit(sim::layer::map);
            }
            // These two marks go by the body's exact name, the ones below by the presence of a
            // property, whatever its value.
            shape.birdWall = target->name == birdWallName;
            shape.noPointWall = target->name == noPointWallName;
            shape.knifeWall = has(*target, "c_projectileWall");
            shape.knifeEnd = has(*target, "c_nopointwall");
            shape.spawn = has(*target, "c_spawn");
        }
        arena_.shapes.push_back(std::move(shape));
    }

    // Gathers everything that is lacking before it throws, so one message, its parts joined by ";
    // ", tells the designer all of it.
    void requireWhole() const {
        std::string missing;
        const auto lacks = [&missing](const std::string& what) {
            missing += (missing.empty() ? "" : "; ") + what;
        };
        if (arena_.players.size() < 2) {
            lacks("two objects with \"c_player\"");
        }
        for (std::size_t i = 0; i < arena_.players.size(); ++i) {
            // The radius is still 0 when no circle was bound, which is how a forgotten collider
            // shows here.
            if (arena_.players[i].radius <= 0.f) {
                lacks("a circle collider bound to \"" + playerObjects_[i]->name + "\"");
            }
        }
        if (pentagram_ == nullptr) {
            lacks("an object with \"c_pentagram\"");
        }
        if (!missing.empty()) {
            throw std::runtime_error("The level \"" + arena_.name + "\" lacks " + missing);
        }
    }

    const TileMap& map_;
    sim::Arena arena_;
    std::vector<const MapObject*> objects_;
    std::vector<const MapObject*> playerObjects_;
    const MapObject* pentagram_ = nullptr;
};

}  // namespace

const std::vector<std::string>& LevelArena::properties() {
    static const std::vector<std::string> names = {
        "c_birdWall",  "c_nopointwall",    "c_pentagram", "c_player", "c_projectileWall",
        "c_rigidbody", "c_rigidbody_mass", "c_spawn",     "c_wall"};
    return names;
}

sim::Arena LevelArena::fromMap(const TileMap& map, const std::string& name) {
    return Reader(map, name).read();
}

sim::Arena LevelArena::read(const std::string& path) {
    const std::unique_ptr<TileMap> map = MapLoader::readTileMap(path);
    // A null map means the file does not exist; other faults leave readTileMap as exceptions.
    if (map == nullptr) {
        throw std::runtime_error("The level \"" + path + "\" could not be opened");
    }
    return fromMap(*map, path);
}
