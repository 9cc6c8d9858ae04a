/*
 * Passes window events to a screen's widgets and draws them, using one list kept in the order of
 * adding. Events are first mapped from window pixels through the target's view, then offered from
 * the last widget to the first, so the one drawn on top is asked first. Hidden widgets are skipped
 * both ways. Without a target, events pass on unmapped and nothing is drawn.
 */
#include "ui/Gui.hpp"

#include <cmath>

namespace ui {

namespace {

sf::Vector2i toPicture(const sf::RenderTarget* target, int x, int y) {
    const sf::Vector2f point = target->mapPixelToCoords(sf::Vector2i(x, y));
    // Rounding down keeps pixels evenly sized across zero: -0.5 becomes -1, while the cast alone
    // would make it 0, the same as 0.5.
    return sf::Vector2i(static_cast<int>(std::floor(point.x)),
                        static_cast<int>(std::floor(point.y)));
}

}  // namespace

sf::Event Gui::inPictureCoordinates(const sf::Event& event) const {
    sf::Event mapped = event;
    if (target_ == nullptr) {
        return mapped;
    }
    sf::Vector2i point;
    // sf::Event holds its details in a union, so only the member that belongs to the type may be
    // read or written.
    switch (event.type) {
        case sf::Event::MouseButtonPressed:
        case sf::Event::MouseButtonReleased:
            point = toPicture(target_, event.mouseButton.x, event.mouseButton.y);
            mapped.mouseButton.x = point.x;
            mapped.mouseButton.y = point.y;
            break;
        case sf::Event::MouseMoved:
            point = toPicture(target_, event.mouseMove.x, event.mouseMove.y);
            mapped.mouseMove.x = point.x;
            mapped.mouseMove.y = point.y;
            break;
        case sf::Event::MouseWheelScrolled:
            point = toPicture(target_, event.mouseWheelScroll.x, event.mouseWheelScroll.y);
            mapped.mouseWheelScroll.x = point.x;
            mapped.mouseWheelScroll.y = point.y;
            break;
        case sf::Event::TouchBegan:
        case sf::Event::TouchMoved:
        case sf::Event::TouchEnded:
            point = toPicture(target_, event.touch.x, event.touch.y);
            mapped.touch.x = point.x;
            mapped.touch.y = point.y;
            break;
        default:
            break;
    }
    return mapped;
}

bool Gui::handleEvent(const sf::Event& windowEvent) {
    const sf::Event event = inPictureCoordinates(windowEvent);
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
        // A handler that adds or removes widgets must return true: the loop then ends at once,
        // before it uses iterators the change made invalid.
        if (it->second->isVisible() && it->second->handleEvent(event)) {
            return true;
        }
    }
    return false;
}

void Gui::draw() {
    if (target_ == nullptr || widgets_.empty()) {
        return;
    }
    for (const auto& entry : widgets_) {
        if (entry.second->isVisible()) {
            entry.second->draw(*target_);
        }
    }
}

void Gui::add(const Widget::Ptr& widget, const std::string& name) {
    widgets_.emplace_back(name, widget);
}

std::vector<std::string> Gui::names() const {
    std::vector<std::string> result;
    for (const auto& entry : widgets_) {
        result.push_back(entry.first);
    }
    return result;
}

// Names are not checked when added. Among widgets of the same name the first added is found,
// though names() lists them all.
Widget::Ptr Gui::find(const std::string& name) const {
    for (const auto& entry : widgets_) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    return nullptr;
}

}  // namespace ui
