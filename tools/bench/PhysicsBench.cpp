/*
 * Times the game's physics on a repeatable random scene: a full step in one benchmark, contact
 * detection alone in the other. Scene fills the shared managers with static shapes and with sets
 * of moving objects, the benchmark's argument giving the number of sets. Each benchmark builds its
 * scene, loops, reports and then empties the managers, in that order, since the report counts the
 * registered colliders and the next run uses the same singletons.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/PolygonCollider.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/RenderManager.hpp"

namespace {

// Collision layers of the match.
constexpr int mapLayer = 1;
constexpr int birdWallLayer = 2;
constexpr int playerLayer = 8;
constexpr int birdLayer = 10;

// The objects belong to GameObjectManager; movers holds plain pointers to them, which must not be
// used after clearScene. The fixed seed makes each build draw the same numbers, so runs with one
// standard library can be compared.
struct Scene {
    std::mt19937 random{20261214};

    float uniform(float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    }
    sf::Vector2f anywhere() { return {uniform(40.f, 1880.f), uniform(40.f, 1040.f)}; }

    GameObject* object(const char* name, sf::Vector2f position) {
        auto made = std::make_unique<GameObject>(name);
        made->setPosition(position);
        return GameObjectManager::instance().add(std::move(made));
    }

    void box(GameObject& owner, sf::Vector2f position, sf::Vector2f size) {
        auto made = std::make_unique<BoxCollider>();
        made->setPosition(position);
        made->setSize(size);
        made->layer = Collider::debugLayer;
        owner.addComponent(std::move(made));
    }

    void polygon(GameObject& owner, sf::Vector2f position) {
        auto made = std::make_unique<PolygonCollider>();
        const float r = uniform(20.f, 60.f);
        made->setPointCount(5);
        for (std::size_t i = 0; i < 5; ++i) {
            // Five points a fifth of a turn, 72 degrees, apart around the origin make a regular
            // pentagon of radius r.
            const float angle = 6.2831853f * static_cast<float>(i) / 5.f;
            made->setPoint(i, {r * std::cos(angle), r * std::sin(angle)});
        }
        made->setPosition(position);
        made->placedFromMap = true;
        made->layer = Collider::debugLayer;
        owner.addComponent(std::move(made));
    }

    // solid goes to hasPhysics, which is false for the "proj" and "Pentagram" objects. The offset
    // is minus the radius on both axes, so -24 and -24 for a player.
    void circle(GameObject& owner, float radius, bool solid) {
        auto made = std::make_unique<CircleCollider>();
        made->setRadius(radius);
        made->offset = {-radius, -radius};
        made->hasPhysics = solid;
        made->layer = Collider::debugLayer;
        owner.addComponent(std::move(made));
    }

    // A static object with its own body, like the wall objects of the map.
    GameObject* wall(const char* name, int layer, std::vector<int> ignored) {
        GameObject* owner = object(name, anywhere());
        auto body = std::make_unique<RigidBody>();
        body->isStatic = true;
        body->layer = layer;
        body->ignoredLayers = std::move(ignored);
        owner->addComponent(std::move(body));
        return owner;
    }

    // Adds 70 boxes, 20 polygons and 30 walls, 120 static shapes in all, and 32 circles for each
    // moving set. The map's and the movers' bodies get their layers last, after the update in
    // which the objects join.
    void build(int movingSets) {
        // The map's own shapes: one static body on layer 1.
        GameObject* map = object("Map", {0.f, 0.f});
        for (int i = 0; i < 70; ++i) {
            box(*map, anywhere(), {uniform(30.f, 200.f), uniform(30.f, 120.f)});
        }
        for (int i = 0; i < 20; ++i) {
            polygon(*map, anywhere());
        }
        // Separate wall objects, each with its own static body.
        for (int i = 0; i < 30; ++i) {
            static const char* names[] = {"Bird Wall", "Wall", "No Point Wall", "Knife Wall",
                                          "Spawn"};
            static const int layers[] = {birdWallLayer, 13, 13, 13, 13};
            // There are six walls of each name. "Bird Wall" and "No Point Wall" ignore the map's
            // layer, "Knife Wall" ignores the bird wall's, and the other two ignore none.
            GameObject* owner = wall(names[i % 5], layers[i % 5],
                                     i % 5 == 0 || i % 5 == 2 ? std::vector<int>{mapLayer}
                                     : i % 5 == 3             ? std::vector<int>{birdWallLayer}
                                                              : std::vector<int>{});
            box(*owner, owner->getPosition(), {uniform(20.f, 80.f), uniform(20.f, 80.f)});
        }
        for (int set = 0; set < movingSets; ++set) {
            addMovingSet();
        }
        // Runs before the bodies are looked up: neither the map nor the movers are given a
        // RigidBody explicitly in this code, and the lines below need one on each.
        GameObjectManager::instance().update(sf::Time::Zero);
        // After joining, the map and its colliders settle on their layers.
        RigidBody* mapBody = map->getComponent<RigidBody>();
        mapBody->isStatic = true;
        mapBody->layer = mapLayer;
        mapBody->ignoredLayers = {birdWallLayer};
        for (auto& mover : movers) {
            RigidBody* body = mover.first->getComponent<RigidBody>();
            body->velocity = mover.second.velocity;
            body->layer = mover.second.layer;
            body->inverseMass = mover.second.inverseMass;
            body->ignoredLayers = mover.second.ignored;
        }
    }

    // addMoving only stores this; build copies it to the body after the update, and rewind uses
    // the velocity again.
    struct Motion {
        sf::Vector2f velocity;
        int layer;
        float inverseMass;
        std::vector<int> ignored;
    };

    void addMoving(const char* name, float radius, bool solid, Motion motion) {
        GameObject* owner = object(name, anywhere());
        circle(*owner, radius, solid);
        movers.emplace_back(owner, std::move(motion));
    }

    // Draws each component on its own, so the speed along the diagonal can exceed the argument: up
    // to about 424 for 300.
    sf::Vector2f heading(float speed) { return {uniform(-speed, speed), uniform(-speed, speed)}; }

    // Adds 2 players, 25 birds, 4 projectiles and 1 pentagram, 32 circles in all. An inverse mass
    // of 400 against a player's 1 makes a bird 400 times lighter.
    void addMovingSet() {
        addMoving("Player 1", 24.f, true, {heading(300.f), playerLayer, 1.f, {}});
        addMoving("Player 2", 24.f, true, {heading(300.f), playerLayer, 1.f, {}});
        for (int i = 0; i < 25; ++i) {
            addMoving("bird", 18.f, true, {heading(200.f), birdLayer, 400.f, {mapLayer}});
        }
        for (int i = 0; i < 4; ++i) {
            addMoving("proj", 10.f, false, {heading(700.f), 13, 1.f, {mapLayer}});
        }
        addMoving("Pentagram", 60.f, false, {heading(100.f), 13, 1.f, {}});
    }

    // Keeps where the moving objects stand now, for rewind.
    void remember() {
        starts.clear();
        for (const auto& mover : movers) {
            starts.push_back(mover.first->getPosition());
        }
    }

    // The moving objects go back to where remember found them, at their first velocity.
    void rewind() {
        // Matches starts to movers by index, so remember must have run after the last mover was
        // added.
        for (std::size_t i = 0; i < movers.size(); ++i) {
            GameObject& owner = *movers[i].first;
            owner.setPosition(starts[i]);
            RigidBody* body = owner.getComponent<RigidBody>();
            body->velocity = movers[i].second.velocity;
            // Corrections and forces left over from the last step would otherwise carry into the
            // next window.
            body->positionCorrection = sf::Vector2f(0.f, 0.f);
            body->stepForces.clear();
        }
    }

    std::vector<std::pair<GameObject*, Motion>> movers;
    std::vector<sf::Vector2f> starts;
};

// Steps run untimed, then timed, before the scene is rewound: nothing flies
// further than a second of game time from where the scene put it (Box2D's
// window benchmark beside it does the same).
constexpr int windowSteps = 120;

// Has to run before clearScene, which empties the managers. The pairs are all the possible ones,
// whether or not detection looks at each: 152 colliders make 152 * 151 / 2 = 11476.
void reportPairs(benchmark::State& state) {
    const auto n = static_cast<double>(PhysicsManager::instance().colliders.size());
    const double pairs = n * (n - 1.0) / 2.0;
    state.counters["colliders"] = n;
    state.counters["pairs"] = pairs;
    // A rate turned upside down is time per pair: 1000 iterations over 11476 pairs in 1.1476 s
    // come to 100 ns.
    state.counters["per_pair"] =
        benchmark::Counter(pairs * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The objects go first, so that they can still leave the other managers before those are reset.
void clearScene() {
    GameObjectManager::instance().reset();
    PhysicsManager::instance().reset();
    RenderManager::instance().reset();
}

// One physics step as the frame loop runs it, without the components' fixed
// updates: the shapes follow their bodies, then detection, response and
// integration. Only steps 121 to 240 after a rewind are timed.
void PhysicsStep(benchmark::State& state) {
    Scene scene;
    // The benchmark library may call this function several times while it settles the number of
    // iterations; each call builds the scene again, outside the timed loop.
    scene.build(static_cast<int>(state.range(0)));
    scene.remember();
    PhysicsManager& physics = PhysicsManager::instance();
    const auto step = [&physics] {
        physics.followOwners();
        physics.detectContacts();
        physics.resolveContacts();
        physics.integrate();
    };
    // Starts at a full window, so the very first iteration rewinds and runs the 120 untimed steps
    // before anything is timed. The same happens again after every 120 timed steps.
    int stepsInWindow = windowSteps;
    for (auto _ : state) {
        if (stepsInWindow == windowSteps) {
            state.PauseTiming();
            scene.rewind();
            for (int i = 0; i < windowSteps; ++i) {
                step();
            }
            stepsInWindow = 0;
            state.ResumeTiming();
        }
        step();
        ++stepsInWindow;
    }
    reportPairs(state);
    clearScene();
}

// Nothing is integrated here, so the objects stay where build put them and each iteration meets
// the same scene, with no need for a rewind.
void DetectContacts(benchmark::State& state) {
    Scene scene;
    scene.build(static_cast<int>(state.range(0)));
    PhysicsManager& physics = PhysicsManager::instance();
    for (auto _ : state) {
        physics.detectContacts();
        // Keeps the list from growing; the capacity stays, as in a real step.
        physics.contacts.clear();
    }
    reportPairs(state);
    clearScene();
}

// With 1, 4 and 16 sets, build makes 152, 248 and 632 shapes, or 11476, 30628 and 199396 possible
// pairs. From the first to the last, shapes grow about 4 times and pairs about 17 times, which
// shows how the cost scales with each.
BENCHMARK(PhysicsStep)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(DetectContacts)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
