/*
 * Checks how a match's events and state turn into shakes, particles, sounds and label sizes, first
 * on the effects alone and then in the running match screen. A test starts the effects with its
 * options, hands them a state and a frame's events through play, and reads back the shake, the
 * particle count or the names a listener on the sound manager heard. The clock, popups and scores
 * are sized and coloured by dress, called after play. Several cases rest on one rule: a frame
 * played again starts nothing new, since a match can go back to a saved state and advance once
 * more.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>
#include <algorithm>
#include <string>
#include <vector>

#include "core/LogicalControls.hpp"
#include "core/SoundManager.hpp"
#include "match/MatchEffects.hpp"
#include "match/MatchWorld.hpp"
#include "scene/RenderManager.hpp"
#include "settings/CurrentSettings.hpp"
#include "sim/SimArena.hpp"
#include "support/TestWorld.hpp"

namespace {

using Kind = sim::MatchEvent::Kind;
using Subject = sim::MatchEvent::Subject;

// Subject, slot and position are the same in every event made here, so several throws in one list
// are told apart by their frame alone.
sim::MatchEvent event(Kind kind, Subject subjectKind, std::uint32_t frame, int points = 0,
                      bool tripled = false) {
    sim::MatchEvent e;
    e.kind = kind;
    e.subjectKind = subjectKind;
    e.frame = frame;
    e.subject = 3;
    e.slot = 0;
    e.points = points;
    e.tripled = tripled;
    e.position = {700.f, 400.f};
    return e;
}

// Two minutes on the clock, nobody scoring.
sim::MatchState quietState() {
    sim::MatchState state;
    // At 60 frames a second this is 120 s, far above the ten seconds at which the countdown
    // starts, so no red clock or tick mixes into a test that leaves it alone.
    state.framesLeft = 7200;
    return state;
}

class MatchEffectsTest : public ::testing::Test {
protected:
    // The frames' shakes, one frame each, from the events then nothing.
    std::vector<sf::Vector2f> shakes(const std::vector<sim::MatchEvent>& events, int frames) {
        std::vector<sf::Vector2f> seen;
        // Only this play gets the events. The later ones pass an empty list, so a shake they show
        // is carried over: 20 frames mean one play with events, 19 without, and 20 offsets
        // returned.
        effects.play(state, events);
        seen.push_back(effects.shake());
        for (int i = 1; i < frames; ++i) {
            effects.play(state, {});
            seen.push_back(effects.shake());
        }
        return seen;
    }
    // Counts the frames whose offset is not exactly zero, which gives the length of a shake in
    // frames. A frame where the shake crosses zero is left out, so the tests compare the count
    // with zero or an upper limit, not an exact length.
    static int shaken(const std::vector<sf::Vector2f>& frames) {
        int count = 0;
        for (const sf::Vector2f& s : frames) {
            count += s != sf::Vector2f() ? 1 : 0;
        }
        return count;
    }

    // Declared before the effects, so it is built before them and destroyed after them.
    TestWorld world;
    sim::MatchState state = quietState();
    MatchEffects effects;
};

TEST_F(MatchEffectsTest, EachEventStartsItsEffectsOnceHoweverOftenItsFrameIsPlayed) {
    const std::vector<sim::MatchEvent> frame = {
        event(Kind::KnifeCarries, Subject::Bird, 10),
        event(Kind::BirdDelivered, Subject::Bird, 10, 3, true),
        event(Kind::PointsScored, Subject::Knife, 10, 12)};
    effects.start({});
    effects.play(state, frame);
    const std::size_t particles = effects.particles().count();
    EXPECT_GT(particles, 0u);
    EXPECT_EQ(effects.started(), 3u);
    // Runs the shake of the 12 points to its end. Without this, a remainder of the first shake
    // would be taken for a second one further down.
    const std::vector<sf::Vector2f> first = shakes({}, MatchEffects::longestShake);

    // The same frame again, as after loading a state saved before it.
    const std::size_t before = effects.particles().count();
    effects.play(state, frame);
    EXPECT_EQ(effects.started(), 3u);
    // The count may fall as particles die, but a rise would mean that the repeated events had
    // thrown out new ones.
    EXPECT_LE(effects.particles().count(), before);
    EXPECT_EQ(shaken(shakes({}, MatchEffects::longestShake)), 0) << "no second shake";
    EXPECT_GT(shaken(first), 0);
}

TEST_F(MatchEffectsTest, AFramePlayedAgainFromASavedStateStartsNothingTwice) {
    sim::MatchConfig config;
    config.frames = sim::matchFrames(10);
    sim::MatchSimulation match(gameArena(), config);
    sim::MatchSimulation::Inputs inputs{};
    inputs[0].axes[controls::aimYAxis] = 100;
    int sounds = 0;
    SoundManager::instance().playListener = [&sounds](const std::string&) { ++sounds; };
    SoundManager::instance().loadSound("../assets/Sound/click.wav", "knife");
    effects.start({});
    std::vector<std::uint8_t> saved;
    // Up to the first frame that does something: a throw.
    for (int frame = 0; frame < 60 && match.events().empty(); ++frame) {
        // The button is up on even frames and down on odd ones, so there is a fresh press every
        // second frame. The inputs keep their last value after the loop, which lets the same frame
        // be advanced again below.
        inputs[0].held = frame % 2 == 0 ? 0 : 1u << controls::throwButton;
        // Saved before each advance, so when the loop ends the buffer holds the state just before
        // the frame with the throw, not the one after it.
        match.save(saved);
        match.advance(inputs);
    }
    ASSERT_FALSE(match.events().empty());
    effects.play(match.state(), match.events());
    const std::size_t started = effects.started();
    EXPECT_EQ(sounds, 1) << "the throw";
    match.load(saved);
    // Plays the throw's frame a second time from the loaded state, so the simulation reports its
    // events anew and the effects have to recognise them.
    match.advance(inputs);
    effects.play(match.state(), match.events());
    EXPECT_EQ(effects.started(), started);
    EXPECT_EQ(sounds, 1);
}

TEST_F(MatchEffectsTest, BigDeliveriesShakeTheSceneBrieflyAndScreenShakeOffShakesNothing) {
    struct Case {
        int points;
        bool shakeOn;
        bool shakes;
    };
    // The limit lies between 4 and 5 points. The last case has plenty of points but the option
    // off, so only the option can keep the scene still.
    for (const Case c : {Case{4, true, false}, Case{5, true, true}, Case{40, true, true},
                         Case{40, false, false}}) {
        SCOPED_TRACE(std::to_string(c.points) + (c.shakeOn ? " on" : " off"));
        // Each case reuses frame 20, so the start has to forget the events already played, or the
        // later cases would pass for repeats and not shake.
        effects.start({c.shakeOn, false});
        const auto frames = shakes({event(Kind::PointsScored, Subject::Knife, 20, c.points)}, 20);
        EXPECT_EQ(shaken(frames) > 0, c.shakes);
        EXPECT_LE(shaken(frames), MatchEffects::longestShake) << "120 ms at most";
        // The 20 frames outlast the longest shake, so the scene must be back in its place by now.
        EXPECT_EQ(RenderManager::instance().offset, sf::Vector2f());
    }
    // The scene is drawn where the shake has it, and in its place once cleared.
    effects.start({});
    effects.play(state, {event(Kind::PointsScored, Subject::Knife, 20, 40)});
    effects.play(state, {});
    EXPECT_NE(RenderManager::instance().offset, sf::Vector2f());
    EXPECT_EQ(RenderManager::instance().offset, effects.shake());
    effects.clear();
    EXPECT_EQ(RenderManager::instance().offset, sf::Vector2f());
}

TEST_F(MatchEffectsTest, ReducedFlashesToneTheBurstDown) {
    const auto brightness = [this](bool reduced) {
        effects.start({true, reduced});
        effects.play(state, {event(Kind::BirdDelivered, Subject::Bird, 30, 6, true)});
        sf::RenderTexture picture;
        picture.create(160, 120);
        // Centred on the event's position and as large as the texture, so one world unit covers
        // one pixel and the burst falls in the middle of the picture.
        sf::View view({700.f, 400.f}, {160.f, 120.f});
        picture.setView(view);
        // On black, the summed colour values come from the effects alone.
        picture.clear(sf::Color::Black);
        effects.draw(picture);
        // The texture's contents are complete only after display, so the copy has to come later.
        picture.display();
        const sf::Image image = picture.getTexture().copyToImage();
        double sum = 0.0;
        for (unsigned y = 0; y < image.getSize().y; ++y) {
            for (unsigned x = 0; x < image.getSize().x; ++x) {
                const sf::Color c = image.getPixel(x, y);
                sum += c.r + c.g + c.b;
            }
        }
        return sum;
    };
    const double full = brightness(false);
    const double reduced = brightness(true);
    EXPECT_GT(full, 0.0);
    EXPECT_LT(reduced, full / 2.0);
}

TEST_F(MatchEffectsTest, TheEffectsSoundsVaryALittleAndATripledDeliverySoundsItsOwn) {
    SoundManager& sound = SoundManager::instance();
    std::vector<std::string> played;
    sound.playListener = [&played](const std::string& name) { played.push_back(name); };
    for (const char* name : {"knife", "blood", "tripled", "hit"}) {
        sound.loadSound("../assets/Sound/click.wav", name);
    }
    effects.start({});
    std::vector<sim::MatchEvent> frame;
    for (std::uint32_t i = 0; i < 12; ++i) {
        // A frame of its own makes each throw a separate event; twelve voices then give the random
        // pitch enough chances to spread.
        frame.push_back(event(Kind::KnifeThrown, Subject::Knife, 40 + i));
    }
    frame.push_back(event(Kind::BirdDelivered, Subject::Bird, 60, 2, false));
    frame.push_back(event(Kind::BirdDelivered, Subject::Bird, 61, 6, true));
    testing::internal::CaptureStderr();
    effects.play(state, frame);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(played.size(), frame.size());
    // Entries 0 to 11 are the throws, so 12 is the plain delivery and 13 the tripled one.
    EXPECT_EQ(played[12], "blood");
    EXPECT_EQ(played[13], "tripled");
    // Both start beyond the allowed range of 0.94 to 1.06, on the wrong side, so the first voice
    // replaces them.
    float lowest = 2.f;
    float highest = 0.f;
    const float knifeVolume = 80.f * SoundManager::effectsShare;
    for (const auto& voice : sound.sounds) {
        lowest = std::min(lowest, voice->getPitch());
        highest = std::max(highest, voice->getPitch());
        EXPECT_LE(voice->getVolume(), knifeVolume + 0.01f) << "never louder than mixed";
    }
    EXPECT_GE(lowest, 0.94f - 1e-4f);
    EXPECT_LE(highest, 1.06f + 1e-4f);
    EXPECT_GT(highest - lowest, 0.02f) << "the pitch varies";
}

TEST_F(MatchEffectsTest, TheCountdownStartsWhenTheClockShowsTenSeconds) {
    ui::Label clock;
    clock.setText("0 : 11");
    effects.start({});
    std::array<PointPopup, 2> popups;
    // Neither the board nor the popups are filled in, so dress has to accept them bare.
    Scoreboard board;
    state.framesLeft = 11 * 60;
    effects.play(state, {});
    effects.dress(&clock, popups, board);
    EXPECT_FALSE(effects.countdown().running());
    EXPECT_EQ(clock.getTextColor(), sf::Color::White);
    EXPECT_EQ(clock.getScale(), 1.f);
    // 10.98 s shows "0 : 10".
    state.framesLeft = 11 * 60 - 1;
    effects.play(state, {});
    effects.dress(&clock, popups, board);
    EXPECT_TRUE(effects.countdown().running());
    EXPECT_GT(clock.getTextColor().r, 200);
    EXPECT_LT(clock.getTextColor().g, 100);
    EXPECT_GT(clock.getScale(), 1.f);
}

TEST_F(MatchEffectsTest, EachNewSecondOfTheCountdownTicksOnce) {
    SoundManager& sound = SoundManager::instance();
    int ticks = 0;
    sound.playListener = [&ticks](const std::string& name) { ticks += name == "tick" ? 1 : 0; };
    sound.loadSound("../assets/Sound/click.wav", "tick");
    effects.start({});
    // The shown second first reads 10 at 659 frames and 1 at 119. From 59 down it reads 0, which
    // must stay silent, or the count would be 11.
    for (int left = 12 * 60; left >= 0; --left) {
        state.framesLeft = left;
        effects.play(state, {});
        // A frame played again shows the same second: no tick of its own.
        effects.play(state, {});
    }
    EXPECT_EQ(ticks, 10) << "at 10 down to 1";
}

TEST_F(MatchEffectsTest, APopupGrowsOvershootsAndSettlesAndAScoreBumpsWhenItChanges) {
    effects.start({});
    std::array<PointPopup, 2> popups;
    popups[0].label = ui::Label::create("+5");
    popups[0].active = true;
    Scoreboard board;
    ui::Gui gui;
    board.build(gui, {"P1", "P2"}, sf::FloatRect(900.f, 0.f, 100.f, 40.f));
    std::vector<float> popupScales;
    std::vector<float> scoreScales;
    for (int frame = 0; frame < 40; ++frame) {
        if (frame == 2) {
            // The score changes before play and dress, so the bump must already show in this
            // frame's entry, scoreScales[2], while entry 1 is still at rest.
            state.players[0].score = 5;
        }
        effects.play(state, {});
        // Set by hand, as no match runs here to advance it. The last frame gives 39/60 = 0.65 s,
        // by which time the popup has to be settled.
        popups[0].shownFor = sf::seconds(static_cast<float>(frame) / 60.f);
        effects.dress(nullptr, popups, board);
        popupScales.push_back(popups[0].label->getScale());
        scoreScales.push_back(board.scoreLabel(0)->getScale());
    }
    EXPECT_LT(popupScales.front(), 1.f);
    EXPECT_GT(*std::max_element(popupScales.begin(), popupScales.end()), 1.1f);
    EXPECT_NEAR(popupScales.back(), 1.f, 0.02f);
    EXPECT_EQ(scoreScales[1], 1.f);
    EXPECT_GT(scoreScales[2], 1.2f);
    EXPECT_EQ(scoreScales.back(), 1.f);
    EXPECT_EQ(board.scoreLabel(1)->getScale(), 1.f);
}

}  // namespace

namespace {

// The effects as the match screen shows them, in the real frame loop.
class MatchScreenEffectsTest : public ::testing::Test {
protected:
    // Changes a copy of the current settings, so the other values stay as they are. Call it before
    // the match starts.
    void shakeSetting(bool on) {
        Settings next = CurrentSettings::instance().values();
        next.screenShake = on;
        CurrentSettings::instance().change(next);
    }
    // A knife of slot 0 that ended with the points, as after a delivery.
    void knifeEnding(int points) {
        // Writes straight into the running match's state, so a match must have been started. The
        // knife is reset first, then left doomed with its body disabled, and the following frames
        // score it.
        sim::KnifeState& knife = match.state().knives[0];
        knife = sim::KnifeState{};
        knife.alive = true;
        knife.generation = 1;
        knife.thrower = 0;
        knife.points = points;
        knife.hitPosition = knife.body.position = {900.f, 300.f};
        knife.body.enabled = false;
        knife.doomed = true;
    }
    // The frames of the knife's hold and the shake after it: any shake seen.
    bool shakeSeen() {
        bool seen = false;
        for (int frame = 0; frame < 20; ++frame) {
            match.frame();
            // Looks after every frame and remembers, since the shake is over again before the loop
            // ends and the last offset alone would miss it.
            seen = seen || RenderManager::instance().offset != sf::Vector2f();
        }
        return seen;
    }

    MatchWorld match;
};

TEST_F(MatchScreenEffectsTest, ABigDeliveryShakesTheSceneUnlessScreenShakeIsOff) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        shakeSetting(on);
        match.startQuietMatch();
        knifeEnding(12);
        EXPECT_EQ(shakeSeen(), on);
        EXPECT_EQ(match.game().effects().options().screenShake, on);
        match.endMatch();
        EXPECT_EQ(RenderManager::instance().offset, sf::Vector2f());
        // Goes back to the bench and runs a frame there, so the second pass starts its match from
        // outside the game screen, as the first did.
        match.states().switchState("bench");
        match.frame();
    }
}

TEST_F(MatchScreenEffectsTest, TheClockTurnsRedAndGrowsWhenItShowsTenSeconds) {
    match.startQuietMatch();
    // A frame takes one off before the clock is drawn: 661 becomes 660, exactly 11 s, and the next
    // frame 659, or 10.98 s, which reads 10.
    match.state().framesLeft = 11 * 60 + 1;
    match.frame();
    const auto clock = match.game().gui.get<ui::Label>("timer");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->getText(), "0 : 11");
    EXPECT_EQ(clock->getScale(), 1.f);
    const sf::Color white = clock->getTextColor();
    match.frame();
    EXPECT_EQ(clock->getText(), "0 : 10");
    EXPECT_GT(clock->getScale(), 1.f);
    EXPECT_NE(clock->getTextColor(), white);
    EXPECT_TRUE(match.game().effects().countdown().running());
}

}  // namespace
