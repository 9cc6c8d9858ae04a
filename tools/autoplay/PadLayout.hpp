#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/GamepadBackend.hpp"

// How a real gamepad reports through Linux's joystick layer: its name and
// USB ids, its raw buttons and axes, and the SDL mapping line that turns
// them into the standard layout (empty where SDL maps the pad by its ids
// itself, or where no mapping is known).
struct PadLayout {
    // A raw control: an axis index, or a button index for digital triggers.
    struct Trigger {
        int axis = -1;
        int button = -1;
    };

    std::string key;
    std::string name;
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    int buttons = 0;
    int axes = 0;
    int hats = 0;
    // Standard button -> raw button.
    std::map<PadButton, int> buttonIndex;
    // Standard stick axis -> raw axis.
    std::map<PadAxis, int> stickIndex;
    Trigger leftTrigger;
    Trigger rightTrigger;
    // The mapping line without its GUID, e.g. "PS4 Controller,a:b0,...".
    std::string mapping;
};

// The layouts the autoplay and the tests plug in: "xbox", "ps", "switch" and
// "generic" (a pad that SDL has no mapping for).
const std::vector<PadLayout>& padLayouts();
// Throws std::invalid_argument naming the key and the known ones.
const PadLayout& padLayout(const std::string& key);
