#pragma once

#include <SFML/System/Time.hpp>

#include "core/GameClock.hpp"
#include "ui/Label.hpp"

class Player;

// One player's "+points" label, shown where a knife ended and hidden again
// once it has been visible for longer than its duration.
struct PointPopup {
    sf::Time duration = sf::seconds(1.f);
    // Restarted each time the popup is shown.
    GameClock clock;
    // Set when first shown; never cleared, so an expired label keeps being hidden.
    bool active = false;
    // The match screen's GUI holds the other reference while the match runs.
    ui::Label::Ptr label;
    // The player the popup belongs to; only valid while its match runs.
    Player* player = nullptr;
};
