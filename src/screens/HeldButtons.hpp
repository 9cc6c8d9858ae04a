#pragma once

// True while a connected pad holds its South or East face button (Xbox A or
// B, PlayStation Cross or Circle), whether or not a slot holds the pad.
bool confirmHeldOnAnyPad();
// True while any key, mouse button or pad control is held: a pad's button,
// a trigger or a stick off its rest, on any connected pad.
bool anythingHeld();
