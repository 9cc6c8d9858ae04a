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

// Whose names the pad's buttons carry, as SDL tells the pad's kind.
// Other pads are shown with the Xbox names, as most of them copy its layout.
enum class PadFamily { Xbox, PlayStation, PlayStation5, Nintendo, Other };

struct PadInfo {
    PadId id = -1;
    std::string name;
    // False for a pad the standard mappings do not know: it cannot play.
    bool mapped = false;
    PadFamily family = PadFamily::Other;
};

// A colour for a pad's light.
struct PadLight {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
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

    // Runs the pad's low- and high-frequency motors, each from 0 to 1, for
    // the time given; 0 and 0 stop them. Pads without motors ignore it.
    virtual void rumble(PadId, float /*low*/, float /*high*/, int /*milliseconds*/) {}
    // The same for the motors in the triggers, where the pad has them.
    virtual void rumbleTriggers(PadId, float /*left*/, float /*right*/, int /*milliseconds*/) {}
    // Lights the pad's light in the colour, where the pad has one.
    virtual void setLight(PadId, PadLight) {}

    // The hardware backend is made at the first use after useHardware.
    static GamepadBackend& current();
    static void install(std::unique_ptr<GamepadBackend> backend);
    static void useHardware();
};
