/*
 * Reads pads through SDL's game-controller layer and knows them by SDL instance id, which stays
 * with a pad while it is plugged in. The constructor sets the hints, starts the layer, loads the
 * extra mappings and lists the pads once. After that refresh keeps the list: it pumps SDL and,
 * when devices changed or a pad has no open controller, closes the pads that left and opens the
 * new ones. Button and axis reads, rumble and light look the pad up in that list; for one that is
 * gone or unmapped they read as idle or do nothing.
 */
#include "core/SdlGamepadBackend.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "scene/AssetFolder.hpp"

namespace {

// SDL's axes run from -32768 to 32767; dividing by the positive end makes a full push exactly 1.
constexpr float fullDeflection = 32767.f;

// Has no default case, so a compiler can warn when a PadButton is added without its SDL button.
SDL_GameControllerButton sdlButton(PadButton button) {
    switch (button) {
        case PadButton::South:
            return SDL_CONTROLLER_BUTTON_A;
        case PadButton::East:
            return SDL_CONTROLLER_BUTTON_B;
        case PadButton::West:
            return SDL_CONTROLLER_BUTTON_X;
        case PadButton::North:
            return SDL_CONTROLLER_BUTTON_Y;
        case PadButton::Back:
            return SDL_CONTROLLER_BUTTON_BACK;
        case PadButton::Guide:
            return SDL_CONTROLLER_BUTTON_GUIDE;
        case PadButton::Start:
            return SDL_CONTROLLER_BUTTON_START;
        case PadButton::LeftStick:
            return SDL_CONTROLLER_BUTTON_LEFTSTICK;
        case PadButton::RightStick:
            return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
        case PadButton::LeftShoulder:
            return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case PadButton::RightShoulder:
            return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
        case PadButton::DpadUp:
            return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case PadButton::DpadDown:
            return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case PadButton::DpadLeft:
            return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::DpadRight:
            return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    }
    // Reached only by a value that names no enumerator; SDL reads the invalid button as not
    // pressed.
    return SDL_CONTROLLER_BUTTON_INVALID;
}

SDL_GameControllerAxis sdlAxis(PadAxis axis) {
    switch (axis) {
        case PadAxis::LeftX:
            return SDL_CONTROLLER_AXIS_LEFTX;
        case PadAxis::LeftY:
            return SDL_CONTROLLER_AXIS_LEFTY;
        case PadAxis::RightX:
            return SDL_CONTROLLER_AXIS_RIGHTX;
        case PadAxis::RightY:
            return SDL_CONTROLLER_AXIS_RIGHTY;
        case PadAxis::TriggerLeft:
            return SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        case PadAxis::TriggerRight:
            return SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    }
    return SDL_CONTROLLER_AXIS_INVALID;
}

PadFamily family(SDL_GameControllerType type) {
    switch (type) {
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
            return PadFamily::PlayStation;
        case SDL_CONTROLLER_TYPE_PS5:
            return PadFamily::PlayStation5;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
            return PadFamily::Nintendo;
        case SDL_CONTROLLER_TYPE_XBOX360:
        case SDL_CONTROLLER_TYPE_XBOXONE:
            return PadFamily::Xbox;
        default:
            return PadFamily::Other;
    }
}

// Clamped before scaling, since a product above 0xffff would not fit a Uint16: 1.5 gives 65535,
// and 0.5 gives 32767.5, which rounds to 32768.
Uint16 motorStrength(float strength) {
    return static_cast<Uint16>(std::lround(std::clamp(strength, 0.f, 1.f) * 0xffff));
}

// A negative time would wrap to a huge unsigned one, -1 to 4294967295 ms, so it becomes 0.
Uint32 duration(int milliseconds) {
    return static_cast<Uint32>(std::max(milliseconds, 0));
}

// SDL may know no name and return null, from which a std::string must not be built.
std::string deviceName(int deviceIndex) {
    const char* name = SDL_JoystickNameForIndex(deviceIndex);
    return name != nullptr ? name : "Unnamed gamepad";
}

}  // namespace

std::string SdlGamepadBackend::contentMappingFile() {
    return AssetFolder::path("gamecontrollerdb.txt");
}

SdlGamepadBackend::SdlGamepadBackend(Devices devices, const std::string& mappingFile)
    : devices_(devices) {
    prepareSdl(devices);
    // SDL reads SDL_GAMECONTROLLERCONFIG itself while it starts.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        throw std::runtime_error(std::string("SDL could not start its game-controller layer: ") +
                                 SDL_GetError());
    }
    // The pads are read by their state: SDL need not queue an event for
    // every stick movement and button press only to have them dropped.
    for (const Uint32 type : {SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION,
                              SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP, SDL_CONTROLLERAXISMOTION,
                              SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
        // The device events are left out of this list on purpose: refresh looks for them to learn
        // that pads came or went.
        SDL_EventState(type, SDL_IGNORE);
    }
    // Loaded before the first refresh, so that pads known only to this file are opened in the
    // first listing.
    loadMappingFile(mappingFile);
    refresh();
}

void SdlGamepadBackend::prepareSdl(Devices devices) {
    // SDL must neither take over Ctrl+C nor wait for a window of its own
    // to have focus: the window is SFML's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (devices == Devices::VirtualOnly) {
        // No raw HID access: real pads are not even opened.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    }
}

SdlGamepadBackend::~SdlGamepadBackend() {
    for (Pad& pad : pads_) {
        if (pad.controller != nullptr) {
            SDL_GameControllerClose(pad.controller);
        }
    }
    // Comes after the pads are closed, as they belong to this layer. SDL counts the starts, so
    // another user of the layer keeps it running.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepadBackend::loadMappingFile(const std::string& file) {
    // A missing file is no error: it returns silently and fileMappings stays 0.
    if (file.empty() || !std::ifstream(file)) {
        return;
    }
    const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
    if (added < 0) {
        std::cerr << "The gamepad mappings in \"" << file
                  << "\" could not be read: " << SDL_GetError() << std::endl;
        return;
    }
    fileMappings = added;
}

void SdlGamepadBackend::refresh() {
    // Pumping reads the pads; the game takes no SDL events, so they are
    // dropped all at once rather than taken one by one.
    SDL_PumpEvents();
    // Plugging a pad in and pulling one out queue a device event: without
    // one, and with every pad mapped, the pads are the ones listed last
    // time, and listing them again takes SDL's lock for every joystick. A
    // mapping that comes for a pad already in queues nothing.
    const bool devicesChanged =
        SDL_HasEvents(SDL_JOYDEVICEADDED, SDL_JOYDEVICEREMOVED) ||
        SDL_HasEvents(SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMAPPED);
    // Must follow the check above, which would find an empty queue otherwise. It empties the whole
    // queue, so no other code in the process can count on SDL events left there.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (devicesChanged || !listed_ || awaitingMapping_) {
        dropGonePads();
        takeNewPads();
        listed_ = true;
        // A pad whose open failed has a null controller too, so it is tried again at the next
        // refresh. Real pads skipped under VirtualOnly are not in the list and do not keep this
        // set.
        awaitingMapping_ = std::any_of(pads_.begin(), pads_.end(),
                                       [](const Pad& pad) { return pad.controller == nullptr; });
    }
}

void SdlGamepadBackend::dropGonePads() {
    present_.clear();
    // SDL's device indices shift as pads come and go, so the comparison uses instance ids. An
    // error makes the count negative, which lists nothing and drops every pad.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        present_.push_back(SDL_JoystickGetDeviceInstanceID(index));
    }
    const auto gone = [this](const Pad& pad) {
        return std::find(present_.begin(), present_.end(), pad.info.id) == present_.end();
    };
    // Pad holds a raw pointer and closes nothing itself, so controllers are closed before the
    // erase. With pads 3, 5 and 7 held and 3 and 7 present, 5 is closed and 3 and 7 stay in order.
    for (Pad& pad : pads_) {
        if (gone(pad) && pad.controller != nullptr) {
            SDL_GameControllerClose(pad.controller);
            pad.controller = nullptr;
        }
    }
    pads_.erase(std::remove_if(pads_.begin(), pads_.end(), gone), pads_.end());
}

void SdlGamepadBackend::takeNewPads() {
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (devices_ == Devices::VirtualOnly && !SDL_JoystickIsVirtual(index)) {
            continue;
        }
        const PadId id = SDL_JoystickGetDeviceInstanceID(index);
        auto known = std::find_if(pads_.begin(), pads_.end(),
                                  [id](const Pad& pad) { return pad.info.id == id; });
        if (known == pads_.end()) {
            // Listed as unmapped under its joystick name until open succeeds. The push may move
            // the vector's elements, so the iterator is taken anew.
            pads_.push_back(Pad{PadInfo{id, deviceName(index), false}, nullptr});
            known = std::prev(pads_.end());
        }
        // A pad without a mapping is looked at again: a mapping may come later.
        if (known->controller == nullptr && SDL_IsGameController(index)) {
            open(*known, index);
        }
    }
}

// The index must be the current one from the listing loop. On failure the pad stays listed as
// unmapped, with a null controller.
void SdlGamepadBackend::open(Pad& pad, int deviceIndex) {
    pad.controller = SDL_GameControllerOpen(deviceIndex);
    if (pad.controller == nullptr) {
        std::cerr << "The gamepad \"" << pad.info.name
                  << "\" could not be opened: " << SDL_GetError() << std::endl;
        return;
    }
    pad.info.mapped = true;
    pad.info.family = family(SDL_GameControllerGetType(pad.controller));
    // The controller layer's name replaces the joystick's; without one the earlier name stays.
    if (const char* name = SDL_GameControllerName(pad.controller)) {
        pad.info.name = name;
    }
}

// The pointer leads into pads_, so it must not be kept across a refresh, which may move or erase
// pads.
const SdlGamepadBackend::Pad* SdlGamepadBackend::find(PadId id) const {
    for (const Pad& pad : pads_) {
        if (pad.info.id == id) {
            return &pad;
        }
    }
    return nullptr;
}

std::vector<PadInfo> SdlGamepadBackend::pads() const {
    std::vector<PadInfo> infos;
    for (const Pad& pad : pads_) {
        infos.push_back(pad.info);
    }
    return infos;
}

// True for an unmapped pad as well, although its buttons read as up and its axes as 0.
bool SdlGamepadBackend::isConnected(PadId id) const {
    return find(id) != nullptr;
}

bool SdlGamepadBackend::isButtonPressed(PadId id, PadButton button) const {
    const Pad* pad = find(id);
    return pad != nullptr && pad->controller != nullptr &&
           SDL_GameControllerGetButton(pad->controller, sdlButton(button)) != 0;
}

float SdlGamepadBackend::axisPosition(PadId id, PadAxis axis) const {
    const Pad* pad = find(id);
    if (pad == nullptr || pad->controller == nullptr) {
        return 0.f;
    }
    const float raw = SDL_GameControllerGetAxis(pad->controller, sdlAxis(axis));
    // The negative end overshoots, -32768 / 32767 being just below -1, hence the clamp. Triggers
    // rest at 0 and reach 1.
    return std::clamp(raw / fullDeflection, -1.f, 1.f);
}

// A new call replaces the rumble still running, and strengths of 0 stop it.
void SdlGamepadBackend::rumble(PadId id, float low, float high, int milliseconds) {
    const Pad* pad = find(id);
    if (pad != nullptr && pad->controller != nullptr) {
        // A pad without motors answers with an error: nothing to tell.
        SDL_GameControllerRumble(pad->controller, motorStrength(low), motorStrength(high),
                                 duration(milliseconds));
    }
}

// Asks first whether the triggers have motors, so other pads are left alone; strengths and time
// are clamped as in rumble.
void SdlGamepadBackend::rumbleTriggers(PadId id, float left, float right, int milliseconds) {
    const Pad* pad = find(id);
    if (pad != nullptr && pad->controller != nullptr &&
        SDL_GameControllerHasRumbleTriggers(pad->controller) == SDL_TRUE) {
        SDL_GameControllerRumbleTriggers(pad->controller, motorStrength(left), motorStrength(right),
                                         duration(milliseconds));
    }
}

// Pads without a light SDL can set are skipped.
void SdlGamepadBackend::setLight(PadId id, PadLight light) {
    const Pad* pad = find(id);
    if (pad != nullptr && pad->controller != nullptr &&
        SDL_GameControllerHasLED(pad->controller) == SDL_TRUE) {
        SDL_GameControllerSetLED(pad->controller, light.red, light.green, light.blue);
    }
}
