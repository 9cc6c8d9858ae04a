#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <vector>

#include "sim/Arena.hpp"

// Shapes of an arena made by hand, as the level reader would give them, for
// matches that need no level file.
namespace arenashapes {

// A box on the level's own body: it stops players, never bats.
sim::ArenaShape mapWall(sf::FloatRect box);
// A box knives end at.
sim::ArenaShape knifeWall(sf::FloatRect box);
// A "Bird Wall": carried bats delivered into it score.
sim::ArenaShape birdWall(sf::FloatRect box);
// A "No Point Wall": bats that touch it are gone, knives end there.
sim::ArenaShape noPointWall(sf::FloatRect box);
// A spawn point's circle, a trigger.
sim::ArenaShape spawn(sf::Vector2f centre, float radius);
// A solid polygon on the level's body, its points in world pixels.
sim::ArenaShape mapPolygon(const std::vector<sf::Vector2f>& points);
// A player start whose circle of this radius is centred on the position.
sim::PlayerStart playerStart(sf::Vector2f position, float radius);

}  // namespace arenashapes
