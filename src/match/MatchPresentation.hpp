#pragma once

#include <array>
#include <cstdint>

#include "actors/BatFigure.hpp"
#include "actors/KnifeFigure.hpp"
#include "actors/PentagramFigure.hpp"
#include "actors/PlayerFigure.hpp"
#include "scene/Lifeline.hpp"
#include "sim/MatchState.hpp"

// The running match drawn in the scene: one figure for each player, bat,
// knife and the pentagram, made as they appear in the match's state, moved
// to where it has them and removed once they are gone from it. The scene
// owns the figures; a figure removed with the scene reads as gone here.
class MatchPresentation {
public:
    // Every figure as the state has it now.
    void show(const sim::MatchState& state);
    // Forgets every figure; the scene removes them with its other objects.
    void clear();

    // The player's figure, or null when the slot has none.
    const PlayerFigure* player(int slot) const;
    // Some player aims with the pointer, whose mark then stands in for the system cursor.
    bool pointerAimed() const;

private:
    template <class Figure>
    struct Kept {
        // The serial of the bat or knife the figure stands for.
        std::uint32_t serial = 0;
        Handle<Figure> figure;
    };

    void showPlayers(const sim::MatchState& state);
    void showPentagram(const sim::MatchState& state);
    void showBirds(const sim::MatchState& state);
    void showKnives(const sim::MatchState& state);

    std::array<Handle<PlayerFigure>, sim::maxSlots> players_;
    Handle<PentagramFigure> pentagram_;
    std::array<Kept<BatFigure>, sim::maxBirds> birds_;
    std::array<Kept<KnifeFigure>, sim::maxKnives> knives_;
};
