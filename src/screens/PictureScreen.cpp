/*
 * Builds a game object that holds one sprite renderer for the image and hands its ownership over
 * to the game object manager.
 */
#include "screens/PictureScreen.hpp"

#include <memory>

#include "scene/GameObjectManager.hpp"
#include "scene/SpriteRenderer.hpp"

void showPicture(const std::string& objectName, const std::string& filename) {
    auto picture = std::make_unique<GameObject>(objectName);
    picture->addComponent(std::make_unique<SpriteRenderer>(filename));
    GameObjectManager::instance().add(std::move(picture));
}

void showBackdrop() {
    showPicture("backdrop", "backdrop.png");
}
