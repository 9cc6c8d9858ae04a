#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Window/Event.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/Widget.hpp"

namespace ui {

// The widgets of one screen, drawn in the order they were added, above
// everything the scene draws. Widgets are placed in the picture's
// coordinates: they are drawn through the target's view, as the scene is,
// and mouse and touch positions reach them mapped through that view.
class Gui {
public:
    void setTarget(sf::RenderTarget& target) { target_ = &target; }
    sf::RenderTarget* getTarget() const { return target_; }

    // Offers the event to the widgets, last added first; true when one used it.
    bool handleEvent(const sf::Event& windowEvent);
    // The event with its window pixel position turned into picture coordinates.
    sf::Event inPictureCoordinates(const sf::Event& event) const;
    void draw();

    void add(const Widget::Ptr& widget, const std::string& name);
    // The widget added under the name, or null when there is none of that type.
    template <class T>
    std::shared_ptr<T> get(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(find(name));
    }
    // The names the widgets were added under, in drawing order.
    std::vector<std::string> names() const;
    void removeAllWidgets() { widgets_.clear(); }
    std::size_t widgetCount() const { return widgets_.size(); }

private:
    Widget::Ptr find(const std::string& name) const;

    sf::RenderTarget* target_ = nullptr;
    std::vector<std::pair<std::string, Widget::Ptr>> widgets_;
};

}  // namespace ui
