#pragma once

#include <SFML/System/Time.hpp>
#include <map>
#include <string>
#include <vector>

#include "scene/Animation.hpp"
#include "scene/SpriteRenderer.hpp"

// A sprite sheet cut into equal frames, showing one named animation at a time.
// Creators add every animation and play one before the component joins.
class AnimationComponent : public SpriteRenderer {
public:
    // The frame is centred on the owner's position.
    AnimationComponent(std::string filename, int frameWidth, int frameHeight);

    // Stores (or replaces) the animation under its name; fps of 0 or less never steps.
    void addAnimation(const std::string& name, std::vector<int> frames, float fps, bool loop);
    // Makes the named animation current and running; its frame shows from the next step.
    // An unknown name is reported on standard error and changes nothing.
    void play(const std::string& name);

    // Cuts the frames out of the loaded sheet and shows the current one.
    void start() override;
    // At most one frame step per update; the time left over is carried.
    void update(sf::Time dt) override;

    // Time gathered toward the next step, shared by all animations.
    sf::Time elapsed;
    bool stopped = true;
    Animation* current = nullptr;
    // Map nodes never move, so `current` stays valid when an animation is replaced.
    std::map<std::string, Animation> animations;
    int frameWidth;
    int frameHeight;

private:
    void cutFrames();
    void showCurrentFrame();
};
