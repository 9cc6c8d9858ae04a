#pragma once

// True while joystick 0 or 1 is connected with its physical button 0 or 1
// held down. The picture screens and two menu entries accept any such button,
// whatever the pad's family, and accept it held rather than newly pressed.
bool confirmHeldOnAnyPad();
