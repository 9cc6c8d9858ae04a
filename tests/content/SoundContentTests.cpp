/*
 * Checks the game's real sound files by loading them and measuring what comes out. The effects go
 * through the shared SoundManager and are judged by its decoded buffers. The music is opened for
 * its length, then read sample by sample to judge the seam where its loop closes.
 */
#include <gtest/gtest.h>

#include <SFML/Audio/InputSoundFile.hpp>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/SoundManager.hpp"
#include "support/RealAssets.hpp"
#include "support/TestWorld.hpp"

namespace {

class SoundContentTest : public ::testing::Test {
protected:
    RealAssets assets;
    TestWorld world;
    SoundManager& sound = SoundManager::instance();
};

TEST_F(SoundContentTest, EveryEffectLoadsIsShortAndIsHeard) {
    const struct {
        const char* name;
        const char* file;
    } effects[] = {{"knife", "../assets/Sound/drawKnife1.ogg"},
                   {"dash", "../assets/Sound/dash1.flac"},
                   {"blood", "../assets/Sound/blood.wav"},
                   {"hit", "../assets/Sound/hit.wav"},
                   {"tripled", "../assets/Sound/tripled.wav"},
                   {"tick", "../assets/Sound/tick.wav"}};
    for (const auto& effect : effects) {
        // The capture has to start before loadSound and end right after it, so that only this
        // file's complaints count.
        testing::internal::CaptureStderr();
        sound.loadSound(effect.file, effect.name);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << effect.file;

        const sf::SoundBuffer& buffer = *sound.buffers.at(effect.name);
        ASSERT_GT(buffer.getSampleCount(), 0u) << effect.file;
        EXPECT_GT(buffer.getDuration(), sf::Time::Zero) << effect.file;
        EXPECT_LT(buffer.getDuration(), sf::seconds(1)) << effect.file;
        const sf::Int16* samples = buffer.getSamples();
        const auto loudest =
            std::max_element(samples, samples + buffer.getSampleCount(),
                             [](sf::Int16 a, sf::Int16 b) { return std::abs(a) < std::abs(b); });
        // Samples are signed, so loudness is a magnitude; the limit is 32767 / 4 = 8191, a quarter
        // of full scale.
        EXPECT_GT(std::abs(*loudest), 32767 / 4) << effect.file;
    }
}

TEST_F(SoundContentTest, MusicOpensLastsHalfAMinuteAndStaysSmall) {
    sf::Music music;
    ASSERT_TRUE(music.openFromFile("../assets/Sound/dark.wav"));
    EXPECT_GE(music.getDuration(), sf::seconds(30));
    EXPECT_LT(std::filesystem::file_size(RealAssets::path("Sound/dark.wav")), 3u * 1024 * 1024);
}

TEST_F(SoundContentTest, MusicLoopsWithoutAClick) {
    // Played in a loop, the last samples run into the first ones. A click is a sudden jump
    // there: the seam's curvature (second difference) must look like the music's own.
    sf::InputSoundFile file;
    ASSERT_TRUE(file.openFromFile(RealAssets::path("Sound/dark.wav")));
    // With one channel, neighbours in the array are neighbours in time, which curve() relies on.
    ASSERT_EQ(file.getChannelCount(), 1u);
    std::vector<sf::Int16> samples(static_cast<std::size_t>(file.getSampleCount()));
    ASSERT_EQ(file.read(samples.data(), samples.size()), samples.size());
    const std::size_t n = samples.size();
    ASSERT_GT(n, 3u);

    // A straight run such as 10, 12, 14 gives 0, while a jump such as 10, 12, 100 gives 86. The
    // samples widen to int, so the sum cannot overflow.
    auto curve = [&](std::size_t before, std::size_t at, std::size_t after) {
        return std::abs(samples[before] - 2 * samples[at] + samples[after]);
    };
    std::vector<int> inside;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        inside.push_back(curve(i - 1, i, i + 1));
    }
    // The index stays below the size. With 1000 curves it is 990, so at most nine are larger than
    // the limit.
    const auto p99 = inside.begin() + static_cast<long>(inside.size() * 99 / 100);
    std::nth_element(inside.begin(), p99, inside.end());

    EXPECT_LE(curve(n - 2, n - 1, 0), *p99);
    EXPECT_LE(curve(n - 1, 0, 1), *p99);
    EXPECT_GT(*p99, 0) << "the music is silent";
}

}  // namespace
