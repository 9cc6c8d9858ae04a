/*
 * Turns the text of a TMX map into a TileMap, following tileset files that the map refers to.
 * parseTileMap measures the nesting with elementDepth before RapidXML parses the text, then reads
 * the map's attributes, its tilesets and finally its layers. One Reading passes through these
 * steps with the map's folder, the running numbers used in messages and a reference to the map's
 * own list of notes. GroupLook carries visibility, opacity, offset and tint down through nested
 * groups, so a layer is stored with the combined result. Input that cannot be used ends in a
 * thrown TmxError naming the element, while numbers that can still be read in some way leave a
 * note and reading goes on.
 */
#include "level/TmxReader.hpp"

#include "level/LayerData.hpp"
#include "level/LevelFile.hpp"
#include "level/NumberParsing.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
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
    // A negative result marks a character that is no hex digit; toColor stops its scan there and
    // toTint falls back to white, so the value must stay outside 0 to 15.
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
        // "#ff8000" gives 255, 128, 0. A shorter text fills from the left: "#f80" gives f8 = 248
        // for red, then the single digit 0 for green, and blue is never reached.
        for (; digits < 2 && i < text.size() && hexDigit(text[i]) >= 0; ++digits, ++i) {
            value = value * 16 + hexDigit(text[i]);
        }
        // No digit at all means that the scan has stopped for good, so the remaining components
        // keep their 0. A single digit still counts as a value of its own.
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
    // Uses RapidXML's own lookup tables, so that the depth scan classifies characters exactly as
    // the parser will. The cast matters because a plain char may be negative for bytes above 127
    // and would index before the table. The terminating null is in none of the three tables' sets,
    // which is what ends the loops built on these functions.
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
    // Needs null-terminated text. When nothing is found p keeps its place, and the caller gives up
    // the scan.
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
        // The search begins behind both dashes, so the dashes that open a comment cannot also
        // close it: "<!-->" is still open.
        p += 3;
        return skipPast(p, "-->");
    }
    if (std::strncmp(p, "![CDATA[", 8) == 0) {
        p += 8;
        return skipPast(p, "]]>");
    }
    // Looking at p[8] stays inside the text, because the eight characters before it matched and
    // none of them is the terminator.
    if (std::strncmp(p, "!DOCTYPE", 8) == 0 && isWhitespace(p[8])) {
        p += 9;
        while (*p != '>') {
            if (*p == '\0') {
                return false;
            }
            if (*p == '[') {
                // A '>' between square brackets belongs to a declaration inside the DOCTYPE and
                // does not end it, as in "<!DOCTYPE map [<!ELEMENT a ANY>]>". Brackets are
                // therefore counted until the outermost one closes.
                int depth = 1;
                ++p;
                while (depth > 0) {
                    if (*p == '\0') {
                        return false;
                    }
                    // The comparisons count as 0 or 1: '[' adds one level, ']' takes one away and
                    // any other character leaves the depth alone.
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
    // An empty name also catches a '/' right after '<' outside any element, since '/' cannot be
    // part of a name.
    if (p == name) {
        return false;
    }
    while (isWhitespace(*p)) {
        ++p;
    }
    // One round reads one name="value" pair. Whitespace after a value is optional, so a="1"b="2"
    // passes here as it does in the parser.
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
        // Only the same kind of quote ends the value, so a '>', a '/' or the other quote inside it
        // is plain text. Without this step, name="a>b" would seem to end the tag too early and the
        // depth would be counted wrongly.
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
    // Steps over a UTF-8 byte order mark, which the parser skips too. The && chain stops at the
    // first mismatch, so a text shorter than three bytes is not read past its terminator.
    if (static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
        static_cast<unsigned char>(p[2]) == 0xBF) {
        p += 3;
    }
    int depth = 0;
    int deepest = 0;
    // Scanning ends as soon as the limit is exceeded, so the result is at most kMaxElementDepth +
    // 1. That is enough for the callers, which only compare it with the limit.
    while (deepest <= kMaxElementDepth) {
        // Outside any element only whitespace may come before the next '<'; inside one, everything
        // up to the next '<' is text and is passed over.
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
        // The name in an end tag is not compared with the start tag, because parse<0> does not
        // check it either; an end tag just takes one level off.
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
        // An element closed by "/>" adds no level. In
        // "<map><layer><data>1</data></layer><group/></map>" the depth goes 1, 2, 3, back to 1,
        // stays there for the group, and the result is 3.
        if (opens) {
            ++depth;
            deepest = std::max(deepest, depth);
        }
    }
    // Text that breaks off or is malformed yields the depth reached so far; reporting the error is
    // left to the parser.
    return deepest;
}

// ---------------------------------------------------------------------------------------------
// Element and attribute access

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Makes a copy that no longer depends on the parsed text. Anything stored in the map has to be
// taken this way.
std::string valueOf(const XmlAttribute& attribute) {
    return std::string(attribute.value(), attribute.value_size());
}

// Points into the buffer being parsed, so the view is good only while that buffer lives and stays
// unchanged.
std::string_view viewOf(const XmlAttribute& attribute) {
    return std::string_view(attribute.value(), attribute.value_size());
}

// Names an element in messages: "layer" element "Walls", or "layer" element number 3 (counted
// among its own kind) when it has no name to show.
std::string describe(const char* element, const std::string& name, int number) {
    if (name.empty()) {
        return inQuotes(element) + " element number " + std::to_string(number);
    }
    return inQuotes(element) + " element " + inQuotes(name);
}

// The element of a child that carries no name of its own: "image" element of "tileset" ...
std::string childOf(const char* element, const std::string& owner) {
    return inQuotes(element) + " element of " + owner;
}

// node is the element that subject describes.
const XmlAttribute& requireAttribute(const XmlNode& node, const char* name,
                                     const std::string& subject) {
    // Of several attributes with the same name the first one counts. The reference returned
    // belongs to the document and ends with it.
    const XmlAttribute* attribute = node.first_attribute(name);
    if (attribute == nullptr) {
        throw TmxError(subject + " has no " + inQuotes(name) + " attribute");
    }
    return *attribute;
}

using Notes = std::vector<std::string>;

// Whether the text is a number as Tiled writes it: a sign, digits and perhaps a fraction. Whole
// numbers are read from it by readInt, which drops the fraction.
bool looksLikeTiledNumber(std::string_view text) {
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    // At least one digit must stand before the point: "12", "-3.5" and "5." pass, while "", "-",
    // ".5" and "1e3" do not.
    if (i == digits) {
        return false;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
    }
    return i == text.size();
}

bool fitsInt(std::string_view text) {
    // Only the part before the point is tested, so "2147483647.9" fits and "2147483648" does not.
    // Callers check the form first with looksLikeTiledNumber, because strtoll would accept leading
    // spaces and ignore trailing text.
    const std::string whole(text.substr(0, text.find('.')));
    // strtoll leaves errno untouched on success, so an old ERANGE has to be cleared first. On
    // overflow it returns the nearest limit of long long, and where that type is no wider than int
    // only errno would show it.
    errno = 0;
    const long long value = std::strtoll(whole.c_str(), nullptr, 10);
    return errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
}

// readInt, with a note when the reading differs from what the file says.
int readNumber(const XmlAttribute& attribute, const std::string& subject, Notes& notes) {
    const std::string_view text = viewOf(attribute);
    const int value = readInt(text);
    const char* fault = nullptr;
    // The order matters: fitsInt says something useful only about text that already has the form
    // of a number. A fraction alone causes no note.
    if (!looksLikeTiledNumber(text)) {
        fault = "is not a plain number";
    } else if (!fitsInt(text)) {
        fault = "is out of range";
    }
    if (fault != nullptr) {
        notes.push_back(subject + ": " + inQuotes(attribute.name()) + " = " + inQuotes(text) + " " +
                        fault + "; it would be read as " + std::to_string(value));
    }
    // The value is returned even when a note was written, so a doubtful number does not stop the
    // level from loading.
    return value;
}

// A missing attribute throws; a present but odd one only leaves a note.
int requiredNumber(const XmlNode& node, const char* name, const std::string& subject,
                   Notes& notes) {
    return readNumber(requireAttribute(node, name, subject), subject, notes);
}

// A missing attribute gives the fallback without a note.
int optionalNumber(const XmlNode& node, const char* name, int fallback, const std::string& subject,
                   Notes& notes) {
    const XmlAttribute* attribute = node.first_attribute(name);
    return attribute != nullptr ? readNumber(*attribute, subject, notes) : fallback;
}

// Unlike optionalNumber it leaves no note, whatever the text holds.
int optionalInt(const XmlNode& node, const char* name, int fallback) {
    const XmlAttribute* attribute = node.first_attribute(name);
    return attribute != nullptr ? readInt(viewOf(*attribute)) : fallback;
}

float optionalFloat(const XmlNode& node, const char* name, float fallback) {
    const XmlAttribute* attribute = node.first_attribute(name);
    if (attribute == nullptr) {
        return fallback;
    }
    // strtof needs a terminated string, hence the copy. When it cannot read anything, end stays at
    // the start and the fallback is used: "abc" gives the fallback, "0.5x" gives 0.5.
    const std::string text = valueOf(*attribute);
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    return end == text.c_str() ? fallback : value;
}

// A missing attribute and an empty one look the same to the caller; code that must tell them apart
// asks first_attribute itself.
std::string optionalString(const XmlNode& node, const char* name) {
    const XmlAttribute* attribute = node.first_attribute(name);
    return attribute != nullptr ? valueOf(*attribute) : std::string();
}

// A property without "value" holds its text (Tiled writes multi-line strings that way).
MapProperty readProperty(const XmlNode& node, const std::string& owner) {
    MapProperty property;
    property.name = valueOf(requireAttribute(node, "name", childOf("property", owner)));
    // Presence decides, not content: value="" is an empty value and the element's text is then
    // ignored.
    if (const XmlAttribute* value = node.first_attribute("value")) {
        property.value = valueOf(*value);
    } else {
        property.value.assign(node.value(), node.value_size());
    }
    return property;
}

template <typename Visit>
void forEachProperty(const XmlNode& owner, const std::string& where, Visit visit) {
    // Only the first "properties" child is looked at. Properties are visited in document order,
    // and duplicates are passed on, so each visitor decides what they mean.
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

const char* const kSaveAdvice = "; save the map in Tiled as a fixed-size map";

// What reading one map file carries along.
struct Reading {
    std::string folder;  // the map's folder, ending in '/', or empty for the working directory
    // Refers to the list inside the TileMap being built, which must therefore exist before the
    // Reading and outlive it.
    Notes& notes;
    // Counts tile layers through the whole map, those inside groups included, so that a layer
    // without a name can still be found by its number.
    int layerNumber = 0;
    int groupNumber = 0;
};

// How the groups around a layer change the way Tiled draws it.
struct GroupLook {
    // The defaults are neutral: visible, full opacity, no offset and a white tint change nothing,
    // which is why the top level of a map starts with a plain GroupLook{}.
    bool visible = true;
    float opacity = 1.f;
    sf::Vector2f offset;
    sf::Color tint = sf::Color::White;
    std::vector<std::string> names;
};

// "#rrggbb" or "#aarrggbb", as Tiled writes a tint; white for anything else.
sf::Color toTint(std::string_view text) {
    if (!text.empty() && text[0] == '#') {
        text.remove_prefix(1);
    }
    if (text.size() != 6 && text.size() != 8) {
        return sf::Color::White;
    }
    // Kept in the order alpha, red, green, blue. Alpha starts at 255 for the six-digit form, which
    // does not set it.
    unsigned values[4] = {255, 0, 0, 0};
    const std::size_t count = text.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return sf::Color::White;
        }
        // Aligns the digits to the right end of the array. Six digits make count 3, so the pairs
        // go to 1, 2 and 3; eight digits make count 4 and fill 0 to 3. "#80ff0000" thus becomes
        // red 255 with alpha 128.
        values[i + 4 - count] = static_cast<unsigned>(high * 16 + low);
    }
    return sf::Color(static_cast<sf::Uint8>(values[1]), static_cast<sf::Uint8>(values[2]),
                     static_cast<sf::Uint8>(values[3]), static_cast<sf::Uint8>(values[0]));
}

// The look of a layer or group inside the groups around it.
GroupLook lookInside(const XmlNode& node, const GroupLook& outer) {
    // Starts from a copy, which also brings along the names of the outer groups. The element's own
    // name is not added here; readLayers does that for groups.
    GroupLook look = outer;
    look.visible = outer.visible && optionalInt(node, "visible", 1) != 0;
    // Opacities multiply, so 0.5 inside 0.5 gives 0.25, and offsets add, so -4 inside 10 gives 6.
    look.opacity = outer.opacity * optionalFloat(node, "opacity", 1.f);
    look.offset +=
        sf::Vector2f(optionalFloat(node, "offsetx", 0.f), optionalFloat(node, "offsety", 0.f));
    if (const XmlAttribute* tint = node.first_attribute("tintcolor")) {
        // SFML multiplies colours channel by channel and divides by 255: 128 with 128 gives 64,
        // and white leaves the other colour as it is.
        look.tint = look.tint * toTint(viewOf(*tint));
    }
    return look;
}

void readMapAttributes(const XmlNode& node, TileMap& map, Notes& notes) {
    const std::string where = inQuotes("map") + " element";
    map.width = requiredNumber(node, "width", where, notes);
    map.height = requiredNumber(node, "height", where, notes);
    map.tileWidth = requiredNumber(node, "tilewidth", where, notes);
    map.tileHeight = requiredNumber(node, "tileheight", where, notes);
    // Checked before any layer is read, so an infinite map is reported as such and not through the
    // missing numbers or chunks of its layers.
    if (optionalInt(node, "infinite", 0) != 0) {
        throw TmxError(where + " is an infinite map, which the game cannot play" + kSaveAdvice +
                       " (Map > Map Properties > Infinite off)");
    }
}

std::vector<TileFrame> readAnimation(const XmlNode& animation, const std::string& where,
                                     Notes& notes) {
    std::vector<TileFrame> frames;
    for (const XmlNode* frame = animation.first_node("frame"); frame != nullptr;
         frame = frame->next_sibling("frame")) {
        const std::string subject = childOf("frame", where);
        // A braced list is evaluated from left to right, so notes about "tileid" come before those
        // about "duration".
        frames.push_back(TileFrame{requiredNumber(*frame, "tileid", subject, notes),
                                   requiredNumber(*frame, "duration", subject, notes)});
    }
    return frames;
}

// The parts of a "tileset" element that an embedded tileset and a tileset file share.
void readTilesetBody(const XmlNode& node, const std::string& numbered, Tileset& tileset,
                     Notes& notes) {
    // The name is read first because it becomes part of every later message; only its own absence
    // has to be reported by number alone.
    tileset.name = valueOf(requireAttribute(node, "name", numbered));
    const std::string where = numbered + " (" + inQuotes(tileset.name) + ")";
    tileset.tileWidth = requiredNumber(node, "tilewidth", where, notes);
    tileset.tileHeight = requiredNumber(node, "tileheight", where, notes);
    tileset.margin = optionalNumber(node, "margin", 0, where, notes);
    tileset.spacing = optionalNumber(node, "spacing", 0, where, notes);
    tileset.columns = optionalNumber(node, "columns", 0, where, notes);
    tileset.tileCount = optionalNumber(node, "tilecount", 0, where, notes);
    if (const XmlNode* image = node.first_node("image")) {
        tileset.imageSource = valueOf(requireAttribute(*image, "source", childOf("image", where)));
        if (const XmlAttribute* trans = image->first_attribute("trans")) {
            // toColor drops the first character without looking at it, so a '#' is put in front to
            // keep the first digit of a bare "rrggbb".
            const std::string hex = "#" + valueOf(*trans);
            tileset.transparentColor = toColor(hex);
        }
    } else {
        // Not an error: imageSource stays empty and the rest of the tileset is still read, so tile
        // numbers keep their meaning.
        std::cerr << "Tileset " << inQuotes(tileset.name)
                  << " has no image; its tiles cannot be drawn" << std::endl;
    }
    for (const XmlNode* tile = node.first_node("tile"); tile != nullptr;
         tile = tile->next_sibling("tile")) {
        if (const XmlNode* animation = tile->first_node("animation")) {
            const std::string tileWhere = childOf("tile", where);
            // Tiles without an "animation" are passed over. When an id occurs twice, the later
            // animation replaces the earlier one.
            tileset.animations[requiredNumber(*tile, "id", tileWhere, notes)] =
                readAnimation(*animation, tileWhere, notes);
        }
    }
}

// Keeps the slash so that a file name can be appended directly: "sets/town.tsx" gives "sets/", and
// "town.tsx" gives an empty string, which adds nothing.
std::string folderOfPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A tileset saved in its own file (".tsx"), read relative to the map's folder; the images it
// names are relative to the tileset file's folder.
void readTilesetFile(const std::string& source, const std::string& numbered, Tileset& tileset,
                     Reading& reading) {
    const std::string path = reading.folder + source;
    const std::string where = numbered + " (the tileset file " + inQuotes(source) + ")";
    const std::string fault = LevelFile::fault(path);
    if (!fault.empty()) {
        throw TmxError(where + ": " + path + " " + fault);
    }
    // The string must be modifiable, because RapidXML parses in place and writes terminators into
    // it. It must also outlive the document, whose nodes point into it; the tileset keeps copies
    // and survives both.
    std::string text = LevelFile::read(path);
    // The depth check has to be repeated for each tileset file, and before the parse, since that
    // recurses per level and also changes the text.
    if (elementDepth(text.c_str()) > kMaxElementDepth) {
        throw TmxError(where + " nests elements more than " + std::to_string(kMaxElementDepth) +
                       " deep");
    }
    rapidxml::xml_document<> document;
    try {
        document.parse<0>(text.data());
    } catch (const rapidxml::parse_error& parseError) {
        throw TmxError(where + " is not well-formed XML: " + parseError.what());
    }
    const XmlNode* root = document.first_node("tileset");
    if (root == nullptr) {
        throw TmxError(where + " has no " + inQuotes("tileset") + " element");
    }
    // A reference is followed once only, so tileset files cannot lead to each other in a circle.
    if (root->first_attribute("source") != nullptr) {
        throw TmxError(where + " refers to yet another tileset file");
    }
    tileset.source = source;
    readTilesetBody(*root, where, tileset, reading.notes);
    if (!tileset.imageSource.empty()) {
        // With the source "../sets/town.tsx" and the image "town.png" the result is
        // "../sets/town.png", so the image is given from the same starting folder as the source.
        // An empty image path is left empty, as it means that there is no image.
        tileset.imageSource = folderOfPath(source) + tileset.imageSource;
    }
}

Tileset readTileset(const XmlNode& node, int number, Reading& reading) {
    Tileset tileset;
    const std::string numbered = describe("tileset", "", number);
    if (const XmlAttribute* source = node.first_attribute("source")) {
        // "firstgid" stands on the map's own element even when the rest is in a file, because it
        // says where the tileset's numbers begin in this map.
        tileset.firstGid = requiredNumber(node, "firstgid", numbered, reading.notes);
        readTilesetFile(valueOf(*source), numbered, tileset, reading);
    } else {
        // The name comes first so that every later message can show it.
        tileset.name = valueOf(requireAttribute(node, "name", numbered));
        tileset.firstGid = requiredNumber(node, "firstgid",
                                          describe("tileset", tileset.name, number), reading.notes);
        // Gets the description without the name, since readTilesetBody adds the name itself.
        readTilesetBody(node, numbered, tileset, reading.notes);
    }
    // Tested after both branches, when the name is known for an external tileset too.
    if (tileset.firstGid < 1) {
        // Tile number 0 is an empty cell; Tiled numbers the first tile of a map 1.
        throw TmxError(numbered + " (" + inQuotes(tileset.name) + ") has " + inQuotes("firstgid") +
                       " = " + inQuotes(optionalString(node, "firstgid")) +
                       "; tile numbers start at 1, so every tile would be drawn shifted");
    }
    return tileset;
}

// Checks what Tiled may write besides CSV and base64 numbers.
void checkDataChildren(const XmlNode& data, const std::string& where) {
    for (const XmlNode* child = data.first_node(); child != nullptr;
         child = child->next_sibling()) {
        // Text and CDATA are child nodes as well; they hold the numbers and are not the concern of
        // this check.
        if (child->type() != rapidxml::node_element) {
            continue;
        }
        if (std::string_view(child->name(), child->name_size()) == "chunk") {
            throw TmxError(where + " is split into chunks: infinite maps are not supported" +
                           kSaveAdvice);
        }
        throw TmxError(where + " holds " + inQuotes(child->name()) +
                       " elements instead of numbers; save the map in Tiled with CSV or "
                       "Base64 layer data");
    }
}

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r';
}

// Digits, perhaps signed: what a CSV cell of Tiled holds.
bool isTileNumber(std::string_view text) {
    // Reads text[0] without a test, so the text must not be empty; readCsvData makes sure of that.
    // A sign alone is refused by the size test.
    const std::size_t sign = text[0] == '-' || text[0] == '+' ? 1 : 0;
    return text.size() > sign &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(sign), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Tile numbers in row-major order; width is the layer's, in cells.
std::vector<int> readCsvData(std::string_view text, std::size_t cells, std::size_t width,
                             const std::string& where) {
    std::vector<int> tiles;
    std::size_t i = 0;
    while (i < text.size()) {
        // A run of separators counts as one, so the comma and line break at the end of a row do
        // not produce an extra cell.
        while (i < text.size() && isSeparator(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !isSeparator(text[i])) {
            ++i;
        }
        // Happens only when separators, or nothing, were left before the end of the text.
        if (i == start) {
            break;
        }
        // Tested before the next number is added, so the list never grows beyond cells and the
        // error appears at the first number too many.
        if (tiles.size() == cells) {
            throw TmxError(where + " holds more than the " + std::to_string(cells) +
                           " tile numbers its size allows");
        }
        const std::string_view number = text.substr(start, i - start);
        if (!isTileNumber(number)) {
            throw TmxError(where + " holds " + inQuotes(number) + " as the tile number of cell " +
                           std::to_string(tiles.size() % width) + ", " +
                           std::to_string(tiles.size() / width) +
                           ", which is not a number; it would be drawn empty");
        }
        tiles.push_back(readInt(number));
    }
    return tiles;
}

// A short list leaves the remaining cells empty (0).
std::vector<int> readTileData(const XmlNode& data, std::size_t cells, std::size_t width,
                              const std::string& where, Notes& notes) {
    checkDataChildren(data, where);
    const std::string encoding = optionalString(data, "encoding");
    const std::string compression = optionalString(data, "compression");
    const std::string_view text(data.value(), data.value_size());
    std::vector<int> tiles;
    // Base64 comes first because it is the only encoding that may be compressed. Past the other
    // two checks, the data is CSV, either by name or because no encoding is given.
    if (encoding == "base64") {
        try {
            tiles = decodeLayerCells(text, compression, cells);
        } catch (const LayerDataError& error) {
            throw TmxError(where + " " + error.what());
        }
    } else if (!encoding.empty() && encoding != "csv") {
        throw TmxError(where + " has the encoding " + inQuotes(encoding) +
                       ", which Tiled does not write; save it as CSV or Base64");
    } else if (!compression.empty()) {
        throw TmxError(where + " is compressed with " + inQuotes(compression) +
                       " without base64 encoding, which Tiled does not write");
    } else {
        tiles = readCsvData(text, cells, width, where);
    }
    // A "data" element with no text and no base64 encoding is taken as an empty layer and gets no
    // note; one that stops part of the way does.
    if (tiles.size() < cells && !(tiles.empty() && encoding != "base64" && text.empty())) {
        notes.push_back(where + " holds " + std::to_string(tiles.size()) + " of its " +
                        std::to_string(cells) + " tile numbers; the rest are read as empty");
    }
    // From here on there is exactly one entry per cell, so width and height can be used to index
    // the data.
    tiles.resize(cells, 0);
    return tiles;
}

TileLayer readLayer(const XmlNode& node, const GroupLook& outer, Reading& reading) {
    // Counted up before anything can throw, so the message about a missing name already has the
    // right number.
    const int number = ++reading.layerNumber;
    TileLayer layer;
    layer.name = valueOf(requireAttribute(node, "name", describe("layer", "", number)));
    const std::string where = describe("layer", layer.name, number);
    layer.width = requiredNumber(node, "width", where, reading.notes);
    layer.height = requiredNumber(node, "height", where, reading.notes);
    // Keeps each property in document order, duplicates included.
    forEachProperty(node, where,
                    [&layer](MapProperty property) { layer.properties.push_back(property); });
    const GroupLook look = lookInside(node, outer);
    layer.visible = look.visible;
    layer.opacity = look.opacity;
    layer.offset = look.offset;
    layer.tint = look.tint;
    // These are the groups around the layer only; its own name is not among them.
    layer.groups = outer.names;

    const XmlNode* data = node.first_node("data");
    if (data == nullptr) {
        throw TmxError(where + " has no " + inQuotes("data") + " element");
    }
    const std::string dataWhere = childOf("data", where);
    // Also done in readTileData, but here it comes before the size is judged, so a layer split
    // into chunks is reported as that whatever its size says.
    checkDataChildren(*data, dataWhere);
    // One factor is widened before multiplying, because 100000 x 100000 already exceeds an int of
    // 32 bits.
    const long long cells = static_cast<long long>(layer.width) * layer.height;
    // Must come before the conversions to std::size_t below, which would turn a negative size into
    // a huge one, and before readCsvData divides by the width.
    if (layer.width <= 0 || layer.height <= 0 || cells > kMaxLayerCells) {
        throw TmxError(where + " has the size " + std::to_string(layer.width) + " x " +
                       std::to_string(layer.height) + "; a layer needs a positive width and " +
                       "height and at most " + std::to_string(kMaxLayerCells) + " cells");
    }
    layer.data = readTileData(*data, static_cast<std::size_t>(cells),
                              static_cast<std::size_t>(layer.width), dataWhere, reading.notes);
    return layer;
}

// "x,y x,y ...": pairs separated by single spaces.
std::vector<sf::Vector2f> readPoints(std::string_view text, const std::string& where) {
    std::vector<sf::Vector2f> points;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        const std::string_view pair = text.substr(
            start, space == std::string_view::npos ? std::string_view::npos : space - start);
        const std::size_t comma = pair.find(',');
        try {
            // Without a comma the whole pair is tried as x and an empty view as y. Both
            // conversions sit in the try block, which turns any std::logic_error into a message
            // showing the pair and the full list.
            const float x = parseFloat(pair.substr(0, comma));
            const float y = parseFloat(comma == std::string_view::npos ? std::string_view()
                                                                       : pair.substr(comma + 1));
            points.emplace_back(x, y);
        } catch (const std::logic_error& error) {
            throw TmxError(where + " has the point " + inQuotes(pair) + " in " +
                           inQuotes("points") + " = " + inQuotes(text) +
                           ", which is not two numbers x,y (" + error.what() + ")");
        }
        // The last pair has no space behind it. "0,0 16,0 16,8" gives three points, the third one
        // returned from here.
        if (space == std::string_view::npos) {
            return points;
        }
        start = space + 1;
    }
}

// Tiled shows an object shifted by the offsets of its object group and the groups around it;
// the game puts it there too, at the whole pixel of the shifted position.
int shiftedBy(float offset, int read, const XmlAttribute& attribute) {
    // Without a shift the number is returned as readNumber gave it, with no detour through
    // floating point.
    if (offset == 0.f) {
        return read;
    }
    const std::string_view text = viewOf(attribute);
    // Starts from the number with its fraction, so that it is cut only once: "10.6" shifted by 0.5
    // is 11.1 and becomes 11, whereas the already cut 10 would give 10.5 and then 10. For text
    // that got a note, the value named there is used instead.
    const double exact = looksLikeTiledNumber(text) && fitsInt(text)
                             ? std::strtod(std::string(text).c_str(), nullptr)
                             : static_cast<double>(read);
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    // Cutting goes towards zero, so -0.5 becomes 0.
    return static_cast<int>(std::clamp(std::trunc(exact + static_cast<double>(offset)),
                                       static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

int shiftedNumber(const XmlNode& node, const char* name, float offset, const std::string& subject,
                  Notes& notes) {
    // The attribute itself is needed twice, once for the value with its note and once for the
    // exact text, so it is looked up here.
    const XmlAttribute& attribute = requireAttribute(node, name, subject);
    return shiftedBy(offset, readNumber(attribute, subject, notes), attribute);
}

MapObject readObject(const XmlNode& node, int number, const std::string& group,
                     const sf::Vector2f& offset, Notes& notes) {
    MapObject object;
    object.name = optionalString(node, "name");
    // Grows step by step into a description such as "object" element "Door" (id 7) in
    // "objectgroup" element "Things". It must be complete before the first call that may write a
    // note or throw.
    std::string where = describe("object", object.name, number);
    if (const XmlAttribute* id = node.first_attribute("id")) {
        object.id = readInt(viewOf(*id));
        where += " (id " + valueOf(*id) + ")";
    }
    where += " in " + group;
    // Tiled 1.9 and later save an object's type as "class".
    object.type = node.first_attribute("type") != nullptr ? optionalString(node, "type")
                                                          : optionalString(node, "class");
    object.gid = optionalInt(node, "gid", 0);
    object.x = shiftedNumber(node, "x", offset.x, where, notes);
    object.y = shiftedNumber(node, "y", offset.y, where, notes);
    object.width = optionalNumber(node, "width", 0, where, notes);
    object.height = optionalNumber(node, "height", 0, where, notes);
    forEachProperty(node, where, [&object](MapProperty property) {
        // With two properties of the same name the later value wins, unlike in a tile layer, which
        // keeps both.
        object.properties[property.name] = std::move(property.value);
    });
    if (const XmlNode* polygon = node.first_node("polygon")) {
        object.hasPolygon = true;
        // The points are relative to the object's position. That position already contains the
        // offset, so it is not added to them again.
        object.points = readPoints(
            viewOf(requireAttribute(*polygon, "points", childOf("polygon", where))), where);
    }
    return object;
}

// offset: the group's own with those of the groups around it.
ObjectGroup readObjectGroup(const XmlNode& node, int number, const sf::Vector2f& offset,
                            Notes& notes) {
    ObjectGroup group;
    group.name = valueOf(requireAttribute(node, "name", describe("objectgroup", "", number)));
    const std::string where = describe("objectgroup", group.name, number);
    if (const XmlAttribute* color = node.first_attribute("color")) {
        group.color = toColor(viewOf(*color));
    }
    group.visible = optionalInt(node, "visible", 1) != 0;
    // Starts again in each object group, which is why readObject puts the group into its
    // description too.
    int objectNumber = 0;
    for (const XmlNode* object = node.first_node("object"); object != nullptr;
         object = object->next_sibling("object")) {
        group.objects.push_back(readObject(*object, ++objectNumber, where, offset, notes));
    }
    return group;
}

// Compares with the stored length, so the whole name has to match and case counts.
bool isNamed(const XmlNode& node, std::string_view name) {
    return std::string_view(node.name(), node.name_size()) == name;
}

// The layers and object groups of the map or of a group layer, in document order; the tile
// layers of groups inside come where the group stands, as Tiled draws them.
// Widens the map's margins to make room for a layer's offset, as Tiled does.
void makeRoomFor(const sf::Vector2f& offset, TileMap& map) {
    // Each side keeps the largest need so far and never drops below its initial 0. An offset of
    // (-10.5, 4) needs 11 pixels at the left and 4 at the bottom; the other two sides come out
    // negative and change nothing. Rounding up leaves room for a partly covered pixel.
    map.marginTopLeft.x = std::max(map.marginTopLeft.x, std::ceil(-offset.x));
    map.marginTopLeft.y = std::max(map.marginTopLeft.y, std::ceil(-offset.y));
    map.marginBottomRight.x = std::max(map.marginBottomRight.x, std::ceil(offset.x));
    map.marginBottomRight.y = std::max(map.marginBottomRight.y, std::ceil(offset.y));
}

void readLayers(const XmlNode& parent, const GroupLook& look, TileMap& map, Reading& reading) {
    for (const XmlNode* node = parent.first_node(); node != nullptr; node = node->next_sibling()) {
        if (node->type() != rapidxml::node_element) {
            continue;
        }
        // Includes the element's own offset on top of those of the groups around it.
        const sf::Vector2f offset = lookInside(*node, look).offset;
        // A group is not in this list: its offset counts through the layers inside it, so an empty
        // group takes no room. An image layer only widens the margins and is not stored.
        if (isNamed(*node, "layer") || isNamed(*node, "objectgroup") ||
            isNamed(*node, "imagelayer")) {
            makeRoomFor(offset, map);
        }
        if (isNamed(*node, "layer")) {
            // Gets the look of the surroundings, not the combined one, because readLayer applies
            // the layer's own attributes itself; passing the result of lookInside would apply them
            // twice.
            map.layers.push_back(readLayer(*node, look, reading));
        } else if (isNamed(*node, "objectgroup")) {
            map.objectGroups.push_back(readObjectGroup(
                *node, static_cast<int>(map.objectGroups.size()) + 1, offset, reading.notes));
        } else if (isNamed(*node, "group")) {
            GroupLook inner = lookInside(*node, look);
            inner.names.push_back(optionalString(*node, "name"));
            ++reading.groupNumber;
            // Recurses once per nested group. The depth check made before parsing is what bounds
            // this recursion as well.
            readLayers(*node, inner, map, reading);
        }
    }
}

}  // namespace

// The text must be null-terminated and modifiable, and has to last until the call returns, because
// the parsed nodes point into it. Its contents are changed by the parse, so it cannot be parsed a
// second time.
std::unique_ptr<TileMap> parseTileMap(char* text, const std::string& mapFolder) {
    if (elementDepth(text) > kMaxElementDepth) {
        throw TmxError("the level file nests elements more than " +
                       std::to_string(kMaxElementDepth) + " deep");
    }
    rapidxml::xml_document<> document;
    // A parse_error is not caught here, unlike for a tileset file, so the caller has to expect it
    // besides TmxError.
    document.parse<0>(text);

    const XmlNode* root = document.first_node("map");
    if (root == nullptr) {
        throw TmxError("the level file has no " + inQuotes("map") + " element");
    }
    auto map = std::make_unique<TileMap>();
    Reading reading{mapFolder, map->notes};
    // Paths are built by plain appending, so the folder needs its slash. An empty one stays empty,
    // since a lone '/' would point to the root of the file system.
    if (!reading.folder.empty() && reading.folder.back() != '/') {
        reading.folder += '/';
    }
    readMapAttributes(*root, *map, reading.notes);

    int number = 0;
    // Only direct children of the map are taken, in document order, and number counts them from 1
    // for the messages.
    for (const XmlNode* node = root->first_node("tileset"); node != nullptr;
         node = node->next_sibling("tileset")) {
        map->tilesets.push_back(readTileset(*node, ++number, reading));
    }
    readLayers(*root, GroupLook{}, *map, reading);
    return map;
}
