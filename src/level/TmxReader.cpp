#include "level/TmxReader.hpp"

#include "level/NumberParsing.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <rapidxml.hpp>
#include <string>
#include <string_view>

namespace {

using XmlNode = rapidxml::xml_node<>;
using XmlAttribute = rapidxml::xml_attribute<>;

const char* const kSaveAdvice = "; save the map in Tiled with CSV layer data and embedded tilesets";

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "#rrggbb": the first character is skipped and up to three two-digit hex numbers are read;
// the scan stops at the first character that is not a hex digit and the rest stays 0.
sf::Color toColor(std::string_view text) {
    sf::Uint8 components[3] = {0, 0, 0};
    std::size_t i = 1;
    for (sf::Uint8& component : components) {
        int value = 0;
        int digits = 0;
        for (; digits < 2 && i < text.size() && hexDigit(text[i]) >= 0; ++digits, ++i) {
            value = value * 16 + hexDigit(text[i]);
        }
        if (digits == 0) {
            break;
        }
        component = static_cast<sf::Uint8>(value);
    }
    return sf::Color(components[0], components[1], components[2], 255);
}

// ---------------------------------------------------------------------------------------------
// Nesting guard

bool isWhitespace(char c) {
    return rapidxml::internal::lookup_tables<0>::lookup_whitespace[static_cast<unsigned char>(c)];
}
bool isNodeNameChar(char c) {
    return rapidxml::internal::lookup_tables<0>::lookup_node_name[static_cast<unsigned char>(c)];
}
bool isAttributeNameChar(char c) {
    return rapidxml::internal::lookup_tables<0>::lookup_attribute_name[static_cast<unsigned char>(
        c)];
}

// Moves p past the first occurrence of end; false when the text ends first.
bool skipPast(const char*& p, const char* end) {
    const char* found = std::strstr(p, end);
    if (found == nullptr) {
        return false;
    }
    p = found + std::strlen(end);
    return true;
}

// Skips "<!..." and "<?..." constructs the way the XML parser does; p is just after '<'.
bool skipSpecialNode(const char*& p) {
    if (*p == '?') {
        ++p;  // "<?>" does not end itself: the search starts after the '?'
        return skipPast(p, "?>");
    }
    // *p == '!'
    if (std::strncmp(p, "!--", 3) == 0) {
        p += 3;
        return skipPast(p, "-->");
    }
    if (std::strncmp(p, "![CDATA[", 8) == 0) {
        p += 8;
        return skipPast(p, "]]>");
    }
    if (std::strncmp(p, "!DOCTYPE", 8) == 0 && isWhitespace(p[8])) {
        p += 9;
        while (*p != '>') {
            if (*p == '\0') {
                return false;
            }
            if (*p == '[') {
                int depth = 1;
                ++p;
                while (depth > 0) {
                    if (*p == '\0') {
                        return false;
                    }
                    depth += (*p == '[') - (*p == ']');
                    ++p;
                }
            } else {
                ++p;
            }
        }
        ++p;
        return true;
    }
    return skipPast(p, ">");
}

// Skips an element's start tag; p is just after '<'. Returns false where the XML parser would
// stop with an error, else sets opens to whether the element has contents.
bool skipStartTag(const char*& p, bool& opens) {
    const char* name = p;
    while (isNodeNameChar(*p)) {
        ++p;
    }
    if (p == name) {
        return false;
    }
    while (isWhitespace(*p)) {
        ++p;
    }
    while (isAttributeNameChar(*p)) {
        while (isAttributeNameChar(*p)) {
            ++p;
        }
        while (isWhitespace(*p)) {
            ++p;
        }
        if (*p != '=') {
            return false;
        }
        ++p;
        while (isWhitespace(*p)) {
            ++p;
        }
        const char quote = *p;
        if (quote != '"' && quote != '\'') {
            return false;
        }
        ++p;
        while (*p != quote) {
            if (*p == '\0') {
                return false;
            }
            ++p;
        }
        ++p;
        while (isWhitespace(*p)) {
            ++p;
        }
    }
    if (*p == '>') {
        ++p;
        opens = true;
        return true;
    }
    if (p[0] == '/' && p[1] == '>') {
        p += 2;
        opens = false;
        return true;
    }
    return false;
}

// Follows the XML parser's grammar far enough to know how deep elements nest before the
// parser itself (which recurses per level) sees the text. Stops where the parser would fail.
int elementDepth(const char* p) {
    if (static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
        static_cast<unsigned char>(p[2]) == 0xBF) {
        p += 3;
    }
    int depth = 0;
    int deepest = 0;
    while (deepest <= kMaxElementDepth) {
        if (depth == 0) {
            while (isWhitespace(*p)) {
                ++p;
            }
        } else {
            while (*p != '<' && *p != '\0') {
                ++p;
            }
        }
        if (*p != '<') {
            break;
        }
        ++p;
        if (depth > 0 && *p == '/') {
            ++p;
            while (isNodeNameChar(*p)) {
                ++p;
            }
            while (isWhitespace(*p)) {
                ++p;
            }
            if (*p != '>') {
                break;
            }
            ++p;
            --depth;
            continue;
        }
        if (*p == '?' || *p == '!') {
            if (!skipSpecialNode(p)) {
                break;
            }
            continue;
        }
        bool opens = false;
        if (!skipStartTag(p, opens)) {
            break;
        }
        if (opens) {
            ++depth;
            deepest = std::max(deepest, depth);
        }
    }
    return deepest;
}

// ---------------------------------------------------------------------------------------------
// Element and attribute access

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string valueOf(const XmlAttribute& attribute) {
    return std::string(attribute.value(), attribute.value_size());
}

std::string_view viewOf(const XmlAttribute& attribute) {
    return std::string_view(attribute.value(), attribute.value_size());
}

// Names an element in messages: "layer" element "Walls", or "layer" element number 3 (counted
// among its own kind) when it has no name to show.
std::string describe(const char* element, const std::string& name, int number) {
    if (name.empty()) {
        return quoted(element) + " element number " + std::to_string(number);
    }
    return quoted(element) + " element " + quoted(name);
}

// The element of a child that carries no name of its own: "image" element of "tileset" ...
std::string childOf(const char* element, const std::string& owner) {
    return quoted(element) + " element of " + owner;
}

// node is the element that subject describes.
const XmlAttribute& requireAttribute(const XmlNode& node, const char* name,
                                     const std::string& subject) {
    const XmlAttribute* attribute = node.first_attribute(name);
    if (attribute == nullptr) {
        throw TmxError(subject + " has no " + quoted(name) + " attribute");
    }
    return *attribute;
}

int optionalInt(const XmlNode& node, const char* name, int fallback) {
    const XmlAttribute* attribute = node.first_attribute(name);
    return attribute != nullptr ? readInt(viewOf(*attribute)) : fallback;
}

std::string optionalString(const XmlNode& node, const char* name) {
    const XmlAttribute* attribute = node.first_attribute(name);
    return attribute != nullptr ? valueOf(*attribute) : std::string();
}

// A property without "value" holds its text (Tiled writes multi-line strings that way).
MapProperty readProperty(const XmlNode& node, const std::string& owner) {
    MapProperty property;
    property.name = valueOf(requireAttribute(node, "name", childOf("property", owner)));
    if (const XmlAttribute* value = node.first_attribute("value")) {
        property.value = valueOf(*value);
    } else {
        property.value.assign(node.value(), node.value_size());
    }
    return property;
}

template <typename Visit>
void forEachProperty(const XmlNode& owner, const std::string& where, Visit visit) {
    const XmlNode* properties = owner.first_node("properties");
    if (properties == nullptr) {
        return;
    }
    for (const XmlNode* node = properties->first_node("property"); node != nullptr;
         node = node->next_sibling("property")) {
        visit(readProperty(*node, where));
    }
}

// ---------------------------------------------------------------------------------------------
// Map parts

void readMapAttributes(const XmlNode& node, TileMap& map) {
    const std::string where = quoted("map") + " element";
    map.width = readInt(viewOf(requireAttribute(node, "width", where)));
    map.height = readInt(viewOf(requireAttribute(node, "height", where)));
    map.tileWidth = readInt(viewOf(requireAttribute(node, "tilewidth", where)));
    map.tileHeight = readInt(viewOf(requireAttribute(node, "tileheight", where)));
}

Tileset readTileset(const XmlNode& node, int number) {
    Tileset tileset;
    const std::string numbered = describe("tileset", "", number);
    if (const XmlAttribute* source = node.first_attribute("source")) {
        throw TmxError(numbered + " refers to the external tileset file " +
                       quoted(viewOf(*source)) + kSaveAdvice);
    }
    tileset.name = valueOf(requireAttribute(node, "name", numbered));
    const std::string where = describe("tileset", tileset.name, number);
    tileset.firstGid = readInt(viewOf(requireAttribute(node, "firstgid", where)));
    tileset.tileWidth = readInt(viewOf(requireAttribute(node, "tilewidth", where)));
    tileset.tileHeight = readInt(viewOf(requireAttribute(node, "tileheight", where)));
    tileset.margin = optionalInt(node, "margin", 0);
    tileset.spacing = optionalInt(node, "spacing", 0);
    tileset.columns = optionalInt(node, "columns", 0);
    tileset.tileCount = optionalInt(node, "tilecount", 0);
    if (const XmlNode* image = node.first_node("image")) {
        tileset.imageSource = valueOf(requireAttribute(*image, "source", childOf("image", where)));
    } else {
        std::cerr << "Tileset " << quoted(tileset.name)
                  << " has no image; its tiles cannot be drawn" << std::endl;
    }
    return tileset;
}

// Checks what Tiled may write instead of plain CSV numbers.
void checkDataIsCsv(const XmlNode& data, const std::string& where) {
    if (const XmlAttribute* encoding = data.first_attribute("encoding")) {
        if (viewOf(*encoding) != "csv") {
            throw TmxError(where + " has the encoding " + quoted(viewOf(*encoding)) + kSaveAdvice);
        }
    }
    if (const XmlAttribute* compression = data.first_attribute("compression")) {
        if (compression->value_size() > 0) {
            throw TmxError(where + " is compressed with " + quoted(viewOf(*compression)) +
                           kSaveAdvice);
        }
    }
    for (const XmlNode* child = data.first_node(); child != nullptr;
         child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) {
            continue;
        }
        if (std::string_view(child->name(), child->name_size()) == "chunk") {
            throw TmxError(where +
                           " is split into chunks: infinite maps are not supported; save the "
                           "map as a fixed-size map with CSV layer data and embedded tilesets");
        }
        throw TmxError(where + " holds " + quoted(child->name()) + " elements instead of numbers" +
                       kSaveAdvice);
    }
}

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r';
}

// Tile numbers in row-major order; a short list leaves the remaining cells empty (0).
std::vector<int> readTileData(const XmlNode& data, std::size_t cells, const std::string& where) {
    std::vector<int> tiles(cells, 0);
    const std::string_view text(data.value(), data.value_size());
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !isSeparator(text[i])) {
            ++i;
        }
        if (i == start) {
            break;
        }
        if (count == cells) {
            throw TmxError(where + " holds more than the " + std::to_string(cells) +
                           " tile numbers its size allows");
        }
        tiles[count++] = readInt(text.substr(start, i - start));
    }
    return tiles;
}

TileLayer readLayer(const XmlNode& node, int number) {
    TileLayer layer;
    layer.name = valueOf(requireAttribute(node, "name", describe("layer", "", number)));
    const std::string where = describe("layer", layer.name, number);
    layer.width = readInt(viewOf(requireAttribute(node, "width", where)));
    layer.height = readInt(viewOf(requireAttribute(node, "height", where)));
    forEachProperty(node, where,
                    [&layer](MapProperty property) { layer.properties.push_back(property); });

    const XmlNode* data = node.first_node("data");
    if (data == nullptr) {
        throw TmxError(where + " has no " + quoted("data") + " element");
    }
    const std::string dataWhere = childOf("data", where);
    checkDataIsCsv(*data, dataWhere);
    const long long cells = static_cast<long long>(layer.width) * layer.height;
    if (layer.width <= 0 || layer.height <= 0 || cells > kMaxLayerCells) {
        throw TmxError(where + " has the size " + std::to_string(layer.width) + " x " +
                       std::to_string(layer.height) + "; a layer needs a positive width and " +
                       "height and at most " + std::to_string(kMaxLayerCells) + " cells");
    }
    layer.data = readTileData(*data, static_cast<std::size_t>(cells), dataWhere);
    return layer;
}

// "x,y x,y ...": pairs separated by single spaces.
std::vector<sf::Vector2f> readPoints(std::string_view text) {
    std::vector<sf::Vector2f> points;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        const std::string_view pair = text.substr(
            start, space == std::string_view::npos ? std::string_view::npos : space - start);
        const std::size_t comma = pair.find(',');
        const float x = parseFloat(pair.substr(0, comma));
        const float y = parseFloat(comma == std::string_view::npos ? std::string_view()
                                                                   : pair.substr(comma + 1));
        points.emplace_back(x, y);
        if (space == std::string_view::npos) {
            return points;
        }
        start = space + 1;
    }
}

MapObject readObject(const XmlNode& node, int number, const std::string& group) {
    MapObject object;
    object.name = optionalString(node, "name");
    const std::string where = describe("object", object.name, number) + " in " + group;
    // Tiled 1.9 and later save an object's type as "class".
    object.type = node.first_attribute("type") != nullptr ? optionalString(node, "type")
                                                          : optionalString(node, "class");
    object.gid = optionalInt(node, "gid", 0);
    object.x = readInt(viewOf(requireAttribute(node, "x", where)));
    object.y = readInt(viewOf(requireAttribute(node, "y", where)));
    object.width = optionalInt(node, "width", 0);
    object.height = optionalInt(node, "height", 0);
    forEachProperty(node, where, [&object](MapProperty property) {
        object.properties[property.name] = std::move(property.value);
    });
    if (const XmlNode* polygon = node.first_node("polygon")) {
        object.points =
            readPoints(viewOf(requireAttribute(*polygon, "points", childOf("polygon", where))));
    }
    return object;
}

ObjectGroup readObjectGroup(const XmlNode& node, int number) {
    ObjectGroup group;
    group.name = valueOf(requireAttribute(node, "name", describe("objectgroup", "", number)));
    const std::string where = describe("objectgroup", group.name, number);
    if (const XmlAttribute* color = node.first_attribute("color")) {
        group.color = toColor(viewOf(*color));
    }
    group.visible = optionalInt(node, "visible", 1) != 0;
    int objectNumber = 0;
    for (const XmlNode* object = node.first_node("object"); object != nullptr;
         object = object->next_sibling("object")) {
        group.objects.push_back(readObject(*object, ++objectNumber, where));
    }
    return group;
}

}  // namespace

std::unique_ptr<TileMap> parseTileMap(char* text) {
    if (elementDepth(text) > kMaxElementDepth) {
        throw TmxError("the level file nests elements more than " +
                       std::to_string(kMaxElementDepth) + " deep");
    }
    rapidxml::xml_document<> document;
    document.parse<0>(text);

    const XmlNode* root = document.first_node("map");
    if (root == nullptr) {
        throw TmxError("the level file has no " + quoted("map") + " element");
    }
    auto map = std::make_unique<TileMap>();
    readMapAttributes(*root, *map);

    int number = 0;
    for (const XmlNode* node = root->first_node("tileset"); node != nullptr;
         node = node->next_sibling("tileset")) {
        map->tilesets.push_back(readTileset(*node, ++number));
    }
    number = 0;
    for (const XmlNode* node = root->first_node("layer"); node != nullptr;
         node = node->next_sibling("layer")) {
        map->layers.push_back(readLayer(*node, ++number));
    }
    number = 0;
    for (const XmlNode* node = root->first_node("objectgroup"); node != nullptr;
         node = node->next_sibling("objectgroup")) {
        map->objectGroups.push_back(readObjectGroup(*node, ++number));
    }
    return map;
}
