/*
 * Checks when the pentagram's routes start, where it appears, how fast it moves and how a route
 * ends. The routes wait as timers in the match state, so the tests play idle frames up to a due
 * frame and then read the pentagram's position, velocity and visibility. The later tests alter an
 * open arena before building the match, to change the speed or take points away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim/SimArena.hpp"
#include "sim/SimTesting.hpp"

namespace {

using namespace simtest;

float distance(sf::Vector2f a, sf::Vector2f b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(PentagramRoutes, AreTimersInTheStateFromTheStart) {
    sim::MatchSimulation match(gameArena(), config());
    // Pairs of due frame and route number, in the order the timers are stored and not by time. At
    // 60 frames a second, 30 s is frame 1800.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> routes;
    for (const sim::Timer& timer : match.state().timers) {
        if (timer.action == sim::Timer::Action::StartRoute) {
            routes.emplace_back(timer.due, timer.argument);
        }
    }
    // At 30, 60 and 70 s, and two together at 10 s, the second replacing the first.
    EXPECT_EQ(routes, (std::vector<std::pair<std::uint32_t, std::uint16_t>>{
                          {1800, 0}, {3600, 1}, {4200, 2}, {600, 3}, {600, 4}}));
    EXPECT_FALSE(match.state().pentagram.shown);
}

struct RouteStart {
    std::uint32_t frame;
    // The arena's pentagram points it starts at and heads for.
    std::size_t from;
    std::size_t to;
    float speed;
};

TEST(PentagramRoutes, EachShowsOnItsFrameAtItsFirstPointHeadingForTheNext) {
    const auto arena = gameArena();
    sim::MatchSimulation match(arena, config());
    // Must stay in ascending order, since one match is played through all of them. Frame 600
    // expects only the second of its two routes.
    const std::vector<RouteStart> starts = {
        {600, 4, 5, 50.f}, {1800, 2, 3, 150.f}, {3600, 1, 2, 50.f}, {4200, 0, 1, 150.f}};
    for (const RouteStart& start : starts) {
        SCOPED_TRACE(start.frame);
        // Stops one frame short, so the next advance is the starting frame: from 600 to 1800 that
        // is 1199 idle frames. The subtraction is unsigned and would wrap if a start lay behind
        // the match.
        play(match, static_cast<int>(start.frame - 1 - match.state().frame));
        const sf::Vector2f before = match.state().pentagram.body.position;
        match.advance({});
        const sim::PentagramState& pentagram = match.state().pentagram;
        EXPECT_TRUE(pentagram.shown);
        EXPECT_NE(before, arena->pentagramPoints[start.from]);
        // Placed on the point, then one frame (two steps) towards the next.
        const sf::Vector2f from = arena->pentagramPoints[start.from];
        const sf::Vector2f to = arena->pentagramPoints[start.to];
        EXPECT_NEAR(distance(pentagram.body.position, from), start.speed / 60.f, 0.01f);
        // The distance from the first point alone would allow a step in any direction; being
        // nearer to the next point by the same amount fixes the direction. At 150 px/s the step is
        // 2.5 px.
        EXPECT_NEAR(distance(pentagram.body.position, to), distance(from, to) - start.speed / 60.f,
                    0.01f);
        EXPECT_NEAR(std::hypot(pentagram.body.velocity.x, pentagram.body.velocity.y), start.speed,
                    1e-3f);
    }
}

TEST(PentagramRoutes, ARouteEndsHiddenOnItsLastPoint) {
    const auto arena = gameArena();
    sim::MatchSimulation match(arena, config());
    // Route 2-3-2-3 at 150 px/s from 30 s: three runs of 480 px, 9.6 s.
    play(match, 1800 + 9 * 60);
    EXPECT_TRUE(match.state().pentagram.shown);
    // The route ends 576 frames after frame 1800, at about 2376, so it is still running at 2340
    // and over by 2400.
    play(match, 60);
    const sim::PentagramState& pentagram = match.state().pentagram;
    EXPECT_FALSE(pentagram.shown);
    EXPECT_EQ(pentagram.body.position, arena->pentagramPoints[3]);
    EXPECT_EQ(pentagram.body.velocity, sf::Vector2f(0.f, 0.f));
}

TEST(PentagramRoutes, TheLevelsSpeedScalesEveryRoute) {
    auto arena = openArena();
    arena->pentagramSpeed = 100.f;
    sim::MatchSimulation match(arena, config());
    play(match, 600);
    const sim::PentagramState& pentagram = match.state().pentagram;
    // Frame 600 starts the same route that runs at 50 px/s in the game's arena.
    EXPECT_NEAR(std::hypot(pentagram.body.velocity.x, pentagram.body.velocity.y), 100.f, 1e-3f);
}

TEST(PentagramRoutes, AnArenaWithTooFewPointsLetsTheirRoutesPass) {
    auto arena = openArena();
    // Routes 1 (points 1, 2) and 2 (0, 1) need no more than these three.
    arena->pentagramPoints.resize(3);
    sim::MatchSimulation match(arena, config());
    // Frame 3599 is the last before route 1 is due. Showing on the next one means the routes
    // passed over earlier do not hold up a later one.
    play(match, 3599);
    EXPECT_FALSE(match.state().pentagram.shown);
    play(match, 1);
    EXPECT_TRUE(match.state().pentagram.shown);
}

}  // namespace
