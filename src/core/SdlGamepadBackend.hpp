#pragma once

#include <string>
#include <vector>

#include "core/GamepadBackend.hpp"

struct _SDL_GameController;

// The game's pads through SDL's game-controller layer: SDL's own database
// of standard mappings, lines from the SDL_GAMECONTROLLERCONFIG environment
// variable and from the mapping file in the game's content folder. Starts only
// SDL's joystick and game-controller parts; the window stays SFML's.
class SdlGamepadBackend : public GamepadBackend {
public:
    // VirtualOnly sees only SDL's virtual pads, never a real device (tests, autoplay).
    enum class Devices { All, VirtualOnly };

    // The mapping file in the content folder the game found, whatever the
    // working folder.
    static std::string contentMappingFile();

    // The hints SDL needs before its joystick layer starts; whoever starts
    // that layer first (the backend, or a test's virtual pads) calls this.
    static void prepareSdl(Devices devices);

    // Throws std::runtime_error when SDL cannot start its game-controller layer.
    explicit SdlGamepadBackend(Devices devices = Devices::All,
                               const std::string& mappingFile = contentMappingFile());
    ~SdlGamepadBackend() override;
    SdlGamepadBackend(const SdlGamepadBackend&) = delete;
    SdlGamepadBackend& operator=(const SdlGamepadBackend&) = delete;

    void refresh() override;
    std::vector<PadInfo> pads() const override;
    bool isConnected(PadId pad) const override;
    bool isButtonPressed(PadId pad, PadButton button) const override;
    float axisPosition(PadId pad, PadAxis axis) const override;
    void rumble(PadId pad, float low, float high, int milliseconds) override;
    void rumbleTriggers(PadId pad, float left, float right, int milliseconds) override;
    void setLight(PadId pad, PadLight light) override;

    // Mapping lines taken from the mapping file; 0 when there is none.
    int fileMappings = 0;

private:
    struct Pad {
        PadInfo info;
        // Null while the pad has no mapping.
        _SDL_GameController* controller = nullptr;
    };

    void loadMappingFile(const std::string& file);
    void dropGonePads();
    void takeNewPads();
    void open(Pad& pad, int deviceIndex);
    const Pad* find(PadId id) const;

    Devices devices_;
    std::vector<Pad> pads_;
    // The joysticks SDL lists, kept from refresh to refresh for its capacity.
    std::vector<PadId> present_;
    // The pads have been listed once; later a device event lists them again,
    // and so does every refresh while a pad waits for its mapping.
    bool listed_ = false;
    bool awaitingMapping_ = false;
};
