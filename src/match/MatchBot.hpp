#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <cstdint>

#include "core/Pcg32.hpp"
#include "match/ComputerLevel.hpp"
#include "match/MatchView.hpp"

// One player's bot in a match. It reads a plain view of the match, whichever
// world plays it, and answers with what to hold on its controls: pick a free
// bat, get on the side of it away from the "Bird Wall", aim through it at the
// wall and throw; take the pentagram's lane while the pentagram is out; dash
// now and then to cover ground. Its level slows its reactions, spoils its
// aim and spaces its throws; its own seeded generator makes it repeatable.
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

private:
    struct Scene {
        const MatchView* view = nullptr;
        sf::FloatRect wall;
        sf::Vector2f wallCentre;
        float knifeRange = 0.f;
        // Birds this near the wall can be carried there from behind.
        float deliverableDistance = 0.f;
    };
    using Bat = MatchView::Bat;

    Intent decideNow(const Scene& scene, int otherTarget);
    sf::Vector2f strayAim(sf::Vector2f aim);
    const Bat* chooseBird(const Scene& scene, int otherTarget) const;
    sf::Vector2f wallTarget(const Scene& scene) const;
    bool pentagramLane(const Scene& scene) const;
    sf::Vector2f standPoint(const Scene& scene, sf::Vector2f bird) const;
    // A free bird the knife would reach first and carry into the wall.
    const Bat* throwableBird(const Scene& scene) const;
    bool lineHitsWall(const Scene& scene, sf::Vector2f from, sf::Vector2f direction,
                      float minDistance) const;

    ComputerLevel level_;
    Pcg32 random_;
    Intent held_;
    float nextDecisionAt_ = 0.f;
    float nextThrowAt_ = 0.f;
    int targetId_ = -1;
    float retargetAt_ = 0.f;
    float nextDashAt_ = 4.f;
    bool throwHeld_ = false;
    sf::Vector2f roamPoint_{0.f, 0.f};
    float roamUntil_ = 0.f;
};
