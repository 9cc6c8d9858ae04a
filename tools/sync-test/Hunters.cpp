/*
 * Plays a match by script: for each frame it reads the match state and works out stick, aim and
 * button values for the slots whose player is present. The callable from hunters() passes each
 * call to next(), which goes through the slots in order and has hunt() build each input around the
 * target that prey() picks. One generator and a memory per slot carry over between calls, so a
 * seed repeats its inputs only when the same frames are asked for once each and in order.
 */
#include "Hunters.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "core/LogicalControls.hpp"
#include "core/Pcg32.hpp"
#include "physics/Geometry.hpp"

namespace synccheck {

namespace {

// Stands this far above its bat before it throws down at it.
constexpr float standAbove = 110.f;
constexpr float closeEnough = 40.f;
constexpr std::uint16_t throwBit = 1u << controls::throwButton;
constexpr std::uint16_t dashBit = 1u << controls::dashButton;

// The clamp keeps a component that rounding has pushed just past 1 from exceeding axisRange.
std::int8_t toAxis(float unitValue) {
    const float clamped = std::max(-1.f, std::min(1.f, unitValue));
    return static_cast<std::int8_t>(std::lround(clamped * controls::axisRange));
}

// Sets a direction at full tilt, whatever the distance: (30, 40) has length 50 and gives 0.6 and
// 0.8 of axisRange, as (300, 400) would. Below one unit the axes keep their values, which also
// avoids a division by zero.
void stickTowards(sim::SlotInput& input, int xAxis, int yAxis, sf::Vector2f towards) {
    const float length = geometry::length(towards);
    if (length < 1.f) {
        return;
    }
    input.axes[static_cast<std::size_t>(xAxis)] = toAxis(towards.x / length);
    input.axes[static_cast<std::size_t>(yAxis)] = toAxis(towards.y / length);
}

class Hunters {
public:
    explicit Hunters(std::uint32_t seed) : random_(seed, 7) {}

    Inputs next(const sim::MatchSimulation& match) {
        Inputs inputs{};
        const sim::MatchState& state = match.state();
        for (std::size_t slot = 0; slot < inputs.size(); ++slot) {
            if (state.players[slot].present) {
                inputs[slot] = hunt(state, slot);
            }
        }
        return inputs;
    }

private:
    struct Memory {
        bool threwLastFrame = false;
        sf::Vector2f wanderTo{960.f, 540.f};
    };

    // The pointer leads into state.birds, so it holds only as long as that state is left
    // unchanged. Of equally near birds the first in the list wins.
    const sim::BirdState* prey(const sim::MatchState& state, sf::Vector2f from) const {
        const sim::BirdState* nearest = nullptr;
        float nearestDistance = 0.f;
        for (const sim::BirdState& bird : state.birds) {
            if (!bird.alive || bird.hit || bird.scored) {
                continue;
            }
            const float distance = geometry::length(bird.body.position - from);
            if (nearest == nullptr || distance < nearestDistance) {
                nearest = &bird;
                nearestDistance = distance;
            }
        }
        return nearest;
    }

    sim::SlotInput hunt(const sim::MatchState& state, std::size_t slot) {
        Memory& memory = memory_[slot];
        const sim::PlayerState& player = state.players[slot];
        const sf::Vector2f position = player.body.position;
        sim::SlotInput input;
        const sim::BirdState* bird = prey(state, position);
        if (bird == nullptr) {
            if (random_.between(0, 90) == 0) {
                memory.wanderTo = {static_cast<float>(random_.between(200, 1720)),
                                   static_cast<float>(random_.between(250, 800))};
            }
            stickTowards(input, controls::moveXAxis, controls::moveYAxis,
                         memory.wanderTo - position);
            return input;
        }
        const sf::Vector2f target = bird->body.position;
        // y grows downwards: a target at (900, 600) puts the stand at (900, 490).
        const sf::Vector2f stand = target - sf::Vector2f(0.f, standAbove);
        const sf::Vector2f jitter(static_cast<float>(random_.between(-30, 30)),
                                  static_cast<float>(random_.between(-30, 30)));
        stickTowards(input, controls::moveXAxis, controls::moveYAxis, stand + jitter - position);
        if (random_.between(0, 3) == 0) {
            input.aimsAtPoint = true;
            input.aimX = static_cast<std::int16_t>(std::lround(target.x));
            input.aimY = static_cast<std::int16_t>(std::lround(target.y));
        } else {
            stickTowards(input, controls::aimXAxis, controls::aimYAxis, target - position);
        }
        // Measured to the stand itself, without the jitter that only bends the walk.
        const bool inPlace = geometry::length(stand - position) < closeEnough;
        // A tap: the button goes up in the frame after each throw.
        if (!memory.threwLastFrame && (inPlace || random_.between(0, 40) == 0)) {
            input.held |= throwBit;
        }
        if (random_.between(0, 150) == 0) {
            input.held |= dashBit;
        }
        memory.threwLastFrame = (input.held & throwBit) != 0;
        return input;
    }

    Pcg32 random_;
    std::array<Memory, sim::maxSlots> memory_{};
};

}  // namespace

InputProducer hunters(std::uint32_t seed) {
    // Copies of the returned callable share this one object, so they advance the same generator
    // and memory.
    auto players = std::make_shared<Hunters>(seed);
    return [players](const sim::MatchSimulation& match) { return players->next(match); };
}

}  // namespace synccheck
