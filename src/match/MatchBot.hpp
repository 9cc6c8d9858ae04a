#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <optional>

#include "core/Pcg32.hpp"
#include "match/ComputerLevel.hpp"
#include "match/MatchView.hpp"

// One player's bot in a match. It reads a plain view of the match, whichever
// world plays it, and answers with what to hold on its controls. It plays
// the swarm: it walks among the free bats so that they follow it, and once
// enough do it takes them to a lane before the "Bird Wall" (over the
// pentagram while that is near the wall), walks away from the wall so that
// they trail behind it in a line, and throws back through the line. On the
// way it throws wherever a knife would carry enough into the wall, the
// other player's followers too. Its level sets how many it gathers first,
// slows its reactions, spoils its aim and spaces its throws; its own seeded
// generator makes it repeatable.
class MatchBot {
public:
    // What the bot holds this frame. Sticks in [-1, 1]; throw and dash are
    // held, and a new throw or dash needs them let go in between.
    struct Intent {
        float moveX = 0.f;
        float moveY = 0.f;
        float aimX = 0.f;
        float aimY = 0.f;
        bool throwKnife = false;
        bool dash = false;
    };

    explicit MatchBot(std::uint32_t seed, ComputerLevel level = ComputerLevel::strongest());

    // view: the match as its player sees it now. otherTarget: the bat the
    // other bot is after (its id in the view), or -1.
    Intent decide(const MatchView& view, int otherTarget);
    int targetId() const { return targetId_; }
    const ComputerLevel& level() const { return level_; }

    // What a knife thrown from here in one direction would do, as far as
    // the bot can foresee it.
    struct Throw {
        sf::Vector2f direction;
        // Bats it would carry, and how many of them are the thrower's followers.
        int bats = 0;
        int mine = 0;
        int delivered = 0;
        int mineDelivered = 0;
        int points = 0;
    };
    static Throw judge(const MatchView& view, sf::Vector2f direction);

private:
    struct Scene {
        const MatchView* view = nullptr;
        sf::FloatRect wall;
        // Where the line of a lined-up throw meets the wall, and the way
        // from there into the arena.
        sf::Vector2f lane;
        sf::Vector2f away;
        int followers = 0;
    };
    using Bat = MatchView::Bat;

    Intent decideNow(const Scene& scene, int otherTarget);
    Scene sceneOf(const MatchView& view) const;
    sf::Vector2f strayAim(sf::Vector2f aim);
    const Bat* chooseBat(const Scene& scene, int otherTarget) const;
    // The throw worth most now, by what the bot is about: the other's and
    // nobody's bats only while it gathers its own.
    Throw bestThrow(const Scene& scene, bool spareMine) const;
    bool wantsThrow(const Scene& scene, const Throw& best);
    sf::Vector2f walkGoal(const Scene& scene, int otherTarget);
    void watchBatsComeOut(const MatchView& view);

    ComputerLevel level_;
    Pcg32 random_;
    Intent held_;
    float nextDecisionAt_ = 0.f;
    float nextThrowAt_ = 0.f;
    int targetId_ = -1;
    float retargetAt_ = 0.f;
    float nextDashAt_ = 4.f;
    bool throwHeld_ = false;
    // Taking the followers to the lane, then drawing them out along it.
    enum class Phase { gather, toLane, draw };
    Phase phase_ = Phase::gather;
    float phaseUntil_ = 0.f;
    bool drawnOut_ = false;
    int followersSeen_ = 0;
    float grewAt_ = 0.f;
    // Bats come out at one place: where the newest one was first seen.
    int newestBat_ = -1;
    std::optional<sf::Vector2f> batsComeOut_;
};
