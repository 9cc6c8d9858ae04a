#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/SoundManager.hpp"
#include "support/RealAssets.hpp"
#include "support/ScratchFolder.hpp"
#include "support/TestWorld.hpp"

namespace {

// 80 and 400 samples of a square wave, 8 kHz mono.
const std::string click = "../assets/Sound/click.wav";
const std::string chime = "../assets/Sound/chime.wav";

// The null audio driver plays in real time, so a test never waits for a
// voice to end: it stops "finished" voices itself and loops "long" ones.
class SoundManagerTest : public ::testing::Test {
protected:
    std::vector<sf::Sound*> voices() const {
        std::vector<sf::Sound*> list;
        for (const auto& voice : sound.sounds) {
            list.push_back(voice.get());
        }
        return list;
    }

    TestWorld world;
    SoundManager& sound = SoundManager::instance();
};

TEST_F(SoundManagerTest, TheNullDriverCountsAsADeviceAndTheMusicPlays) {
    auto app = world.startApplication();
    EXPECT_TRUE(sound.hasDevice());
    ASSERT_NE(sound.music, nullptr);
    EXPECT_EQ(sound.music->getStatus(), sf::SoundSource::Playing);
    EXPECT_TRUE(sound.music->getLoop());
}

TEST_F(SoundManagerTest, EachEffectPlaysAtItsVolume) {
    const std::vector<std::pair<std::string, float>> volumes = {
        {"dash", 20.f}, {"knife", 80.f}, {"blood", 80.f}, {"bell", 100.f}};
    for (const auto& [name, volume] : volumes) {
        sound.loadSound(click, name);
        sound.playSound(name);

        ASSERT_FALSE(sound.sounds.empty());
        const sf::Sound& voice = *sound.sounds.back();
        EXPECT_NEAR(voice.getVolume(), volume * SoundManager::effectsShare, 0.01f) << name;
        EXPECT_EQ(voice.getBuffer(), sound.buffers.at(name).get()) << name;
    }
    EXPECT_EQ(sound.sounds.size(), volumes.size());
}

// A voice a match took back stops; the others play on, and a handle of
// none or of a voice gone stops nothing.
TEST_F(SoundManagerTest, AHandleStopsItsOwnVoiceAlone) {
    sound.loadSound(chime, "knife");
    const std::uint64_t first = sound.playSound("knife");
    const std::uint64_t second = sound.playSound("knife");
    ASSERT_NE(first, 0u);
    ASSERT_NE(first, second);
    for (const auto& voice : sound.sounds) {
        voice->setLoop(true);
    }
    sound.stopSound(second);
    sound.stopSound(0);
    sound.stopSound(second + 1);
    const std::vector<sf::Sound*> both = voices();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->getStatus(), sf::SoundSource::Playing);
    EXPECT_EQ(both[1]->getStatus(), sf::SoundSource::Stopped);
    EXPECT_EQ(sound.playSound("never loaded"), 0u);
}

TEST_F(SoundManagerTest, FirstBufferLoadedUnderANameStays) {
    testing::internal::CaptureStderr();
    sound.loadSound("../assets/Sound/missing.wav", "knife");
    testing::internal::GetCapturedStderr();
    sound.loadSound(click, "knife");
    sound.loadSound(chime, "blood");
    sound.loadSound(click, "blood");

    EXPECT_EQ(sound.buffers.size(), 2u);
    EXPECT_EQ(sound.buffers.at("knife")->getSampleCount(), 0u);
    EXPECT_EQ(sound.buffers.at("blood")->getSampleCount(), 400u);

    // An effect whose file could not be read still plays, silently.
    sound.playSound("knife");
    EXPECT_EQ(sound.sounds.size(), 1u);
}

TEST_F(SoundManagerTest, EveryBrokenSoundOrMusicGivesOneLineWithItsReason) {
    const ScratchFolder folder("broken-sounds");
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {
        {folder.path("missing.wav"), "does not exist"},
        {folder.path(), "is a folder"},
        {folder.write("text.ogg", "no sound here\n"), "is not a sound file"},
        {folder.writeCutOf(chime, "half.wav"), "is cut short"},
        {folder.writeCutOf(std::string(VESPERKIN_ASSETS_DIR) + "/Sound/dash1.flac", "half.flac"),
         "is cut short"},
        // The decoder plays a cut Ogg file as a shorter sound without a word.
        {folder.writeCutOf(std::string(VESPERKIN_ASSETS_DIR) + "/Sound/drawKnife1.ogg", "half.ogg"),
         "is cut short"},
    };
    ASSERT_TRUE(sound.hasDevice());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStderr();
        sound.loadSound(c.file, c.file);
        const std::string soundErrors = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(sound.playMusic(c.file, 10.f));
        const std::string musicErrors = testing::internal::GetCapturedStderr();

        for (const std::string& errors : {soundErrors, musicErrors}) {
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
            EXPECT_NE(errors.find(c.file + " " + c.reason), std::string::npos) << errors;
        }
        EXPECT_EQ(sound.buffers.at(c.file)->getSampleCount(), 0u);
    }
    for (const std::string& whole :
         {click, RealAssets::path("Sound/drawKnife1.ogg"), RealAssets::path("Sound/dash1.flac")}) {
        EXPECT_EQ(SoundManager::soundFault(whole), "") << whole;
    }
}

TEST_F(SoundManagerTest, NameNeverLoadedIsReportedAndPlaysNothing) {
    testing::internal::CaptureStderr();
    sound.playSound("dash");
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(errors, "sound not loaded: dash\n");
    EXPECT_TRUE(sound.sounds.empty());
}

TEST_F(SoundManagerTest, AtMost256VoicesArePending) {
    sound.loadSound(click, "knife");
    // OpenAL's default of 256 sources is shared with the music, so the last
    // voice gets no source of its own; SFML's complaints about it are not checked.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 256; ++i) {
        sound.playSound("knife");
    }
    const std::vector<sf::Sound*> full = voices();
    sound.playSound("knife");
    const std::vector<sf::Sound*> afterDropped = voices();
    sound.sounds.front()->stop();
    sound.releaseFinishedSound();
    sound.playSound("knife");
    const std::vector<sf::Sound*> afterRelease = voices();
    sound.reset();
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(full.size(), 256u);
    EXPECT_EQ(afterDropped, full);
    ASSERT_EQ(afterRelease.size(), 256u);
    EXPECT_EQ(afterRelease[0], full[1]);
}

class SoundReleaseTest : public SoundManagerTest {
protected:
    void SetUp() override {
        testing::internal::CaptureStderr();
        app = world.startApplication();
        testing::internal::GetCapturedStderr();
        // Under a name of its own: the intro has already loaded the game's effects.
        sound.loadSound(chime, "chime");
        for (int i = 0; i < 3; ++i) {
            sound.playSound("chime");
        }
        started = voices();
    }

    // The voices still pending after each of the next frames.
    std::vector<std::vector<sf::Sound*>> pendingAfterFrames(int frames) {
        std::vector<std::vector<sf::Sound*>> pending;
        for (int i = 0; i < frames; ++i) {
            world.step(*app, sf::milliseconds(16));
            pending.push_back(voices());
        }
        return pending;
    }

    std::unique_ptr<Application> app;
    std::vector<sf::Sound*> started;
};

TEST_F(SoundReleaseTest, FinishedVoicesAreReleasedOnePerFrameOldestFirst) {
    for (sf::Sound* voice : started) {
        voice->stop();
    }

    const auto pending = pendingAfterFrames(4);

    using Voices = std::vector<sf::Sound*>;
    EXPECT_EQ(pending[0], (Voices{started[1], started[2]}));
    EXPECT_EQ(pending[1], (Voices{started[2]}));
    EXPECT_EQ(pending[2], Voices{});
    EXPECT_EQ(pending[3], Voices{});
}

TEST_F(SoundReleaseTest, PlayingVoiceAtTheFrontHoldsBackFinishedOnes) {
    // Started again once it loops: however long ago the set-up played it,
    // it is playing now and does not end by itself.
    started[0]->setLoop(true);
    started[0]->play();
    started[1]->stop();
    started[2]->stop();

    for (const auto& pending : pendingAfterFrames(5)) {
        EXPECT_EQ(pending, started);
    }
    ASSERT_EQ(started[0]->getStatus(), sf::SoundSource::Playing);

    started[0]->stop();
    const auto pending = pendingAfterFrames(3);
    EXPECT_EQ(pending[0].size(), 2u);
    EXPECT_EQ(pending[1].size(), 1u);
    EXPECT_TRUE(pending[2].empty());
}

TEST_F(SoundReleaseTest, VoicesTheDeviceHasNotFinishedEndByTheGameClock) {
    // Paused, the device never finishes them: as when a tool runs the game
    // clock far faster than the device plays. The chime lasts 50 ms; the
    // game clock lets it go a second after that, one voice per update.
    for (sf::Sound* voice : started) {
        voice->pause();
    }
    using Voices = std::vector<sf::Sound*>;

    for (const auto& pending : pendingAfterFrames(4)) {
        EXPECT_EQ(pending, started);
    }
    // 1044 ms after the voices started: just short of their end by the clock.
    world.step(*app, sf::milliseconds(980));
    EXPECT_EQ(voices(), started);
    EXPECT_EQ(pendingAfterFrames(3),
              (std::vector<Voices>{{started[1], started[2]}, {started[2]}, {}}));
}

TEST_F(SoundReleaseTest, ALoopingVoiceNeverEndsByTheGameClock) {
    started[0]->setLoop(true);
    started[0]->pause();
    started[1]->stop();
    started[2]->stop();

    world.step(*app, sf::seconds(5));
    for (const auto& pending : pendingAfterFrames(3)) {
        EXPECT_EQ(pending, started);
    }
}

// Without any audio device the game says so once and makes no sound object:
// no voices, no buffers, no music, and not one line from OpenAL or the system's
// audio library, which otherwise print a score of their own while OpenAL looks
// for a device. Either no backend at all, or ALSA tried where the default
// device names nothing (as on a machine without a sound card). Runs in a fresh
// process, since OpenAL picks its device once per process.
struct NoDevice {
    const char* name;
    const char* drivers;
    // ALSA's whole configuration, or null to leave ALSA alone.
    const char* alsaConfig;
};

void PrintTo(const NoDevice& setup, std::ostream* out) {
    *out << setup.name;
}

class SoundWithoutDeviceDeathTest : public ::testing::TestWithParam<NoDevice> {};

TEST_P(SoundWithoutDeviceDeathTest, OneLineThenSilence) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScratchFolder folder("no-audio-device");
    const std::string alsoftConf = folder.write(
        "alsoft.conf", std::string("[general]\ndrivers = ") + GetParam().drivers + "\n");
    const std::string alsaConf =
        GetParam().alsaConfig != nullptr ? folder.write("asound.conf", GetParam().alsaConfig) : "";
    EXPECT_EXIT(
        {
            setenv("ALSOFT_CONF", alsoftConf.c_str(), 1);
            if (!alsaConf.empty()) {
                setenv("ALSA_CONFIG_PATH", alsaConf.c_str(), 1);
            }
            testing::internal::CaptureStderr();
            TestWorld world;
            auto app = world.startApplication();
            SoundManager& sound = SoundManager::instance();
            sound.loadSound(click, "dash");
            for (int frame = 0; frame < 5; ++frame) {
                sound.playSound("dash");
                sound.playSound("knife");
                world.runFrames(*app, 1, sf::milliseconds(16));
            }
            const bool nothingMade =
                sound.sounds.empty() && sound.buffers.empty() && sound.music == nullptr;
            const bool noDevice = !sound.hasDevice();
            const std::string errors = testing::internal::GetCapturedStderr();
            const std::string line = "no audio device: playing without sound\n";
            const bool oneLine = errors.find(line) != std::string::npos &&
                                 errors.find(line) == errors.rfind(line) &&
                                 errors.find("OpenAL") == std::string::npos &&
                                 errors.find("AL lib") == std::string::npos &&
                                 errors.find("ALSA") == std::string::npos &&
                                 errors.find("audio device\n") == std::string::npos;
            std::cerr << errors;
            std::exit(nothingMade && noDevice && oneLine ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "no audio device: playing without sound");
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SoundWithoutDeviceDeathTest,
    ::testing::Values(NoDevice{"NoBackend", "none", nullptr},
                      NoDevice{"AlsaWithoutCard", "alsa",
                               "pcm.!default { type plug slave.pcm \"nowhere\" }\n"}),
    [](const ::testing::TestParamInfo<NoDevice>& info) { return info.param.name; });

}  // namespace

// The players' volumes change what plays at once, on top of each effect's
// own volume and the mix's headroom.
TEST_F(SoundManagerTest, ThePlayersVolumesChangeTheMusicAndThePlayingVoicesAtOnce) {
    sound.loadSound(click, "knife");
    ASSERT_TRUE(sound.playMusic(chime, 75.f));
    sound.playSound("knife");
    sound.sounds.back()->setLoop(true);

    sound.setEffectsVolume(50.f);
    sound.setMusicVolume(30.f);
    EXPECT_NEAR(sound.sounds.back()->getVolume(), 80.f * 0.5f * SoundManager::effectsShare, 0.01f);
    EXPECT_NEAR(sound.music->getVolume(), 75.f * 0.3f * SoundManager::musicShare, 0.01f);
    sound.dimMusic(true);
    EXPECT_NEAR(sound.music->getVolume(), 75.f * 0.3f * SoundManager::musicShare / 4.f, 0.01f);

    sound.setEffectsVolume(0.f);
    sound.playSound("knife");
    EXPECT_EQ(sound.sounds.back()->getVolume(), 0.f);
    sound.setMusicVolume(250.f);
    EXPECT_EQ(sound.musicVolume(), 100.f) << "clamped";
}
