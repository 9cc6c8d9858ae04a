#pragma once

#include "scene/Component.hpp"
#include "scene/Lifeline.hpp"
#include "sim/MatchState.hpp"

// The travelling pentagram as it is drawn: blinking where the match has it,
// and gone while it is hidden.
class PentagramFigure : public Component {
public:
    void attach(GameObject& owner) override;
    void show(const sim::PentagramState& pentagram);

    Handle<PentagramFigure> handle() const { return lifeline_.handle(); }

private:
    Lifeline<PentagramFigure> lifeline_{this};
};
