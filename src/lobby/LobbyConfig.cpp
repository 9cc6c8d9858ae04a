/*
 * Turns the TOML text of a lobby's settings into a LobbyConfig, or throws at the first thing wrong
 * with it. Loading reads the whole file and hands the text to parsing, which starts from the
 * struct's defaults and lets a Reader overwrite just the values that are present. Each table is
 * fetched first, which also checks its key names, and is then passed to the typed getters; a null
 * table is fine there and leaves the defaults. Rules that join two settings are checked last, once
 * both are known.
 */
#include "lobby/LobbyConfig.hpp"

#include <toml++/toml.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lobby/LobbyEndpoint.hpp"

namespace {

// Checked access to the parsed tables. Every getter leaves its target untouched when the key is
// absent and throws through fail() when the value has the wrong type or range, so a target holds
// either its default or an accepted value.
class Reader {
public:
    // Both arguments are kept by reference and must outlive the reader.
    Reader(const std::string& path, const toml::table& root) : path_(path), root_(root) {}

    // The table `name`, with only the keys given.
    const toml::table* table(const std::string& name, std::initializer_list<const char*> keys) {
        const toml::node* node = root_.get(name);
        if (node == nullptr) {
            // An absent table is no error: the getters take null as "nothing set".
            return nullptr;
        }
        const toml::table* table = node->as_table();
        if (table == nullptr) {
            fail(*node, name, "must be a table");
        }
        for (const auto& [key, value] : *table) {
            bool known = false;
            for (const char* k : keys) {
                known = known || key.str() == k;
            }
            if (!known) {
                fail(value, name + "." + std::string(key.str()), "is not a setting of the lobby");
            }
        }
        return table;
    }
    void whole(const toml::table* table, const std::string& name, const char* key, std::int64_t low,
               std::int64_t high, std::int64_t& target) {
        const toml::node* node = table == nullptr ? nullptr : table->get(key);
        if (node == nullptr) {
            return;
        }
        // The exact form takes TOML integers only, so 5.0 or "5" is refused rather than converted.
        const auto value = node->value_exact<std::int64_t>();
        if (!value || *value < low || *value > high) {
            fail(*node, name + "." + key,
                 "must be a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high));
        }
        target = *value;
    }
    void number(const toml::table* table, const std::string& name, const char* key, double low,
                double high, double& target) {
        const toml::node* node = table == nullptr ? nullptr : table->get(key);
        if (node == nullptr) {
            return;
        }
        // Unlike whole(), this accepts an integer too, so a burst may be written as 5 or 5.0.
        const auto value = node->value<double>();
        // Written as a negated "inside the range" because TOML allows nan, which fails every
        // comparison and would slip through a test for "below low or above high".
        if (!value || !(*value >= low && *value <= high)) {
            std::ostringstream range;
            range << "must be a number from " << low << " to " << high;
            fail(*node, name + "." + key, range.str());
        }
        target = *value;
    }
    void text(const toml::table* table, const std::string& name, const char* key,
              std::string& target) {
        const toml::node* node = table == nullptr ? nullptr : table->get(key);
        if (node == nullptr) {
            return;
        }
        const auto value = node->value_exact<std::string>();
        // Refusing an empty text lets an empty target mean "not given" for the relay settings
        // below. The size is counted in bytes.
        if (!value || value->empty() || value->size() > 4096) {
            fail(*node, name + "." + key, "must be a text of 1 to 4096 characters");
        }
        target = *value;
    }
    [[noreturn]] void fail(const toml::node& node, const std::string& key,
                           const std::string& what) {
        // The line is where the node begins in the source, giving for example "lobby.toml:3:
        // listen.port must be a whole number from 0 to 65535".
        throw std::runtime_error(path_ + ":" + std::to_string(node.source().begin.line) + ": " +
                                 key + " " + what);
    }

private:
    const std::string& path_;
    const toml::table& root_;
};

}  // namespace

LobbyConfig LobbyConfig::parse(const std::string& text, const std::string& path) {
    toml::table root;
    try {
        root = toml::parse(text, path);
    } catch (const toml::parse_error& error) {
        // Syntax errors are rethrown in the same "file:line: " form as fail() uses, so callers
        // handle one exception type.
        throw std::runtime_error(path + ":" + std::to_string(error.source().begin.line) + ": " +
                                 std::string(error.description()));
    }
    Reader reader(path, root);
    // Only the top-level names are checked here; table() checks the keys inside each one.
    for (const auto& [key, value] : root) {
        const std::string name(key.str());
        if (name != "listen" && name != "rooms" && name != "rate_limit" && name != "relay") {
            reader.fail(value, name, "is not a setting of the lobby");
        }
    }
    LobbyConfig config;
    const toml::table* listen = reader.table("listen", {"address", "port"});
    reader.text(listen, "listen", "address", config.listenAddress);
    // The port plays no part in this check, hence 0. The default address parses, so a failure
    // means the file set the key, and both listen and its "address" node exist for the error
    // below.
    if (!LobbyEndpoint::parse(config.listenAddress, 0)) {
        reader.fail(*listen->get("address"), "listen.address",
                    "must be a numeric IPv4 or IPv6 address such as \"0.0.0.0\" or \"::\", not \"" +
                        config.listenAddress + "\"");
    }
    // Read as 64 bits and narrowed only after the range check: 70000 is refused, where narrowing
    // first would have turned it into 4464.
    std::int64_t port = config.port;
    reader.whole(listen, "listen", "port", 0, 65535, port);
    config.port = static_cast<std::uint16_t>(port);

    LobbyLimits& limits = config.limits;
    const toml::table* rooms = reader.table(
        "rooms", {"max_rooms", "per_address", "unjoined_seconds", "host_silence_seconds"});
    std::int64_t maxRooms = static_cast<std::int64_t>(limits.maxRooms);
    std::int64_t perAddress = static_cast<std::int64_t>(limits.roomsPerAddress);
    // The defaults go through whole seconds and back, so an absent key keeps its default: 10
    // minutes becomes 600 and is stored as 600 seconds.
    std::int64_t unjoined =
        std::chrono::duration_cast<std::chrono::seconds>(limits.unjoinedLifetime).count();
    std::int64_t silence =
        std::chrono::duration_cast<std::chrono::seconds>(limits.hostSilence).count();
    reader.whole(rooms, "rooms", "max_rooms", 1, 1000000, maxRooms);
    reader.whole(rooms, "rooms", "per_address", 1, 1000000, perAddress);
    reader.whole(rooms, "rooms", "unjoined_seconds", 1, 86400, unjoined);
    reader.whole(rooms, "rooms", "host_silence_seconds", 1, 3600, silence);
    limits.maxRooms = static_cast<std::size_t>(maxRooms);
    limits.roomsPerAddress = static_cast<std::size_t>(perAddress);
    limits.unjoinedLifetime = std::chrono::seconds(unjoined);
    limits.hostSilence = std::chrono::seconds(silence);

    const toml::table* rate =
        reader.table("rate_limit", {"failed_lookups_per_second", "burst", "max_sources"});
    std::int64_t sources = static_cast<std::int64_t>(limits.maxLimitedSources);
    reader.number(rate, "rate_limit", "failed_lookups_per_second", 0.01, 1000,
                  limits.failedLookupsPerSecond);
    // At least 1, because FailureLimiter caps a bucket at the burst and allows a lookup only with
    // a full token in it.
    reader.number(rate, "rate_limit", "burst", 1, 1000, limits.failedLookupBurst);
    reader.whole(rate, "rate_limit", "max_sources", 1, 10000000, sources);
    limits.maxLimitedSources = static_cast<std::size_t>(sources);

    const toml::table* relay = reader.table(
        "relay", {"turn_secret_file", "turn_address", "turn_port", "credential_seconds"});
    reader.text(relay, "relay", "turn_secret_file", config.turnSecretFile);
    // Only the form of the path is checked; the file is not opened here. The default is empty, so
    // a non-empty value proves that relay is not null.
    if (!config.turnSecretFile.empty() && config.turnSecretFile.front() != '/') {
        reader.fail(*relay->get("turn_secret_file"), "relay.turn_secret_file",
                    "must be an absolute path");
    }
    reader.text(relay, "relay", "turn_address", config.turnAddress);
    if (!config.turnAddress.empty() && !LobbyEndpoint::parse(config.turnAddress, 0)) {
        reader.fail(*relay->get("turn_address"), "relay.turn_address",
                    "must be a numeric IPv4 or IPv6 address, the one players reach the relay at, "
                    "not \"" +
                        config.turnAddress + "\"");
    }
    std::int64_t turnPort = config.turnPort;
    reader.whole(relay, "relay", "turn_port", 1, 65535, turnPort);
    config.turnPort = static_cast<std::uint16_t>(turnPort);
    reader.whole(relay, "relay", "credential_seconds", 600, 86400, config.credentialSeconds);
    // One without the other would be a relay nobody can use.
    if (config.turnAddress.empty() != config.turnSecretFile.empty()) {
        // Exactly one of the two is set at this point, so the given key is in the file and its
        // line can be reported. With both empty there is simply no relay.
        const char* given = config.turnAddress.empty() ? "turn_secret_file" : "turn_address";
        const char* missing =
            config.turnAddress.empty() ? "relay.turn_address" : "relay.turn_secret_file";
        reader.fail(*relay->get(given), std::string("relay.") + given,
                    std::string("needs ") + missing + " too");
    }
    return config;
}

LobbyConfig LobbyConfig::load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error(path + ": cannot be read");
    }
    // A config file is a few hundred bytes; a megabyte is no config file.
    constexpr std::streamsize maxBytes = 1 << 20;
    // One byte more than the limit, so that a file of exactly 1048576 bytes passes while a longer
    // one shows itself by filling the extra byte.
    std::string text(static_cast<std::size_t>(maxBytes) + 1, '\0');
    file.read(text.data(), maxBytes + 1);
    if (file.gcount() > maxBytes) {
        throw std::runtime_error(path + ": longer than a megabyte, not a lobby config file");
    }
    // A shorter file ends the read early and sets the stream's fail state, which is expected;
    // gcount() tells how much arrived, and the unused zero bytes are cut off before parsing.
    text.resize(static_cast<std::size_t>(file.gcount()));
    return parse(text, path);
}
