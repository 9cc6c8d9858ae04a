#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>
#include <optional>
#include <string>

// One rumble of a pad: its motors, each from 0 to 1, for a while.
struct RumblePulse {
    float low = 0.f;
    float high = 0.f;
    // The motors in the triggers, where the pad has them, by what the
    // trigger does: the pad's settings say which is left and which right.
    float dashTrigger = 0.f;
    float throwTrigger = 0.f;
    int milliseconds = 0;
};

// Whatever holds a player slot and speaks the game's logical controls
// (core/LogicalControls.hpp). Gamepads are one kind.
class InputDevice {
public:
    virtual ~InputDevice() = default;

    // What the menu shows for it, e.g. "Xbox Wireless Controller".
    virtual std::string name() const = 0;
    // False once the device went away; it reads as all at rest then.
    virtual bool connected() const = 0;
    // Reads this frame's logical buttons.
    virtual void poll() = 0;
    // This frame's buttons become the previous ones.
    virtual void snapshotButtons() = 0;
    // True in the one frame in which the logical button went down.
    virtual bool buttonPressed(int button) const = 0;
    // True while the logical button is down.
    virtual bool buttonHeld(int /*button*/) const { return false; }
    // True in the one frame in which any of its logical buttons went down.
    virtual bool anyButtonPressed() const = 0;
    // Position of a logical axis in [-100, 100].
    virtual float axisPosition(int axis) const = 0;
    // For a device that aims with a pointer: the point, in the picture's
    // coordinates (those of objects and widgets), its player aims towards.
    // Empty while it aims with the aim axes.
    virtual std::optional<sf::Vector2f> aimPoint() const { return std::nullopt; }
    // The device itself; for one that stands in front of another (an online
    // match's delayed device), the one behind it, e.g. to ask what kind it is.
    virtual const InputDevice& innermost() const { return *this; }
    // True for a device a person may take the slot from, as the computer.
    virtual bool yieldsSlot() const { return false; }
    // A device that can rumble does; others ignore it.
    virtual void rumble(const RumblePulse&) {}
    // A device with a light shows its player's colour while seated, and
    // goes dark when it leaves (no colour).
    virtual void showSeat(std::optional<sf::Color>) {}
};
