/*
 * Runs a match as a pure function of its state, its arena and the inputs given to it. The
 * constructor fills the state. After that, advance plays one frame: it spawns, fires due timers,
 * clears what was doomed, lets the actors act and then runs the physics steps. The rule functions
 * reach the state, the arena and the event list through a short-lived World. Saving copies the
 * state's bytes behind a header, and loading checks those bytes in a local copy before they
 * replace the running state.
 */
#include "sim/MatchSimulation.hpp"

#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "sim/SimRules.hpp"
#include "sim/StateDifference.hpp"
#include "sim/StateFields.hpp"
#include "sim/World.hpp"

namespace sim {

namespace {

constexpr float pentagramRadius = 76.3125f;
constexpr float firstSpawnInterval = 3.f;
// The interval stops shrinking once it is no longer above this.
constexpr float shortestSpawnInterval = 0.5f;
// Seconds of play that take one second off the interval.
constexpr float spawnShrinkPeriod = 40.f;
// No bat is spawned while this many are about.
constexpr int liveBirdCap = 25;

// A saved state: the magic, the layout's version, the rules, the size, then the bytes.
constexpr std::uint32_t saveMagic = 0x5453'4b56;  // "VKST"
// Raise this when the layout changes: the size check in load misses a change that leaves the state
// as large as before, such as two fields swapped.
constexpr std::uint16_t saveVersion = 1;
struct SaveHeader {
    std::uint32_t magic;
    std::uint16_t version;
    std::uint16_t rules;
    std::uint32_t size;
    std::uint32_t slots;
};

// Resets the whole entry first, so score, cooldowns and the body's flags start from their defaults
// and only what the arena decides is set here.
void placePlayer(PlayerState& player, const PlayerStart& start) {
    player = PlayerState{};
    player.present = true;
    Body& body = player.body;
    body.position = start.position;
    body.circleOffset = start.circleOffset;
    body.radius = start.radius;
    body.inverseMass = start.inverseMass;
    body.layer = layer::player;
}

void placePentagram(PentagramState& pentagram, sf::Vector2f start) {
    Body& body = pentagram.body;
    body.position = start;
    body.radius = pentagramRadius;
    // Minus the radius on both axes puts the centre of the circle exactly on the body's position,
    // which is the point that routes steer by.
    body.circleOffset = {-pentagramRadius, -pentagramRadius};
    body.layer = layer::other;
    body.solid = false;
}

// Counts by the alive flag alone. A doomed bat still fills a place until removeDoomed clears that
// flag, which comes after spawning in the same frame.
int birdsAbout(const MatchState& state) {
    int count = 0;
    for (const BirdState& bird : state.birds) {
        count += bird.alive ? 1 : 0;
    }
    return count;
}

void trySpawning(World& world) {
    MatchState& state = world.state;
    ++state.framesSinceSpawn;
    if (state.spawnInterval > shortestSpawnInterval) {
        // Shrinks a little in each frame, not at each spawn: from 3 s down to about 0.5 s takes
        // some 100 s of play. The first attempt therefore comes slightly before 3 s, near frame
        // 176, when the interval has fallen to about 2.93 s.
        state.spawnInterval -= frameSeconds / spawnShrinkPeriod;
    }
    if (static_cast<float>(state.framesSinceSpawn) * frameSeconds <= state.spawnInterval) {
        return;
    }
    if (birdsAbout(state) < liveBirdCap) {
        spawnBird(world);
    }
    // A skipped attempt at the cap waits a whole interval too.
    state.framesSinceSpawn = 0;
}

// Due timers act oldest first; one set by another acts in the same poll if due.
void runTimers(World& world) {
    // Searches the whole pool again after each action, because an action may change the timers.
    // Each pass empties one entry, and the loop ends when nothing due is left.
    for (;;) {
        Timer* next = nullptr;
        for (Timer& timer : world.state.timers) {
            if (timer.action != Timer::Action::None && timer.due <= world.state.frame &&
                (next == nullptr || timer.serial < next->serial)) {
                next = &timer;
            }
        }
        if (next == nullptr) {
            return;
        }
        // Copied out and cleared before it acts, so the entry is already free if the action sets a
        // timer, and the same timer cannot be picked twice.
        const Timer timer = *next;
        *next = Timer{};
        if (timer.action == Timer::Action::StartRoute) {
            startRoute(world, timer.argument);
        } else if (timer.action == Timer::Action::RemoveBird) {
            removeBird(world, timer.bird);
        }
    }
}

void removeDoomed(World& world) {
    MatchState& state = world.state;
    for (int i = 0; i < maxKnives; ++i) {
        KnifeState& knife = state.knives[static_cast<std::size_t>(i)];
        // The order of the tests matters: holdKnife is asked only about live, doomed knives, and
        // while it returns true the knife stays for another frame.
        if (knife.alive && knife.doomed && !holdKnife(world, i)) {
            endKnife(world, i);
        }
    }
    // Bats go after the knives, so endKnife still finds a doomed bat alive.
    for (BirdState& bird : state.birds) {
        if (bird.alive && bird.doomed) {
            bird.alive = false;
        }
    }
}

// The whistle does not wait for a knife's hold: what has ended with points counts.
void endKnivesWithPoints(World& world) {
    for (int i = 0; i < maxKnives; ++i) {
        const KnifeState& knife = world.state.knives[static_cast<std::size_t>(i)];
        if (knife.alive && knife.doomed && knife.points > 0) {
            endKnife(world, i);
        }
    }
}

// Players, then bats, then knives, each by rising index. The order is part of the rules: changing
// it can give another match from the same inputs. Input for a slot without a player is ignored.
void updateActors(World& world, const MatchSimulation::Inputs& inputs) {
    MatchState& state = world.state;
    for (int slot = 0; slot < maxSlots; ++slot) {
        if (state.players[static_cast<std::size_t>(slot)].present) {
            playerFrame(world, slot, inputs[static_cast<std::size_t>(slot)]);
        }
    }
    for (int i = 0; i < maxBirds; ++i) {
        if (state.birds[static_cast<std::size_t>(i)].alive) {
            birdFrame(world, i);
        }
    }
    for (int i = 0; i < maxKnives; ++i) {
        const KnifeState& knife = state.knives[static_cast<std::size_t>(i)];
        // A knife thrown in this frame flies from the next.
        if (knife.alive && knife.thrownFrame < state.frame) {
            knifeFrame(world, i);
        }
    }
}

std::string describe(const Arena& arena) {
    return arena.name.empty() ? std::string("the arena") : "the arena \"" + arena.name + "\"";
}

// Finds the first truth value of a loaded state whose byte is neither 0 nor
// 1: reading such a bool is undefined, so its byte is looked at instead.
class TruthValues {
public:
    template <class T>
    void field(const char* name, const T& value) {
        // Fields of other types compile to nothing here. The value is taken by reference and only
        // its byte is copied, so a bad bool is never read as one; the first one found is kept for
        // the message.
        if constexpr (std::is_same_v<T, bool>) {
            unsigned char byte = 0;
            std::memcpy(&byte, &value, 1);
            if (byte > 1 && wrong_.empty()) {
                wrong_ = path() + name + " is " + std::to_string(byte);
            }
        }
    }
    void enter(const char* name, int index) { parts_.emplace_back(name, index); }
    void leave() { parts_.pop_back(); }

    // "birds[3].alive is 2", or empty.
    const std::string& wrong() const { return wrong_; }

private:
    std::string path() const {
        std::string joined;
        for (const auto& [name, index] : parts_) {
            // A negative index marks a plain member, which gets no brackets: the parts ("players",
            // 1) and ("body", -1) join to "players[1].body.".
            joined += index < 0 ? std::string(name) : name + ("[" + std::to_string(index) + "]");
            joined += ".";
        }
        return joined;
    }

    std::vector<std::pair<const char*, int>> parts_;
    std::string wrong_;
};

// Throws on the first value that would send later code outside an array or make it read an invalid
// bool. The truth values come first, before anything else looks at the state.
void checkLoaded(const MatchState& state, const Arena& arena) {
    TruthValues truths;
    visitState(state, truths);
    if (!truths.wrong().empty()) {
        throw std::invalid_argument("saved match state: " + truths.wrong() + ", not a truth value");
    }
    // -1 stands for no player, so it passes along with the real slots 0 to 3.
    const auto slotOk = [](int slot) { return slot >= -1 && slot < maxSlots; };
    for (const BirdState& bird : state.birds) {
        if (!slotOk(bird.prey) || !slotOk(bird.thrower) || bird.knife.index >= maxKnives) {
            throw std::invalid_argument("saved match state: a bat refers to what cannot exist");
        }
    }
    for (const KnifeState& knife : state.knives) {
        if (!slotOk(knife.thrower)) {
            throw std::invalid_argument("saved match state: a knife's thrower cannot exist");
        }
    }
    const PentagramState& pentagram = state.pentagram;
    // pointOf reads the route at routeIndex, so a route of 4 points allows 0 to 3. With length 0
    // the index does not matter, since pentagramStep returns before using it.
    if (pentagram.routeLength > maxRoutePoints ||
        (pentagram.routeLength > 0 && pentagram.routeIndex >= pentagram.routeLength)) {
        throw std::invalid_argument("saved match state: the pentagram's route is out of range");
    }
    for (std::size_t i = 0; i < pentagram.routeLength; ++i) {
        // Checked against this match's arena: the saved indices may come from an arena with more
        // points.
        if (pentagram.route[i] >= arena.pentagramPoints.size()) {
            throw std::invalid_argument("saved match state: the pentagram's route names point " +
                                        std::to_string(pentagram.route[i]) + " of " +
                                        describe(arena) + ", which has " +
                                        std::to_string(arena.pentagramPoints.size()));
        }
    }
    for (const Timer& timer : state.timers) {
        // Relies on RemoveBird being the last action of the enum; an action added after it must
        // take its place here.
        if (static_cast<int>(timer.action) > static_cast<int>(Timer::Action::RemoveBird) ||
            timer.bird.index >= maxBirds) {
            throw std::invalid_argument("saved match state: a timer is out of range");
        }
    }
}

}  // namespace

MatchSimulation::MatchSimulation(std::shared_ptr<const Arena> arena, const MatchConfig& config)
    : arena_(std::move(arena)), config_(config) {
    if (arena_ == nullptr) {
        throw std::invalid_argument("a match needs an arena");
    }
    if (config_.frames == 0) {
        throw std::invalid_argument("a match of no frames cannot be played in " +
                                    describe(*arena_));
    }
    state_.seed = config_.seed;
    // With config.frames at 3 this starts at 2, the first two frames take it to 0, and the third
    // finds 0 and ends the match: exactly 3 frames are played.
    state_.random = Pcg32(config_.seed);
    // The frame that starts the match takes none off the clock.
    state_.framesLeft = static_cast<std::int32_t>(config_.frames) - 1;
    state_.spawnInterval = firstSpawnInterval;
    for (int slot = 0; slot < maxSlots; ++slot) {
        if (!config_.slotsInPlay[static_cast<std::size_t>(slot)]) {
            continue;
        }
        if (static_cast<std::size_t>(slot) >= arena_->players.size()) {
            throw std::invalid_argument(describe(*arena_) + " has no start for player " +
                                        std::to_string(slot + 1));
        }
        placePlayer(state_.players[static_cast<std::size_t>(slot)],
                    arena_->players[static_cast<std::size_t>(slot)]);
        // One bit per slot: players in slots 0 and 2 give 1 | 4 = 5. load compares this mask to
        // refuse a state with other players.
        state_.slotsInPlay = static_cast<std::uint8_t>(state_.slotsInPlay | (1u << slot));
    }
    placePentagram(state_.pentagram, arena_->pentagramStart);
    World world{state_, *arena_, events_};
    // The route timers live in the state, so a loaded state brings its own and load must not
    // schedule them again.
    scheduleRoutes(world);
}

void MatchSimulation::advance(const Inputs& inputs) {
    // Cleared before the check for the end, so a call after the match is over leaves no old events
    // to be played again.
    events_.clear();
    if (state_.over) {
        return;
    }
    // Counted up before anything acts, so timers, thrown knives and events all see the number of
    // the frame being played.
    ++state_.frame;
    World world{state_, *arena_, events_};
    trySpawning(world);
    runTimers(world);
    removeDoomed(world);
    updateActors(world, inputs);
    for (int i = 0; i < stepsPerFrame; ++i) {
        sim::physicsStep(world);
    }
    // Tested after the physics, so the last frame is played in full, and what its steps deliver
    // can still count.
    if (state_.framesLeft <= 0) {
        state_.framesLeft = 0;
        state_.over = true;
        // Comes before MatchOver is emitted, so that event stays the last of the match.
        endKnivesWithPoints(world);
        world.emit(MatchEvent::Kind::MatchOver, MatchEvent::Subject::None, 0);
        return;
    }
    --state_.framesLeft;
}

// Leaves the frame number, the clock and the earlier events alone, so events from several calls
// add up until the next advance or load.
void MatchSimulation::physicsStep() {
    World world{state_, *arena_, events_};
    sim::physicsStep(world);
}

void MatchSimulation::save(std::vector<std::uint8_t>& bytes) const {
    const SaveHeader header{saveMagic, saveVersion, rulesVersion,
                            static_cast<std::uint32_t>(sizeof state_), state_.slotsInPlay};
    bytes.resize(sizeof header + sizeof state_);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, &state_, sizeof state_);
}

void MatchSimulation::load(const std::vector<std::uint8_t>& bytes) {
    SaveHeader header{};
    // The exact size is required before any copying, so neither memcpy below can read past the end
    // of the bytes.
    if (bytes.size() != sizeof header + sizeof state_) {
        throw std::invalid_argument("saved match state: " + std::to_string(bytes.size()) +
                                    " bytes, not the " +
                                    std::to_string(sizeof header + sizeof state_) + " of a state");
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.magic != saveMagic || header.version != saveVersion ||
        header.size != sizeof state_) {
        throw std::invalid_argument("saved match state: not a state of this game's layout");
    }
    if (header.rules != rulesVersion) {
        throw std::invalid_argument("saved match state: rules " + std::to_string(header.rules) +
                                    ", this game plays rules " + std::to_string(rulesVersion));
    }
    // Filled and checked apart from state_, so a load that throws leaves the running match as it
    // was.
    MatchState loaded;
    std::memcpy(&loaded, bytes.data() + sizeof header, sizeof loaded);
    if (loaded.slotsInPlay != state_.slotsInPlay) {
        throw std::invalid_argument("saved match state: other players than this match's");
    }
    checkLoaded(loaded, *arena_);
    state_ = loaded;
    // The events belonged to the frame played before the load, not to the loaded state.
    events_.clear();
}

std::uint64_t MatchSimulation::checksum() const {
    return stateChecksum(state_);
}

}  // namespace sim
