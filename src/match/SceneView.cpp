/*
 * Copies what a bot may know of the live scene into a fresh MatchView, seen from one object.
 * Whatever the scene lacks keeps the view's default, such as no wall or a hidden pentagram.
 */
#include "match/SceneView.hpp"

#include <SFML/Graphics/Shape.hpp>
#include <algorithm>
#include <limits>

#include "actors/Bird.hpp"
#include "actors/Player.hpp"
#include "actors/Projectile.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"

namespace {

// Gives null for an object that is no bird, and for a bird that is hit, scored or inactive.
const Bird* freeBird(const GameObject& object) {
    const Bird* bird = object.getComponent<Bird>();
    return bird && !bird->hit && !bird->scored && object.active ? bird : nullptr;
}

}  // namespace

MatchView sceneView(const GameObject& me, float matchSeconds) {
    const auto& objects = GameObjectManager::instance();
    MatchView view;
    view.seconds = matchSeconds;
    view.me = me.getPosition();
    view.knifeRange = Projectile::range;
    // Without a player it neither dashes nor throws.
    view.dashCooldown = std::numeric_limits<float>::max();
    if (const Player* player = me.getComponent<Player>()) {
        view.dashCooldown = player->dashCooldown;
        // A timer exactly at the cooldown already counts as ready.
        view.throwReady = player->throwTimer >= player->throwCooldown;
    }
    for (const auto& object : objects.objects) {
        // Compared by address, so the observer is left out even if another player shares its name.
        if (object.get() != &me && object->getComponent<Player>() != nullptr) {
            view.others.push_back(object->getPosition());
        } else if (const Bird* bird = freeBird(*object)) {
            // A bird without a body counts as standing still.
            const sf::Vector2f velocity = bird->body ? bird->body->velocity : sf::Vector2f();
            view.freeBats.push_back({object->id, object->getPosition(), velocity});
        }
    }
    if (const GameObject* wall = objects.find("Bird Wall")) {
        for (const auto& component : wall->components) {
            // Components that are not shapes are skipped. Shapes spanning x 0 to 10 and 30 to 40
            // become one wall from 0 to 40, gap included.
            if (const auto* shape = dynamic_cast<const sf::Shape*>(component.get())) {
                view.addWallShape(shape->getGlobalBounds());
            }
        }
    }
    if (const GameObject* pentagram = objects.find("Pentagram")) {
        // The position is copied even when hidden, so readers must check pentagramShown first.
        view.pentagramShown = pentagram->active;
        view.pentagram = pentagram->getPosition();
    }
    return view;
}
