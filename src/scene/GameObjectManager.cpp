#include "scene/GameObjectManager.hpp"

GameObjectManager& GameObjectManager::instance() {
    static GameObjectManager manager;
    return manager;
}

GameObjectManager::~GameObjectManager() {
    reset();
}

GameObject* GameObjectManager::add(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    newObjects.push_back(std::move(object));
    return raw;
}

GameObject* GameObjectManager::find(const std::string& name) const {
    for (const auto& [known, object] : found_) {
        if (known == name) {
            return object;
        }
    }
    GameObject* object = search(name);
    // A name nobody asks for twice costs little to remember; many would cost more.
    constexpr std::size_t remembered = 16;
    if (found_.size() < remembered) {
        found_.emplace_back(name, object);
    }
    return object;
}

GameObject* GameObjectManager::search(const std::string& name) const {
    for (const auto& object : objects) {
        if (object->name == name) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObjectManager::findAll(const std::string& name) const {
    std::vector<GameObject*> found;
    for (const auto& object : objects) {
        if (object->name == name) {
            found.push_back(object.get());
        }
    }
    return found;
}

void GameObjectManager::joinNewObjects() {
    // Moved out first: a constructor run while joining cannot disturb the walk.
    std::vector<std::unique_ptr<GameObject>> joining;
    joining.swap(newObjects);
    if (!joining.empty()) {
        forgetFound();
    }
    for (auto& object : joining) {
        objects.push_back(std::move(object));
    }
}

void GameObjectManager::update(sf::Time dt) {
    joinNewObjects();
    // Reset even when an update throws, so a later clear deletes at once.
    struct WalkGuard {
        GameObjectManager& manager;
        ~WalkGuard() {
            manager.walking_ = false;
            manager.retired_.clear();
        }
    } guard{*this};
    walking_ = true;
    std::size_t i = 0;
    while (i < objects.size()) {
        if (objects[i]->toDestroy) {
            std::unique_ptr<GameObject> doomed = std::move(objects[i]);
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
            forgetFound();
            for (auto& component : doomed->components) {
                component->onDestroyed();
            }
            doomed.reset();
        } else {
            if (objects[i]->active) {
                objects[i]->update(dt);
            }
            ++i;
        }
    }
}

void GameObjectManager::clear() {
    forgetFound();
    std::vector<std::unique_ptr<GameObject>> leaving;
    leaving.swap(objects);
    if (walking_) {
        // A screen switched from inside an object's update: that object is
        // still running, so it is deleted only when the walk has ended.
        for (auto& object : leaving) {
            retired_.push_back(std::move(object));
        }
        return;
    }
    for (auto& object : leaving) {
        object.reset();
    }
}

void GameObjectManager::discardWaiting() {
    // Moved out first: a destructor that queues an object cannot disturb the deletion.
    std::vector<std::unique_ptr<GameObject>> leaving;
    leaving.swap(newObjects);
    leaving.clear();
}

void GameObjectManager::reset() {
    newObjects.clear();
    clear();
    retired_.clear();
}

void GameObjectManager::rememberPositions() {
    for (const auto& object : objects) {
        object->rememberPosition();
    }
}
