/*
 * Checks the opening of the game: what the intro loads and plays, the pictures of intro and
 * credits, and the timers that lead on to the menu. The fixture has the intro showing already, so
 * most tests only run frames and ask showing() where they are. Time comes from the test's clock,
 * which makes the change of screen fall in an exact frame. The last test does without the fixture
 * and starts its own application in a directory without assets, to read what is reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/SoundManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/SpriteRenderer.hpp"
#include "screens/IntroState.hpp"
#include "screens/ScreenTest.hpp"

namespace {

class IntroCreditsTest : public ScreenTest {
protected:
    // Null when there is no such object and also when it has no sprite. The pointer is good only
    // while that screen's objects live, so fetch it again after a change of screen.
    SpriteRenderer* picture(const std::string& objectName) {
        GameObject* object = GameObjectManager::instance().find(objectName);
        return object != nullptr ? object->getComponent<SpriteRenderer>() : nullptr;
    }
};

TEST_F(IntroCreditsTest, IntroLoadsTheEffectsAndStartsTheLoopingMusic) {
    SoundManager& sound = SoundManager::instance();
    EXPECT_EQ(sound.buffers.size(), 6u);
    for (const char* effect : {"knife", "dash", "blood", "hit", "tripled", "tick"}) {
        EXPECT_EQ(sound.buffers.count(effect), 1u) << effect;
    }
    ASSERT_NE(sound.music, nullptr);
    EXPECT_EQ(sound.music->getStatus(), sf::SoundSource::Playing);
    EXPECT_TRUE(sound.music->getLoop());
    // SFML counts volume from 0 to 100; the music gets its share of a setting of 75.
    EXPECT_FLOAT_EQ(sound.music->getVolume(), 75.f * SoundManager::musicShare);
}

TEST_F(IntroCreditsTest, EachPictureFillsTheScreenFromTheTopLeft) {
    frame();
    SpriteRenderer* start = picture("background");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->filename, "start.png");
    EXPECT_EQ(start->layer, 0);
    EXPECT_EQ(start->gameObject->getPosition(), sf::Vector2f(0, 0));
    EXPECT_EQ(start->gameObject->getScale(), sf::Vector2f(1, 1));

    enter("credits");
    // Both screens call their picture "background", so this must be checked before the next frame,
    // in which the credits' own picture appears under the same name.
    EXPECT_EQ(GameObjectManager::instance().find("background"), nullptr)
        << "the intro's picture is gone";
    frame();
    SpriteRenderer* credits = picture("background");
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->filename, "credits.png");
    EXPECT_EQ(credits->layer, 0);
    EXPECT_EQ(credits->gameObject->getPosition(), sf::Vector2f(0, 0));
}

TEST_F(IntroCreditsTest, CreditsFollowTwoSecondsAfterTheFirstFrameAndTheMenuTwoAfterThat) {
    // Two seconds are 120.005 frames of 16666 microseconds: a timer of 2 s
    // falls due in the 121st frame after the one that set it.
    const auto frames = [this](int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    };
    // A slow start: the two seconds count from the first frame, not from init.
    world.clock.advance(sf::seconds(5));
    frame();
    // After the frame that sets the timer, 120 more make 1,999,920 microseconds, 80 short of two
    // seconds; the 121st brings 2,016,586 and the change.
    frames(120);
    EXPECT_TRUE(showing("intro"));
    frame();
    EXPECT_TRUE(showing("credits"));

    // The credits' own two seconds start with their first frame, the next one.
    frames(121);
    EXPECT_TRUE(showing("credits"));
    frame();
    EXPECT_TRUE(showing("menu"));
}

TEST_F(IntroCreditsTest, NoInputShortensIntroOrCredits) {
    world.pads.connect(0, xbox);
    world.pads.connect(1, playstation);
    for (PadButton button :
         {PadButton::South, PadButton::East, PadButton::West, PadButton::North}) {
        // These buttons stay down on both pads for the whole test, through both screens.
        world.pads.setButton(0, button, true);
        world.pads.setButton(1, button, true);
    }
    frame();
    // Thirty rounds of two frames take about one second, half of the intro's time, with two fresh
    // key presses in each round.
    for (int i = 0; i < 30; ++i) {
        pressKey(sf::Keyboard::Space);
        pressKey(sf::Keyboard::Return);
        frame();
        releaseKey(sf::Keyboard::Space);
        releaseKey(sf::Keyboard::Return);
        frame();
    }
    EXPECT_TRUE(showing("intro"));
    // Brings the total to about 2.2 seconds: past the intro's end and well inside the credits.
    wait(sf::seconds(1.2));
    ASSERT_TRUE(showing("credits"));
    for (int i = 0; i < 30; ++i) {
        pressKey(sf::Keyboard::Space);
        frame();
        releaseKey(sf::Keyboard::Space);
        frame();
    }
    EXPECT_TRUE(showing("credits"));
    // One more second of presses and this wait end at about 4.3 seconds, just after the credits
    // are due to finish.
    wait(sf::seconds(1.1));
    EXPECT_TRUE(showing("menu"));
}

TEST_F(IntroCreditsTest, EscapeStillClosesTheWindowDuringTheIntro) {
    frame();
    pressKey(sf::Keyboard::Escape);
    frame();
    EXPECT_FALSE(app->window->isOpen());
}

TEST_F(IntroCreditsTest, ScreensEnteredAgainStartNoSecondTimer) {
    frame();
    // Enough for both screens at two seconds each, with the few frames between them.
    wait(sf::seconds(4.2));
    ASSERT_TRUE(showing("menu"));

    enter("intro");
    // Well over two seconds: a timer started by this second visit would have moved on to the
    // credits by now.
    wait(sf::seconds(5));
    EXPECT_TRUE(showing("intro"));
    enter("credits");
    wait(sf::seconds(5));
    EXPECT_TRUE(showing("credits"));
}

// Without its files the intro names each missing one once, on standard
// error, and the game goes on in silence: music that cannot be opened is
// not played.
TEST(IntroMusicTest, EachMissingFileIsReportedOnceOnStandardError) {
    namespace fs = std::filesystem;
    const fs::path home = fs::current_path();
    // The assets are looked for in "../assets", so from "bin" the search ends in the test's own
    // folder, where no assets are put.
    const fs::path bare = fs::temp_directory_path() / "vesperkin-intro-test" / "bin";
    fs::create_directories(bare);
    fs::current_path(bare);

    TestWorld world;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto app = world.startApplication();
    // Three frames of 10 milliseconds stay far within the intro, so its picture is the only one
    // asked for.
    world.runFrames(*app, 3, sf::milliseconds(10));
    const std::string output = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    // The working directory belongs to the whole process; later tests need it back to find their
    // files.
    fs::current_path(home);

    EXPECT_EQ(output, "");
    for (const std::string file :
         {"Sound/drawKnife1.ogg", "Sound/dash1.flac", "Sound/blood.wav", "Sound/hit.wav",
          "Sound/tripled.wav", "Sound/tick.wav", "Sound/dark.wav", "start.png"}) {
        const std::string path = "../assets/" + file;
        EXPECT_NE(errors.find(path), std::string::npos) << file << "\n" << errors;
        // The first and the last place found are the same only if the path occurs once.
        EXPECT_EQ(errors.find(path), errors.rfind(path)) << file << "\n" << errors;
    }
    EXPECT_NE(errors.find("music cant be loaded: ../assets/Sound/dark.wav"), std::string::npos);
    // One line per file: eight files, eight lines.
    std::istringstream lines(errors);
    int fileLines = 0;
    for (std::string line; std::getline(lines, line);) {
        fileLines += line.find("../assets/") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(fileLines, 8) << errors;
    SoundManager& sound = SoundManager::instance();
    EXPECT_EQ(sound.music, nullptr);
    // The six effects keep their entries though none of their files could be read, while the music
    // pointer stays null.
    EXPECT_EQ(sound.buffers.size(), 6u);
}

}  // namespace
