#pragma once

#include <initializer_list>

// True when a confirm went down in this frame from the keyboard (Enter or
// Space) or from a seated device (a pad's A, the arrow-keys player's Right
// Ctrl); a seated keyboard-and-mouse player's click counts too.
bool confirmKeyPressed();
// confirmKeyPressed, or a left click anywhere.
bool confirmPressedByAnyone();
// True when one of the keys went down in this frame, whoever pressed it, or
// one of the logical buttons (core/LogicalControls.hpp) on a seated device.
bool pressedInFrame(std::initializer_list<int> keys, std::initializer_list<int> buttons);
