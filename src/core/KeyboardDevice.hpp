#pragma once

#include "core/KeyboardLayout.hpp"
#include "core/LogicalDevice.hpp"

// A keyboard player, with or without the mouse, as an input device: the
// game's logical controls read from the InputManager's keys and mouse
// through a layout. Walking keys give the move axes (full deflection, as a
// pad's stick pushed to its edge); aim keys give one of eight directions,
// kept after they are let go so a throw needs no key held; moving the mouse
// switches aiming to the pointer until an aim key is pressed again.
class KeyboardDevice : public LogicalDevice {
public:
    explicit KeyboardDevice(const KeyboardLayout& layout) : layout(layout) {}

    std::string name() const override { return layout.name; }
    bool connected() const override { return true; }
    void poll() override;
    float axisPosition(int axis) const override;
    std::optional<sf::Vector2f> aimPoint() const override;

    const KeyboardLayout& layout;

private:
    sf::Vector2i heldDirection(const std::vector<KeyboardLayout::KeyDirection>& keys) const;
    bool held(const KeyboardLayout::ButtonSource& source) const;
    void pollAim();

    sf::Vector2i walk_;
    sf::Vector2f aim_;
    bool aimingWithPointer_ = false;
};
