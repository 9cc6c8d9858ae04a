/*
 * Builds a fixed arena, makes up both players' input from the frame number and plays the match to
 * its end. play() asks script() for one frame of input at a time, advances the simulation and
 * tallies the events of that frame, then reads the checksum and scores from the final state. The
 * arena, the seed and the input are all fixed by constants, so changing a shape, a draw or the
 * order of draws can move the checksum.
 */
#include "GoldenMatch.hpp"

#include "ArenaShapes.hpp"
#include "core/LogicalControls.hpp"
#include "core/Pcg32.hpp"

namespace golden {

namespace {

// Each slot's script runs in stretches of this many frames, each drawn from
// the stretch's number alone.
constexpr std::uint32_t stretchFrames = 36;
// Picked among the first few for a match that delivers, triples and shoves.
constexpr std::uint64_t scriptSeed = 6;

// The script's axis values lie between -100 and 100, which an int8_t holds.
std::int8_t axisStep(int value) {
    return static_cast<std::int8_t>(value);
}

// The generator is made anew in each call from the stretch and the slot, so every frame of a
// stretch repeats the same draws and a player keeps one direction and aim throughout. Only the
// buttons depend on the frame within the stretch. A draw added or moved changes all those after
// it.
sim::SlotInput stretchInput(int slot, std::uint32_t stretch, std::uint32_t within) {
    Pcg32 random(stretch * 1000003ull + scriptSeed, static_cast<std::uint64_t>(slot) + 1);
    sim::SlotInput input;
    const int moveX = random.between(-1, 1) * 100;
    const int moveY = random.between(-1, 1) * 100;
    input.axes[controls::moveXAxis] = axisStep(moveX);
    input.axes[controls::moveYAxis] = axisStep(moveY);
    // Aims lean downwards, towards the "Bird Wall".
    input.axes[controls::aimXAxis] = axisStep(random.between(-100, 100));
    input.axes[controls::aimYAxis] = axisStep(random.between(-30, 100));
    if (random.between(0, 3) == 0) {
        input.aimsAtPoint = true;
        input.aimX = static_cast<std::int16_t>(random.between(100, 1820));
        input.aimY = static_cast<std::int16_t>(random.between(200, 1000));
    }
    const std::uint32_t throwAt = static_cast<std::uint32_t>(random.between(0, 5));
    // The button is held for three frames: a throwAt of 5 holds it in frames 5, 6 and 7 of the
    // stretch.
    if (within >= throwAt && within < throwAt + 3) {
        input.held |= 1u << controls::throwButton;
    }
    if (random.between(0, 5) == 0 && within >= 8 && within < 10) {
        input.held |= 1u << controls::dashButton;
    }
    return input;
}

}  // namespace

std::shared_ptr<const sim::Arena> arena() {
    using namespace arenashapes;
    auto arena = std::make_shared<sim::Arena>();
    arena->name = "golden";
    // The four borders leave a field from 60 to 1860 across and from 180 to 1020 down. Each goes
    // in twice, because mapWall() does not set the flag that knifeWall() does.
    const sf::FloatRect borders[] = {
        {0.f, 0.f, 1920.f, 180.f},
        {0.f, 1020.f, 1920.f, 60.f},
        {0.f, 180.f, 60.f, 840.f},
        {1860.f, 180.f, 60.f, 840.f},
    };
    for (const sf::FloatRect& border : borders) {
        arena->shapes.push_back(mapWall(border));
        arena->shapes.push_back(knifeWall(border));
    }
    const sf::FloatRect pillar(600.f, 360.f, 120.f, 300.f);
    arena->shapes.push_back(mapWall(pillar));
    arena->shapes.push_back(knifeWall(pillar));
    arena->shapes.push_back(
        mapPolygon({{1260.f, 360.f}, {1320.f, 510.f}, {1260.f, 660.f}, {1200.f, 510.f}}));
    // This is the box around the diamond above, from (1200, 360) to (1320, 660), so the knife wall
    // also covers the corners the polygon leaves open.
    arena->shapes.push_back(knifeWall({1200.f, 360.f, 120.f, 300.f}));
    // Its lower edge, 903.75 + 116.25 = 1020, meets the top of the bottom border.
    arena->shapes.push_back(birdWall({480.f, 903.75f, 960.f, 116.25f}));
    const sf::FloatRect edges[] = {
        {0.f, 0.f, 1920.f, 30.f},
        {0.f, 1050.f, 1920.f, 30.f},
        {0.f, 30.f, 30.f, 1020.f},
        {1890.f, 30.f, 30.f, 1020.f},
    };
    for (const sf::FloatRect& edge : edges) {
        arena->shapes.push_back(noPointWall(edge));
    }
    arena->shapes.push_back(spawn({960.f, 172.5f}, 45.f));
    arena->players = {playerStart({240.f, 540.f}, 22.5f), playerStart({1680.f, 540.f}, 22.5f)};
    arena->pentagramStart = {30.f, 1050.f};
    arena->pentagramPoints = {{480.f, 270.f},  {960.f, 240.f}, {1440.f, 270.f},
                              {1440.f, 750.f}, {960.f, 780.f}, {480.f, 750.f}};
    // Comes after the last shape is added, so that the bounds take in all of them.
    arena->computeBounds();
    return arena;
}

sim::MatchSimulation::Inputs script(std::uint32_t frame) {
    sim::MatchSimulation::Inputs inputs{};
    for (int slot = 0; slot < 2; ++slot) {
        // The two players' stretches are out of step.
        const std::uint32_t shifted = frame + static_cast<std::uint32_t>(slot) * 17;
        inputs[static_cast<std::size_t>(slot)] =
            stretchInput(slot, shifted / stretchFrames, shifted % stretchFrames);
    }
    return inputs;
}

Outcome play() {
    sim::MatchConfig config;
    config.seed = seed;
    config.frames = sim::matchFrames(seconds);
    sim::MatchSimulation match(arena(), config);
    Outcome outcome;
    while (!match.over()) {
        match.advance(script(match.state().frame + 1));
        // The events are read after every advance. Each comparison adds 0 or 1, and a tripled
        // delivery counts under both delivered and tripled.
        for (const sim::MatchEvent& event : match.events()) {
            using Kind = sim::MatchEvent::Kind;
            outcome.delivered += event.kind == Kind::BirdDelivered;
            outcome.tripled += event.kind == Kind::BirdDelivered && event.tripled;
            outcome.shoved += event.kind == Kind::Shoved;
            outcome.dashes += event.kind == Kind::Dashed;
            outcome.thrown += event.kind == Kind::KnifeThrown;
        }
    }
    outcome.checksum = match.checksum();
    outcome.frames = match.state().frame;
    outcome.scores[0] = match.state().players[0].score;
    outcome.scores[1] = match.state().players[1].score;
    outcome.birdsMade = static_cast<int>(match.state().birdsMade);
    return outcome;
}

}  // namespace golden
