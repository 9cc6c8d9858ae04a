#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/GamepadBackend.hpp"

// Gamepads scripted by a test, in standard terms: nothing is connected until
// a test says so. Tests that need SDL's mappings plug in virtual pads instead.
class FakeGamepadBackend : public GamepadBackend {
public:
    struct Pad {
        PadInfo info;
        std::map<PadButton, bool> buttons;
        std::map<PadAxis, float> axes;
    };

    void refresh() override { ++refreshCount; }
    std::vector<PadInfo> pads() const override;
    bool isConnected(PadId pad) const override { return find(pad) != nullptr; }
    bool isButtonPressed(PadId pad, PadButton button) const override;
    float axisPosition(PadId pad, PadAxis axis) const override;
    // Every call is kept, repeats too (SDL would drop a repeat of a pulse still running).
    void rumble(PadId pad, float low, float high, int milliseconds) override {
        rumbles.push_back({pad, low, high, milliseconds});
    }

    // Plugs the pad in, after every connected one, all at rest.
    void connect(PadId pad, const std::string& name = "Test Pad", bool mapped = true);
    void disconnect(PadId pad);
    void setButton(PadId pad, PadButton button, bool down);
    // Sticks in [-1, 1], triggers in [0, 1].
    void setAxis(PadId pad, PadAxis axis, float position);

    int refreshCount = 0;
    struct Rumble {
        PadId pad;
        float low;
        float high;
        int milliseconds;
    };
    std::vector<Rumble> rumbles;

private:
    const Pad* find(PadId pad) const;
    Pad& at(PadId pad);

    std::vector<Pad> pads_;
};
