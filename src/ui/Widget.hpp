#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Event.hpp>
#include <memory>

namespace ui {

// Something a Gui draws above the scene, placed in picture coordinates.
class Widget {
public:
    using Ptr = std::shared_ptr<Widget>;

    virtual ~Widget() = default;

    void setPosition(float x, float y) { position_ = {x, y}; }
    void setPosition(sf::Vector2f position) { position_ = position; }
    sf::Vector2f getPosition() const { return position_; }

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // Width and height of everything the widget covers, borders included.
    virtual sf::Vector2f getFullSize() const = 0;
    virtual void draw(sf::RenderTarget& target) const = 0;
    // True when the widget used the event; captions and labels use none.
    virtual bool handleEvent(const sf::Event& event) {
        (void)event;
        return false;
    }

private:
    sf::Vector2f position_;
    bool visible_ = true;
};

}  // namespace ui
