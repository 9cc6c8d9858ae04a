#pragma once

#include <array>
#include <map>

#include "core/GamepadBackend.hpp"

struct VendorTable;

// Two gamepads held by bots. A bot says what it wants in the game's logical
// terms (move, aim, confirm, throw, dash); the pad reports it as the physical
// buttons and axes a real pad of its vendor would, so the game reads it
// through its own vendor tables.
class BotPads : public GamepadBackend {
public:
    // What one bot holds this frame. Sticks in [-1, 1].
    struct Intent {
        float moveX = 0.f;
        float moveY = 0.f;
        float aimX = 0.f;
        float aimY = 0.f;
        bool confirm = false;
        bool throwKnife = false;
        bool dash = false;
    };

    explicit BotPads(unsigned int vendor, int padCount = 2);

    void refresh() override {}
    bool isConnected(unsigned int joystick) const override;
    unsigned int vendorId(unsigned int joystick) const override;
    bool isButtonPressed(unsigned int joystick, unsigned int button) const override;
    float axisPosition(unsigned int joystick, sf::Joystick::Axis axis) const override;

    void hold(unsigned int joystick, const Intent& intent);
    void releaseAll();

private:
    struct Pad {
        std::map<unsigned int, bool> buttons;
        std::map<int, float> axes;
    };
    void restTriggers(Pad& pad) const;
    void pressLogical(Pad& pad, int logicalButton, bool down) const;
    void setLogicalAxis(Pad& pad, int logicalAxis, float value) const;

    unsigned int vendor_;
    int padCount_;
    const VendorTable* table_;
    std::array<Pad, sf::Joystick::Count> pads_;
};
