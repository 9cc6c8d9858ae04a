#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "online/OnlineMatch.hpp"
#include "online/OnlineState.hpp"
#include "replay/ReplaysState.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/RenderManager.hpp"
#include "scene/SpriteRenderer.hpp"
#include "screens/EndState.hpp"
#include "screens/MenuState.hpp"
#include "screens/ScreenTest.hpp"
#include "support/Contrast.hpp"
#include "support/RealAssets.hpp"
#include "support/ScratchFolder.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"

namespace {

// The menu's highlight, the one text colour that cannot reach 4.5 : 1 even on
// black; it only marks large text, which needs 3 : 1.
const sf::Color highlight(205, 8, 41, 255);
// Text of 24 pixels and more is large.
constexpr unsigned int largeText = 24;

// The screens dressed in the crypt, each entered as the game enters it.
class BackdropTest : public ScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        enterElsewhere();
        // The intro's picture, added before any frame, joined the scene after the intro had
        // gone: an empty scene to start from.
        frame();
        GameObjectManager::instance().clear();
        screenAs<OnlineState>("online").recentHostsFile = scratch.path("recent-hosts.txt");
        screenAs<ReplaysState>("replays").folder = scratch.path();
        EndState& end = screenAs<EndState>("end");
        end.winnerName = "Player 2";
        end.resultLine = "Player 2 (computer, hard) won, 37 to 12";
        end.playersLine = "Player 1: keyboard and mouse  \xC2\xB7  Player 2: computer (hard)";
    }
    void TearDown() override { OnlineMatch::instance().leave(); }

    SpriteRenderer* backdrop() {
        GameObject* object = GameObjectManager::instance().find("backdrop");
        return object != nullptr ? object->getComponent<SpriteRenderer>() : nullptr;
    }

    ScratchFolder scratch{"backdrop"};
};

TEST_P(BackdropTest, TheCryptLiesBehindEverythingOfTheScreenUntilItIsLeft) {
    enter(GetParam());
    frame();
    SpriteRenderer* picture = backdrop();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->filename, "backdrop.png");
    EXPECT_EQ(picture->gameObject->getPosition(), sf::Vector2f(0, 0));
    EXPECT_EQ(picture->gameObject->getScale(), sf::Vector2f(1, 1));
    // Drawn first: the lowest layer, first in its order.
    EXPECT_EQ(picture->layer, 0);
    RenderManager::instance().sortLayers();
    ASSERT_FALSE(RenderManager::instance().layers[0].empty());
    EXPECT_EQ(RenderManager::instance().layers[0].front(), picture);
    EXPECT_EQ(GameObjectManager::instance().findAll("backdrop").size(), 1u);

    enter("elsewhere");
    EXPECT_EQ(backdrop(), nullptr) << GetParam() << " left its backdrop behind";
    enter(GetParam());
    frame();
    EXPECT_EQ(GameObjectManager::instance().findAll("backdrop").size(), 1u)
        << "entered again, " << GetParam() << " shows one backdrop";
}

// Each text against the brightest pixel of the crypt behind it (under its box's own
// background, if it has one): 4.5 : 1, the large highlighted entries 3 : 1.
TEST_P(BackdropTest, EveryTextStandsOutFromTheCryptBehindIt) {
    sf::Image crypt;
    ASSERT_TRUE(crypt.loadFromFile(RealAssets::path("backdrop.png")));
    ASSERT_EQ(crypt.getSize(), sf::Vector2u(1920, 1080));
    // Both seats taken, so the menu's bottom corners name them in the highlight.
    world.pads.connect(0, xbox);
    world.pads.connect(1, playstation);
    InputManager::instance().bindPads();
    screenAs<MenuState>("menu").notice = "The online session ended: the other game left";
    enter(GetParam());
    frame();
    // The boxes drawn so far that fill their area, such as the shade behind a panel.
    std::vector<ui::TextBox::Ptr> covers;
    int measured = 0;
    for (const std::string& name : current()->gui.names()) {
        std::string text;
        sf::Color colour;
        unsigned int size = 0;
        ui::Widget* widget = nullptr;
        ui::TextBox::Ptr box = current()->gui.get<ui::TextBox>(name);
        if (auto label = current()->gui.get<ui::Label>(name)) {
            text = label->getText();
            colour = label->getTextColor();
            size = label->getTextSize();
            widget = label.get();
        } else if (box != nullptr) {
            text = box->getText();
            colour = box->getTextColor();
            size = box->getTextSize();
            widget = box.get();
        }
        if (widget == nullptr || !widget->isVisible()) {
            continue;
        }
        if (box != nullptr && box->getBackgroundColor().a > 0) {
            covers.push_back(box);
        }
        if (text.empty()) {
            continue;
        }
        const sf::Vector2f at = widget->getPosition();
        const sf::Vector2f extent = widget->getFullSize();
        const int left = std::clamp(static_cast<int>(at.x), 0, 1919);
        const int top = std::clamp(static_cast<int>(at.y), 0, 1079);
        const int right = std::clamp(static_cast<int>(std::ceil(at.x + extent.x)), left + 1, 1920);
        const int bottom = std::clamp(static_cast<int>(std::ceil(at.y + extent.y)), top + 1, 1080);
        sf::Color brightest = sf::Color::Black;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                sf::Color pixel =
                    crypt.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
                const sf::Vector2f point(x + 0.5f, y + 0.5f);
                for (const ui::TextBox::Ptr& cover : covers) {
                    if (cover->contains(point)) {
                        pixel = contrast::over(pixel, cover->getBackgroundColor());
                    }
                }
                if (contrast::luminance(pixel) > contrast::luminance(brightest)) {
                    brightest = pixel;
                }
            }
        }
        const sf::Color opaque(colour.r, colour.g, colour.b);
        const bool large = colour == highlight;
        if (large) {
            EXPECT_GE(size, largeText) << GetParam() << ": " << name << " \"" << text << "\"";
        }
        ++measured;
        EXPECT_GE(contrast::ratio(opaque, brightest), large ? 3.0 : 4.5)
            << GetParam() << ": " << name << " \"" << text << "\" in (" << int(colour.r) << ", "
            << int(colour.g) << ", " << int(colour.b) << ") over (" << int(brightest.r) << ", "
            << int(brightest.g) << ", " << int(brightest.b) << ") at (" << left << ", " << top
            << ")-(" << right << ", " << bottom << ")";
    }
    EXPECT_GT(measured, 1) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Screens, BackdropTest,
                         ::testing::Values("menu", "settings", "online", "replays", "end"));

}  // namespace
