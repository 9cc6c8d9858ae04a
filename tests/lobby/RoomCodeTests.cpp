/*
 * Draws room codes from seeded generators and checks their shape, their spread and that they can
 * be repeated, then runs a table of strings through the validity check. The callable given to
 * RoomCode::draw supplies the randomness, so a test can use a fixed seed or a source that is stuck
 * on one value.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/Pcg32.hpp"
#include "lobby/RoomCode.hpp"

namespace {

TEST(RoomCode, DrawsSixCharactersWithoutLookAlikes) {
    Pcg32 random(7);
    std::set<char> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string code = RoomCode::draw([&] { return random.next(); });
        ASSERT_EQ(code.size(), 6u);
        ASSERT_TRUE(RoomCode::valid(code)) << code;
        seen.insert(code.begin(), code.end());
    }
    for (const char lookAlike : std::string("01OIL")) {
        EXPECT_EQ(seen.count(lookAlike), 0u) << lookAlike;
    }
    // Every character of the alphabet comes up.
    EXPECT_EQ(seen.size(), std::strlen(RoomCode::alphabet));
}

TEST(RoomCode, SameSeedSameCodesAndNeverInSequence) {
    Pcg32 first(42);
    Pcg32 second(42);
    std::set<std::string> codes;
    std::string before;
    for (int i = 0; i < 200; ++i) {
        const std::string code = RoomCode::draw([&] { return first.next(); });
        EXPECT_EQ(code, RoomCode::draw([&] { return second.next(); }));
        codes.insert(code);
        // Codes that follow each other share no more than chance would make them.
        int same = 0;
        // On the first round `before` is empty, so nothing is compared and `same` stays 0.
        for (std::size_t c = 0; c < before.size(); ++c) {
            same += before[c] == code[c];
        }
        EXPECT_LT(same, 4) << before << " then " << code;
        before = code;
    }
    EXPECT_EQ(codes.size(), 200u);
}

TEST(RoomCode, StuckSourceStillEnds) {
    // Each number drawn is the same maximum, so a draw that waited for a different one would hang
    // here.
    EXPECT_TRUE(RoomCode::valid(RoomCode::draw([] { return UINT32_MAX; })));
}

TEST(RoomCode, ValidOnlyForSixOfTheAlphabet) {
    const struct {
        const char* code;
        bool valid;
    } cases[] = {{"ABC234", true},   {"ZZZZZZ", true},  {"abc234", false}, {"ABC23", false},
                 {"ABC2345", false}, {"ABC0DE", false}, {"ABCODE", false}, {"AB1CDE", false},
                 {"ABLCDE", false},  {"ABICDE", false}, {"", false},       {"ABC 23", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoomCode::valid(c.code), c.valid) << c.code;
    }
    // The explicit length keeps the zero byte inside the string; without it the text would end at
    // "ABC" and only the length would be tested.
    EXPECT_FALSE(RoomCode::valid(std::string("ABC\0DE", 6)));
}

}  // namespace
