#pragma once

#include <SFML/System/Time.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scene/GameObject.hpp"

// Owns every game object: new ones wait in newObjects until the next update.
class GameObjectManager {
public:
    static GameObjectManager& instance();

    GameObject* add(std::unique_ptr<GameObject> object);
    // The first live object with exactly this name; objects still waiting are
    // not found. An object keeps the name it joined with.
    GameObject* find(const std::string& name) const;
    std::vector<GameObject*> findAll(const std::string& name) const;
    void joinNewObjects();
    void update(sf::Time dt);
    // Every live object notes where it stands, for drawing between frames.
    void rememberPositions();
    // Deletes every live object; objects still waiting to join are kept.
    void clear();
    // Deletes the objects still waiting to join, so a screen that is left
    // takes its last frame's new objects with it.
    void discardWaiting();
    // Deletes everything, waiting objects too (tests and program exit).
    void reset();

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<std::unique_ptr<GameObject>> newObjects;

private:
    GameObjectManager() = default;
    ~GameObjectManager();

    GameObject* search(const std::string& name) const;
    // Actors look up the same few names in every frame: the answers hold
    // until an object joins or leaves.
    void forgetFound() { found_.clear(); }

    bool walking_ = false;
    // Objects cleared while the update walk is inside one of them; deleted when the walk ends.
    std::vector<std::unique_ptr<GameObject>> retired_;
    mutable std::vector<std::pair<std::string, GameObject*>> found_;
};
