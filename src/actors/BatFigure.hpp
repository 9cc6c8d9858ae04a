#pragma once

#include "scene/Component.hpp"
#include "scene/Lifeline.hpp"
#include "sim/MatchState.hpp"

class AnimationComponent;

// A bat of the match as it is drawn: flapping the way it flies, its shadow
// under it, and the blood splatter once it is delivered.
class BatFigure : public Component {
public:
    void attach(GameObject& owner) override;
    void show(const sim::BirdState& bird);

    Handle<BatFigure> handle() const { return lifeline_.handle(); }

private:
    AnimationComponent* animation_ = nullptr;
    AnimationComponent* splatter_ = nullptr;
    bool splattered_ = false;
    Lifeline<BatFigure> lifeline_{this};
};
