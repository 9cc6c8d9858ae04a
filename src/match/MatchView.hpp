#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <algorithm>
#include <optional>
#include <vector>

// What a player's bot sees of a match, whichever world plays it: itself, the
// others, the free bats, the "Bird Wall" and the pentagram. Plain numbers in
// window pixels, so that the bot's decisions need nothing but this.
struct MatchView {
    // Whom a bat follows: once near a player it keeps after that one.
    enum class Follows { nobody, me, other };

    struct Bat {
        // Names the bat for as long as it lives; never negative.
        int id = 0;
        sf::Vector2f position;
        sf::Vector2f velocity;
        Follows follows = Follows::nobody;
    };

    // Time since the match began, and until it ends.
    float seconds = 0.f;
    float secondsLeft = 0.f;
    sf::Vector2f me;
    // A new dash needs this below 1.
    float dashCooldown = 0.f;
    // A throw pressed in the coming frame leaves.
    bool throwReady = false;
    // The other players' positions.
    std::vector<sf::Vector2f> others;
    // Bats neither carried nor delivered, in the match's order.
    std::vector<Bat> freeBats;
    // The wall's bounds: the union of its shapes. None: the match has no wall.
    std::optional<sf::FloatRect> birdWall;
    // Where a knife ends before its range: walls it cannot pass, the bat pit.
    std::vector<sf::FloatRect> knifeStops;
    // The bounds of the walls that stop a player.
    std::vector<sf::FloatRect> walls;
    bool pentagramShown = false;
    sf::Vector2f pentagram;
    sf::Vector2f pentagramVelocity;
    float pentagramRadius = 0.f;
    // How far a knife flies before it is gone.
    float knifeRange = 0.f;

    // Takes one more shape of the wall into its bounds.
    void addWallShape(const sf::FloatRect& bounds) {
        if (!birdWall) {
            birdWall = bounds;
            return;
        }
        const sf::FloatRect& wall = *birdWall;
        const float right = std::max(wall.left + wall.width, bounds.left + bounds.width);
        const float bottom = std::max(wall.top + wall.height, bounds.top + bounds.height);
        const float left = std::min(wall.left, bounds.left);
        const float top = std::min(wall.top, bounds.top);
        birdWall = sf::FloatRect(left, top, right - left, bottom - top);
    }
};
