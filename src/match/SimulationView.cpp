/*
 * Turns the state and arena of a simulated match into the view that the bot in one slot plays
 * from. It goes through the state once: the clock, the player's own body and timers, the other
 * players, the birds still free, the arena's shapes and the pentagram. The match is only read and
 * nothing is kept between calls, so a view describes the frame it was made in.
 */
#include "match/SimulationView.hpp"

#include <algorithm>
#include <cstddef>

#include "sim/Simulation.hpp"

namespace {

// The simulation's own rules that a player can know from playing: how far a
// knife flies, and the frames between two throws.
constexpr float knifeRange = 550.f;
// With 29 frames since the last throw the coming frame makes it 30 and the throw is ready; with 28
// it is not.
constexpr std::uint32_t throwCooldownFrames = 30;

MatchView::Follows follows(const sim::BirdState& bird, int slot) {
    if (!bird.chasing || bird.prey < 0) {
        return MatchView::Follows::nobody;
    }
    return bird.prey == slot ? MatchView::Follows::me : MatchView::Follows::other;
}

}  // namespace

MatchView simulationView(const sim::MatchSimulation& match, int slot) {
    const sim::MatchState& state = match.state();
    // at() throws for a slot out of range, a negative one included, since the cast makes it huge.
    const sim::PlayerState& mine = state.players.at(static_cast<std::size_t>(slot));
    MatchView view;
    view.seconds = static_cast<float>(state.frame) * sim::frameSeconds;
    view.secondsLeft = static_cast<float>(state.framesLeft) * sim::frameSeconds;
    view.me = mine.body.position;
    view.dashCooldown = mine.dashCooldown;
    // The coming frame counts itself before it looks at the throw.
    view.throwReady = mine.framesSinceThrow + 1 >= throwCooldownFrames;
    view.knifeRange = knifeRange;
    for (std::size_t i = 0; i < state.players.size(); ++i) {
        if (state.players[i].present && i != static_cast<std::size_t>(slot)) {
            view.others.push_back(state.players[i].body.position);
        }
    }
    for (const sim::BirdState& bird : state.birds) {
        if (bird.alive && !bird.hit && !bird.scored && !bird.doomed) {
            view.freeBats.push_back({static_cast<int>(bird.serial), bird.body.position,
                                     bird.body.velocity, follows(bird, slot)});
        }
    }
    // The tests are independent, so one shape can land in several lists: a solid map shape that is
    // also a spawn is both a wall and a knife stop.
    for (const sim::ArenaShape& shape : match.arena().shapes) {
        if (shape.birdWall) {
            view.addWallShape(shape.bounds);
        }
        if (shape.layer == sim::layer::map && shape.solid) {
            view.walls.push_back(shape.bounds);
        }
        if (shape.knifeWall || shape.knifeEnd || shape.spawn) {
            view.knifeStops.push_back(shape.bounds);
        }
    }
    view.pentagramShown = state.pentagram.shown;
    view.pentagram = state.pentagram.body.position;
    view.pentagramVelocity = state.pentagram.body.velocity;
    view.pentagramRadius = state.pentagram.body.radius;
    return view;
}
