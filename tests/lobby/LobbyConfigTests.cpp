/*
 * Checks how LobbyConfig turns TOML text into settings and which message a faulty text gives.
 * parse works on text in memory and puts the name passed with it before its errors, while load
 * takes a path and is tried here on a file that does not exist. Errors arrive as
 * std::runtime_error, and the tests compare their wording, so a changed message or range in the
 * parser needs the matching case changed too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "lobby/LobbyConfig.hpp"
#include "support/ScratchFolder.hpp"

using namespace std::chrono_literals;

namespace {

// No key is required: an empty text is valid and leaves the defaults in force. An empty
// turnSecretFile is the state of a lobby set up without a relay.
TEST(LobbyConfig, EmptyFileGivesTheDefaults) {
    const LobbyConfig config = LobbyConfig::parse("", "lobby.toml");
    EXPECT_EQ(config.listenAddress, "0.0.0.0");
    EXPECT_EQ(config.port, 27970);
    EXPECT_EQ(config.limits.unjoinedLifetime, 10min);
    EXPECT_EQ(config.limits.hostSilence, 30s);
    EXPECT_TRUE(config.turnSecretFile.empty());
}

// The values differ from the defaults pinned above (port 27971 against 27970, 300 s against 10
// min, 20 s against 30 s), so a key that was read but not stored would show up. The two relay keys
// turn_secret_file and turn_address have to appear together, as the error cases below show.
TEST(LobbyConfig, ReadsEveryKey) {
    const LobbyConfig config = LobbyConfig::parse(R"(
[listen]
address = "::"
port = 27971
[rooms]
max_rooms = 500
per_address = 4
unjoined_seconds = 300
host_silence_seconds = 20
[rate_limit]
failed_lookups_per_second = 0.5
burst = 3
max_sources = 100
[relay]
turn_secret_file = "/etc/vesperkin-lobby/turn-secret"
turn_address = "192.0.2.50"
turn_port = 3479
credential_seconds = 3600
)",
                                                  "lobby.toml");
    EXPECT_EQ(config.listenAddress, "::");
    EXPECT_EQ(config.port, 27971);
    EXPECT_EQ(config.limits.maxRooms, 500u);
    EXPECT_EQ(config.limits.roomsPerAddress, 4u);
    EXPECT_EQ(config.limits.unjoinedLifetime, 300s);
    EXPECT_EQ(config.limits.hostSilence, 20s);
    EXPECT_DOUBLE_EQ(config.limits.failedLookupsPerSecond, 0.5);
    EXPECT_DOUBLE_EQ(config.limits.failedLookupBurst, 3);
    EXPECT_EQ(config.limits.maxLimitedSources, 100u);
    EXPECT_EQ(config.turnSecretFile, "/etc/vesperkin-lobby/turn-secret");
    EXPECT_EQ(config.turnAddress, "192.0.2.50");
    EXPECT_EQ(config.turnPort, 3479);
    EXPECT_EQ(config.credentialSeconds, 3600);
}

TEST(LobbyConfig, ErrorsSayWhereAndWhat) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[listen]\nport = 70000\n",
         "lobby.toml:2: listen.port must be a whole number from 0 to 65535"},
        {"[listen]\nport = \"27970\"\n", "lobby.toml:2: listen.port must be a whole number"},
        {"[rooms]\nmax_rooms = 0\n", "lobby.toml:2: rooms.max_rooms must be a whole number from 1"},
        {"[rooms]\nmax_room = 10\n", "lobby.toml:2: rooms.max_room is not a setting of the lobby"},
        {"[room]\n", "lobby.toml:1: room is not a setting of the lobby"},
        {"listen = 3\n", "lobby.toml:1: listen must be a table"},
        {"[rate_limit]\nburst = 0.5\n", "lobby.toml:2: rate_limit.burst must be a number from 1"},
        {"[relay]\nturn_secret_file = \"secret\"\n",
         "lobby.toml:2: relay.turn_secret_file must be an absolute path"},
        {"[listen]\naddress = \"\"\n", "lobby.toml:2: listen.address must be a text"},
        {"[listen]\naddress = \"lobby.example\"\n",
         "lobby.toml:2: listen.address must be a numeric IPv4 or IPv6 address such as \"0.0.0.0\" "
         "or \"::\", not \"lobby.example\""},
        {"[listen\n", "lobby.toml:1: "},
        {"[relay]\nturn_address = \"relay.example\"\n",
         "lobby.toml:2: relay.turn_address must be a numeric IPv4 or IPv6 address"},
        {"[relay]\nturn_address = \"192.0.2.50\"\n",
         "lobby.toml:2: relay.turn_address needs relay.turn_secret_file too"},
        {"[relay]\nturn_secret_file = \"/etc/s\"\n",
         "lobby.toml:2: relay.turn_secret_file needs relay.turn_address too"},
        {"[relay]\nturn_port = 0\n", "lobby.toml:2: relay.turn_port must be a whole number from 1"},
        {"[relay]\ncredential_seconds = 60\n",
         "lobby.toml:2: relay.credential_seconds must be a whole number from 600 to 86400"},
        {"[relay]\nturn_secret = \"x\"\n", "lobby.toml:2: relay.turn_secret is not a setting"},
    };
    for (const auto& c : cases) {
        try {
            LobbyConfig::parse(c.text, "lobby.toml");
            ADD_FAILURE() << c.text << " was taken";
        } catch (const std::runtime_error& error) {
            // rfind with position 0 can match at the very start or not at all, which makes this a
            // prefix test. Cases may therefore leave off the end of a message, and "[listen\n"
            // pins just the name and line, not the wording for broken syntax.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u)
                << c.text << " gave " << error.what();
        }
    }
}

TEST(LobbyConfig, MissingFileIsNamed) {
    ScratchFolder folder("lobby-config");
    const std::string path = folder.path("none.toml");
    EXPECT_THROW(
        {
            try {
                LobbyConfig::load(path);
            } catch (const std::runtime_error& error) {
                // The message is checked inside and the exception thrown on, because EXPECT_THROW
                // sees the type alone. If load returned normally, the outer macro would fail the
                // test.
                EXPECT_EQ(std::string(error.what()), path + ": cannot be read");
                throw;
            }
        },
        std::runtime_error);
}

}  // namespace
