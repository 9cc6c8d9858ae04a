#include "match/LevelCheck.hpp"

#include <rapidxml.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "level/ColliderReader.hpp"
#include "level/ComponentFactory.hpp"
#include "level/LevelArena.hpp"
#include "level/LevelFile.hpp"
#include "level/TileCutting.hpp"
#include "level/TmxReader.hpp"
#include "level/WorldScale.hpp"
#include "scene/RenderManager.hpp"
#include "scene/TextureCache.hpp"
#include "sim/Arena.hpp"

namespace {

const char* const colliderGroup = "Colliders";
const char* const excludedLayer = "Don't include";

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The id is given with the name because names may repeat: two objects called "Player 1" can only
// be told apart by it.
std::string objectWhere(const MapObject& object) {
    return "object " + quoted(object.name) + " (id " + std::to_string(object.id) + ")";
}

std::string propertyWhere(const MapObject& object, const std::string& property) {
    return objectWhere(object) + ", property " + quoted(property);
}

// Levenshtein distance that ignores case, kept in a single row instead of a full table. Before
// step i, row[j] holds the cost of turning the first i - 1 letters of a into the first j of b.
// "Circle" to "circle" costs 0; "circel" to "circle" costs 2, as a swap of neighbours counts as
// two replacements.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // The upper left neighbour of the cell about to be filled; it has to be saved because
        // row[0] is overwritten on the next line.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Kept before the cell is overwritten: the old value is the diagonal neighbour of the
            // next column.
            const std::size_t above = row[j];
            // std::tolower is only defined for values of unsigned char and EOF, so a negative
            // char, as in UTF-8 text, must be cast first.
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known name with the smallest edit distance, for the "did you mean" hints. On a tie the
// earlier candidate wins, as only a smaller distance replaces it; an empty list gives an empty
// text. There is no upper limit, so even a name unlike all the others gets a suggestion.
std::string nearest(const std::string& name, const std::vector<std::string>& known) {
    std::string best;
    std::size_t bestDistance = SIZE_MAX;
    for (const std::string& candidate : known) {
        const std::size_t distance = editDistance(name, candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

// A whole number written plainly, within int.
bool readWhole(const std::string& text, long long& value) {
    // Twelve characters are enough for a sign and the ten digits of an int, and few enough that
    // std::stoll below cannot overflow and throw.
    if (text.empty() || text.size() > 12) {
        return false;
    }
    // One leading sign is skipped; a sign alone is refused. So "+5" and "-5" pass, while "1.5", "
    // 5" and "5px" fail at the digit test.
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size()) {
        return false;
    }
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') {
            return false;
        }
    }
    value = std::stoll(text);
    // A number such as 3000000000 gets this far and is refused here, with value already written.
    // Callers must use value only after a true result.
    return value >= INT32_MIN && value <= INT32_MAX;
}

class Checker {
public:
    Checker(const TileMap& map, const ComponentFactory& factory, std::string pictureFolder)
        : map_(map), pictureFolder_(std::move(pictureFolder)) {
        for (const auto& [name, builder] : factory.builders) {
            (void)builder;
            known_.push_back(name);
        }
        // Besides the scenery's builders: what the match reads of the level.
        for (const std::string& name : LevelArena::properties()) {
            known_.push_back(name);
        }
        std::sort(known_.begin(), known_.end());
        for (const ObjectGroup& group : map_.objectGroups) {
            for (const MapObject& object : group.objects) {
                objects_.insert(object.name);
            }
        }
    }

    std::vector<LevelProblem> run() {
        // Notes left by the parser count as errors, with no place of their own.
        for (const std::string& note : map_.notes) {
            error("", note + " (numbers out of range are not wrapped; write the number meant)");
        }
        checkMapSize();
        checkTilesets();
        checkLayerLooks();
        checkTiles();
        for (const ObjectGroup& group : map_.objectGroups) {
            for (const MapObject& object : group.objects) {
                checkProperties(object);
                if (group.name == colliderGroup) {
                    checkCollider(object);
                }
            }
        }
        checkMatchNeeds();
        checkPlacements();
        // Moves the list out, which leaves the checker without its findings; call run once.
        return std::move(problems_);
    }

private:
    void error(const std::string& where, const std::string& what) {
        problems_.push_back({true, where, what});
    }
    void warning(const std::string& where, const std::string& what) {
        problems_.push_back({false, where, what});
    }

    // Reports sizes that leave nothing to show and maps with too many cells to draw. Both size
    // tests run, so a map can get an error for its tiles and another for its area.
    void checkMapSize() {
        if (map_.tileWidth <= 0 || map_.tileHeight <= 0) {
            error("\"map\" element", "the tile size is " + std::to_string(map_.tileWidth) + " x " +
                                         std::to_string(map_.tileHeight) +
                                         "; with no positive tile size the whole level is "
                                         "invisible");
        }
        if (map_.width <= 0 || map_.height <= 0) {
            error("\"map\" element", "the map size is " + std::to_string(map_.width) + " x " +
                                         std::to_string(map_.height) + " tiles; it needs an area");
        }
        // Every drawn layer covers at least the map.
        const long long mapCells = std::max(0LL, static_cast<long long>(map_.width) * map_.height);
        // Summed in 64 bits, since 50000 x 50000 cells already exceed an int. A layer larger than
        // the map counts with its own size: on a 100 x 100 map, two layers of that size and one of
        // 200 x 100 make 10000 + 10000 + 20000 = 40000 cells.
        long long cells = 0;
        for (const TileLayer& layer : map_.layers) {
            if (layer.visible && layer.name != excludedLayer) {
                cells += std::max(mapCells, static_cast<long long>(layer.width) * layer.height);
            }
        }
        if (cells > LevelCheck::maxDrawnCells) {
            error("\"map\" element",
                  "the drawn layers hold " + std::to_string(cells) +
                      " cells; the game draws every cell each frame and keeps real time up to " +
                      std::to_string(LevelCheck::maxDrawnCells) +
                      " (a 2000 x 2000 map plays at 0.8 x real time): make the map smaller or "
                      "use fewer layers");
        }
    }

    // The path is the folder and the file name simply joined, so pictureFolder must bring its own
    // trailing separator. An empty fault means the picture can be used.
    void checkPicture(const std::string& where, const std::string& file) {
        const std::string path = pictureFolder_ + file;
        const std::string fault = TextureCache::pictureFault(path);
        if (!fault.empty()) {
            error(where, "the picture " + quoted(file) + " (" + path + ") " + fault);
        }
    }

    void checkTilesets() {
        for (const Tileset& tileset : map_.tilesets) {
            const std::string where = "tileset " + quoted(tileset.name);
            // A tileset without a picture is no error in itself; checkTiles reports the cells that
            // use it.
            if (!tileset.imageSource.empty()) {
                checkPicture(where, tileset.imageSource);
            }
            // Each faulty frame gets an error of its own, with frames counted from 0.
            for (const auto& [tile, frames] : tileset.animations) {
                for (std::size_t i = 0; i < frames.size(); ++i) {
                    const std::string fault = frameFault(tileset, frames[i]);
                    if (!fault.empty()) {
                        error(where + ", tile " + std::to_string(tile) + ", animation frame " +
                                  std::to_string(i),
                              fault);
                    }
                }
            }
        }
    }

    void checkLayerLooks() {
        for (const TileLayer& layer : map_.layers) {
            const sf::Vector2f offset = layer.offset;
            // The finite test is needed besides the limits: every comparison with NaN is false, so
            // a NaN offset would pass the two range tests.
            if (!std::isfinite(offset.x) || !std::isfinite(offset.y) ||
                std::abs(offset.x) > maxLevelCoordinate ||
                std::abs(offset.y) > maxLevelCoordinate) {
                std::ostringstream at;
                at << offset.x << ", " << offset.y;
                error("layer " + quoted(layer.name),
                      "the offset " + at.str() + " (its groups' included) puts it out of sight; " +
                          "offsets are drawn up to " +
                          std::to_string(static_cast<long long>(maxLevelCoordinate)) + " pixels");
            }
            if (std::isnan(layer.opacity)) {
                error("layer " + quoted(layer.name), "the opacity is not a number");
            }
        }
    }

    // The number of tiles a tileset holds, as far as the file tells.
    static long long tilesIn(const Tileset& tileset) {
        // With no picture, no tile number can be below the count of 0, so every cell that uses
        // this tileset is reported.
        if (tileset.imageSource.empty()) {
            return 0;
        }
        // Without a stated count the upper end is unknown; the huge value lets every tile number
        // from firstGid on pass instead of raising false errors.
        return tileset.tileCount > 0 ? tileset.tileCount : LLONG_MAX;
    }

    // Finds cells whose tile number no tileset covers. Each layer gets one error at most, with the
    // first such cell as the example and the total, so a wrong tileset does not flood the list
    // with thousands of lines.
    void checkTiles() {
        for (const TileLayer& layer : map_.layers) {
            int beyond = 0;
            std::string first;
            for (std::size_t cell = 0; cell < layer.data.size(); ++cell) {
                // The stored value is split first, so that the comparisons below use the bare tile
                // number; 0 is an empty cell.
                const TileNumber tile = splitTileNumber(layer.data[cell]);
                if (tile.gid == 0) {
                    continue;
                }
                const Tileset* tileset =
                    tilesetOf(map_.tilesets, static_cast<std::uint32_t>(tile.gid));
                // The distance from firstGid is the tile's index in the set. With firstGid 1 and
                // 64 tiles, number 64 has index 63 and passes, while 65 has index 64 and is
                // reported.
                if (tileset != nullptr &&
                    tile.gid - static_cast<long long>(tileset->firstGid) < tilesIn(*tileset)) {
                    continue;
                }
                if (beyond++ == 0) {
                    // Cells are stored row by row: in a layer 20 wide, cell 45 is column 5, row 2,
                    // both counted from 0.
                    first = "cell " + std::to_string(cell % static_cast<std::size_t>(layer.width)) +
                            ", " + std::to_string(cell / static_cast<std::size_t>(layer.width)) +
                            " holds tile number " + std::to_string(tile.gid);
                }
            }
            if (beyond > 0) {
                error("layer " + quoted(layer.name), first + ", which no tileset holds (" +
                                                         std::to_string(beyond) +
                                                         " such cells); they are drawn empty");
            }
        }
    }

    void checkProperties(const MapObject& object) {
        for (const auto& [name, value] : object.properties) {
            if (name.rfind("c_", 0) == 0 &&
                !std::binary_search(known_.begin(), known_.end(), name)) {
                error(propertyWhere(object, name),
                      "no such component; did you mean " + quoted(nearest(name, known_)) + "?");
            }
        }
        long long number = 0;
        if (object.properties.count("c_rigidbody") != 0) {
            const auto mass = object.properties.find("c_rigidbody_mass");
            if (mass == object.properties.end()) {
                warning(objectWhere(object),
                        "\"c_rigidbody\" without \"c_rigidbody_mass\"; the "
                        "mass is 1");
            } else if (!readWhole(mass->second, number) || number <= 0) {
                error(propertyWhere(object, mass->first),
                      quoted(mass->second) + " is not a whole number above 0");
            }
        }
        if (object.properties.count("c_pentagram") != 0) {
            const auto speed = object.properties.find("speed");
            if (speed != object.properties.end() &&
                (!readWhole(speed->second, number) || number <= 0 ||
                 number > sim::maxPentagramSpeed)) {
                error(propertyWhere(object, "speed"),
                      quoted(speed->second) +
                          " is not a whole number of pixels per second from 1 to " +
                          std::to_string(sim::maxPentagramSpeed));
            }
        }
        if (object.properties.count("c_spriteRenderer") != 0) {
            const auto file = object.properties.find("filename");
            if (file == object.properties.end() || file->second.empty()) {
                error(propertyWhere(object, "c_spriteRenderer"),
                      "no picture: the property \"filename\" is missing or empty");
            } else {
                checkPicture(propertyWhere(object, "filename"), file->second);
            }
            const auto layer = object.properties.find("layer");
            if (layer != object.properties.end() &&
                (!readWhole(layer->second, number) || number < 0 ||
                 number >= RenderManager::layerCount)) {
                error(propertyWhere(object, "layer"),
                      quoted(layer->second) + " is not a draw layer from 0 to " +
                          std::to_string(RenderManager::layerCount - 1));
            }
        }
    }

    void checkCollider(const MapObject& object) {
        static const std::vector<std::string> types = {"box", "circle", "polygon"};
        if (std::find(types.begin(), types.end(), object.type) == types.end()) {
            error(objectWhere(object) + ", type",
                  "the collider type " + quoted(object.type) +
                      " is none of \"box\", \"circle\", "
                      "\"polygon\" (exact, lower case); did you mean " +
                      quoted(nearest(object.type, types)) + "?");
        } else if (object.type == "polygon" && object.points.size() < 3) {
            error(objectWhere(object),
                  object.hasPolygon ? "the polygon has " + std::to_string(object.points.size()) +
                                          " points; a collider needs at least 3"
                                    : "a \"polygon\" collider without polygon points (draw it "
                                      "with Tiled's polygon tool)");
        } else if (const std::string fault = ColliderReader::fault(object); !fault.empty()) {
            error(objectWhere(object), fault);
        } else if ((object.type == "box" && (object.width <= 0 || object.height <= 0)) ||
                   (object.type == "circle" && object.height <= 0)) {
            error(objectWhere(object), "the collider has no size");
        }
        const auto bound = object.properties.find("boundTo");
        if (bound == object.properties.end() || bound->second.empty()) {
            error(propertyWhere(object, "boundTo"),
                  "missing: a collider needs the name of the object it belongs to");
        } else if (bound->second != "map" && objects_.count(bound->second) == 0) {
            error(propertyWhere(object, "boundTo"),
                  quoted(bound->second) + " names no object of the level");
        }
        const auto physics = object.properties.find("hasPhysics");
        if (physics != object.properties.end() && physics->second != "true" &&
            physics->second != "false") {
            warning(propertyWhere(object, "hasPhysics"),
                    quoted(physics->second) + " is neither true nor false; it stays solid");
        }
    }

    // The pointers lead into the map and stay valid as long as it is not changed. They come in
    // file order, so the first found is the one requireOne goes on to check.
    std::vector<const MapObject*> objectsNamed(const std::string& name) const {
        std::vector<const MapObject*> found;
        for (const ObjectGroup& group : map_.objectGroups) {
            for (const MapObject& object : group.objects) {
                if (object.name == name) {
                    found.push_back(&object);
                }
            }
        }
        return found;
    }

    std::vector<const MapObject*> collidersBoundTo(const std::string& name) const {
        std::vector<const MapObject*> found;
        for (const ObjectGroup& group : map_.objectGroups) {
            if (group.name != colliderGroup) {
                continue;
            }
            for (const MapObject& object : group.objects) {
                const auto bound = object.properties.find("boundTo");
                if (bound != object.properties.end() && bound->second == name) {
                    found.push_back(&object);
                }
            }
        }
        return found;
    }

    // Reports a missing object, a duplicate, a missing component and, if asked for, a missing
    // collider. Only the first object of the name is tested for the component and the collider.
    void requireOne(const std::string& name, const std::string& component, bool needsCollider) {
        const std::vector<const MapObject*> found = objectsNamed(name);
        if (found.empty()) {
            error("", "no object named " + quoted(name) + " with " + quoted(component) +
                          "; a match needs it");
            // The tests below read found[0], so an empty result has to end here.
            return;
        }
        if (found.size() > 1) {
            // Names the second object, as that is the one to rename or delete; further copies add
            // no more errors.
            error(objectWhere(*found[1]),
                  "a second object named " + quoted(name) + "; the match uses only one");
        }
        if (found[0]->properties.count(component) == 0) {
            error(objectWhere(*found[0]), "lacks the property " + quoted(component));
        }
        if (needsCollider && collidersBoundTo(name).empty()) {
            error(objectWhere(*found[0]), "no collider in \"Colliders\" has \"boundTo\" = " +
                                              quoted(name) + "; nothing can reach it");
        }
    }

    void checkMatchNeeds() {
        requireOne("Player 1", "c_player", true);
        requireOne("Player 2", "c_player", true);
        // Passes false because the pentagram may do without a collider; the players and the bird
        // wall may not.
        requireOne("Pentagram", "c_pentagram", false);
        requireOne("Bird Wall", "c_birdWall", true);
        const std::size_t points = objectsNamed("Pentagram Point").size();
        // A minimum: extra points are accepted.
        if (points < LevelCheck::pentagramPointsNeeded) {
            error("", "there are " + std::to_string(points) +
                          " objects named \"Pentagram Point\"; the pentagram's routes need " +
                          std::to_string(LevelCheck::pentagramPointsNeeded));
        }
        if (collidersBoundTo("map").empty()) {
            error("",
                  "no collider in \"Colliders\" has \"boundTo\" = \"map\": the level has no "
                  "walls");
        }
        bool spawn = false;
        for (const ObjectGroup& group : map_.objectGroups) {
            for (const MapObject& object : group.objects) {
                // One spawn point in any group is enough, whatever the object is called.
                spawn = spawn || object.properties.count("c_spawn") != 0;
            }
        }
        if (!spawn) {
            error("", "no object with \"c_spawn\": birds have nowhere to come from");
        }
    }

    // Whether the point lies within the wall's shape. A type other than "box" or "circle" is
    // tested as a polygon, and one without points contains nothing.
    static bool inside(const MapObject& wall, sf::Vector2f point) {
        const sf::Vector2f origin(static_cast<float>(wall.x), static_cast<float>(wall.y));
        if (wall.type == "box") {
            return sf::FloatRect(origin, sf::Vector2f(static_cast<float>(wall.width),
                                                      static_cast<float>(wall.height)))
                .contains(point);
        }
        if (wall.type == "circle") {
            // The object's x and y are the corner of the circle's bounding square. At 100, 100
            // with height 40 the radius is 20 and the centre 120, 120; the point 130, 130 is then
            // inside, as 100 + 100 < 400. A point exactly on the rim is outside.
            const float radius = static_cast<float>(wall.height) * 0.5f;
            const sf::Vector2f centre = origin + sf::Vector2f(radius, radius);
            const sf::Vector2f d = point - centre;
            return d.x * d.x + d.y * d.y < radius * radius;
        }
        // Even-odd rule: a ray runs from the point towards greater x, and every edge it crosses
        // flips the answer, so an odd number of crossings means inside. This also holds for
        // polygons that are not convex.
        bool in = false;
        const std::vector<sf::Vector2f>& p = wall.points;
        // j trails i by one and starts at the last point, which closes the outline.
        for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            const sf::Vector2f a = origin + p[i];
            const sf::Vector2f b = origin + p[j];
            // An edge counts only if its ends lie on different sides of the point's height. That
            // skips level edges, so the division by b.y - a.y cannot be by zero, and a corner at
            // exactly that height is not counted twice when the outline passes through it.
            if ((a.y > point.y) != (b.y > point.y) &&
                point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
                in = !in;
            }
        }
        return in;
    }

    // Reports a point that is off the map or inside a solid wall, at most once per call. The
    // messages give the object's own x and y, as they stand in the level file, even when the
    // tested point is the middle of an area.
    void checkPlacement(const MapObject& object, sf::Vector2f point, const char* role) {
        const float width = static_cast<float>(map_.width) * static_cast<float>(map_.tileWidth);
        const float height = static_cast<float>(map_.height) * static_cast<float>(map_.tileHeight);
        // The right and bottom edges are already outside: on a map 640 pixels wide, x = 639 is on
        // it and x = 640 is not. If the map has a width or height of 0, every point is off it.
        if (point.x < 0.f || point.y < 0.f || point.x >= width || point.y >= height) {
            error(objectWhere(object), std::string("the ") + role + " at " +
                                           std::to_string(object.x) + ", " +
                                           std::to_string(object.y) + " is off the map");
            return;
        }
        for (const MapObject* wall : collidersBoundTo("map")) {
            const auto physics = wall->properties.find("hasPhysics");
            const bool solid = physics == wall->properties.end() || physics->second != "false";
            // Walls that are not solid may cover a player or spawn point. Polygons with fewer than
            // 3 points enclose no area and are passed over; checkCollider has reported them.
            if (solid && (wall->type != "polygon" || wall->points.size() >= 3) &&
                inside(*wall, point)) {
                error(objectWhere(object),
                      std::string("the ") + role + " at " + std::to_string(object.x) + ", " +
                          std::to_string(object.y) + " is inside the wall " + objectWhere(*wall));
                return;
            }
        }
    }

    void checkPlacements() {
        for (const ObjectGroup& group : map_.objectGroups) {
            for (const MapObject& object : group.objects) {
                const sf::Vector2f at(static_cast<float>(object.x), static_cast<float>(object.y));
                if (object.properties.count("c_player") != 0) {
                    checkPlacement(object, at, "player");
                }
                if (object.properties.count("c_spawn") != 0) {
                    // A spawn object is an area and is judged by its middle: 32 x 64 at 100, 200
                    // is tested at 116, 232. A player is judged by its x and y alone.
                    checkPlacement(object,
                                   at + sf::Vector2f(static_cast<float>(object.width) * 0.5f,
                                                     static_cast<float>(object.height) * 0.5f),
                                   "spawn point");
                }
            }
        }
    }

    const TileMap& map_;
    const std::string pictureFolder_;
    std::vector<std::string> known_;
    std::set<std::string> objects_;
    std::vector<LevelProblem> problems_;
};

}  // namespace

// Never returns an empty list for a file that could not be read: each early exit carries one error
// without a place.
std::vector<LevelProblem> LevelCheck::check(const std::string& path,
                                            const ComponentFactory& factory,
                                            const std::string& pictureFolder) {
    const std::string fault = LevelFile::fault(path);
    if (!fault.empty()) {
        return {{true, "", fault}};
    }
    std::unique_ptr<TileMap> map;
    try {
        // The buffer must be writable, as rapidxml parses in place and changes the text. It ends
        // with the try block while the map lives on, so the map must not point into it.
        std::string text = LevelFile::read(path);
        map = parseTileMap(text.data(), std::filesystem::path(path).parent_path().string());
    } catch (const rapidxml::parse_error& parseError) {
        // This handler has to come before the one for std::exception, the base class of
        // parse_error. Only what() is used: the text read above is already destroyed here, so a
        // position within it would dangle.
        return {{true, "", std::string("is not well-formed XML: ") + parseError.what()}};
    } catch (const std::exception& readError) {
        return {{true, "", readError.what()}};
    }
    return Checker(*map, factory, pictureFolder).run();
}

// Warnings alone, or an empty list, give false.
bool LevelCheck::hasErrors(const std::vector<LevelProblem>& problems) {
    return std::any_of(problems.begin(), problems.end(),
                       [](const LevelProblem& problem) { return problem.error; });
}

// One line per problem, each ended by a line break, such as: level.tmx: error: object "Player 1"
// (id 4): lacks the property "c_player". A problem without a place leaves that part out, and an
// empty list gives an empty text.
std::string LevelCheck::describe(const std::string& path,
                                 const std::vector<LevelProblem>& problems) {
    std::string text;
    for (const LevelProblem& problem : problems) {
        text += path + ": " + (problem.error ? "error: " : "warning: ") +
                (problem.where.empty() ? "" : problem.where + ": ") + problem.what + "\n";
    }
    return text;
}
