/*
 * Checks how colliders live inside a scene: which body they attach to, how they get their offset,
 * how they follow their owner, and when they are registered or drawn. Added components wait in the
 * object's queue until joinScene takes them in, so most checks come after that call. Later calls
 * let shapes follow moved owners and clear away destroyed objects. The physics and render managers
 * are shared instances, which is why each test begins with a TestWorld and compares their complete
 * lists or counts.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>
#include <algorithm>

#include "level/MapComponentReader.hpp"
#include "level/MapObject.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/PhysicsScene.hpp"
#include "scene/RenderManager.hpp"
#include "support/Canvas.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace physicsscene;

// Looks at joined components, not at those still queued, so call it after joinScene. The typeid of
// the dereferenced pointer is the dynamic type, and a subclass of T is therefore not counted.
template <class T>
int countOf(const GameObject& object) {
    int count = 0;
    for (const auto& component : object.components) {
        count += typeid(*component) == typeid(T) ? 1 : 0;
    }
    return count;
}

// Two colliders leave three queued components: the first collider brings a body, which goes in
// front of it, and the second finds one already there.
TEST(ColliderBody, TwoCollidersShareOneDefaultBodyQueuedFirst) {
    TestWorld world;
    GameObject* object = addObject("crate", {0.f, 0.f});
    BoxCollider* box = addBox(*object, {10.f, 10.f});
    CircleCollider* circle = addCircle(*object, 4.f);

    // An assertion that ends the test, because the next line indexes the queue.
    ASSERT_EQ(object->newComponents.size(), 3u);
    EXPECT_NE(dynamic_cast<RigidBody*>(object->newComponents[0].get()), nullptr);
    EXPECT_TRUE(object->hasRigidBody);
    joinScene();

    EXPECT_EQ(countOf<RigidBody>(*object), 1);
    EXPECT_EQ(box->body, bodyOf(*object));
    EXPECT_EQ(circle->body, bodyOf(*object));
    EXPECT_EQ(PhysicsManager::instance().bodies, (std::vector<RigidBody*>{bodyOf(*object)}));
    // The comparison includes the order, so colliders must be registered in the order they were
    // added.
    EXPECT_EQ(PhysicsManager::instance().colliders, (std::vector<Collider*>{box, circle}));
}

// A body read from the map does not keep the collider from bringing its default one, so the object
// ends up with two. The collider must take the first, recognisable by its mass: 2 gives an inverse
// mass of 1 / 2 = 0.5.
TEST(ColliderBody, MapBodyAddedFirstIsTheOneTheColliderUses) {
    TestWorld world;
    GameObject* object = addObject("Player 1", {0.f, 0.f});
    MapObject map;
    map.properties["c_rigidbody"] = "";
    map.properties["c_rigidbody_mass"] = "2";
    RigidBody* mapBody = object->addComponent(MapComponentReader::rigidBody(map));
    CircleCollider* circle = addCircle(*object, 4.f);
    joinScene();

    EXPECT_EQ(countOf<RigidBody>(*object), 2);
    EXPECT_EQ(circle->body, mapBody);
    EXPECT_FLOAT_EQ(circle->body->inverseMass, 0.5f);
}

// The offset is the shape's position minus the owner's: (110 - 100, 45 - 50) = (10, -5).
TEST(ColliderStart, BoxTakesItsOffsetAndDebugLook) {
    TestWorld world;
    GameObject* object = addObject("wall", {100.f, 50.f});
    auto made = std::make_unique<BoxCollider>();
    made->setSize({30.f, 20.f});
    made->setPosition({110.f, 45.f});
    made->drawDebug = true;
    BoxCollider* box = object->addComponent(std::move(made));
    joinScene();

    EXPECT_EQ(box->offset, sf::Vector2f(10.f, -5.f));
    EXPECT_EQ(box->getOutlineColor(), sf::Color(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(box->getOutlineThickness(), 2.f);
    EXPECT_EQ(box->getFillColor(), sf::Color(0, 0, 0, 0));
    // The flag was set to true before joining, so this shows that the start turns it off.
    EXPECT_FALSE(box->drawDebug);
    // The outline never widens the rectangle the tests use.
    EXPECT_EQ(box->rectangle(), sf::FloatRect(110.f, 45.f, 30.f, 20.f));
}

// The first circle was given an offset of (-6, -6), which wins over its position: it is moved to
// (100 - 6, 50 - 6) = (94, 44). The second has placedFromMap set, so its offset comes from where
// it stands: (90 - 100, 40 - 50) = (-10, -10).
TEST(ColliderStart, CircleKeepsItsCreatorsOffsetUnlessPlacedFromTheMap) {
    TestWorld world;
    GameObject* knife = addObject("proj", {100.f, 50.f});
    CircleCollider* actorCircle = addCircle(*knife, 6.f, {-6.f, -6.f});
    // A position that disagrees with the offset on purpose. If the start derived the offset from
    // it, the result would be (-100, -50).
    actorCircle->setPosition({0.f, 0.f});
    GameObject* candle = addObject("Candle", {100.f, 50.f});
    auto made = std::make_unique<CircleCollider>();
    made->setRadius(6.f);
    made->setPosition({90.f, 40.f});
    made->placedFromMap = true;
    CircleCollider* mapCircle = candle->addComponent(std::move(made));
    joinScene();

    EXPECT_EQ(actorCircle->offset, sf::Vector2f(-6.f, -6.f));
    EXPECT_EQ(actorCircle->getPosition(), sf::Vector2f(94.f, 44.f));
    EXPECT_EQ(mapCircle->offset, sf::Vector2f(-10.f, -10.f));
    EXPECT_EQ(mapCircle->getPointCount(), 30u);
    EXPECT_EQ(mapCircle->getOutlineColor(), sf::Color(0, 255, 0, 255));
    EXPECT_EQ(mapCircle->getFillColor(), sf::Color(0, 255, 0, 0));
}

// The offset is (120 - 100, 70 - 50) = (20, 20). Once the owner stands at the origin, the first
// vertex must lie at that offset, which shows that worldVertices uses the position after
// following.
TEST(ColliderStart, PolygonFromTheMapTakesItsOffset) {
    TestWorld world;
    GameObject* object = addObject("rock", {100.f, 50.f});
    PolygonCollider* polygon = addPolygon(*object, square(10.f));
    polygon->setPosition({120.f, 70.f});
    polygon->placedFromMap = true;
    joinScene();

    EXPECT_EQ(polygon->offset, sf::Vector2f(20.f, 20.f));
    object->setPosition({0.f, 0.f});
    joinScene();
    EXPECT_EQ(polygon->worldVertices().front(), sf::Vector2f(20.f, 20.f));
}

TEST(ColliderUpdate, ShapeFollowsItsOwnerEachFrame) {
    TestWorld world;
    GameObject* object = addObject("bird", {10.f, 10.f});
    CircleCollider* circle = addCircle(*object, 5.f);
    joinScene();

    object->setPosition({40.f, 25.f});
    // The shape still stands at the old place here: moving the owner does not touch it until the
    // next joinScene.
    EXPECT_EQ(circle->getPosition(), sf::Vector2f(10.f, 10.f));
    joinScene();

    EXPECT_EQ(circle->getPosition(), sf::Vector2f(40.f, 25.f));
}

// The doomed object has two colliders on one body. All three must leave the manager's lists, or
// the physics would go on using pointers to deleted components.
TEST(ColliderLife, DestroyedObjectUnregistersItsColliders) {
    TestWorld world;
    GameObject* keep = addObject("keep", {0.f, 0.f});
    GameObject* doomed = addObject("doomed", {0.f, 0.f});
    Collider* kept = addCircle(*keep, 3.f);
    addBox(*doomed, {5.f, 5.f});
    addCircle(*doomed, 3.f);
    joinScene();
    ASSERT_EQ(PhysicsManager::instance().colliders.size(), 3u);

    doomed->destroy();
    joinScene();

    EXPECT_EQ(PhysicsManager::instance().colliders, (std::vector<Collider*>{kept}));
    EXPECT_EQ(PhysicsManager::instance().bodies, (std::vector<RigidBody*>{bodyOf(*keep)}));
}

TEST(ColliderLife, DisabledColliderLeavesTheDrawLayerButStaysRegistered) {
    TestWorld world;
    GameObject* object = addObject("wall", {0.f, 0.f});
    BoxCollider* box = addBox(*object, {5.f, 5.f});
    joinScene();
    // A reference to the manager's own layer and not a copy, so the count after disabling sees the
    // change.
    const auto& layer = RenderManager::instance().layers[Collider::debugLayer];
    ASSERT_EQ(std::count(layer.begin(), layer.end(), box), 1);

    box->setEnabled(false);

    EXPECT_EQ(std::count(layer.begin(), layer.end(), box), 0);
    EXPECT_EQ(PhysicsManager::instance().colliders, (std::vector<Collider*>{box}));
}

// The box is in the layer for both pictures and only the flag differs, so the flag alone must
// decide whether it is painted.
TEST(ColliderDraw, ShapeIsDrawnOnlyWhileDebugIsOn) {
    TestWorld world;
    GameObject* object = addObject("wall", {10.f, 10.f});
    BoxCollider* box = addBox(*object, {20.f, 20.f});
    joinScene();
    // Set after joining, because the start makes the fill transparent and would undo it. White
    // makes the inside visible against the black canvas.
    box->setFillColor(sf::Color::White);
    const auto& layer = RenderManager::instance().layers[Collider::debugLayer];
    EXPECT_EQ(std::count(layer.begin(), layer.end(), box), 1);
    Canvas canvas(40, 40);

    const sf::Image hidden = canvas.drawLayers();
    box->drawDebug = true;
    const sf::Image shown = canvas.drawLayers();

    // The box begins at x = 10 and its outline is 2 wide on the outside, covering x from 8 to 10,
    // so pixel 9 lies in the outline and pixel 20 in the fill.
    EXPECT_EQ(hidden.getPixel(9, 20), sf::Color::Black);
    EXPECT_EQ(hidden.getPixel(20, 20), sf::Color::Black);
    EXPECT_EQ(shown.getPixel(9, 20), sf::Color::Red) << "the outline lies outside the box";
    EXPECT_EQ(shown.getPixel(20, 20), sf::Color::White);
}

}  // namespace
