#pragma once

// True when a confirm went down in this frame from the keyboard (Enter or
// Space) or from a seated device (a pad's A, the arrow-keys player's Right
// Ctrl); a seated keyboard-and-mouse player's click counts too.
bool confirmKeyPressed();
// confirmKeyPressed, or a left click anywhere.
bool confirmPressedByAnyone();
