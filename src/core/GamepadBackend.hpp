#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A pad's controls by where they sit on a standard pad, whatever its maker
// prints on them: South is Xbox A, PlayStation Cross.
enum class PadButton {
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};

enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };

// Names one connection of a pad; a pad plugged in again gets a new id.
using PadId = std::int32_t;

struct PadInfo {
    PadId id = -1;
    std::string name;
    // False for a pad the standard mappings do not know: it cannot play.
    bool mapped = false;
};

// Every gamepad query of the game goes through the installed backend: SDL's
// game-controller layer in the game, a scripted fake in tests.
class GamepadBackend {
public:
    virtual ~GamepadBackend() = default;

    // Takes in pads plugged in or pulled out since the last call and this
    // frame's button and axis states.
    virtual void refresh() = 0;
    // The connected pads, in the order they were connected.
    virtual std::vector<PadInfo> pads() const = 0;
    virtual bool isConnected(PadId pad) const = 0;
    // False for a pad that is not connected or not mapped.
    virtual bool isButtonPressed(PadId pad, PadButton button) const = 0;
    // Sticks in [-1, 1], right and down positive; triggers from 0 at rest to
    // 1 fully pressed. 0 for a pad that is not connected or not mapped.
    virtual float axisPosition(PadId pad, PadAxis axis) const = 0;

    // The hardware backend is made at the first use after useHardware.
    static GamepadBackend& current();
    static void install(std::unique_ptr<GamepadBackend> backend);
    static void useHardware();
};
