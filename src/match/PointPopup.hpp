#pragma once

#include <SFML/System/Time.hpp>

#include "ui/Label.hpp"

// One player's "+points" label, shown where a knife ended and hidden again
// once it has been visible for longer than its duration.
struct PointPopup {
    sf::Time duration = sf::seconds(1.f);
    // Simulation time it has been shown; restarted each time it is shown.
    sf::Time shownFor;
    // Set when first shown; never cleared, so an expired label keeps being hidden.
    bool active = false;
    // The match screen's GUI holds the other reference while the match runs.
    ui::Label::Ptr label;
};
