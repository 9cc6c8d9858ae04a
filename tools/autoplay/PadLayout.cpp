#include "PadLayout.hpp"

#include <stdexcept>

namespace {

using B = PadButton;
using A = PadAxis;

// The raw layouts are those of the kernel drivers (xpad, hid-playstation,
// hid-nintendo); the mapping lines are SDL's own database entries for them.
std::vector<PadLayout> makeLayouts() {
    PadLayout xbox;
    xbox.key = "xbox";
    xbox.name = "Microsoft X-Box 360 pad";
    xbox.vendor = 0x045e;
    xbox.product = 0x028e;
    xbox.buttons = 11;
    xbox.axes = 6;
    xbox.hats = 1;
    xbox.buttonIndex = {{B::South, 0},     {B::East, 1},         {B::West, 2},
                        {B::North, 3},     {B::LeftShoulder, 4}, {B::RightShoulder, 5},
                        {B::Back, 6},      {B::Start, 7},        {B::Guide, 8},
                        {B::LeftStick, 9}, {B::RightStick, 10}};
    xbox.stickIndex = {{A::LeftX, 0}, {A::LeftY, 1}, {A::RightX, 3}, {A::RightY, 4}};
    xbox.leftTrigger.axis = 2;
    xbox.rightTrigger.axis = 5;
    // SDL knows an Xbox 360 pad by its ids: no line needed.

    PadLayout ps;
    ps.key = "ps";
    ps.name = "Sony Interactive Entertainment Wireless Controller";
    ps.vendor = 0x054c;
    ps.product = 0x09cc;
    ps.buttons = 13;
    ps.axes = 6;
    ps.hats = 1;
    // Cross 0, Circle 1, Triangle 2, Square 3; L2 and R2 also press buttons 6 and 7.
    ps.buttonIndex = {{B::South, 0},      {B::East, 1},         {B::North, 2},
                      {B::West, 3},       {B::LeftShoulder, 4}, {B::RightShoulder, 5},
                      {B::Back, 8},       {B::Start, 9},        {B::Guide, 10},
                      {B::LeftStick, 11}, {B::RightStick, 12}};
    ps.stickIndex = {{A::LeftX, 0}, {A::LeftY, 1}, {A::RightX, 3}, {A::RightY, 4}};
    ps.leftTrigger = {2, 6};
    ps.rightTrigger = {5, 7};
    ps.mapping =
        "PS4 Controller,a:b0,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,"
        "guide:b10,leftshoulder:b4,leftstick:b11,lefttrigger:a2,leftx:a0,lefty:a1,"
        "rightshoulder:b5,rightstick:b12,righttrigger:a5,rightx:a3,righty:a4,start:b9,x:b3,"
        "y:b2,";

    PadLayout nintendo;
    nintendo.key = "switch";
    nintendo.name = "Nintendo Switch Pro Controller";
    nintendo.vendor = 0x057e;
    nintendo.product = 0x2009;
    nintendo.buttons = 14;
    nintendo.axes = 4;
    nintendo.hats = 1;
    // By label, as SDL maps Nintendo pads: A is the east button (raw 1), B
    // the south one (raw 0). The triggers ZL and ZR are buttons.
    nintendo.buttonIndex = {{B::South, 1},      {B::East, 0},         {B::West, 2},
                            {B::North, 3},      {B::LeftShoulder, 5}, {B::RightShoulder, 6},
                            {B::Back, 9},       {B::Start, 10},       {B::Guide, 11},
                            {B::LeftStick, 12}, {B::RightStick, 13}};
    nintendo.stickIndex = {{A::LeftX, 0}, {A::LeftY, 1}, {A::RightX, 2}, {A::RightY, 3}};
    nintendo.leftTrigger.button = 7;
    nintendo.rightTrigger.button = 8;
    nintendo.mapping =
        "Nintendo Switch Pro Controller,a:b1,b:b0,back:b9,dpdown:h0.4,dpleft:h0.8,"
        "dpright:h0.2,dpup:h0.1,guide:b11,leftshoulder:b5,leftstick:b12,lefttrigger:b7,"
        "leftx:a0,lefty:a1,misc1:b4,rightshoulder:b6,rightstick:b13,righttrigger:b8,rightx:a2,"
        "righty:a3,start:b10,x:b2,y:b3,";

    PadLayout generic;
    generic.key = "generic";
    generic.name = "USB Gamepad";
    generic.vendor = 0x0079;
    generic.product = 0x0011;
    generic.buttons = 10;
    generic.axes = 2;
    generic.buttonIndex = {{B::North, 0}, {B::East, 1},         {B::South, 2},
                           {B::West, 3},  {B::LeftShoulder, 4}, {B::RightShoulder, 5},
                           {B::Back, 8},  {B::Start, 9}};
    generic.stickIndex = {{A::LeftX, 0}, {A::LeftY, 1}};
    // No mapping: the line a player would add is knownLine in the tests.
    return {xbox, ps, nintendo, generic};
}

}  // namespace

const std::vector<PadLayout>& padLayouts() {
    static const std::vector<PadLayout> layouts = makeLayouts();
    return layouts;
}

const PadLayout& padLayout(const std::string& key) {
    std::string known;
    for (const PadLayout& layout : padLayouts()) {
        if (layout.key == key) {
            return layout;
        }
        known += (known.empty() ? "" : ", ") + layout.key;
    }
    throw std::invalid_argument("no pad layout \"" + key + "\"; known: " + known);
}
