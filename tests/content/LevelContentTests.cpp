/*
 * Checks that Map.tmx keeps to the measures and names that play on it depends on: tile layers,
 * named objects, colliders and the distances between them. The text is read and parsed into a
 * TileMap, and shapesOf turns its "Colliders" group into Shape values in screen pixels. The
 * fixture builds both afresh for each test, which then finds objects by name, finds their
 * colliders through boundTo and measures with gap. Positions in the map are in map pixels and must
 * be multiplied by worldScale before they are compared with the constants below.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "level/TmxReader.hpp"
#include "support/RealAssets.hpp"

namespace {

// Screen pixels per map pixel: a tile of 16 becomes 60 on screen, so 32 by 18 tiles fill 1920 by
// 1080.
const float worldScale = 3.75f;
// Bats wander to targets in this area of the screen.
const sf::FloatRect wanderArea(200.f, 200.f, 1519.f, 679.f);
// In screen pixels, like the radii and the area here.
const float knifeRange = 550.f;
const float pentagramRadius = 76.3125f;
// The radius of a bat's circle.
const float batRadius = 16.f;

std::string levelText() {
    std::ifstream file(RealAssets::path("Map.tmx"), std::ios::binary);
    EXPECT_TRUE(file) << "assets/Map.tmx";
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The parser gets a writable, zero-terminated copy of the text. That copy is gone once this
// returns, so the TileMap must own everything it holds.
std::unique_ptr<TileMap> loadLevel() {
    std::string text = levelText();
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return parseTileMap(buffer.data());
}

// A missing property and an empty one both come back as an empty string; use has() where the
// difference matters.
std::string property(const MapObject& object, const std::string& name) {
    const auto found = object.properties.find(name);
    return found == object.properties.end() ? std::string() : found->second;
}

bool has(const MapObject& object, const std::string& name) {
    return object.properties.count(name) != 0;
}

// A collider of the "Colliders" group as the loader places it, in screen pixels.
struct Shape {
    const MapObject* object;
    std::string boundTo;
    bool solid;
    sf::FloatRect bounds;
    sf::Vector2f centre;  // of the circle
    float radius = 0.f;
};

// Each Shape points at its MapObject inside the given map, so the map must outlive the result and
// its object lists must not change meanwhile. A collider without "hasPhysics" counts as solid;
// only the exact text "false" makes it passable. An object of an unknown type is still returned,
// with empty bounds and radius 0.
std::vector<Shape> shapesOf(const TileMap& map) {
    std::vector<Shape> shapes;
    for (const ObjectGroup& group : map.objectGroups) {
        if (group.name != "Colliders") {
            continue;
        }
        for (const MapObject& object : group.objects) {
            Shape shape{&object,
                        property(object, "boundTo"),
                        property(object, "hasPhysics") != "false",
                        {},
                        {},
                        0.f};
            const float x = object.x * worldScale;
            const float y = object.y * worldScale;
            if (object.type == "box") {
                shape.bounds = {x, y, object.width * worldScale, object.height * worldScale};
            } else if (object.type == "circle") {
                // The object's position is the top left corner of the circle's box, so the centre
                // lies one radius further right and down. With x 10 and height 8 in the map, x is
                // 37.5 on screen, the radius 15 and the centre 52.5.
                shape.radius = object.height * 0.5f * worldScale;
                shape.centre = {x + shape.radius, y + shape.radius};
                shape.bounds = {x, y, 2 * shape.radius, 2 * shape.radius};
            } else if (object.type == "polygon" && !object.points.empty()) {
                // The points are offsets from the object's position. The extreme start values give
                // way to the first point.
                float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
                for (const sf::Vector2f& p : object.points) {
                    left = std::min(left, x + p.x * worldScale);
                    right = std::max(right, x + p.x * worldScale);
                    top = std::min(top, y + p.y * worldScale);
                    bottom = std::max(bottom, y + p.y * worldScale);
                }
                shape.bounds = {left, top, right - left, bottom - top};
            }
            shapes.push_back(shape);
        }
    }
    return shapes;
}

// Gap between two rectangles, 0 when they touch or overlap.
float gap(const sf::FloatRect& a, const sf::FloatRect& b) {
    // At most one of the two differences per axis is positive, and overlap on an axis leaves 0.
    // Rectangles 3 apart sideways and 4 apart in height have a gap of 5, measured corner to
    // corner.
    const float dx = std::max({0.f, b.left - (a.left + a.width), a.left - (b.left + b.width)});
    const float dy = std::max({0.f, b.top - (a.top + a.height), a.top - (b.top + b.height)});
    return std::hypot(dx, dy);
}

// Gap between a shape and a rectangle: exact for circles, the bounding box for the others.
float gap(const Shape& shape, const sf::FloatRect& area) {
    // Only circles have a radius above 0. The distance is taken from the centre as a rectangle
    // without size, then shortened by the radius: a centre 100 away with radius 50 leaves 50, and
    // an overlap is clamped to 0.
    if (shape.radius > 0.f) {
        return std::max(0.f, gap({shape.centre, {0.f, 0.f}}, area) - shape.radius);
    }
    return gap(shape.bounds, area);
}

// Looks through every group, "Colliders" included, and keeps map order. A collider that shared a
// player's name would therefore break the checks for exactly one match.
std::vector<const MapObject*> named(const TileMap& map, const std::string& name) {
    std::vector<const MapObject*> found;
    for (const ObjectGroup& group : map.objectGroups) {
        for (const MapObject& object : group.objects) {
            if (object.name == name) {
                found.push_back(&object);
            }
        }
    }
    return found;
}

// The pointers lead into the vector passed in and are valid only while it stays alive and
// unchanged.
std::vector<const Shape*> boundTo(const std::vector<Shape>& shapes, const std::string& name) {
    std::vector<const Shape*> found;
    for (const Shape& shape : shapes) {
        if (shape.boundTo == name) {
            found.push_back(&shape);
        }
    }
    return found;
}

sf::Vector2f screenPosition(const MapObject& object) {
    return {object.x * worldScale, object.y * worldScale};
}

// Members are initialised in the order they are declared, so map has to stay above shapes, which
// is built from it and points into it.
class LevelContentTest : public ::testing::Test {
protected:
    RealAssets assets;
    std::unique_ptr<TileMap> map = loadLevel();
    std::vector<Shape> shapes = shapesOf(*map);
};

TEST_F(LevelContentTest, FillsTheScreenWithCsvLayersOfTilesFromEmbeddedTilesets) {
    EXPECT_EQ(map->width * map->tileWidth * worldScale, 1920.f);
    EXPECT_EQ(map->height * map->tileHeight * worldScale, 1080.f);
    EXPECT_EQ(map->tileWidth, 16);
    EXPECT_EQ(map->tileHeight, 16);

    // The reader takes every layer's data as comma-separated numbers.
    const std::string text = levelText();
    // Counted in the raw text by the exact opening tag, so a data element with another encoding,
    // or with a different attribute first, leaves the count short of the parsed layers.
    std::size_t csvLayers = 0;
    for (std::size_t at = text.find("<data encoding=\"csv\">"); at != std::string::npos;
         at = text.find("<data encoding=\"csv\">", at + 1)) {
        ++csvLayers;
    }
    EXPECT_EQ(csvLayers, map->layers.size());

    ASSERT_FALSE(map->tilesets.empty());
    int lastTile = 0;
    for (const Tileset& tileset : map->tilesets) {
        // Loaded as the level loader loads it: the asset folder plus the image's name.
        sf::Texture texture;
        ASSERT_TRUE(texture.loadFromFile("../assets/" + tileset.imageSource)) << tileset.name;
        const auto columns = static_cast<int>(texture.getSize().x) / map->tileWidth;
        const auto rows = static_cast<int>(texture.getSize().y) / map->tileHeight;
        EXPECT_EQ(texture.getSize().x % static_cast<unsigned>(map->tileWidth), 0u);
        // Tile numbers run on from firstGid, row by row. A 160 by 80 texture has 10 columns and 5
        // rows, so with firstGid 1 its last tile is 50.
        lastTile = std::max(lastTile, tileset.firstGid + columns * rows - 1);
    }
    std::set<std::string> names;
    for (const TileLayer& layer : map->layers) {
        names.insert(layer.name);
        EXPECT_EQ(layer.width, map->width) << layer.name;
        EXPECT_EQ(layer.height, map->height) << layer.name;
        for (int tile : layer.data) {
            // 0 marks an empty cell.
            EXPECT_TRUE(tile == 0 || (tile >= map->tilesets.front().firstGid && tile <= lastTile))
                << layer.name << " tile " << tile;
        }
    }
    EXPECT_TRUE(names.count("Floor"));
    EXPECT_TRUE(names.count("Walls"));
    // The floor layer covers every cell.
    const auto floor = std::find_if(map->layers.begin(), map->layers.end(),
                                    [](const TileLayer& l) { return l.name == "Floor"; });
    EXPECT_EQ(std::count(floor->data.begin(), floor->data.end(), 0), 0);
}

TEST_F(LevelContentTest, ObjectsTheGameLooksUpAreThereWithTheirComponents) {
    const struct {
        const char* name;
        std::vector<std::string> properties;
    } expected[] = {
        {"Player 1", {"c_player", "c_rigidbody", "c_rigidbody_mass"}},
        {"Player 2", {"c_player", "c_rigidbody", "c_rigidbody_mass"}},
        {"Pentagram", {"c_pentagram", "speed"}},
        {"Bird Wall", {"c_birdWall"}},
        {"No Point Wall", {"c_nopointwall"}},
    };
    for (const auto& entry : expected) {
        const auto objects = named(*map, entry.name);
        ASSERT_EQ(objects.size(), 1u) << entry.name;
        for (const std::string& name : entry.properties) {
            EXPECT_TRUE(has(*objects[0], name)) << entry.name << " lacks " << name;
        }
    }
    for (const char* player : {"Player 1", "Player 2"}) {
        EXPECT_EQ(property(*named(*map, player)[0], "c_rigidbody_mass"), "1") << player;
    }
    // std::stoi throws on text that does not start with a number, which also fails the test.
    EXPECT_GT(std::stoi(property(*named(*map, "Pentagram")[0], "speed")), 0);
    EXPECT_GE(named(*map, "Pentagram Point").size(), 6u);
    EXPECT_GE(named(*map, "Candle").size(), 3u);

    // Players take joysticks 0 and 1 in map order; every object with a wall or spawn
    // component needs a body, which its colliders give it; so does "map", which the match
    // moves to its own collision layer.
    std::vector<std::string> players;
    int spawns = 0;
    int knifeWalls = 0;
    for (const ObjectGroup& group : map->objectGroups) {
        for (const MapObject& object : group.objects) {
            if (has(object, "c_player")) {
                players.push_back(object.name);
            }
            spawns += has(object, "c_spawn") ? 1 : 0;
            knifeWalls += has(object, "c_projectileWall") ? 1 : 0;
            for (const char* component :
                 {"c_birdWall", "c_nopointwall", "c_projectileWall", "c_spawn"}) {
                if (has(object, component)) {
                    EXPECT_FALSE(boundTo(shapes, object.name).empty())
                        << object.name << " has " << component << " but no collider";
                }
            }
        }
    }
    EXPECT_EQ(players, (std::vector<std::string>{"Player 1", "Player 2"}));
    EXPECT_EQ(spawns, 1);
    EXPECT_GE(knifeWalls, 1);
    EXPECT_FALSE(boundTo(shapes, "map").empty());
}

TEST_F(LevelContentTest, EveryColliderIsBoundToAnObjectAndEveryShapeKindIsUsed) {
    // "map" is allowed although no object needs to bear that name. Names from the "Colliders"
    // group are left out, so a collider cannot pass by being bound to another collider.
    std::set<std::string> objectNames = {"map"};
    for (const ObjectGroup& group : map->objectGroups) {
        if (group.name != "Colliders") {
            for (const MapObject& object : group.objects) {
                objectNames.insert(object.name);
            }
        }
    }
    std::set<std::string> kinds;
    for (const Shape& shape : shapes) {
        const MapObject& object = *shape.object;
        EXPECT_TRUE(objectNames.count(shape.boundTo))
            << object.name << " is bound to \"" << shape.boundTo << "\"";
        kinds.insert(object.type);
        if (object.type == "circle") {
            // The loader takes the radius from the height alone.
            EXPECT_EQ(object.width, object.height) << object.name;
        } else if (object.type == "polygon") {
            ASSERT_GE(object.points.size(), 3u) << object.name;
            // Walks the outline and takes the cross product of each two successive edges; its sign
            // tells which way the corner turns. A square (0,0), (10,0), (10,10), (0,10) gives 100
            // at every corner, while a dent gives the opposite sign. Corners on a straight line
            // give 0 and do not change the remembered turn. The modulo closes the outline at its
            // last points.
            int turn = 0;
            for (std::size_t i = 0; i < object.points.size(); ++i) {
                const sf::Vector2f a = object.points[i];
                const sf::Vector2f b = object.points[(i + 1) % object.points.size()];
                const sf::Vector2f c = object.points[(i + 2) % object.points.size()];
                const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
                const int sign = cross > 0 ? 1 : cross < 0 ? -1 : 0;
                EXPECT_TRUE(turn == 0 || sign == 0 || sign == turn)
                    << object.name << " is not convex";
                turn = sign != 0 ? sign : turn;
            }
        } else {
            EXPECT_EQ(object.type, "box") << object.name;
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"box", "circle", "polygon"}));
}

TEST_F(LevelContentTest, PlayerCollidersAreCentredOnThePlayers) {
    for (const char* player : {"Player 1", "Player 2"}) {
        const sf::Vector2f position = screenPosition(*named(*map, player)[0]);
        const auto bodies = boundTo(shapes, player);
        ASSERT_EQ(bodies.size(), 1u) << player;
        // shapesOf sets a centre for circles alone; for another type the comparison below would
        // use (0, 0).
        ASSERT_EQ(bodies[0]->object->type, "circle") << player;
        EXPECT_NEAR(bodies[0]->centre.x, position.x, 1.f) << player;
        EXPECT_NEAR(bodies[0]->centre.y, position.y, 1.f) << player;
        EXPECT_TRUE(bodies[0]->solid) << player;
    }
}

TEST_F(LevelContentTest, EveryPartOfTheBatsAreaCanBeReachedOnFoot) {
    // Players start inside the area, and no solid shape comes within a player's radius of it,
    // so a player can stand on every point of it. The spawn in its middle is not solid.
    float playerRadius = 0.f;
    for (const char* player : {"Player 1", "Player 2"}) {
        EXPECT_TRUE(wanderArea.contains(screenPosition(*named(*map, player)[0]))) << player;
        for (const Shape* body : boundTo(shapes, player)) {
            playerRadius = std::max(playerRadius, body->radius);
        }
    }
    // With a radius of 0 the gap check below would hold for any shape, since a gap is never
    // negative.
    ASSERT_GT(playerRadius, 0.f);
    for (const Shape& shape : shapes) {
        if (shape.solid && shape.boundTo != "Player 1" && shape.boundTo != "Player 2") {
            // For polygons the bounding box is measured, which can only make the gap look smaller
            // than it is, so passing here also holds for the true outline.
            EXPECT_GE(gap(shape, wanderArea), playerRadius)
                << shape.object->name << " (bound to " << shape.boundTo << ")";
        }
    }
}

TEST_F(LevelContentTest, BatsStartInsideTheSpawn) {
    const sf::Vector2f start(960.f, 590.f);
    // One covering collider is enough. Without any spawn object this stays false and the test
    // fails.
    bool covered = false;
    for (const ObjectGroup& group : map->objectGroups) {
        for (const MapObject& object : group.objects) {
            if (!has(object, "c_spawn")) {
                continue;
            }
            for (const Shape* shape : boundTo(shapes, object.name)) {
                covered = covered || (shape->radius > 0.f
                                          ? std::hypot(start.x - shape->centre.x,
                                                       start.y - shape->centre.y) < shape->radius
                                          : shape->bounds.contains(start));
            }
        }
    }
    EXPECT_TRUE(covered);
}

TEST_F(LevelContentTest, PentagramRunsCrossTheLaneInFrontOfTheBirdWallWithinAThrow) {
    const auto wall = boundTo(shapes, "Bird Wall");
    ASSERT_FALSE(wall.empty());
    sf::FloatRect front = wall[0]->bounds;
    for (const Shape* shape : wall) {
        // Grows front to the box around all of the wall's colliders. The right and bottom edges
        // must be worked out before left and top move, because they derive from them: with front
        // at 100, 50 wide, and a shape at 80, 40 wide, the right edge is 150 and the new width 70.
        // Moving left first would give 130 and cut off 20.
        const float right =
            std::max(front.left + front.width, shape->bounds.left + shape->bounds.width);
        const float bottom =
            std::max(front.top + front.height, shape->bounds.top + shape->bounds.height);
        front.left = std::min(front.left, shape->bounds.left);
        front.top = std::min(front.top, shape->bounds.top);
        front.width = right - front.left;
        front.height = bottom - front.top;
    }
    // A bat struck on open floor can be carried into the wall.
    EXPECT_LT(gap(front, wanderArea), knifeRange / 2.f);

    std::vector<sf::Vector2f> points;
    for (const MapObject* point : named(*map, "Pentagram Point")) {
        points.push_back(screenPosition(*point));
    }
    // The runs below use indices up to 5, in the order the map lists the points.
    ASSERT_GE(points.size(), 6u);
    const float wallBottom = front.top + front.height;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const sf::Vector2f p = points[i];
        // In front of the wall and so close below it that a carried bat touching
        // the wall still touches the pentagram: only then does it count three times.
        EXPECT_GE(p.x, front.left) << "point " << i;
        EXPECT_LE(p.x, front.left + front.width) << "point " << i;
        // Together with the next check this leaves a band one bat's diameter high, 32 pixels, for
        // the pentagram's upper edge. With the wall's bottom at 100, a point's y must lie between
        // 176.3125 and 208.3125, both ends excluded.
        EXPECT_GT(p.y - pentagramRadius, wallBottom) << "point " << i;
        EXPECT_LT(p.y - pentagramRadius, wallBottom + 2.f * batRadius) << "point " << i;
    }
    // The runs the match schedules: long enough to be worth chasing.
    const std::pair<int, int> runs[] = {{2, 3}, {1, 2}, {0, 1}, {3, 4}, {4, 5}};
    for (const auto& [from, to] : runs) {
        const sf::Vector2f d =
            points[static_cast<std::size_t>(to)] - points[static_cast<std::size_t>(from)];
        EXPECT_GE(std::hypot(d.x, d.y), 200.f) << "run " << from << "-" << to;
    }
    // Until its first route the pentagram's circle waits where the map puts it; from there no
    // struck bat can reach the wall.
    const sf::Vector2f idle = screenPosition(*named(*map, "Pentagram")[0]);
    // The gap is measured from the circle's centre, so its radius is added to the range: the
    // centre must be more than 626.3125 pixels from the wall.
    EXPECT_GT(gap({idle, {0.f, 0.f}}, front), knifeRange + pentagramRadius);
}

}  // namespace
