#pragma once

#include "scene/Component.hpp"
#include "scene/Lifeline.hpp"
#include "sim/MatchState.hpp"

class AnimationComponent;
class PointerMark;
class SpriteRenderer;

// A player of the match as it is drawn: the figure walking the way its stick
// points, see-through while it dashes, its ring, the reticle where it aims
// and, while it aims with the pointer, a mark at the pointer.
class PlayerFigure : public Component {
public:
    explicit PlayerFigure(int slot) : slot_(slot) {}

    void attach(GameObject& owner) override;
    // Puts the figure where the match has the player.
    void show(const sim::PlayerState& player);
    // The player aims with the pointer, whose mark then stands in for the system cursor.
    bool aimsWithPointer() const;

    int slot() const { return slot_; }
    Handle<PlayerFigure> handle() const { return lifeline_.handle(); }

private:
    void showReticle(const sim::PlayerState& player);
    void showPointer(const sim::PlayerState& player);
    void playWalkAnimation(sf::Vector2f moveDirection);

    int slot_;
    AnimationComponent* animation_ = nullptr;
    SpriteRenderer* reticle_ = nullptr;
    PointerMark* pointerMark_ = nullptr;
    Lifeline<PlayerFigure> lifeline_{this};
};
