#pragma once

// True while a connected pad holds its South or East face button (Xbox A or
// B, PlayStation Cross or Circle), whether or not a slot holds the pad. The
// picture screens and two menu entries accept it held rather than newly pressed.
bool confirmHeldOnAnyPad();
