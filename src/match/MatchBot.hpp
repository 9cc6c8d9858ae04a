#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <optional>
#include <random>
#include <string>

#include "BotPads.hpp"

class GameObject;

// One player's bot in a match. It reads the scene through the game's own
// objects and answers with what to hold on its pad: pick a free bat, get on
// the side of it away from the "Bird Wall", aim through it at the wall and
// throw; take the pentagram's lane while the pentagram is out; dash now and
// then to cover ground.
class MatchBot {
public:
    MatchBot(std::string playerName, std::uint32_t seed);

    // otherTarget: the bird object the other bot is after (id), or -1.
    BotPads::Intent decide(float matchSeconds, int otherTarget);
    int targetId() const { return targetId_; }
    const std::string& playerName() const { return playerName_; }

private:
    struct Scene {
        GameObject* me = nullptr;
        sf::FloatRect wall;
        sf::Vector2f wallCentre;
        bool pentagramOut = false;
        sf::Vector2f pentagram;
    };

    std::optional<Scene> readScene() const;
    GameObject* chooseBird(const Scene& scene, int otherTarget);
    sf::Vector2f wallTarget(const Scene& scene) const;
    bool pentagramLane(const Scene& scene) const;
    sf::Vector2f standPoint(const Scene& scene, sf::Vector2f bird) const;
    // A free bird the knife would reach first and carry into the wall.
    GameObject* throwableBird(const Scene& scene) const;
    bool lineHitsWall(const Scene& scene, sf::Vector2f from, sf::Vector2f direction,
                      float minDistance) const;

    std::string playerName_;
    std::mt19937 random_;
    int targetId_ = -1;
    float retargetAt_ = 0.f;
    float nextDashAt_ = 4.f;
    bool throwHeld_ = false;
    sf::Vector2f roamPoint_{0.f, 0.f};
    float roamUntil_ = 0.f;
};
