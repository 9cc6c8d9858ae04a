/*
 * Draws the widgets, binding a target only when none is set.
 */
#include "core/State.hpp"

void State::draw(sf::RenderTarget& target) {
    if (gui.getTarget() == nullptr) {
        gui.setTarget(target);
    }
    gui.draw();
}
