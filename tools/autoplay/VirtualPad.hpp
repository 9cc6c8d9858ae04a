#pragma once

#include <SDL_stdinc.h>

#include <string>
#include <vector>

#include "PadLayout.hpp"

struct _SDL_Joystick;

// A pad of a real pad's layout plugged into SDL as a virtual joystick, so
// that the game reads it through SDL's mapping layer like a real one.
// Holds SDL's joystick layer while it lives; unplugged when destroyed.
class VirtualPad {
public:
    // What the game sent to the pad's motors and light, as SDL passed it on.
    struct Feedback {
        enum class Kind { Rumble, TriggerRumble, Light };
        Kind kind;
        // Rumble: low and high motor; TriggerRumble: left and right; Light:
        // red, green and blue.
        int first;
        int second;
        int third = 0;
    };

    // Throws std::runtime_error when SDL cannot attach it.
    explicit VirtualPad(const PadLayout& layout);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    const PadLayout& layout() const { return layout_; }
    // SDL's instance id: the game's PadId for it.
    PadId id() const { return id_; }
    std::string guid() const;
    // The layout's mapping line for this pad as the community file writes
    // it; empty when the layout has none.
    std::string mappingLine() const;
    // Hands mappingLine to SDL, as a line in the environment or file would.
    void addMapping() const;

    // Everything at rest: buttons up, sticks centred, triggers released.
    // From here until send, buttons and axes set reach SDL only there.
    void releaseAll();
    void press(PadButton button, bool down);
    // A stick in [-1, 1].
    void setStick(PadAxis axis, float value);
    // A trigger from 0 (rest) to 1; a digital trigger is down past half.
    void setTrigger(PadAxis trigger, float value);
    // Tells SDL of the buttons and axes changed since it was last told: a bot
    // lets go of everything and takes hold again every frame, and every SDL
    // call takes its joystick lock.
    void send();

    // Everything the pad received since it was plugged in or last cleared.
    const std::vector<Feedback>& feedback() const { return feedback_; }
    void clearFeedback() { feedback_.clear(); }

private:
    void setButton(int button, bool down);
    void setAxis(int axis, Sint16 value);

    static int onRumble(void* pad, Uint16 low, Uint16 high);
    static int onTriggerRumble(void* pad, Uint16 left, Uint16 right);
    static int onLight(void* pad, Uint8 red, Uint8 green, Uint8 blue);

    const PadLayout& layout_;
    std::vector<Feedback> feedback_;
    // What SDL was last told, per raw button and axis; none until first told.
    std::vector<int> buttons_;
    std::vector<int> axes_;
    // What SDL is told at the next send.
    std::vector<int> wantedButtons_;
    std::vector<int> wantedAxes_;
    bool deferring_ = false;
    bool hatsCentred_ = false;
    int deviceIndex_ = -1;
    PadId id_ = -1;
    _SDL_Joystick* joystick_ = nullptr;
};
