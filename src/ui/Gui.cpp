#include "ui/Gui.hpp"

#include <SFML/Graphics/View.hpp>

namespace ui {

bool Gui::handleEvent(const sf::Event& event) {
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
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
    // Widgets are placed in target pixels whatever view the scene uses.
    const sf::View sceneView = target_->getView();
    const sf::Vector2f size(target_->getSize());
    target_->setView(sf::View(sf::FloatRect(0.f, 0.f, size.x, size.y)));
    for (const auto& entry : widgets_) {
        if (entry.second->isVisible()) {
            entry.second->draw(*target_);
        }
    }
    target_->setView(sceneView);
}

void Gui::add(const Widget::Ptr& widget, const std::string& name) {
    widgets_.emplace_back(name, widget);
}

Widget::Ptr Gui::find(const std::string& name) const {
    for (const auto& entry : widgets_) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    return nullptr;
}

}  // namespace ui
