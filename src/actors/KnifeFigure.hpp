#pragma once

#include "scene/Component.hpp"
#include "scene/Lifeline.hpp"
#include "sim/MatchState.hpp"

// A flying knife as it is drawn: the blade turned to its flight, with its
// thrower's badge round the hilt.
class AnimationComponent;

class KnifeFigure : public Component {
public:
    explicit KnifeFigure(int throwerSlot) : throwerSlot_(throwerSlot) {}

    void attach(GameObject& owner) override;
    void show(const sim::KnifeState& knife);

    Handle<KnifeFigure> handle() const { return lifeline_.handle(); }

private:
    int throwerSlot_;
    AnimationComponent* dagger_ = nullptr;
    Lifeline<KnifeFigure> lifeline_{this};
};
