#pragma once

#include <SFML/Graphics/RenderTarget.hpp>

#include "scene/Component.hpp"

// Something drawn in one of the 100 draw layers. It sits in its layer while
// enabled and live, and is drawn there while visible.
class RenderComponent : public Component {
public:
    ~RenderComponent() override;

    void onEnable() override;
    void onDisable() override;
    virtual void draw(sf::RenderTarget& target) = 0;

    // Draw layer 0 to 99; set before the component joins its object.
    int layer = 0;
    bool visible = true;

private:
    void leaveLayer();

    // The layer the component actually entered, so that leaving finds it even
    // if someone changed `layer` meanwhile.
    int enteredLayer_ = -1;
};
