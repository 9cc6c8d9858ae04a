/*
 * Walks a match state and hands each listed value to a visitor, which decides what to do with it.
 * visitState starts with the match's own numbers, then goes through players, birds, knives, the
 * pentagram and timers; visitPart and visitArray wrap nested parts in enter and leave so that a
 * visitor can follow the nesting. Nothing here changes the state or skips an item for its
 * contents, so slots not in use count too. A field of a new type also needs an add in Hasher and a
 * write in Recorder that accept it.
 */
#pragma once

#include "sim/MatchState.hpp"

namespace sim {

// Every number of a state that decides the match, named, in one fixed
// order: the checksum and the search for a first difference both walk it, so
// neither can leave a field out that the other counts. A visitor takes
// `field(name, value)` and `enter(name, index)` / `leave()` around the parts
// of arrays.
template <class V>
void visitBody(const Body& b, V& v) {
    v.field("position", b.position);
    v.field("velocity", b.velocity);
    // integrate clears force and correction once it has used them, but a body it passes over, such
    // as a bird held still by its knife, can carry them into the next step, so both count as
    // state.
    v.field("force", b.force);
    v.field("correction", b.correction);
    v.field("circleOffset", b.circleOffset);
    v.field("radius", b.radius);
    v.field("inverseMass", b.inverseMass);
    v.field("ignoredLayers", b.ignoredLayers);
    v.field("layer", b.layer);
    v.field("solid", b.solid);
    v.field("enabled", b.enabled);
}

template <class V>
void visitPart(const char* name, const Body& b, V& v) {
    v.enter(name, -1);
    visitBody(b, v);
    v.leave();
}

template <class V>
void visitPlayer(const PlayerState& p, V& v) {
    v.field("present", p.present);
    v.field("dashing", p.dashing);
    v.field("recovering", p.recovering);
    v.field("aimsAtPoint", p.aimsAtPoint);
    visitPart("body", p.body, v);
    v.field("score", p.score);
    v.field("speedFactor", p.speedFactor);
    v.field("dashCooldown", p.dashCooldown);
    v.field("framesSinceThrow", p.framesSinceThrow);
    v.field("moveDirection", p.moveDirection);
    v.field("lastDirection", p.lastDirection);
    v.field("aim", p.aim);
    v.field("pointer", p.pointer);
    v.field("previousHeld", p.previousHeld);
}

template <class V>
void visitBird(const BirdState& b, V& v) {
    // World::bird compares this with an id's generation, so two birds alike in all else still
    // differ when an id that finds one would not find the other.
    v.field("generation", b.generation);
    v.field("alive", b.alive);
    v.field("chasing", b.chasing);
    v.field("hit", b.hit);
    v.field("scored", b.scored);
    v.field("inPentagram", b.inPentagram);
    v.field("prey", b.prey);
    visitPart("body", b.body, v);
    v.field("serial", b.serial);
    v.field("spawnFrame", b.spawnFrame);
    v.field("scoredFrame", b.scoredFrame);
    v.field("wanderFrames", b.wanderFrames);
    v.field("random", b.random);
    v.field("target", b.target);
    v.field("direction", b.direction);
    v.field("arriveRadius", b.arriveRadius);
    v.field("points", b.points);
    v.field("throwOrigin", b.throwOrigin);
    v.field("knife", b.knife);
    v.field("thrower", b.thrower);
    v.field("doomed", b.doomed);
}

template <class V>
void visitKnife(const KnifeState& k, V& v) {
    v.field("generation", k.generation);
    v.field("alive", k.alive);
    v.field("waiting", k.waiting);
    v.field("stopped", k.stopped);
    v.field("shovedPlayer", k.shovedPlayer);
    v.field("doomed", k.doomed);
    v.field("thrower", k.thrower);
    visitPart("body", k.body, v);
    v.field("serial", k.serial);
    v.field("thrownFrame", k.thrownFrame);
    v.field("origin", k.origin);
    v.field("direction", k.direction);
    v.field("points", k.points);
    v.field("nextHit", k.nextHit);
    v.field("hitPosition", k.hitPosition);
    // World::heldStill reads this, and integrateAll leaves a hit bird unmoved while its knife's
    // count is above zero, so a difference here can soon show in positions.
    v.field("heldFrames", k.heldFrames);
}

template <class V>
void visitPentagram(const PentagramState& p, V& v) {
    v.field("shown", p.shown);
    v.field("routeLength", p.routeLength);
    v.field("routeIndex", p.routeIndex);
    visitPart("body", p.body, v);
    // Takes the whole array rather than stopping at routeLength, so points left beyond it count as
    // well.
    for (std::size_t i = 0; i < p.route.size(); ++i) {
        v.enter("route", static_cast<int>(i));
        v.field("point", p.route[i]);
        v.leave();
    }
    v.field("speed", p.speed);
}

template <class V>
void visitTimer(const Timer& t, V& v) {
    v.field("due", t.due);
    v.field("serial", t.serial);
    // Hasher takes arithmetic types and a few named structs, not an enum class, so the action goes
    // in as its number.
    v.field("action", static_cast<std::uint8_t>(t.action));
    v.field("argument", t.argument);
    v.field("bird", t.bird);
}

// visit runs between enter and leave, so what it reports lands under the item's own path: the
// third timer's due frame becomes timers[2].due.
template <class Item, class V, class Visit>
void visitArray(const char* name, const Item* items, std::size_t count, V& v, Visit visit) {
    for (std::size_t i = 0; i < count; ++i) {
        v.enter(name, static_cast<int>(i));
        visit(items[i], v);
        v.leave();
    }
}

template <class V>
void visitState(const MatchState& s, V& v) {
    // These come first, so two states from different frames are reported as a frame difference,
    // such as frame = 10 / 11, before any of its consequences.
    v.field("frame", s.frame);
    v.field("framesLeft", s.framesLeft);
    v.field("seed", s.seed);
    v.field("birdsMade", s.birdsMade);
    v.field("knivesMade", s.knivesMade);
    v.field("timersMade", s.timersMade);
    v.field("framesSinceSpawn", s.framesSinceSpawn);
    v.field("spawnInterval", s.spawnInterval);
    v.field("over", s.over);
    v.field("slotsInPlay", s.slotsInPlay);
    v.field("random", s.random);
    visitArray("players", s.players.data(), s.players.size(), v,
               [](const PlayerState& p, V& w) { visitPlayer(p, w); });
    visitArray("birds", s.birds.data(), s.birds.size(), v,
               [](const BirdState& b, V& w) { visitBird(b, w); });
    visitArray("knives", s.knives.data(), s.knives.size(), v,
               [](const KnifeState& k, V& w) { visitKnife(k, w); });
    v.enter("pentagram", -1);
    visitPentagram(s.pentagram, v);
    v.leave();
    visitArray("timers", s.timers.data(), s.timers.size(), v,
               [](const Timer& t, V& w) { visitTimer(t, w); });
}

}  // namespace sim
