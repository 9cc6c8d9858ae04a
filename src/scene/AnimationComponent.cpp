/*
 * Plays named animations cut from one sprite sheet. addAnimation only stores frame numbers; start
 * turns them into texture rectangles once the sheet is loaded, and update steps the current
 * animation and shows its rectangle. So animations must be added before start, or they have no
 * rectangles to show.
 */
#include "scene/AnimationComponent.hpp"

#include <cmath>
#include <iostream>

#include "scene/TextureCache.hpp"

AnimationComponent::AnimationComponent(std::string filename, int frameWidth, int frameHeight)
    : SpriteRenderer(std::move(filename)), frameWidth(frameWidth), frameHeight(frameHeight) {
    setOrigin(frameWidth * 0.5f, frameHeight * 0.5f);
}

void AnimationComponent::addAnimation(const std::string& name, std::vector<int> frames, float fps,
                                      bool loop) {
    Animation animation;
    animation.name = name;
    // 8 fps gives 0.125 s a frame. NaN and infinite rates also end up at zero, which update takes
    // as never stepping.
    animation.frameTime = (fps > 0 && std::isfinite(fps)) ? sf::seconds(1 / fps) : sf::Time::Zero;
    animation.loop = loop;
    animation.frames = std::move(frames);
    animations[name] = std::move(animation);
}

void AnimationComponent::play(const std::string& name) {
    // Actors ask every frame for the animation that is most likely playing.
    if (current != nullptr && current->name == name) {
        stopped = false;
        return;
    }
    auto found = animations.find(name);
    if (found == animations.end()) {
        std::cerr << "Animation not found: " << name << '\n';
        return;
    }
    // Neither the frame index nor elapsed is reset, so an animation returned to goes on from the
    // frame it last held.
    current = &found->second;
    stopped = false;
}

void AnimationComponent::start() {
    cutFrames();
    showCurrentFrame();
}

void AnimationComponent::update(sf::Time dt) {
    // The zero check also keeps the modulo below from dividing by zero.
    if (stopped || current == nullptr || current->frameTime <= sf::Time::Zero) {
        return;
    }
    elapsed += dt;
    if (elapsed < current->frameTime) {
        return;
    }
    // Whole frame times beyond the first are dropped: with 100 ms frames, 250 ms gathered makes
    // one step and carries 50 ms.
    elapsed = sf::microseconds(elapsed.asMicroseconds() % current->frameTime.asMicroseconds());
    const int frameCount = static_cast<int>(current->frames.size());
    if (current->currentFrame + 1 < frameCount) {
        ++current->currentFrame;
    } else if (current->loop) {
        current->currentFrame = 0;
    } else {
        stopped = true;
    }
    showCurrentFrame();
}

void AnimationComponent::cutFrames() {
    if (texture == nullptr) {
        return;
    }
    if (TextureCache::instance().isPlaceholder(*texture)) {
        // A missing sheet shows one frame's size of the checker.
        setTextureRect(sf::IntRect(0, 0, frameWidth, frameHeight));
        return;
    }
    const sf::Vector2u sheet = TextureCache::instance().pictureSize(*texture);
    const int sheetWidth = static_cast<int>(sheet.x);
    const int sheetHeight = static_cast<int>(sheet.y);
    // A sheet that cannot hold one frame gets no frames:
    // the sprite keeps showing the whole sheet.
    if (frameWidth <= 0 || frameHeight <= 0 || sheetWidth < frameWidth ||
        sheetHeight < frameHeight) {
        return;
    }
    // At least 1 after the checks above. On a sheet 128 wide with 32x32 frames there are 4 per
    // row, so frame 6 is column 2, row 1, at (64, 32).
    const int framesPerRow = sheetWidth / frameWidth;
    for (auto& [name, animation] : animations) {
        animation.rects.clear();
        for (int frame : animation.frames) {
            animation.rects.emplace_back(frameWidth * (frame % framesPerRow),
                                         frameHeight * (frame / framesPerRow), frameWidth,
                                         frameHeight);
        }
    }
}

void AnimationComponent::showCurrentFrame() {
    // Without rectangles the sprite keeps the texture rectangle it has, as for a placeholder or a
    // sheet that is too small.
    if (current == nullptr || current->currentFrame < 0 ||
        current->currentFrame >= static_cast<int>(current->rects.size())) {
        return;
    }
    setTextureRect(current->rects[static_cast<std::size_t>(current->currentFrame)]);
}
