/*
 * Gives argument lists to CommandLine::parse and checks the GameOptions that come back, or the
 * std::invalid_argument thrown for lists it must refuse. The tests share no state, since parse
 * returns a fresh result for each list, so they can run in any order. Where a refusal matters to
 * the player, the text of the exception is checked too, because it has to name the argument at
 * fault.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"

namespace {

TEST(CommandLineTest, FullScreenUnlessAWindowIsAskedFor) {
    struct Case {
        std::vector<std::string> arguments;
        bool fullScreen;
        bool help;
        bool version;
    };
    const Case cases[] = {
        {{}, true, false, false},           {{"--windowed"}, false, false, false},
        {{"--help"}, true, true, false},    {{"--windowed", "-h"}, false, true, false},
        {{"--version"}, true, false, true},
    };
    for (const Case& c : cases) {
        const GameOptions options = CommandLine::parse(c.arguments);
        // The count printed on failure is 0 for the empty list, 2 for "--windowed" with "-h" and 1
        // for the other rows.
        EXPECT_EQ(options.fullScreen, c.fullScreen) << c.arguments.size();
        EXPECT_EQ(options.help, c.help) << c.arguments.size();
        EXPECT_EQ(options.version, c.version) << c.arguments.size();
    }
}

TEST(CommandLineTest, VersionIsOneLineWithTheProgramsNameAndANumberTheHelpOffers) {
    const std::string text = CommandLine::versionText();
    // regex_match has to cover the whole text, so the closing newline is required and a second
    // line would fail: "vesperkin 1.2.3\n" passes, "vesperkin 1.2\n" does not.
    EXPECT_TRUE(std::regex_match(text, std::regex("vesperkin [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << text;
    EXPECT_NE(CommandLine::usage().find("--version"), std::string::npos);
}

TEST(CommandLineTest, TheProgramsOwnNameIsNoOptionAndUnknownOnesAreNamed) {
    // The count of 2 includes the program's name at index 0, which the vector form of parse does
    // not take.
    const char* const argv[] = {"vesperkin", "--windowed"};
    EXPECT_FALSE(CommandLine::parse(2, argv).fullScreen);
    try {
        CommandLine::parse({"--fullscreen=no"});
        FAIL() << "an unknown option was accepted";
    } catch (const std::invalid_argument& error) {
        const std::string message = error.what();
        // The quotes are part of the text searched for, so the argument must appear whole, "=no"
        // included.
        EXPECT_NE(message.find("\"--fullscreen=no\""), std::string::npos) << message;
        EXPECT_NE(message.find("--windowed"), std::string::npos) << message;
    }
}

TEST(CommandLineTest, LevelOptionsTakeTheFileAfterThem) {
    // "--windowed" after the file must still be read as an option of its own.
    const GameOptions play = CommandLine::parse({"--level", "arena.tmx", "--windowed"});
    EXPECT_EQ(play.level, "arena.tmx");
    EXPECT_FALSE(play.fullScreen);
    EXPECT_EQ(CommandLine::parse({"--check-level", "x.tmx"}).checkLevel, "x.tmx");
    for (const char* option : {"--level", "--check-level"}) {
        SCOPED_TRACE(option);
        try {
            CommandLine::parse({option});
            // FAIL returns from the whole test, so "--check-level" is not tried if "--level" alone
            // is accepted.
            FAIL() << "an option without its file was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(option), std::string::npos) << error.what();
        }
    }
}

}  // namespace

TEST(CommandLineTest, HostTakesAnOptionalPortAndJoinAnAddress) {
    EXPECT_EQ(CommandLine::parse({"--host"}).hostPort, std::optional<std::uint16_t>(27960));
    // A following option is not taken as the port: the default 27960 stays.
    EXPECT_EQ(CommandLine::parse({"--host", "--windowed"}).hostPort,
              std::optional<std::uint16_t>(27960));
    EXPECT_EQ(CommandLine::parse({"--host", "28000"}).hostPort,
              std::optional<std::uint16_t>(28000));
    EXPECT_FALSE(CommandLine::parse({}).hostPort.has_value());
    EXPECT_EQ(CommandLine::parse({"--join", "127.0.0.1:28000"}).joinAddress, "127.0.0.1:28000");
    // Ports 0 and 65536 lie just outside 1 to 65535. A word that is no option, such as "port", is
    // refused rather than skipped.
    const std::vector<std::vector<std::string>> refused = {{"--host", "0"},
                                                           {"--host", "65536"},
                                                           {"--host", "port"},
                                                           {"--join"},
                                                           {"--join", "127.0.0.1:99999"},
                                                           {"--join", "127.0.0.1:"},
                                                           {"--host", "--join", "127.0.0.1"}};
    for (const auto& arguments : refused) {
        // back() needs a list with at least one argument, which each row has.
        EXPECT_THROW(CommandLine::parse(arguments), std::invalid_argument) << arguments.back();
    }
}

// An empty name is still the option given: the command refuses it rather
// than the game starting as if it were not there.
TEST(CommandLineTest, ReplayOptionsKeepTheirFileEvenAnEmptyOne) {
    const GameOptions none = CommandLine::parse({});
    EXPECT_FALSE(none.replay.has_value());
    EXPECT_FALSE(none.verifyReplay.has_value());
    EXPECT_EQ(CommandLine::parse({"--replay", "a.vkreplay"}).replay,
              std::optional<std::string>("a.vkreplay"));
    // An optional holding "" differs from an empty optional, so this fails if the option is
    // dropped.
    EXPECT_EQ(CommandLine::parse({"--verify-replay", ""}).verifyReplay,
              std::optional<std::string>(""));
    EXPECT_THROW(CommandLine::parse({"--verify-replay"}), std::invalid_argument);
}
