#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Window/Event.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/Widget.hpp"

namespace ui {

// The widgets of one screen, drawn in the order they were added, in window
// pixels, above everything the scene draws.
class Gui {
public:
    void setTarget(sf::RenderTarget& target) { target_ = &target; }
    sf::RenderTarget* getTarget() const { return target_; }

    // Offers the event to the widgets, last added first; true when one used it.
    bool handleEvent(const sf::Event& event);
    void draw();

    void add(const Widget::Ptr& widget, const std::string& name);
    // The widget added under the name, or null when there is none of that type.
    template <class T>
    std::shared_ptr<T> get(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(find(name));
    }
    void removeAllWidgets() { widgets_.clear(); }
    std::size_t widgetCount() const { return widgets_.size(); }

private:
    Widget::Ptr find(const std::string& name) const;

    sf::RenderTarget* target_ = nullptr;
    std::vector<std::pair<std::string, Widget::Ptr>> widgets_;
};

}  // namespace ui
