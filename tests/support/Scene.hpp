#pragma once

#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>
#include <memory>
#include <string>
#include <utility>

#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"

// Puts a new object at the position into the scene; it joins at the next update.
inline GameObject* spawn(const std::string& name, sf::Vector2f position = {0, 0}) {
    auto object = std::make_unique<GameObject>(name);
    object->setPosition(position);
    return GameObjectManager::instance().add(std::move(object));
}

// One scene update: waiting objects and components join, then everything updates by dt.
inline void updateScene(sf::Time dt = sf::Time::Zero) {
    GameObjectManager::instance().update(dt);
}
