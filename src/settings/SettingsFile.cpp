/*
 * Turns the text of a settings file into Settings and back, losing as little as it can to mistakes
 * in the file. read gets the text and hands it to parse, which turns away binary data, parses the
 * rest as TOML, leaving out bad lines when it must, and lets readTable copy over the values that
 * pass their tests. Settings start at their defaults and a refused value leaves or puts back the
 * default, so the result can be played with whatever went wrong. In the other direction text
 * builds a table under the same key names and write stores it.
 */
#include "settings/SettingsFile.hpp"

#include <toml++/toml.h>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

#include "core/KeyNames.hpp"
#include "core/KeyboardLayout.hpp"
#include "settings/WholeFile.hpp"

namespace fs = std::filesystem;

namespace {

// Reports problems of one reading, each as "name:line: key: what".
class Problems {
public:
    Problems(std::string name, std::vector<std::string>& lines)
        : name_(std::move(name)), lines_(lines) {}

    void add(std::size_t line, const std::string& key, const std::string& what) {
        lines_.push_back(name_ + ":" + std::to_string(line) + ": " + key + ": " + what);
    }
    void wrongValue(const toml::node& node, const std::string& key, const std::string& wanted,
                    const std::string& fallback) {
        add(node.source().begin.line, key,
            "should be " + wanted + "; the default " + fallback + " is used");
    }
    void whole(const std::string& what) { lines_.push_back(name_ + ": " + what); }

private:
    std::string name_;
    std::vector<std::string>& lines_;
};

// Tested at 64 bits, before the value is narrowed to int: 4294967296 is refused here, where a cast
// done first could have made it 0. 70 passes, 75 fails on the step.
bool isVolume(std::int64_t value) {
    return value >= 0 && value <= 100 && value % Settings::volumeStep == 0;
}

// {30, 60, 144} becomes "30, 60 or 144": the first number gets nothing before it, the last " or ",
// the rest a comma. A single number is both first and last, and the first case wins.
std::string listOf(const std::vector<int>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + std::to_string(values[i]);
    }
    return text;
}

// A missing key is no problem: target keeps the default it came with, which is also what the
// message quotes after a bad value. value_exact converts nothing, so 50.0 and "50" are refused
// though the number would fit.
void readVolume(const toml::table& table, const std::string& key, int& target, Problems& problems) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return;
    }
    const auto value = node->value_exact<std::int64_t>();
    if (!value || !isVolume(*value)) {
        problems.wrongValue(*node, key, "a whole number from 0 to 100 in steps of 10",
                            std::to_string(target));
        return;
    }
    target = static_cast<int>(*value);
}

void readFlag(const toml::table& table, const std::string& key, bool& target, Problems& problems) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return;
    }
    if (!node->is_boolean()) {
        problems.wrongValue(*node, key, "true or false", target ? "true" : "false");
        return;
    }
    target = node->as_boolean()->get();
}

// The list is both the test and the wording of the complaint, so the two cannot part. The search
// compares at 64 bits, and a match equals an int from the list, so the cast loses nothing.
void readChoice(const toml::table& table, const std::string& key, const std::vector<int>& choices,
                int& target, Problems& problems) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
        return;
    }
    const auto value = node->value_exact<std::int64_t>();
    if (!value || std::find(choices.begin(), choices.end(), *value) == choices.end()) {
        problems.wrongValue(*node, key, listOf(choices), std::to_string(target));
        return;
    }
    target = static_cast<int>(*value);
}

std::string frameLimitText(int limit) {
    if (limit == FramePacer::displayLimit) {
        return "\"display\"";
    }
    return limit == FramePacer::unlimited ? "\"unlimited\"" : std::to_string(limit);
}

void readFrameLimit(const toml::table& table, Settings& settings, Problems& problems) {
    const toml::node* node = table.get("frame_limit");
    if (node == nullptr) {
        return;
    }
    // A node has one type, so at most one of these two holds a value; a boolean or an array gives
    // neither and ends in the complaint.
    const auto number = node->value_exact<std::int64_t>();
    const auto word = node->value_exact<std::string>();
    const auto& limits = Settings::frameLimits();
    if (number && std::find(limits.begin(), limits.end(), *number) != limits.end()) {
        settings.frameLimit = static_cast<int>(*number);
    } else if (word && (*word == "display" || *word == "unlimited")) {
        settings.frameLimit = *word == "display" ? FramePacer::displayLimit : FramePacer::unlimited;
    } else {
        problems.wrongValue(*node, "frame_limit",
                            "\"display\", " + listOf(limits) + " or \"unlimited\"",
                            frameLimitText(settings.frameLimit));
    }
}

void readComputerLevel(const toml::table& table, Settings& settings, Problems& problems) {
    const toml::node* node = table.get("computer_level");
    if (node == nullptr) {
        return;
    }
    const auto word = node->value_exact<std::string>();
    const auto& levels = Settings::computerLevels();
    if (!word || std::find(levels.begin(), levels.end(), *word) == levels.end()) {
        // Spelt out by hand, unlike the lists of numbers: it has to follow
        // Settings::computerLevels when that changes.
        problems.wrongValue(*node, "computer_level", "\"easy\", \"normal\" or \"hard\"",
                            "\"" + settings.computerLevel + "\"");
        return;
    }
    settings.computerLevel = *word;
}

void readName(const toml::table& table, Settings& settings, Problems& problems) {
    const toml::node* node = table.get("name");
    if (node == nullptr) {
        return;
    }
    const auto word = node->value_exact<std::string>();
    if (!word || !Settings::isName(*word)) {
        problems.wrongValue(*node, "name",
                            "a text of 1 to " + std::to_string(Settings::maxNameLength) +
                                " printable characters, not only spaces",
                            "\"" + settings.name + "\"");
        return;
    }
    settings.name = *word;
}

void readLobby(const toml::table& table, Settings& settings, Problems& problems) {
    const toml::node* node = table.get("lobby");
    if (node == nullptr) {
        return;
    }
    const auto word = node->value_exact<std::string>();
    if (!word || !Settings::isLobby(*word)) {
        problems.wrongValue(*node, "lobby",
                            "\"host:port\" of a lobby (letters, digits, '.', '-' and ':'), or "
                            "\"\" for none",
                            "\"" + settings.lobby + "\"");
        return;
    }
    settings.lobby = *word;
}

// In the order of KeyAction: a position here is cast to that type and indexes the bindings, both
// in reading and in writing. Moving a name would give files already written another meaning.
const char* const actionKeys[keyActionCount] = {"up", "left", "down", "right", "throw", "dash"};

// "None" stands for an action without a key, and readKeys takes it back, so an unbound action
// survives being written and read.
std::string keyText(sf::Keyboard::Key key) {
    return key == sf::Keyboard::Unknown ? "None" : KeyNames::name(key);
}

// A key binding the file set, where.
struct BoundLine {
    int player;
    KeyAction action;
    std::size_t line;
};

// Sets the bindings as they stand and leaves clashes to refuseClashes: two keys swapped in the
// file would clash halfway if tested one by one. A binding that is set is noted in bound, "None"
// included; an unknown action or key name is reported and the defaults stay.
void readKeys(const toml::table& keys, int player, const std::string& prefix, KeyBindings& target,
              std::vector<BoundLine>& bound, Problems& problems) {
    for (const auto& [name, node] : keys) {
        const auto action = std::find(std::begin(actionKeys), std::end(actionKeys), name.str());
        const std::string key = prefix + std::string(name.str());
        if (action == std::end(actionKeys)) {
            problems.add(node.source().begin.line, key, "unknown key, left out");
            continue;
        }
        const auto word = node.value_exact<std::string>();
        const auto code = word ? KeyNames::key(*word) : std::nullopt;
        const bool none = word && *word == "None";
        const auto index = static_cast<std::size_t>(action - actionKeys);
        if (!none && !code) {
            problems.wrongValue(node, key, "the name of a key, as \"W\" or \"LShift\"",
                                "\"" + keyText(target[index]) + "\"");
            continue;
        }
        target[index] = none ? sf::Keyboard::Unknown : *code;
        bound.push_back({player, static_cast<KeyAction>(index), node.source().begin.line});
    }
}

// Keys the settings screen would not take (another player's, one the player
// already has, one the game keeps) take their defaults, the later line first
// as the screen refuses the newer key. A default put back may clash with a
// key taken before: again, until none does; each round puts one back.
void refuseClashes(Settings& settings, const std::vector<BoundLine>& bound, Problems& problems) {
    // Ends after at most one round per noted binding and a last one that refuses nothing: a
    // binding put back equals its default, is skipped from then on and never set again.
    for (bool refused = true; refused;) {
        refused = false;
        for (auto each = bound.rbegin(); each != bound.rend() && !refused; ++each) {
            const auto player = static_cast<std::size_t>(each->player);
            const auto action = static_cast<std::size_t>(each->action);
            const sf::Keyboard::Key key = settings.keys[player][action];
            const sf::Keyboard::Key fallback =
                KeyboardLayout::defaultBindings(each->player)[action];
            // A key already at its default is not asked about, as there is nothing to put back. If
            // up is given the key that dash has by default, up is the one that can give way.
            if (key == fallback || key == sf::Keyboard::Unknown) {
                continue;
            }
            const std::string refusal =
                KeyboardLayout::refusal(settings.keys, each->player, each->action, key);
            if (refusal.empty()) {
                continue;
            }
            problems.add(each->line,
                         "keys.player" + std::to_string(player + 1) + "." + actionKeys[action],
                         refusal + "; the default \"" + keyText(fallback) + "\" is used");
            settings.keys[player][action] = fallback;
            refused = true;
        }
    }
}

void readAllKeys(const toml::table& table, Settings& settings, Problems& problems) {
    const toml::node* node = table.get("keys");
    if (node == nullptr) {
        return;
    }
    if (!node->is_table()) {
        problems.wrongValue(*node, "keys", "a table of the players' keys", "keys");
        return;
    }
    // One list for both players, so clashes between them are settled by line even when
    // [keys.player2] stands above [keys.player1].
    std::vector<BoundLine> bound;
    for (const auto& [name, player] : *node->as_table()) {
        const std::string key = "keys." + std::string(name.str());
        // -1 marks a name that is neither; it has to be sorted out before the cast to std::size_t,
        // which would make it a huge index.
        const int index = name == "player1" ? 0 : name == "player2" ? 1 : -1;
        if (index < 0) {
            problems.add(player.source().begin.line, key, "unknown key, left out");
        } else if (!player.is_table()) {
            problems.wrongValue(player, key, "a table of keys", "keys");
        } else {
            readKeys(*player.as_table(), index, key + ".",
                     settings.keys[static_cast<std::size_t>(index)], bound, problems);
        }
    }
    // Tables keep their keys sorted by name; the lines tell which came later.
    std::sort(bound.begin(), bound.end(),
              [](const BoundLine& a, const BoundLine& b) { return a.line < b.line; });
    refuseClashes(settings, bound, problems);
}

// Has to match the names readTable asks for and text writes. A name missing here would still be
// read but reported as unknown, and CurrentSettings would then keep a ".broken" copy of a file the
// game itself wrote.
const std::vector<std::string> knownKeys = {
    "music_volume",     "effects_volume",       "full_screen", "frame_limit",
    "match_seconds",    "computer_level",       "keys",        "pad_swap_throw_dash",
    "rumble_strength",  "colour_blind_colours", "name",        "lobby",
    "scoring_tip_seen", "screen_shake",         "reduced_flashes", "online_input_delay"};

// settings comes in with the defaults, and the readers below touch only their own fields. A bad
// value therefore costs that setting alone, and the order of the calls shows only in the order of
// the messages.
void readTable(const toml::table& table, Settings& settings, Problems& problems) {
    for (const auto& [name, node] : table) {
        if (std::find(knownKeys.begin(), knownKeys.end(), name.str()) == knownKeys.end()) {
            problems.add(node.source().begin.line, std::string(name.str()),
                         "unknown key, left out");
        }
    }
    readVolume(table, "music_volume", settings.musicVolume, problems);
    readVolume(table, "effects_volume", settings.effectsVolume, problems);
    readFlag(table, "full_screen", settings.fullScreen, problems);
    readFrameLimit(table, settings, problems);
    readChoice(table, "match_seconds", Settings::matchLengths(), settings.matchSeconds, problems);
    readComputerLevel(table, settings, problems);
    readAllKeys(table, settings, problems);
    readFlag(table, "pad_swap_throw_dash", settings.swapThrowAndDash, problems);
    readVolume(table, "rumble_strength", settings.rumbleStrength, problems);
    readFlag(table, "colour_blind_colours", settings.colourBlindColours, problems);
    readName(table, settings, problems);
    readLobby(table, settings, problems);
    readFlag(table, "scoring_tip_seen", settings.scoringTipSeen, problems);
    readFlag(table, "screen_shake", settings.screenShake, problems);
    readFlag(table, "reduced_flashes", settings.reducedFlashes, problems);
    readChoice(table, "online_input_delay", Settings::inputDelays(), settings.onlineInputDelay,
               problems);
}

// The key a line sets, as far as it can be told, for the message.
std::string keyOnLine(const std::string& line) {
    // Without '=' find gives npos and the whole line is taken, so a header shows as
    // "[keys.player1]". A line "  name = 5" gives "name", and "= 5" gives "(no key)".
    const std::size_t equals = line.find('=');
    std::string key = line.substr(0, equals);
    key.erase(0, key.find_first_not_of(" \t"));
    key.erase(key.find_last_not_of(" \t\r") + 1);
    return key.empty() ? "(no key)" : key;
}

// std::getline cuts at line feeds only, so a carriage return stays at the end of its line. Entry i
// is line i + 1 of the text, which the messages rely on; joinLines keeps that true by writing
// emptied lines as blank ones.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The parser, counting what it is handed.
class Parser {
public:
    // Adds to the caller's count by reference, before parsing, so the Reading ends up with the
    // total over all attempts, failed ones included.
    explicit Parser(std::size_t& bytes) : bytes_(bytes) {}
    toml::table operator()(std::string_view text) {
        bytes_ += text.size();
        return toml::parse(text);
    }

private:
    std::size_t& bytes_;
};

using KeyPath = std::vector<std::string>;

// What each key of a file holds so far, as far as its lines tell one by one.
class KeyPlan {
public:
    // A table header's path, or a key's under the current table; false when
    // the line sets again what an earlier line did.
    bool header(const KeyPath& path) { return place(path, Kind::header); }
    bool value(const KeyPath& path) { return place(path, Kind::value); }

private:
    // implicitTable is a table known only from a longer path, as keys is from [keys.player1]: a
    // header may still open it, but a value may not replace it.
    enum class Kind { implicitTable, header, value };

    // Looks first and records after, so a refused path leaves the plan as it was. After name = "x"
    // the header [name.first] is refused, since name already holds a value and cannot be a table
    // as well.
    bool place(const KeyPath& path, Kind kind) {
        KeyPath prefix;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            prefix.push_back(path[i]);
            const auto found = kinds_.find(prefix);
            if (found != kinds_.end() && found->second == Kind::value) {
                return false;
            }
        }
        if (kinds_.count(path) != 0) {
            // Further keys of a table opened twice do no harm.
            return kind == Kind::header && kinds_[path] != Kind::value;
        }
        prefix.clear();
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            prefix.push_back(path[i]);
            kinds_.emplace(prefix, Kind::implicitTable);
        }
        kinds_[path] = kind;
        return true;
    }

    std::map<KeyPath, Kind> kinds_;
};

// The key path a line alone parsed to: through dotted keys and headers,
// not into inline tables.
KeyPath pathOf(const toml::table& line) {
    // keys.player1.up = "W" gives keys, player1, up. [keys.player1] gives keys, player1, as the
    // empty table there ends the loop. An inline table, keys = {...}, stops at keys and counts as
    // one value.
    KeyPath path;
    const toml::table* table = &line;
    while (table->size() == 1) {
        // The iterator holds what it points at.
        const auto entry = table->begin();
        const auto& [name, node] = *entry;
        path.emplace_back(name.str());
        if (!node.is_table() || node.as_table()->is_inline()) {
            break;
        }
        table = node.as_table();
    }
    return path;
}

// TOML takes a carriage return only with a line feed after it, and a line parsed alone has none:
// lines of a file with Windows line ends would fail without this.
std::string withoutReturn(const std::string& line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// Takes each line alone, once: those that do not parse, or set again what
// an earlier line set, are reported and emptied. Lines keep their numbers.
void leaveOutBadLines(std::vector<std::string>& lines, std::vector<bool>& dropped, Parser& parser,
                      Problems& problems) {
    KeyPlan plan;
    KeyPath table;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = withoutReturn(lines[i]);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        std::string why;
        try {
            const KeyPath path = pathOf(parser(line));
            const bool isHeader = line[first] == '[';
            // A header's path starts at the root, a key's under the header above it: after
            // [keys.player1], up = "W" is placed at keys.player1.up.
            KeyPath full = isHeader ? KeyPath() : table;
            full.insert(full.end(), path.begin(), path.end());
            if (path.empty() ? false : isHeader ? plan.header(full) : plan.value(full)) {
                // Only an accepted header moves table. One left out is emptied in the text too, so
                // the keys after it fall under the header before, here as in the later parse of
                // the whole.
                table = isHeader ? full : table;
                continue;
            }
            why = path.empty() ? "nothing the game reads" : "set before";
        } catch (const toml::parse_error& error) {
            why = std::string(error.description());
        }
        problems.add(i + 1, keyOnLine(line), why + "; the line is left out");
        dropped[i] = true;
        lines[i].clear();
    }
}

// Parses the text whole; when that fails, leaves out the lines that do not
// parse alone and what the parser still stops at, a few times at most, so
// that reading stays linear in the file's size. Nothing when no line can be
// blamed.
std::optional<toml::table> parseForgivingly(const std::string& text, Parser& parser,
                                            Problems& problems) {
    // A file without mistakes in its syntax takes only this one pass. The message of a failure
    // here is dropped, since the passes below report line by line.
    try {
        return parser(text);
    } catch (const toml::parse_error&) {
    }
    std::vector<std::string> lines = splitLines(text);
    std::vector<bool> dropped(lines.size(), false);
    leaveOutBadLines(lines, dropped, parser, problems);
    // What only the whole text shows: a line that parses alone but not after
    // the line before it.
    constexpr int wholeAttempts = 4;
    // One whole pass, one over the single lines and up to four more whole passes: for a text of
    // 1,000 bytes the parser is handed about 6,000 at most.
    std::string why;
    for (int attempt = 0; attempt < wholeAttempts; ++attempt) {
        try {
            return parser(joinLines(lines));
        } catch (const toml::parse_error& error) {
            why = std::string(error.description());
            const std::size_t line = error.source().begin.line;
            // Stops when blaming the line would change nothing. joinLines ends with a line feed,
            // so an error at the end of the text can lie one past the last line, and a line
            // already emptied has nothing left to remove. The test also guards the index line - 1.
            if (line < 1 || line > lines.size() || dropped[line - 1]) {
                break;
            }
            problems.add(line, keyOnLine(lines[line - 1]), why + "; the line is left out");
            dropped[line - 1] = true;
            lines[line - 1].clear();
        }
    }
    // Reached by the stop above or by a fourth failure, after which no further parse is tried; the
    // lines reported so far stay in the list.
    problems.whole(why + "; every setting takes its default");
    return std::nullopt;
}

// A zero byte or a control character other than tab, line feed or carriage
// return: no settings file holds one. The line it is on, from 1; 0 when none.
std::size_t binaryLine(const std::string& text) {
    std::size_t line = 1;
    for (const char c : text) {
        // char may be signed: the bytes of an accented letter in UTF-8 would then be negative,
        // below 0x20, and taken for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            ++line;
        } else if ((byte < 0x20 && byte != '\t' && byte != '\r') || byte == 0x7f) {
            return line;
        }
    }
    return 0;
}

}  // namespace

SettingsFile::Reading SettingsFile::parse(const std::string& text, const std::string& name) {
    Reading reading;
    Problems problems(name, reading.problems);
    // Asked before any parsing, so binary data is not split into lines with a complaint about one
    // after another.
    if (const std::size_t line = binaryLine(text); line != 0) {
        problems.add(line, "(whole file)",
                     "not a text file (binary data); every setting takes its default");
        return reading;
    }
    Parser parser(reading.parsedBytes);
    if (const auto table = parseForgivingly(text, parser, problems)) {
        readTable(*table, reading.settings, problems);
    }
    return reading;
}

SettingsFile::Reading SettingsFile::read(const fs::path& path) {
    const WholeFile::Reading file = WholeFile::read(path, maxBytes);
    if (!file.problem.empty()) {
        Reading reading;
        Problems(path.string(), reading.problems)
            .whole(file.problem + "; every setting takes its default");
        // CurrentSettings::load goes by this flag: when set, the file is left alone; when not, the
        // problem noted above makes it copy the file and write it anew.
        reading.unreadable = file.unreadable;
        return reading;
    }
    return parse(file.text, path.string());
}

// The file is composed anew from settings alone, so comments and unknown keys a player added are
// not carried over. toml::table sorts by key, so the order of the inserts does not show.
std::string SettingsFile::text(const Settings& settings) {
    toml::table table;
    table.insert("music_volume", settings.musicVolume);
    table.insert("effects_volume", settings.effectsVolume);
    table.insert("full_screen", settings.fullScreen);
    // The two special limits are written as the words readFrameLimit understands; as numbers they
    // would be taken back only if frameLimits listed them.
    if (settings.frameLimit == FramePacer::displayLimit) {
        table.insert("frame_limit", "display");
    } else if (settings.frameLimit == FramePacer::unlimited) {
        table.insert("frame_limit", "unlimited");
    } else {
        table.insert("frame_limit", settings.frameLimit);
    }
    table.insert("match_seconds", settings.matchSeconds);
    table.insert("computer_level", settings.computerLevel);
    table.insert("pad_swap_throw_dash", settings.swapThrowAndDash);
    table.insert("rumble_strength", settings.rumbleStrength);
    table.insert("colour_blind_colours", settings.colourBlindColours);
    table.insert("name", settings.name);
    table.insert("lobby", settings.lobby);
    table.insert("scoring_tip_seen", settings.scoringTipSeen);
    table.insert("screen_shake", settings.screenShake);
    table.insert("reduced_flashes", settings.reducedFlashes);
    table.insert("online_input_delay", settings.onlineInputDelay);
    toml::table keys;
    for (std::size_t player = 0; player < settings.keys.size(); ++player) {
        toml::table bound;
        // Unbound actions are written too, as "None"; left out, they would come back with their
        // default key.
        for (std::size_t action = 0; action < keyActionCount; ++action) {
            bound.insert(actionKeys[action], keyText(settings.keys[player][action]));
        }
        keys.insert("player" + std::to_string(player + 1), std::move(bound));
    }
    table.insert("keys", std::move(keys));
    std::ostringstream out;
    out << "# Vesperkin's settings, written by the game whenever they change.\n"
           "# \"Reset to defaults\" on the settings screen, or deleting this file,\n"
           "# brings back the defaults.\n\n"
        << table << "\n";
    return out.str();
}

// Passes on what WholeFile::write returns; CurrentSettings::save takes an empty text for success
// and anything else for the reason of the failure.
std::string SettingsFile::write(const fs::path& path, const Settings& settings) {
    return WholeFile::write(path, text(settings));
}
