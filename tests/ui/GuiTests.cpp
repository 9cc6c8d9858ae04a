/*
 * Draws widgets into off-screen pictures, reads the pixels back and compares them with the sizes
 * and colours that were set. The two helpers carry most of this: one turns a gui into an image,
 * the other reduces an image to the rectangle that was painted. Other tests cover lookup by name,
 * font loading errors, mouse coordinates and the drawing order in a running application. The font
 * path belongs to ui::DefaultFont and not to a gui, so a test that changes it sets it again before
 * it ends.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include "core/Letterbox.hpp"
#include "core/StateManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/RenderComponent.hpp"
#include "support/RealAssets.hpp"
#include "support/ScratchFolder.hpp"
#include "support/ScriptedState.hpp"
#include "support/TestWorld.hpp"
#include "ui/ControlGlyph.hpp"
#include "ui/DefaultFont.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"
#include "ui/TextLayout.hpp"

namespace {

// The smallest rectangle holding every pixel that differs from the background.
sf::IntRect inkBounds(const sf::Image& image, sf::Color background) {
    // The start values lie beyond the possible pixels, so the first differing pixel sets all four
    // edges. A right edge still at -1 means that no pixel differed.
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    for (unsigned y = 0; y < image.getSize().y; ++y) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            if (image.getPixel(x, y) != background) {
                left = std::min(left, int(x));
                top = std::min(top, int(y));
                right = std::max(right, int(x));
                bottom = std::max(bottom, int(y));
            }
        }
    }
    if (right < 0) {
        return {};
    }
    // Both edges are inclusive, hence the + 1: ink in columns 10 to 109 is 100 wide.
    return {left, top, right - left + 1, bottom - top + 1};
}

// Paints the gui on black, so black parts of a widget count as background in the image. The
// texture lives only inside this call: the gui needs a new target before it is drawn again.
sf::Image render(ui::Gui& gui, unsigned width, unsigned height) {
    sf::RenderTexture target;
    EXPECT_TRUE(target.create(width, height));
    target.clear(sf::Color::Black);
    gui.setTarget(target);
    gui.draw();
    // SFML finishes the texture's contents in display(), so it has to come before the copy.
    target.display();
    return target.getTexture().copyToImage();
}

TEST(LabelTest, AutoSizeFollowsTheTextAndATextSizeChange) {
    auto label = ui::Label::create();
    EXPECT_EQ(label->getFullSize(), sf::Vector2f(0, 0));

    label->setText("Player 2 won");
    const sf::Vector2f small = label->getFullSize();
    label->setTextSize(60);
    const sf::Vector2f large = label->getFullSize();
    label->setText("Player 2 won, with 37 Points!");
    const sf::Vector2f longer = label->getFullSize();

    EXPECT_GT(small.x, 0);
    // Doubling needs a default text size below about 30, since the label was just set to 60.
    EXPECT_GT(large.x, 2 * small.x);
    EXPECT_GT(large.y, 2 * small.y);
    EXPECT_GT(longer.x, large.x);
    EXPECT_EQ(longer.y, large.y);

    // The text is set after the size on purpose: a label still following its text would grow past
    // 10 x 20 here.
    label->setSize(10, 20);
    label->setText("anything at all");
    EXPECT_EQ(label->getFullSize(), sf::Vector2f(10, 20)) << "a fixed size ends auto-size";
}

TEST(LabelTest, CentringOnTheFullSizePutsTheInkAroundThePoint) {
    ui::Gui gui;
    auto label = ui::Label::create("Both won, with 0 Points!");
    label->setTextSize(40);
    const sf::Vector2f size = label->getFullSize();
    // The position is the top left corner, so half the size is taken off the point (320, 120). A
    // label 400 wide would run from 120 to 520.
    label->setPosition(320 - size.x / 2, 120 - size.y / 2);
    gui.add(label, "Winner");

    const sf::IntRect ink = inkBounds(render(gui, 640, 240), sf::Color::Black);

    // Stops here when nothing was drawn, because the bounds of an empty rectangle say nothing
    // about centring.
    ASSERT_GT(ink.width, 0);
    // One pixel of slack on each side allows for int() dropping the fraction and for letter edges
    // that fall between pixels.
    EXPECT_GE(ink.left, int(320 - size.x / 2) - 1);
    EXPECT_LE(ink.left + ink.width, int(320 + size.x / 2) + 1);
    EXPECT_GE(ink.top, int(120 - size.y / 2) - 1);
    EXPECT_LE(ink.top + ink.height, int(120 + size.y / 2) + 1);
    EXPECT_NEAR(ink.left + ink.width / 2.0, 320, 3);
    EXPECT_NEAR(ink.width, size.x, 4) << "the full size is the text's width";
}

TEST(GuiTest, GetFindsAWidgetByNameAndTypeAndRemoveAllEmptiesTheGui) {
    ui::Gui gui;
    auto timer = ui::Label::create("1 : 59");
    gui.add(timer, "timer");
    gui.add(ui::TextBox::create(), "play");

    EXPECT_EQ(gui.get<ui::Label>("timer"), timer);
    // The name exists but belongs to a Label, so asking for another type gives null, just like the
    // unknown name below.
    EXPECT_EQ(gui.get<ui::TextBox>("timer"), nullptr);
    EXPECT_EQ(gui.get<ui::Label>("P1Points"), nullptr);

    gui.removeAllWidgets();
    EXPECT_EQ(gui.get<ui::Label>("timer"), nullptr);
    EXPECT_EQ(gui.widgetCount(), 0u);
}

TEST(GuiTest, TextBoxDrawsItsBackgroundBorderAndTextAndHiddenWidgetsDrawNothing) {
    ui::Gui gui;
    auto box = ui::TextBox::create();
    box->setText("Play");
    box->setSize(100, 60);
    box->setTextSize(30);
    box->setPosition(10, 10);
    box->setBackgroundColor(sf::Color::Blue);
    box->setBorderColor(sf::Color::Green);
    box->setTextColor(sf::Color::White);
    gui.add(box, "play");
    auto hidden = ui::Label::create("hidden");
    hidden->setPosition(150, 10);
    // Were it drawn, its ink at x = 150 would widen the painted area checked below, which has to
    // end with the box at x = 109.
    hidden->setVisible(false);
    gui.add(hidden, "hidden");

    const sf::Image image = render(gui, 200, 100);

    // The box covers columns 10 to 109 and rows 10 to 69. This pixel is in its first column, the
    // next one is inside near the lower right corner, and the third lies outside.
    EXPECT_EQ(image.getPixel(10, 40), sf::Color::Green);
    EXPECT_EQ(image.getPixel(100, 65), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(5, 5), sf::Color::Black);
    const sf::IntRect text = inkBounds(image, sf::Color::Blue);
    EXPECT_EQ(inkBounds(image, sf::Color::Black), sf::IntRect(10, 10, 100, 60));
    (void)text;
    bool white = false;
    // The search starts two pixels inside the box to stay off its border. One pure white pixel is
    // enough, as smoothed letter edges blend with the blue.
    for (unsigned x = 12; x < 108; ++x) {
        for (unsigned y = 12; y < 68; ++y) {
            white = white || image.getPixel(x, y) == sf::Color::White;
        }
    }
    EXPECT_TRUE(white) << "the caption's text is drawn";
}

TEST(GuiTest, MissingFontIsReportedOnceAndWidgetsGoOnWithoutText) {
    ui::DefaultFont::usePath("/nonexistent/DejaVuSans.ttf");
    // Capturing starts before the first label is made, so a report from the first use of the font
    // is caught.
    testing::internal::CaptureStderr();
    ui::Gui gui;
    auto label = ui::Label::create("P1 not connected");
    gui.add(label, "p1connect");
    const sf::Image image = render(gui, 64, 64);
    // A second text gives the missing font another chance to be reported, which the count below
    // must not show.
    label->setText("P1 connected");
    const std::string errors = testing::internal::GetCapturedStderr();

    // Both searches give the same place when the message occurs once, but also when it is absent.
    // The check for the path then rules out a silent failure.
    EXPECT_EQ(errors.find("Font could not be loaded"), errors.rfind("Font could not be loaded"));
    EXPECT_NE(errors.find("/nonexistent/DejaVuSans.ttf"), std::string::npos);
    EXPECT_EQ(label->getFullSize(), sf::Vector2f(0, 0));
    EXPECT_EQ(inkBounds(image, sf::Color::Black), sf::IntRect());
    ui::DefaultFont::usePath("");
}

TEST(GuiTest, AFontThatCannotBeLoadedStopsTheGameNamingTheFileAndWhy) {
    const ScratchFolder folder("fonts");
    // The path is relative, so the test has to run from a folder that sits beside assets.
    const std::string font = "../assets/Fonts/DejaVuSans.ttf";
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {
        {folder.path("missing.ttf"), "does not exist"},
        {folder.path(), "is a folder"},
        {folder.write("text.ttf", "no letters here\n"), "is not a font"},
        {folder.writeCutOf(font, "half.ttf"), "is not a font"},
        // Its table list is whole: the library opens it and finds the letter A.
        {folder.writeCutOf(font, "most.ttf", 0.95), "is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ui::DefaultFont::usePath(c.file);
        try {
            ui::DefaultFont::require();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            // The message must hold the path, one space and the reason in a row, such as
            // "missing.ttf does not exist" at the end of the folder's path.
            EXPECT_NE(std::string(error.what()).find(c.file + " " + c.reason), std::string::npos)
                << error.what();
        }
    }
    // After five failures a good file must still load: an earlier error may not stick once the
    // path changes.
    ui::DefaultFont::usePath(font);
    EXPECT_NO_THROW(ui::DefaultFont::require());
    EXPECT_NE(ui::DefaultFont::get(), nullptr);
    ui::DefaultFont::usePath("");
}

// Fills the whole window, in the topmost draw layer.
class Backdrop : public RenderComponent {
public:
    void draw(sf::RenderTarget& target) override {
        sf::RectangleShape fill(sf::Vector2f(target.getSize()));
        fill.setFillColor(sf::Color::Red);
        target.draw(fill);
    }
};

TEST(GuiTest, ScreenWidgetsAreDrawnAboveEveryDrawLayer) {
    CallLog log;
    TestWorld world;
    auto app = world.startApplication(200, 100);
    // A name of its own: the game's screens are already registered.
    auto owned = std::make_unique<ScriptedState>("screen", log);
    // The pointer is taken before the move, which leaves owned empty; the state is reached through
    // it afterwards.
    ScriptedState* menu = owned.get();
    StateManager::instance().addState("screen", std::move(owned));
    StateManager::instance().switchState("screen");
    auto caption = ui::TextBox::create();
    caption->setSize(40, 40);
    caption->setPosition(10, 10);
    caption->setBackgroundColor(sf::Color::Blue);
    menu->gui.add(caption, "play");
    auto backdrop = std::make_unique<GameObject>("backdrop");
    backdrop->addComponent(std::make_unique<Backdrop>())->layer = 99;
    GameObjectManager::instance().add(std::move(backdrop));

    world.step(*app, sf::milliseconds(10));
    app->render();
    sf::Texture grab;
    // Copying from a window needs a texture at least as large, so this size follows the one given
    // to startApplication.
    ASSERT_TRUE(grab.create(200, 100));
    grab.update(*app->window);
    const sf::Image image = grab.copyToImage();

    // The backdrop covers this point too, so blue means the caption was drawn after it. The second
    // pixel lies outside the caption and proves that the backdrop was drawn at all.
    EXPECT_EQ(image.getPixel(30, 30), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(150, 50), sf::Color::Red);
}

// Remembers where the last mouse press reached it.
class MouseRecorder : public ui::Widget {
public:
    sf::Vector2f getFullSize() const override { return {0, 0}; }
    void draw(sf::RenderTarget&) const override {}
    bool handleEvent(const sf::Event& event) override {
        if (event.type == sf::Event::MouseButtonPressed) {
            pressedAt = sf::Vector2i(event.mouseButton.x, event.mouseButton.y);
        }
        return false;
    }
    // Lies outside the picture, so a press that never arrives cannot pass for a real position.
    sf::Vector2i pressedAt{-1, -1};
};

// A 400 x 300 window showing an 800 x 450 picture: half size, bars of 37 and 38 rows.
TEST(GuiTest, WidgetsScaleWithThePictureAndTheMouseReachesThemInPictureCoordinates) {
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(400, 300));
    // The width decides the scale: 400 / 800 is 0.5, so 450 rows become 225 and the remaining 75
    // are split between the bars.
    target.setView(Letterbox::view({400, 300}, {800, 450}));
    ui::Gui gui;
    gui.setTarget(target);
    auto box = ui::TextBox::create();
    box->setSize(400, 200);
    box->setPosition(400, 250);
    box->setBackgroundColor(sf::Color::Blue);
    box->setBorderColor(sf::Color::Blue);
    gui.add(box, "box");
    auto recorder = std::make_shared<MouseRecorder>();
    gui.add(recorder, "mouse");

    target.clear(sf::Color::Black);
    gui.draw();
    target.display();
    const sf::Image image = target.getTexture().copyToImage();
    // Halving turns (400, 250) into (200, 125) and 400 x 200 into 200 x 100; the upper bar then
    // moves the box down by 37.
    EXPECT_EQ(inkBounds(image, sf::Color::Black), sf::IntRect(200, 37 + 125, 200, 100));

    sf::Event press;
    press.type = sf::Event::MouseButtonPressed;
    // The press is given in window pixels: row 187 less the bar of 37 is 150, and doubling (300,
    // 150) gives (600, 300).
    press.mouseButton = sf::Event::MouseButtonEvent{sf::Mouse::Left, 300, 37 + 150};
    gui.handleEvent(press);
    EXPECT_EQ(recorder->pressedAt, sf::Vector2i(600, 300));
}

// A control's mark shows its picture before its name, or the key's name on a
// key cap, at the size of the text around it; the reader's text is the words.
TEST(LabelTest, AControlMarkShowsItsPictureBeforeTheNameAndAKeyOnItsCap) {
    using ui::ControlGlyph;
    RealAssets assets;
    ui::DefaultFont::usePath("");
    constexpr unsigned size = 40;
    // Gives each text a gui of its own, so the pictures never share ink, and hands back the label
    // for its measurements.
    const auto shown = [](const std::string& text) {
        ui::Gui gui;
        auto label = ui::Label::create(text);
        label->setTextSize(size);
        label->setPosition(10, 10);
        gui.add(label, "label");
        return std::pair(label, render(gui, 700, 80));
    };
    const auto [plain, plainImage] = shown("Press Cross");
    const auto [marked, image] = shown("Press " + ControlGlyph::mark("ps-cross", "Cross"));
    EXPECT_EQ(marked->getText(), "Press Cross");
    // The picture is at least as wide as the text is high, so the mark adds 40 or more to the same
    // words.
    EXPECT_GE(marked->getFullSize().x, plain->getFullSize().x + size);
    EXPECT_EQ(marked->getFullSize().y, plain->getFullSize().y);
    // The cross's own light blue, between "Press " and "Cross", as tall as the text.
    // "Press" and a space, a third of the size at most.
    const float press = ui::TextLayout::measure("Press", size).x + size / 3.f;
    int blue = 0;
    // Reversed start values: if the strip stays black, the height comes out as 0 - 80 + 1 = -79
    // and the check fails.
    int top = 80, bottom = 0;
    for (unsigned y = 0; y < 80; ++y) {
        for (unsigned x = 0; x < 700; ++x) {
            const sf::Color c = image.getPixel(x, y);
            // White and grey have equal channels, so letters in those shades cannot have blue
            // above 200 and red below 170 at once.
            if (c.b > 200 && c.r < 170 && c.g > 140 && c.g < 200) {
                ++blue;
                // Taking the third off again gives the end of "Press" itself, counted from the
                // label's left edge at 10. The right limit allows the widest space plus one
                // picture.
                EXPECT_GT(x, 10 + press - size / 3.f) << "the picture comes before the name";
                EXPECT_LT(x, 10 + press + size) << "the picture comes before the name";
            }
            if (x > 10 + press && x < 10 + press + size && c != sf::Color::Black) {
                top = std::min(top, int(y));
                bottom = std::max(bottom, int(y));
            }
        }
    }
    // Without this, the position checks in the loop would pass when no blue pixel was found.
    EXPECT_GT(blue, 20);
    EXPECT_GE(bottom - top + 1, int(size) - 2) << "the picture is as tall as the text";

    // A key's name sits on a light cap that grows with it.
    const auto [enter, enterImage] = shown(ControlGlyph::mark(ControlGlyph::keyCap, "Enter"));
    const auto [backspace, unused] = shown(ControlGlyph::mark(ControlGlyph::keyCap, "Backspace"));
    EXPECT_EQ(enter->getText(), "Enter");
    // The cap must add more than half the text size, here 20 pixels, to the bare name.
    EXPECT_GT(enter->getFullSize().x, ui::TextLayout::measure("Enter", size).x + 0.5f * size);
    EXPECT_GT(backspace->getFullSize().x, enter->getFullSize().x);
    int light = 0;
    for (unsigned y = 0; y < 80; ++y) {
        for (unsigned x = 0; x < 700; ++x) {
            const sf::Color c = enterImage.getPixel(x, y);
            light += c.r > 220 && c.g > 220 && c.b > 200 ? 1 : 0;
        }
    }
    // A label 150 wide covers 150 x 40 = 6000 pixels, of which more than 2400 must be light; the
    // rest is left to the letters and edges.
    EXPECT_GT(static_cast<float>(light), 0.4f * enter->getFullSize().x * size)
        << "the name is written on the cap";
}

}  // namespace
