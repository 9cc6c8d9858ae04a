/*
 * Attaches a virtual joystick shaped by a PadLayout to SDL and drives its raw buttons, axes and
 * hats. Presses, stick moves and trigger pulls are looked up in the layout, turned into raw
 * numbers and stored as wanted state; send then passes on just what differs from what SDL was last
 * told. releaseAll opens a deferral that send closes, and outside one a stored change is sent at
 * once. In the other direction SDL calls the static callbacks, which append to the feedback list.
 * The layout is held by reference, so it must outlive the pad.
 */
#include "VirtualPad.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/SdlGamepadBackend.hpp"

namespace {

// Never a raw value: SDL has not been told yet.
constexpr int untold = -1000000;

// Scales the two halves apart because Sint16 reaches one further down than up: -1 gives -32768, 1
// gives 32767, and 0.5 gives 16383.5, rounded away from zero to 16384. The clamp keeps the cast in
// range.
Sint16 rawAxis(float value) {
    const float clamped = std::clamp(value, -1.f, 1.f);
    return static_cast<Sint16>(clamped < 0.f ? std::lround(clamped * 32768.f)
                                             : std::lround(clamped * 32767.f));
}

}  // namespace

VirtualPad::VirtualPad(const PadLayout& layout) : layout_(layout) {
    SdlGamepadBackend::prepareSdl(SdlGamepadBackend::Devices::VirtualOnly);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        throw std::runtime_error(std::string("SDL's joystick layer did not start: ") +
                                 SDL_GetError());
    }
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = static_cast<Uint16>(layout.axes);
    desc.nbuttons = static_cast<Uint16>(layout.buttons);
    desc.nhats = static_cast<Uint16>(layout.hats);
    desc.vendor_id = layout.vendor;
    desc.product_id = layout.product;
    desc.name = layout.name.c_str();
    // Motors in the body and the triggers, and a light, as a DualSense has.
    desc.userdata = this;
    // SDL hands userdata, this object, to the callbacks, so the pad must stay at one address while
    // it is attached.
    desc.Rumble = &VirtualPad::onRumble;
    desc.RumbleTriggers = &VirtualPad::onTriggerRumble;
    desc.SetLED = &VirtualPad::onLight;
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ >= 0) {
        id_ = SDL_JoystickGetDeviceInstanceID(deviceIndex_);
        joystick_ = SDL_JoystickOpen(deviceIndex_);
    }
    // Null after a failed attach as well as after a failed open. The destructor does not run when
    // a constructor throws, so the joystick layer is given back here, once the error text has been
    // copied.
    if (joystick_ == nullptr) {
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        throw std::runtime_error("the virtual pad \"" + layout.key +
                                 "\" could not be plugged in: " + error);
    }
    // Sized before releaseAll, as setButton and setAxis store only indices within these lists.
    // With every entry still untold here, the send below finds a difference everywhere and reports
    // the full rest state.
    buttons_.assign(static_cast<std::size_t>(std::max(layout.buttons, 0)), untold);
    axes_.assign(static_cast<std::size_t>(std::max(layout.axes, 0)), untold);
    wantedButtons_.assign(buttons_.size(), untold);
    wantedAxes_.assign(axes_.size(), untold);
    releaseAll();
    send();
}

VirtualPad::~VirtualPad() {
    SDL_JoystickClose(joystick_);
    // Looks the device up again by instance id, since a device index can shift when other devices
    // come or go.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id_) {
            SDL_JoystickDetachVirtual(index);
            break;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Returning 0 tells SDL that the effect was accepted.
int VirtualPad::onRumble(void* pad, Uint16 low, Uint16 high) {
    static_cast<VirtualPad*>(pad)->feedback_.push_back({Feedback::Kind::Rumble, low, high});
    return 0;
}

int VirtualPad::onTriggerRumble(void* pad, Uint16 left, Uint16 right) {
    static_cast<VirtualPad*>(pad)->feedback_.push_back(
        {Feedback::Kind::TriggerRumble, left, right});
    return 0;
}

int VirtualPad::onLight(void* pad, Uint8 red, Uint8 green, Uint8 blue) {
    static_cast<VirtualPad*>(pad)->feedback_.push_back({Feedback::Kind::Light, red, green, blue});
    return 0;
}

std::string VirtualPad::guid() const {
    // Room for 32 hex digits and the closing zero.
    char text[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), text, sizeof text);
    return text;
}

// The layout's mapping has to end in a comma, as the platform field is joined straight on: "a:b0,"
// becomes "a:b0,platform:Linux,".
std::string VirtualPad::mappingLine() const {
    return layout_.mapping.empty() ? "" : guid() + "," + layout_.mapping + "platform:Linux,";
}

void VirtualPad::addMapping() const {
    // SDL returns 1 for a new mapping and 0 for an updated one, so just a negative result is an
    // error.
    if (!layout_.mapping.empty() && SDL_GameControllerAddMapping(mappingLine().c_str()) < 0) {
        throw std::runtime_error("SDL refused the mapping of the virtual pad \"" + layout_.key +
                                 "\": " + SDL_GetError());
    }
}

void VirtualPad::setButton(int button, bool down) {
    const int state = down ? SDL_PRESSED : SDL_RELEASED;
    // The cast turns a negative index into a huge one, so one comparison covers both ends. An
    // index outside the list bypasses the wanted state and goes straight to SDL, even during a
    // deferral.
    const auto at = static_cast<std::size_t>(button);
    if (at < wantedButtons_.size()) {
        wantedButtons_[at] = state;
        if (!deferring_) {
            send();
        }
        return;
    }
    SDL_JoystickSetVirtualButton(joystick_, button, static_cast<Uint8>(state));
}

void VirtualPad::setAxis(int axis, Sint16 value) {
    const auto at = static_cast<std::size_t>(axis);
    if (at < wantedAxes_.size()) {
        wantedAxes_[at] = value;
        if (!deferring_) {
            send();
        }
        return;
    }
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
}

// A button let go by releaseAll and pressed again before send compares equal here and costs no SDL
// call.
void VirtualPad::send() {
    deferring_ = false;
    for (std::size_t at = 0; at < wantedButtons_.size(); ++at) {
        if (wantedButtons_[at] != buttons_[at]) {
            SDL_JoystickSetVirtualButton(joystick_, static_cast<int>(at),
                                         static_cast<Uint8>(wantedButtons_[at]));
            buttons_[at] = wantedButtons_[at];
        }
    }
    for (std::size_t at = 0; at < wantedAxes_.size(); ++at) {
        if (wantedAxes_[at] != axes_[at]) {
            SDL_JoystickSetVirtualAxis(joystick_, static_cast<int>(at),
                                       static_cast<Sint16>(wantedAxes_[at]));
            axes_[at] = wantedAxes_[at];
        }
    }
}

// Sets every axis to 0 first, then the triggers to their own rest, which is -32768 for an analog
// one. The deferral hides the step between from SDL, where 0 would read as a half-pulled trigger.
void VirtualPad::releaseAll() {
    deferring_ = true;
    for (int button = 0; button < layout_.buttons; ++button) {
        setButton(button, false);
    }
    for (int axis = 0; axis < layout_.axes; ++axis) {
        setAxis(axis, 0);
    }
    // Nothing else moves the hats: centred once, they stay so.
    if (!hatsCentred_) {
        for (int hat = 0; hat < layout_.hats; ++hat) {
            SDL_JoystickSetVirtualHat(joystick_, hat, SDL_HAT_CENTERED);
        }
        hatsCentred_ = true;
    }
    setTrigger(PadAxis::TriggerLeft, 0.f);
    setTrigger(PadAxis::TriggerRight, 0.f);
}

void VirtualPad::press(PadButton button, bool down) {
    auto found = layout_.buttonIndex.find(button);
    // A button the layout lacks is passed over without an error.
    if (found != layout_.buttonIndex.end()) {
        setButton(found->second, down);
    }
}

void VirtualPad::setStick(PadAxis axis, float value) {
    auto found = layout_.stickIndex.find(axis);
    if (found != layout_.stickIndex.end()) {
        setAxis(found->second, rawAxis(value));
    }
}

void VirtualPad::setTrigger(PadAxis trigger, float value) {
    const PadLayout::Trigger& raw =
        trigger == PadAxis::TriggerLeft ? layout_.leftTrigger : layout_.rightTrigger;
    const float travel = std::clamp(value, 0.f, 1.f);
    // An analog trigger's axis runs over its whole range, resting at the low end.
    if (raw.axis >= 0) {
        // Travel 0 becomes -32768, 0.5 becomes 0 and 1 becomes 32767.
        setAxis(raw.axis, rawAxis(travel * 2.f - 1.f));
    }
    // A trigger may have an axis, a button, both or neither; a negative index means none. Travel
    // of exactly 0.5 leaves the button up.
    if (raw.button >= 0) {
        setButton(raw.button, travel > 0.5f);
    }
}
