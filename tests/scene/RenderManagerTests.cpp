/*
 * Checks which render component ends up on top: the higher layer first, then the larger y inside a
 * layer, then the later entry among equals. Tests spawn swatches and call updateScene so that they
 * join the lists in RenderManager, then read a pixel of the drawn canvas or compare a layer's list
 * itself. Tests that loop over cases reset the singletons at the start of each round, so no swatch
 * from the last case is left in the layers.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/Texture.hpp>
#include <cstdlib>
#include <vector>

#include "scene/GameObject.hpp"
#include "scene/RenderManager.hpp"
#include "support/Canvas.hpp"
#include "support/Scene.hpp"
#include "support/Swatch.hpp"
#include "support/TestWorld.hpp"

namespace {

const sf::Color red(255, 0, 0);
const sf::Color green(0, 255, 0);
const sf::Color blue(0, 0, 255);
const sf::FloatRect fullSquare(0, 0, 40, 40);

// A swatch on a new object at height y; it joins at the next scene update.
Swatch* addSwatch(float y, sf::Color colour, sf::FloatRect area = fullSquare, int layer = 0) {
    // The object's height only decides the order; the area stays where it is on the canvas. A
    // swatch at y 500 therefore still covers the pixel probed at (20, 20).
    return spawn("swatch", {0, y})->addComponent(std::make_unique<Swatch>(colour, area, layer));
}

// Returns a copy, so a comparison works on the list as it was at the time of the call.
std::vector<RenderComponent*> layerZero() {
    return RenderManager::instance().layers[0];
}

class RenderManagerTest : public ::testing::Test {
protected:
    TestWorld world;
    Canvas canvas;
};

TEST_F(RenderManagerTest, HigherLayerCoversLowerWhateverThePositions) {
    struct Case {
        float lowerY;
        float higherY;
        bool higherEntersFirst;
    };
    const Case cases[] = {{0, 0, false}, {500, 0, false}, {0, 500, true}, {500, 0, true}};
    for (const Case& c : cases) {
        TestWorld::resetSingletons();
        // Separate scene updates fix which swatch enters first, so the cases vary entry order as
        // well as height and the layer has to win each time.
        if (c.higherEntersFirst) {
            addSwatch(c.higherY, green, fullSquare, 11);
            updateScene();
        }
        addSwatch(c.lowerY, red, fullSquare, 10);
        updateScene();
        if (!c.higherEntersFirst) {
            addSwatch(c.higherY, green, fullSquare, 11);
            updateScene();
        }

        EXPECT_EQ(canvas.drawLayers().getPixel(20, 20), green)
            << "lower y " << c.lowerY << ", higher y " << c.higherY;
    }
}

TEST_F(RenderManagerTest, InsideALayerTheLowerObjectIsDrawnOnTop) {
    for (bool lowerEntersFirst : {true, false}) {
        TestWorld::resetSingletons();
        // Green always stands at 200 and red at 100; only the order of entry changes between the
        // two rounds.
        addSwatch(lowerEntersFirst ? 200 : 100, lowerEntersFirst ? green : red);
        updateScene();
        addSwatch(lowerEntersFirst ? 100 : 200, lowerEntersFirst ? red : green);
        updateScene();

        EXPECT_EQ(canvas.drawLayers().getPixel(20, 20), green) << lowerEntersFirst;
    }
}

TEST_F(RenderManagerTest, EqualHeightsKeepTheirEntryOrderWhileOthersMoveAround) {
    // A staircase: each swatch covers the right part of the one before.
    addSwatch(50, red, {0, 0, 30, 10});
    addSwatch(50, green, {10, 0, 30, 10});
    addSwatch(50, blue, {20, 0, 30, 10});
    // Enough company that an unstable sort would shuffle equal heights.
    std::vector<GameObject*> movers;
    for (int i = 0; i < 40; ++i) {
        movers.push_back(spawn("mover", {0, 0}));
        movers.back()->addComponent(
            std::make_unique<Swatch>(sf::Color::White, sf::FloatRect(0, 100, 4, 4)));
    }
    updateScene();

    for (int frame = 0; frame < 60; ++frame) {
        for (std::size_t i = 0; i < movers.size(); ++i) {
            // Mover 2 goes through heights 74, 85, 96 and then 7, so movers keep crossing the
            // three swatches at 50. Within one frame all 40 heights differ, because 37 shares no
            // factor with 100.
            movers[i]->setPosition(0, static_cast<float>((i * 37 + frame * 11) % 100));
        }
        // No scene update comes between the moves and the drawing, so the new heights must already
        // count here.
        const sf::Image image = canvas.drawLayers();
        ASSERT_EQ(image.getPixel(5, 5), red) << "frame " << frame;
        ASSERT_EQ(image.getPixel(15, 5), green) << "frame " << frame;
        ASSERT_EQ(image.getPixel(25, 5), blue) << "frame " << frame;
    }
}

TEST_F(RenderManagerTest, HiddenComponentKeepsItsPlace) {
    Swatch* first = addSwatch(0, red);
    Swatch* second = addSwatch(0, green);
    updateScene();

    // Hiding affects drawing alone. The component stays in the list, so when both are shown again
    // green is still above red.
    first->visible = false;
    EXPECT_EQ(canvas.drawLayers().getPixel(20, 20), green);
    second->visible = false;
    EXPECT_EQ(canvas.drawLayers().getPixel(20, 20), sf::Color::Black);
    EXPECT_EQ(layerZero(), (std::vector<RenderComponent*>{first, second}));

    first->visible = true;
    second->visible = true;
    EXPECT_EQ(canvas.drawLayers().getPixel(20, 20), green);
}

TEST_F(RenderManagerTest, TurningOffLeavesTheLayerAndTurningOnReentersAtItsEnd) {
    Swatch* first = addSwatch(0, red);
    Swatch* second = addSwatch(0, green);
    updateScene();

    // Takes effect at once, without a scene update; coming back is just as immediate.
    first->gameObject->setActive(false);
    EXPECT_EQ(layerZero(), (std::vector<RenderComponent*>{second}));
    EXPECT_EQ(canvas.drawLayers().getPixel(20, 20), green);

    first->gameObject->setActive(true);
    EXPECT_EQ(layerZero(), (std::vector<RenderComponent*>{second, first}));
    // Both stand at height 0, so the one that entered last is drawn on top, and that is now red.
    EXPECT_EQ(canvas.drawLayers().getPixel(20, 20), red);

    // Switching off the component alone has the same effect as switching off its object.
    second->setEnabled(false);
    EXPECT_EQ(layerZero(), (std::vector<RenderComponent*>{first}));
    second->setEnabled(true);
    EXPECT_EQ(layerZero(), (std::vector<RenderComponent*>{first, second}));
}

TEST_F(RenderManagerTest, LeavingFindsTheLayerTheComponentEntered) {
    struct Case {
        int layer;
        int entered;
    };
    // Indices outside 0 to 99 are kept inside rather than written out of bounds.
    const Case cases[] = {{42, 42}, {150, 99}, {-5, 0}};
    for (const Case& c : cases) {
        TestWorld::resetSingletons();
        Swatch* swatch = addSwatch(0, red, fullSquare, c.layer);
        updateScene();
        ASSERT_EQ(RenderManager::instance().layers[c.entered],
                  (std::vector<RenderComponent*>{swatch}))
            << c.layer;

        // Removal has to use the layer where the component was entered. Looking in layer 7 would
        // find nothing and leave a pointer to a deleted component in the old list.
        swatch->layer = 7;  // changed while in the layer
        swatch->gameObject->destroy();
        updateScene();

        EXPECT_TRUE(RenderManager::instance().layers[c.entered].empty()) << c.layer;
        EXPECT_TRUE(RenderManager::instance().layers[7].empty()) << c.layer;
    }
}

TEST_F(RenderManagerTest, ComponentDeletedFromItsObjectLeavesItsLayer) {
    Swatch* swatch = addSwatch(0, red);
    updateScene();

    // Deletes the swatch directly, with neither destroy nor setActive before it, so leaving the
    // layer must also work from the deletion itself. The swatch pointer must not be used
    // afterwards.
    swatch->gameObject->components.clear();

    EXPECT_TRUE(layerZero().empty());
    EXPECT_EQ(canvas.drawLayers().getPixel(20, 20), sf::Color::Black);
}

TEST_F(RenderManagerTest, FrameLoopDrawsTheLayersIntoTheWindow) {
    auto app = world.startApplication(160, 120);
    addSwatch(0, red, fullSquare, 3);
    addSwatch(0, green, {20, 0, 40, 40}, 4);
    // Lets the two swatches join before the frame is rendered.
    world.step(*app, sf::Time::Zero);

    app->render();
    sf::Texture shown;
    ASSERT_TRUE(shown.create(160, 120));
    // Copies the window's pixels, which is why the texture is created in the window's size.
    shown.update(*app->window);
    const sf::Image image = shown.copyToImage();

    EXPECT_EQ(image.getPixel(10, 10), red);
    // x 30 lies in both areas, 0 to 39 and 20 to 59, so the swatch of layer 4 must win.
    EXPECT_EQ(image.getPixel(30, 10), green);
    EXPECT_EQ(image.getPixel(100, 100), sf::Color::Black);
}

TEST(RenderManagerExitTest, ObjectsStillLiveAtProgramExitLeaveTheLayersSafely) {
    // A run that ends without leaving its screen (an exception reaching the
    // program entry) deletes the remaining objects among the program-exit
    // cleanups; their components must not reach a layer list that is gone.
    // A fresh process, not a fork: a fork inherits locks held by the GL and
    // audio threads at that moment, and its exit cleanups could wait on them forever.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestWorld world;
    // The statement runs in a child process, which the threadsafe style starts by running the test
    // again from its beginning. std::exit does not destroy local objects, so world is not torn
    // down and the swatch is still there when the exit cleanups begin.
    EXPECT_EXIT(
        {
            addSwatch(0, red);
            updateScene();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
