#pragma once

#include "actors/IMatchEvents.hpp"
#include "match/Pentagram.hpp"

// Stands in for the match around actors on a plain screen: it recognises the
// shown pentagram as a match does, and shows nothing and numbers no match, so
// delayed removals stay as they are without a match.
class PentagramOnlyMatch : public IMatchEvents {
public:
    PentagramOnlyMatch() { provide(); }

    void showPoints(Player*, int, sf::Vector2f) override {}
    bool isShownPentagram(const GameObject& object) const override {
        return Pentagram::isShown(object);
    }
    int matchNumber() const override { return noMatch; }
};
